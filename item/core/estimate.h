// The remaining-time estimates from the seconds-per-percent statistics.
#pragma once
#include <cstdint>
#include "snapshot.h"

// The next value of a setting that cycles 0, 1, 2, 0 (the memory display type, the estimate basis).
int32_t nextInCycle(int32_t value);

// The battery row's estimate at tick now, in whole seconds: 0 without statistics or once run out.
uint32_t remainingSeconds(const StatusSnapshot& snapshot, uint32_t now);

// Seconds left by each basis, as the remaining-time box shows them; negative when the interval so far
// exceeds the estimate. All 0 without statistics.
struct RemainingEstimates {
    int32_t current;
    int32_t chargeAverage;
    int32_t average;
};
RemainingEstimates remainingEstimates(const StatusSnapshot& snapshot);
