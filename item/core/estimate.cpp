// The seconds-per-percent statistics and the remaining-time estimates.
#include "estimate.h"
#include "counters.h"
#include "tracking.h"

namespace {

const uint32_t fastestDrainSecs = 20;  // seconds per percent; faster drops are not real drain

// False when the basis has nothing to go on in this form.
bool secondsPerPercent(const StatusSnapshot& snapshot, int32_t basis, EstimateForm form, double& perPercent)
{
    // Computed before the basis is looked at, so the caller must have ruled out a zero
    // tppTotalCount.
    double allTime = snapshot.tppTotalSum / snapshot.tppTotalCount;
    switch (basis) {
    case lastDropBasis:
        perPercent = snapshot.tppLastMeasSecs;
        return true;
    case chargeAverageBasis:
        if (snapshot.tppChargeCount != 0)
            perPercent = snapshot.tppChargeSum / snapshot.tppChargeCount;
        else if (form == rowEstimate)
            perPercent = allTime;
        else
            return false;
        return true;
    default:
        perPercent = allTime;
        return true;
    }
}

// Whole seconds toward zero; a time already run out is 0, and nothing beyond the unsigned range.
uint32_t wholeSeconds(double seconds)
{
    // The negated test also catches a NaN, which must not reach the conversion below.
    if (!(seconds > 0.0))
        return 0;
    if (seconds >= 4294967295.0)
        return 4294967295u;
    return uint32_t(seconds);
}

}  // namespace

DropOutcome countDrop(StatusSnapshot& snapshot, uint32_t now)
{
    DropOutcome outcome = {false, intervalStarted};
    // Must be above zero, since it is a divisor below.
    int32_t drop = snapshot.lastPercent - snapshot.mainPercent;
    // Lowered before the test further down: with a step of 5, a drop of 1 makes the step 1 and can
    // still count, while a later drop of 5 is discarded.
    if (drop < snapshot.minLevelStep) {
        snapshot.minLevelStep = drop;
        outcome.smallestStepLowered = true;
    }
    if (snapshot.measureValid) {
        uint32_t secs = runningSeconds(snapshot.measurePriorSecs, snapshot.measureStartTicks, now);
        // Whole-number division: 59 seconds over 3 percent gives 19 and is too fast, 60 seconds
        // gives 20 and passes.
        bool tooFast = snapshot.ignoreUnrealDrain && secs / uint32_t(drop) < fastestDrainSecs;
        if (tooFast || drop > snapshot.minLevelStep) {
            // The next drop then only sets this again, so the interval it ends is not counted
            // either.
            snapshot.measureValid = 0;
            outcome.result = intervalDiscarded;
        } else {
            snapshot.tppTotalSum += secs;
            snapshot.tppChargeSum += secs;
            snapshot.tppTotalCount += drop;
            snapshot.tppChargeCount += drop;
            snapshot.tppLastMeasSecs = uint32_t(double(secs) / double(drop));
            outcome.result = dropCounted;
        }
    } else {
        snapshot.measureValid = 1;
    }
    // Both parts restart together; carried seconds left here would be added to the new interval.
    snapshot.measurePriorSecs = 0;
    snapshot.measureStartTicks = now;
    return outcome;
}

int32_t nextInCycle(int32_t value)
{
    // A value above the range also returns to 0.
    return value >= estimateBasisCount - 1 ? 0 : value + 1;
}

int64_t remainingSeconds(const StatusSnapshot& snapshot, int32_t basis, uint32_t now, EstimateForm form)
{
    double perPercent;
    // The count is tested first because secondsPerPercent divides by it.
    if (snapshot.tppTotalCount == 0 || !secondsPerPercent(snapshot, basis, form, perPercent))
        return 0;
    // At 120 seconds per percent and level 50 this is 6000; 600 seconds into the interval, 5400
    // remain on battery.
    double left = perPercent * snapshot.mainPercent;
    if (!snapshot.onExternalPower)
        left -= runningSeconds(snapshot.measurePriorSecs, snapshot.measureStartTicks, now);
    // The 64-bit result holds both the unsigned row range and the signed box range.
    return form == rowEstimate ? int64_t(wholeSeconds(left)) : int64_t(truncateToInt32(left));
}

RemainingEstimates remainingEstimates(const StatusSnapshot& snapshot)
{
    // One tick for all three, so they subtract the same running interval.
    uint32_t now = snapshot.lastTicks;
    return RemainingEstimates{int32_t(remainingSeconds(snapshot, lastDropBasis, now, boxEstimate)),
                              int32_t(remainingSeconds(snapshot, chargeAverageBasis, now, boxEstimate)),
                              int32_t(remainingSeconds(snapshot, allTimeBasis, now, boxEstimate))};
}
