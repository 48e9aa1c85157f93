// Battery sampling, the seconds-per-percent statistics and the remaining-time estimate.
#pragma once
#include <cstdint>
#include "../core/snapshot.h"

// Pass step: reads the power status, keeps the statistics and recomputes the estimate.
void sampleBattery(StatusSnapshot* snapshot, uint32_t now);
