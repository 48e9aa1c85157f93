// Up-time accounting: the four time counters of a pass.
#pragma once
#include <cstdint>
#include "../core/snapshot.h"

// A new item lifetime: no tick wrap seen yet, so the time since the soft reset is the tick count again.
void startUpTime();
// Pass step: saves "Current Ticks" (and, at a fold or a wrap, the values that changed) and recomputes the four
// counters.
void updateUpTime(StatusSnapshot* snapshot, uint32_t now);
