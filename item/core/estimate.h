// The seconds-per-percent statistics of the main battery and the remaining-time estimates drawn from them.
#pragma once
#include <cstdint>
#include "snapshot.h"

// What a level drop did to the measurement, so that the caller saves the values it changed.
enum DropResult {
    intervalStarted,    // the first drop: the interval up to the next one may be counted
    intervalDiscarded,  // too fast for real drain, or more than the smallest step seen
    dropCounted,        // into both sums and counts, and as the last measurement
};
struct DropOutcome {
    bool smallestStepLowered;
    DropResult result;
};

const int profileLevels = 101;  // levels 0 to 100

// How long each reported level lasts, learned across charges, beside how the current charge runs against it.
struct LevelProfile {
    uint16_t levelSecs[profileLevels];  // the stored part: seconds a level lasted, weighted; 0 not learned yet
    // The current charge on the levels it has passed that the profile had learned: its seconds and the profile's.
    uint32_t chargeSecs;
    uint32_t chargeLearnedSecs;
};

// A counted drop from level from to level to, secsPerLevel for each level it ended, into the profile; true
// when the stored part changed.
bool learnDrop(LevelProfile& profile, int32_t from, int32_t to, uint32_t secsPerLevel);
// A new charge starts: it has passed no levels yet.
void restartCharge(LevelProfile& profile);

// A level drop from lastPercent to mainPercent ends the running interval at tick now; a new interval starts
// at now whatever the drop made of the old one.
DropOutcome countDrop(StatusSnapshot& snapshot, uint32_t now);

// The next value of a setting that cycles 0, 1, ..., count - 1, 0 (the memory display type, the estimate basis).
int32_t nextInCycle(int32_t value, int32_t count);

// The two places that show an estimate treat missing statistics and the range of the result their own way.
enum EstimateForm {
    // The battery row: a charge average without points of this charge falls back to the all-time average, and
    // any basis outside 0..3 means all time; whole unsigned seconds, a time already run out is 0.
    rowEstimate,
    // The remaining-time box: a charge average without points of this charge is 0; signed 32-bit seconds,
    // negative when the interval so far exceeds the estimate.
    boxEstimate,
};

// The seconds left at tick now by one basis: the seconds of the levels up to the current one (the level times
// the seconds per percent, or the learned levels scaled to this charge), less the seconds of the running
// interval unless on external power, clamped to the form's range. While the level is at least 1 it is never
// below the seconds of the levels left after the device's next step down (the smallest drop seen), nor below a
// minute. 0 without statistics.
int64_t remainingSeconds(const StatusSnapshot& snapshot, const LevelProfile& profile, int32_t basis, uint32_t now,
                         EstimateForm form);

// The remaining-time box's four estimates at the tick of the latest pass, by basis.
struct RemainingEstimates {
    int32_t seconds[estimateBasisCount];
};
RemainingEstimates remainingEstimates(const StatusSnapshot& snapshot, const LevelProfile& profile);
