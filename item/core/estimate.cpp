// The remaining-time estimates from the seconds-per-percent statistics.
#include "estimate.h"
#include "counters.h"
#include "tracking.h"

namespace {

double secondsPerPercent(const StatusSnapshot& snapshot)
{
    double totalAverage = snapshot.tppTotalSum / snapshot.tppTotalCount;
    switch (snapshot.timeCalcType) {
    case 0:
        return snapshot.tppLastMeasSecs;
    case 1:
        return snapshot.tppChargeCount ? snapshot.tppChargeSum / snapshot.tppChargeCount : totalAverage;
    default:
        return totalAverage;
    }
}

// Whole seconds toward zero; a time already run out is 0, and nothing beyond the unsigned range.
uint32_t wholeSeconds(double seconds)
{
    if (!(seconds > 0.0))
        return 0;
    if (seconds >= 4294967295.0)
        return 4294967295u;
    return uint32_t(seconds);
}

// Seconds per percent times the level, less the time already spent on battery, clamped to 32 bits.
int32_t estimate(double secondsPerPercent, int32_t percent, double spent)
{
    return truncateToInt32(secondsPerPercent * percent - spent);
}

}  // namespace

int32_t nextInCycle(int32_t value)
{
    return value >= 2 ? 0 : value + 1;
}

RemainingEstimates remainingEstimates(const StatusSnapshot& snapshot)
{
    RemainingEstimates estimates = {0, 0, 0};
    if (snapshot.tppTotalCount == 0)
        return estimates;
    int32_t percent = snapshot.mainPercent;
    uint32_t interval = runningSeconds(snapshot.measurePriorSecs, snapshot.measureStartTicks, snapshot.lastTicks);
    double spent = snapshot.onExternalPower ? 0.0 : double(interval);
    estimates.current = estimate(double(snapshot.tppLastMeasSecs), percent, spent);
    // Without points of the current charge there is no charge average; the total is not taken instead.
    if (snapshot.tppChargeCount != 0)
        estimates.chargeAverage = estimate(snapshot.tppChargeSum / snapshot.tppChargeCount, percent, spent);
    estimates.average = estimate(snapshot.tppTotalSum / snapshot.tppTotalCount, percent, spent);
    return estimates;
}

uint32_t remainingSeconds(const StatusSnapshot& snapshot, uint32_t now)
{
    if (snapshot.tppTotalCount == 0)
        return 0;
    double left = snapshot.mainPercent * secondsPerPercent(snapshot);
    if (!snapshot.onExternalPower)
        left -= runningSeconds(snapshot.measurePriorSecs, snapshot.measureStartTicks, now);
    return wholeSeconds(left);
}
