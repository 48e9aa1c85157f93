// Up-time accounting: the four time counters of a pass.
#pragma once
#include <cstdint>
#include "../core/snapshot.h"

// Pass step: saves "Current Ticks" and recomputes the four counters.
void updateUpTime(StatusSnapshot* snapshot, uint32_t now);
