// The seconds-per-percent statistics and the remaining-time estimates.
#include "estimate.h"
#include <algorithm>  // std::max of the floor
#include "counters.h"
#include "tracking.h"

namespace {

const uint32_t fastestDrainSecs = 20;  // seconds per percent; faster drops are not real drain
const uint32_t profileWeight = 4;      // a level's new duration counts a quarter: a charge or two outweigh a burst
const double leastSeconds = 60.0;      // while charge is left, the estimate promises at least a minute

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

// The seconds of the levels up to the current one (whole) and of those left after the device's next step
// down (below).
struct LevelSeconds {
    double whole;
    double below;
};

// The seconds of levels 1 to top: the learned ones scaled, the others perPercent each, counted in unlearned.
// Without a profile no level is learned.
double levelsUpTo(const LevelProfile* profile, int32_t top, double scale, double perPercent, double& unlearned)
{
    double learned = 0.0;
    unlearned = top > 0 ? top : 0;
    for (int32_t level = 1; profile && level <= top && level < profileLevels; ++level) {
        if (profile->levelSecs[level]) {
            learned += profile->levelSecs[level];
            unlearned -= 1.0;
        }
    }
    return scale * learned + perPercent * unlearned;
}

// A rate basis gives every level its seconds per percent. Learned levels last as long as the profile says,
// scaled by how fast this charge ran on the learned levels it passed, and the others the charge average.
// False when a level needs a rate that this form does not have.
bool levelSeconds(const StatusSnapshot& snapshot, const LevelProfile& profile, int32_t basis, EstimateForm form,
                  LevelSeconds& seconds)
{
    bool learned = basis == learnedBasis;
    const LevelProfile* levels = learned ? &profile : nullptr;
    double perPercent = 0.0;
    bool rated = secondsPerPercent(snapshot, learned ? chargeAverageBasis : basis, form, perPercent);
    double scale = profile.chargeLearnedSecs != 0 ? double(profile.chargeSecs) / profile.chargeLearnedSecs : 1.0;
    int32_t level = snapshot.mainPercent;
    double unlearned;
    seconds.below = 0.0;
    if (level >= 1) {
        // The device's next step down is the smallest drop seen, at least 1 and at most the level.
        int32_t step = snapshot.minLevelStep < 1 ? 1 : snapshot.minLevelStep > level ? level : snapshot.minLevelStep;
        seconds.below = levelsUpTo(levels, level - step, scale, perPercent, unlearned);
    }
    seconds.whole = levelsUpTo(levels, level, scale, perPercent, unlearned);
    return rated || (learned && unlearned == 0.0);
}

}  // namespace

bool learnDrop(LevelProfile& profile, int32_t from, int32_t to, uint32_t secsPerLevel)
{
    // 0 stands for a level not learned yet.
    uint32_t secs = secsPerLevel > UINT16_MAX ? UINT16_MAX : secsPerLevel ? secsPerLevel : 1;
    bool changed = false;
    for (int32_t level = from < profileLevels ? from : profileLevels - 1; level > to && level >= 1; --level) {
        uint16_t& learned = profile.levelSecs[level];
        uint32_t next = secs;
        if (learned) {
            profile.chargeSecs += secs;
            profile.chargeLearnedSecs += learned;
            next = (learned * (profileWeight - 1) + secs + profileWeight / 2) / profileWeight;
        }
        changed = changed || next != learned;
        learned = uint16_t(next);
    }
    return changed;
}

void restartCharge(LevelProfile& profile)
{
    profile.chargeSecs = 0;
    profile.chargeLearnedSecs = 0;
}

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

int32_t nextInCycle(int32_t value, int32_t count)
{
    return value >= count - 1 || value < 0 ? 0 : value + 1;
}

int64_t remainingSeconds(const StatusSnapshot& snapshot, const LevelProfile& profile, int32_t basis, uint32_t now,
                         EstimateForm form)
{
    LevelSeconds seconds;
    if (snapshot.tppTotalCount == 0 || !levelSeconds(snapshot, profile, basis, form, seconds))
        return 0;
    double left = seconds.whole;
    if (!snapshot.onExternalPower)
        left -= runningSeconds(snapshot.measurePriorSecs, snapshot.measureStartTicks, now);
    // A level that lasts longer than before is no reason to give up the estimate: the level is still there.
    if (snapshot.mainPercent >= 1)
        left = std::max(std::max(left, seconds.below), leastSeconds);
    return form == rowEstimate ? int64_t(wholeSeconds(left)) : int64_t(truncateToInt32(left));
}

RemainingEstimates remainingEstimates(const StatusSnapshot& snapshot, const LevelProfile& profile)
{
    RemainingEstimates estimates;
    for (int32_t basis = 0; basis < estimateBasisCount; ++basis)
        estimates.seconds[basis] = int32_t(remainingSeconds(snapshot, profile, basis, snapshot.lastTicks, boxEstimate));
    return estimates;
}
