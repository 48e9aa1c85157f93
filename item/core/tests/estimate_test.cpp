// The statistics a level drop keeps, the one estimate routine in its two forms (the battery row's and the
// remaining-time box's), the estimates of the four bases with their floor, the learned level profile, and the
// settings that cycle.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "statistics.h"
#include "core/durations.h"
#include "core/estimate.h"

namespace {

// The tick at which the remainingSeconds tables are evaluated. It comes from the unchanged
// snapshot, so a case that alters measurePriorSecs changes the carried seconds and leaves the
// running part of the interval as it was.
const uint32_t now = statistics().lastTicks;
// A level with 0 seconds counts as not learned, so with this profile the learned basis has nothing
// but averages to work with.
const LevelProfile noProfile = {};

// Levels from to to (both included) learned at secs each.
LevelProfile learnedLevels(int from, int to, uint16_t secs)
{
    // Levels outside the range stay 0, that is, not learned. The two charge sums stay 0 as well,
    // and the estimate then uses the learned seconds unscaled.
    LevelProfile profile = {};
    // The index is the level itself, so a range up to 100 needs the entry levelSecs[100].
    for (int level = from; level <= to; ++level)
        profile.levelSecs[level] = secs;
    return profile;
}

// A figure is the level times the seconds a point, less the time already spent in the current
// level: 50 * 90 - 60 = 4440 for the last drop. On external power nothing is subtracted, so the
// all-time figure is the full 50 * 120 = 6000.
TEST(RemainingSeconds, TheFormsDifferOnlyWhereTheirRulesDo)
{
    const struct {
        const char* name;
        void (*change)(StatusSnapshot& s);
        int32_t basis;
        // Both results are 64 bits wide here because the forms have different ranges. 50 *
        // 60000000 - 60 = 2999999940 fits the row's unsigned seconds but is above INT32_MAX, where
        // the box stops, and the box can also be negative, as -60 at level 0 shows.
        int64_t row;
        int64_t box;
    } cases[] = {
        {"last drop", [](StatusSnapshot&) {}, lastDropBasis, 4440, 4440},
        {"charge average", [](StatusSnapshot&) {}, chargeAverageBasis, 4940, 4940},
        {"all time", [](StatusSnapshot&) {}, allTimeBasis, 5940, 5940},
        {"on external power", [](StatusSnapshot& s) { s.onExternalPower = 1; }, allTimeBasis, 6000, 6000},
        {"no points this charge: the row falls back to all time, the box has none",
         [](StatusSnapshot& s) { s.tppChargeCount = 0; }, chargeAverageBasis, 5940, 0},
        {"no statistics", [](StatusSnapshot& s) { s.tppTotalCount = 0; }, allTimeBasis, 0, 0},
        {"run out: the row stops at 0, the box goes negative", [](StatusSnapshot& s) { s.mainPercent = 0; },
         lastDropBasis, 0, -60},
        {"learned levels without a profile are the charge average", [](StatusSnapshot&) {}, learnedBasis, 4940,
         4940},
        {"learned levels without a profile or points this charge",
         [](StatusSnapshot& s) { s.tppChargeCount = 0; }, learnedBasis, 5940, 0},
        {"a basis beyond 3 means all time", [](StatusSnapshot&) {}, 4, 5940, 5940},
        {"beyond 32 bits: the row keeps unsigned seconds, the box clamps",
         [](StatusSnapshot& s) { s.tppLastMeasSecs = 60000000; }, lastDropBasis, 2999999940, INT32_MAX},
    };
    for (const auto& c : cases) {
        // Each case alters its own copy, so no change carries over into the next one.
        StatusSnapshot s = statistics();
        c.change(s);
        EXPECT_EQ(remainingSeconds(s, noProfile, c.basis, now, rowEstimate), c.row) << c.name;
        EXPECT_EQ(remainingSeconds(s, noProfile, c.basis, now, boxEstimate), c.box) << c.name;
    }
}

// While the level is at least 1, a figure never falls below the levels left after the next step down, nor
// below a minute: at 50 % the rates are 90, 100 and 120 s a point, and the device steps by one point.
TEST(RemainingSeconds, AFloorWhileChargeIsLeft)
{
    const struct {
        const char* name;
        void (*change)(StatusSnapshot& s);
        // The floor is the level less the smallest step, times the rate: (50 - 1) * 90 = 4410, 49
        // * 100 = 4900 and 49 * 120 = 5880. With steps of 10 points it is 40 times the rate, 3600,
        // 4000 and 4800.
        int64_t current, chargeAverage, average;  // row and box alike
    } cases[] = {
        {"60 s into the level: above the floor", [](StatusSnapshot&) {}, 4440, 4940, 5940},
        {"one level's time gone: the level below", [](StatusSnapshot& s) { s.measurePriorSecs = 100; }, 4410,
         4900, 5880},
        {"far beyond the estimate", [](StatusSnapshot& s) { s.measurePriorSecs = 1000000; }, 4410, 4900, 5880},
        {"the last level run out: a minute",
         [](StatusSnapshot& s) {
             // One point less the step of one leaves no level to count, so the floor would be 0
             // and the minute takes over.
             s.mainPercent = 1;
             s.measurePriorSecs = 1000;
         },
         60, 60, 60},
        {"under a minute left at 1 %", [](StatusSnapshot& s) { s.mainPercent = 1; }, 60, 60, 60},
        {"a rate of 0", [](StatusSnapshot& s) { s.tppLastMeasSecs = 0; }, 60, 4940, 5940},
        {"a device that steps by 10 points: the level 10 below",
         [](StatusSnapshot& s) {
             s.minLevelStep = 10;
             s.measurePriorSecs = 1000000;
         },
         3600, 4000, 4800},
        {"steps of 10 points, 60 s into the level", [](StatusSnapshot& s) { s.minLevelStep = 10; }, 4440, 4940,
         5940},
        {"no drop seen yet: the step is at most the level",
         [](StatusSnapshot& s) {
             // A step of 100 is larger than the level of 50. Cut to the level it leaves 0 points,
             // not -50, and the result is the minute.
             s.minLevelStep = 100;
             s.measurePriorSecs = 1000000;
         },
         60, 60, 60},
        {"on external power", [](StatusSnapshot& s) { s.onExternalPower = 1; }, 4500, 5000, 6000},
    };
    for (const auto& c : cases) {
        StatusSnapshot s = statistics();
        c.change(s);
        // The forms must agree in this table: with charge left and statistics for each basis, none
        // of the rules that set them apart applies.
        for (EstimateForm form : {rowEstimate, boxEstimate}) {
            EXPECT_EQ(remainingSeconds(s, noProfile, lastDropBasis, now, form), c.current) << c.name;
            EXPECT_EQ(remainingSeconds(s, noProfile, chargeAverageBasis, now, form), c.chargeAverage) << c.name;
            EXPECT_EQ(remainingSeconds(s, noProfile, allTimeBasis, now, form), c.average) << c.name;
        }
    }
}

// At 50 %, 60 s into the level, 100 s a point this charge and 120 s in all; the profile holds 200 s for each of
// the levels from to to (none when to is 0), and change may alter both.
TEST(RemainingSeconds, LearnedLevelsScaledToThisCharge)
{
    // For cases that need nothing beyond the range of learned levels. It captures nothing, so it
    // converts to the function pointer in the table.
    const auto same = [](StatusSnapshot&, LevelProfile&) {};
    const struct {
        const char* name;
        int from, to;
        void (*change)(StatusSnapshot& s, LevelProfile& p);
        // Where points of this charge are missing, the row fills unlearned levels from the
        // all-time rate, 25 * 200 + 25 * 120 - 60 = 7940, while the box gives 0. Once the levels
        // needed are all learned, no average is required and both give 9940.
        int64_t row, box;
    } cases[] = {
        {"every level learned", 1, 100, same, 9940, 9940},
        {"this charge ran half as fast as the profile", 1, 100,
         [](StatusSnapshot&, LevelProfile& p) {
             // The scale is the time this charge took over the time the profile expected for the
             // same levels: 3000 / 2000 = 1.5, so 50 * 200 * 1.5 - 60 = 14940.
             p.chargeSecs = 3000;
             p.chargeLearnedSecs = 2000;
         },
         14940, 14940},
        {"levels not learned last the charge average", 26, 100, same, 7440, 7440},
        {"the current level not learned", 1, 49, same, 9840, 9840},
        {"levels above the current one do not count", 1, 100,
         [](StatusSnapshot&, LevelProfile& p) { p.levelSecs[51] = p.levelSecs[100] = 60000; }, 9940, 9940},
        {"the floor: the learned levels below", 1, 100,
         [](StatusSnapshot& s, LevelProfile&) { s.measurePriorSecs = 1000000; }, 9800, 9800},
        {"steps of 10 points: the floor is the learned levels 10 below", 1, 100,
         [](StatusSnapshot& s, LevelProfile&) {
             // The floor follows the device's step here too: 40 learned levels of 200 s are 8000.
             s.minLevelStep = 10;
             s.measurePriorSecs = 1000000;
         },
         8000, 8000},
        {"no points this charge: the row's levels not learned last the all-time average", 26, 100,
         [](StatusSnapshot& s, LevelProfile&) { s.tppChargeCount = 0; }, 7940, 0},
        {"no points this charge, every level needed learned", 1, 50,
         [](StatusSnapshot& s, LevelProfile&) { s.tppChargeCount = 0; }, 9940, 9940},
        {"a level above 100: learned up to 100, the charge average beyond", 1, 100,
         [](StatusSnapshot& s, LevelProfile&) { s.mainPercent = 150; }, 24940, 24940},
        {"a level far beyond 100 is not walked through", 0, 0,
         [](StatusSnapshot& s, LevelProfile&) { s.mainPercent = INT32_MAX; }, 4294967295, INT32_MAX},
        {"run out: nothing left to floor", 1, 100, [](StatusSnapshot& s, LevelProfile&) { s.mainPercent = 0; }, 0,
         -60},
        {"no statistics", 1, 100, [](StatusSnapshot& s, LevelProfile&) { s.tppTotalCount = 0; }, 0, 0},
    };
    for (const auto& c : cases) {
        StatusSnapshot s = statistics();
        // A to of 0 selects the empty profile. The change runs afterwards, so it can overwrite
        // single levels or the charge sums.
        LevelProfile profile = c.to ? learnedLevels(c.from, c.to, 200) : LevelProfile{};
        c.change(s, profile);
        EXPECT_EQ(remainingSeconds(s, profile, learnedBasis, now, rowEstimate), c.row) << c.name;
        EXPECT_EQ(remainingSeconds(s, profile, learnedBasis, now, boxEstimate), c.box) << c.name;
    }
}

// A drop teaches the levels from its start down to the one above its end, so 40 to 39 teaches
// level 40 alone. A known level moves by a quarter of the difference: 400 + (800 - 400) / 4 = 500.
// The seconds are those of one point, so a drop over three points gives 300 to each unlearned
// level.
TEST(LearnDrop, EachLevelLearnsAWeightedDuration)
{
    const struct {
        const char* name;
        void (*before)(LevelProfile& p);
        int32_t from, to;
        uint32_t secs;
        // True when a stored level changed. The charge sums may grow all the same: a repeated 500
        // s leaves the level alone and yet adds 500 to both.
        bool changed;
        std::vector<std::pair<int, uint16_t>> levels;  // levels that must hold these seconds afterwards
        // Only levels that already had a value count here, since the two sums are compared to
        // scale a charge. In the step from 40 to 37 level 39 alone was known, so the sums are 300
        // measured and 100 expected, the value from before the update.
        uint32_t chargeSecs, chargeLearnedSecs;
    } cases[] = {
        {"a level not learned takes the drop's seconds", [](LevelProfile&) {}, 40, 39, 600, true,
         {{40, 600}, {39, 0}, {41, 0}}, 0, 0},
        {"a learned level moves a quarter of the way and times this charge",
         [](LevelProfile& p) { p.levelSecs[40] = 400; }, 40, 39, 800, true, {{40, 500}}, 800, 400},
        {"rounded to the nearest second", [](LevelProfile& p) { p.levelSecs[40] = 400; }, 40, 39, 402, true,
         {{40, 401}}, 402, 400},
        {"the same duration again changes nothing stored", [](LevelProfile& p) { p.levelSecs[40] = 500; }, 40, 39,
         500, false, {{40, 500}}, 500, 500},
        {"a step of several points: each level its share",
         [](LevelProfile& p) { p.levelSecs[39] = 100; }, 40, 37, 300, true,
         {{40, 300}, {39, 150}, {38, 300}, {37, 0}}, 300, 100},
        {"beyond 16 bits: the longest it can hold", [](LevelProfile&) {}, 10, 9, 100000, true, {{10, 65535}}, 0,
         0},
        {"under a second: a second, since 0 is not learned", [](LevelProfile&) {}, 10, 9, 0, true, {{10, 1}}, 0, 0},
        {"the last point", [](LevelProfile&) {}, 1, 0, 90, true, {{1, 90}, {0, 0}}, 0, 0},
        {"from above 100: only levels up to 100", [](LevelProfile&) {}, 120, 90, 50, true,
         {{100, 50}, {91, 50}, {90, 0}}, 0, 0},
        {"a step below 1 learns nothing", [](LevelProfile&) {}, 0, -5, 50, false, {{0, 0}}, 0, 0},
        {"a huge step is not walked through", [](LevelProfile&) {}, INT32_MAX, 0, 50, true,
         {{100, 50}, {1, 50}, {0, 0}}, 0, 0},
        {"down to a level below 0: levels 1 and up only", [](LevelProfile&) {}, 5, INT32_MIN, 50, true,
         {{5, 50}, {1, 50}, {0, 0}, {6, 0}}, 0, 0},
    };
    for (const auto& c : cases) {
        // A fresh profile for each case keeps the charge sums at 0 unless the drop itself adds to
        // them.
        LevelProfile profile = {};
        c.before(profile);
        EXPECT_EQ(learnDrop(profile, c.from, c.to, c.secs), c.changed) << c.name;
        for (const auto& level : c.levels)
            EXPECT_EQ(profile.levelSecs[level.first], level.second) << c.name << ", level " << level.first;
        EXPECT_EQ(profile.chargeSecs, c.chargeSecs) << c.name;
        EXPECT_EQ(profile.chargeLearnedSecs, c.chargeLearnedSecs) << c.name;
    }
}

// Three charges: the profile learns the shape of a discharge, a charge that runs twice as slowly scales it, and
// a new charge starts its scale afresh.
TEST(LearnDrop, AProfileLearnedOverChargesPredictsTheNext)
{
    StatusSnapshot s = statistics();
    // With nothing carried over and the interval starting at the very tick used as now, no elapsed
    // time is subtracted and the results are plain sums of levels.
    s.measurePriorSecs = 0;
    s.measureStartTicks = s.lastTicks;
    LevelProfile profile = {};
    for (int32_t level = 10; level >= 1; --level)
        learnDrop(profile, level, level - 1, level > 5 ? 100 : 400);  // the lower half lasts four times as long
    // Clears the charge's scale but keeps the learned levels, which the next expectation depends
    // on.
    restartCharge(profile);
    s.mainPercent = 10;
    EXPECT_EQ(remainingSeconds(s, profile, learnedBasis, s.lastTicks, rowEstimate), 5 * 100 + 5 * 400);
    // Levels 10 and 9 were learned at 100 s, so the two drops sum to 400 measured against 200
    // expected, a scale of 2. Their stored values move as well, but they lie above level 8 and no
    // longer count.
    learnDrop(profile, 10, 9, 200);
    learnDrop(profile, 9, 8, 200);
    s.mainPercent = 8;
    EXPECT_EQ(remainingSeconds(s, profile, learnedBasis, s.lastTicks, rowEstimate), 2 * (3 * 100 + 5 * 400));
    // The scale is 1 again: levels 8 to 6 give 300 s and levels 5 to 1 give 2000 s.
    restartCharge(profile);
    EXPECT_EQ(remainingSeconds(s, profile, learnedBasis, s.lastTicks, rowEstimate), 3 * 100 + 5 * 400);
}

// A drop from 50 % to 49 %, 600 s into a valid interval that started at tick 1000 with 30 s carried over.
StatusSnapshot dropping()
{
    StatusSnapshot s = {};
    s.lastPercent = 50;
    s.mainPercent = 49;
    // Larger than any step in the table, so the first drop lowers it. The case with a step of 1
    // sets it smaller to make a drop of two points too large.
    s.minLevelStep = 100;
    s.measureValid = 1;
    s.ignoreUnrealDrain = 1;
    s.measurePriorSecs = 30;
    s.measureStartTicks = 1000;
    s.tppTotalSum = 1000.0;
    s.tppTotalCount = 4;
    return s;
}

// A valid interval adds its seconds to the sum and its points to the count. At tick 571000 it has
// run 570 s plus the 30 carried, 600 in all, so two points at once give 300 s a point. A discarded
// interval leaves the totals alone and clears the valid flag.
TEST(CountDrop, StartsCountsOrDiscardsTheInterval)
{
    const struct {
        const char* name;
        void (*change)(StatusSnapshot& s);
        // The limit is tested on either side: from tick 1000 to 20999 there are 19 whole seconds,
        // which is discarded, and up to 21000 there are 20, which counts.
        uint32_t now;
        bool lowered;
        DropResult result;
        uint8_t valid;
        uint32_t totalCount;
        // The sums are whole numbers that a double holds exactly, so comparing them for equality
        // is sound.
        double totalSum;
        uint32_t lastSecs;
    } cases[] = {
        {"a first drop makes the interval valid", [](StatusSnapshot& s) { s.measureValid = 0; }, 571000, true,
         intervalStarted, 1, 4, 1000.0, 0},
        {"a valid interval is counted", [](StatusSnapshot&) {}, 571000, true, dropCounted, 1, 5, 1600.0, 600},
        {"two points at once count as two", [](StatusSnapshot& s) { s.mainPercent = 48; }, 571000, true, dropCounted,
         1, 6, 1600.0, 300},
        {"under 20 s a percent is no real drain", [](StatusSnapshot& s) { s.measurePriorSecs = 0; }, 20999, true,
         intervalDiscarded, 0, 4, 1000.0, 0},
        {"20 s a percent is", [](StatusSnapshot& s) { s.measurePriorSecs = 0; }, 21000, true, dropCounted, 1, 5,
         1020.0, 20},
        {"too fast counts when not ignored",
         [](StatusSnapshot& s) {
             s.measurePriorSecs = 0;
             s.ignoreUnrealDrain = 0;
         },
         11000, true, dropCounted, 1, 5, 1010.0, 10},
        {"more than the smallest step seen",
         [](StatusSnapshot& s) {
             // Two points against a smallest step of one: the drop is discarded although 300 s a
             // point would be slow enough, and the smallest step stays at 1.
             s.minLevelStep = 1;
             s.mainPercent = 48;
         },
         571000, false, intervalDiscarded, 0, 4, 1000.0, 0},
    };
    for (const auto& c : cases) {
        StatusSnapshot s = dropping();
        c.change(s);
        DropOutcome outcome = countDrop(s, c.now);
        EXPECT_EQ(outcome.smallestStepLowered, c.lowered) << c.name;
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(s.measureValid, c.valid) << c.name;
        EXPECT_EQ(s.tppTotalCount, c.totalCount) << c.name;
        EXPECT_EQ(s.tppTotalSum, c.totalSum) << c.name;
        EXPECT_EQ(s.tppLastMeasSecs, c.lastSecs) << c.name;
        // Whatever the drop made of it, the next interval starts now.
        EXPECT_EQ(s.measureStartTicks, c.now) << c.name;
        EXPECT_EQ(s.measurePriorSecs, 0u) << c.name;
    }
}

// The text drops the seconds, so 4440 s and 4499 s would both read 1:14. The exact figures are
// covered by the remainingSeconds tables.
std::wstring estimateText(int32_t seconds)
{
    WCHAR text[16];
    formatEstimate(text, 16, seconds);
    return text;
}

struct EstimateCase {
    const char* name;
    void (*change)(StatusSnapshot& s);
    const wchar_t* current;
    const wchar_t* chargeAverage;
    const wchar_t* average;
};

// The estimates follow the box form, so a charge without points gives no charge average instead of
// the all-time figure. The call takes no tick of its own, and the wrap case therefore sets
// lastTicks in the snapshot.
TEST(RemainingEstimates, TextsOfTheThreeBases)
{
    const EstimateCase cases[] = {
        {"on battery", [](StatusSnapshot&) {}, L"1:14", L"1:22", L"1:39"},  // 4440, 4940, 5940 s
        {"on external power", [](StatusSnapshot& s) { s.onExternalPower = 1; }, L"1:15", L"1:23", L"1:40"},
        {"no statistics", [](StatusSnapshot& s) { s.tppTotalCount = 0; }, L"--:--", L"--:--", L"--:--"},
        {"no points of this charge", [](StatusSnapshot& s) { s.tppChargeCount = 0; }, L"1:14", L"--:--", L"1:39"},
        {"interval over the tick wrap",
         [](StatusSnapshot& s) {
             s.measureStartTicks = 0xFFFFF000u;  // 4096 ms before the wrap
             s.lastTicks = 55904;                // 60 s after the start
             // Nothing may be carried over here, because the ticks alone make up the 60 s: 4096 +
             // 55904 = 60000 ms.
             s.measurePriorSecs = 0;
         },
         L"1:14", L"1:22", L"1:39"},
        {"interval beyond every estimate: each stops at the level below",
         [](StatusSnapshot& s) { s.measurePriorSecs = 7000; }, L"1:13", L"1:21", L"1:38"},  // 4410, 4900, 5880 s
    };
    for (const EstimateCase& c : cases) {
        StatusSnapshot s = statistics();
        c.change(s);
        RemainingEstimates estimates = remainingEstimates(s, noProfile);
        EXPECT_EQ(estimateText(estimates.seconds[lastDropBasis]), c.current) << c.name;
        EXPECT_EQ(estimateText(estimates.seconds[chargeAverageBasis]), c.chargeAverage) << c.name;
        EXPECT_EQ(estimateText(estimates.seconds[allTimeBasis]), c.average) << c.name;
    }
}

TEST(RemainingEstimates, OutOfRangeFiguresAreClampedNotWrapped)
{
    StatusSnapshot s = statistics();
    // On external power no elapsed time is subtracted, so each figure is just the rate times the
    // level.
    s.onExternalPower = 1;
    s.tppLastMeasSecs = 4000000000u;  // × 50 wraps to a plausible time in 32 bits
    s.tppTotalSum = 1e300;
    s.tppChargeSum = -1e300;
    RemainingEstimates estimates = remainingEstimates(s, noProfile);
    EXPECT_EQ(estimates.seconds[lastDropBasis], INT32_MAX);
    EXPECT_EQ(estimates.seconds[allTimeBasis], INT32_MAX);
    // A negative rate is held up by the floor, not wrapped round.
    EXPECT_EQ(estimates.seconds[chargeAverageBasis], 60);
    // The floor needs a level of at least 1. At level 0 the negative rate gives 0 and no minute is
    // put in its place.
    s.mainPercent = 0;
    EXPECT_EQ(remainingEstimates(s, noProfile).seconds[chargeAverageBasis], 0);
    s.mainPercent = -1;  // no level left to run on, whatever the rate
    EXPECT_EQ(remainingEstimates(s, noProfile).seconds[chargeAverageBasis], 0);
    s.onExternalPower = 0;
    s.mainPercent = 50;
    s.tppTotalSum = 1e300;
    // Fifty levels of 65535 s are 3276750 s, and the scale of UINT32_MAX to 1 carries the product
    // far beyond 32 bits, so the learned basis must clamp as well.
    LevelProfile profile = learnedLevels(1, 100, 65535);
    profile.chargeSecs = UINT32_MAX;
    profile.chargeLearnedSecs = 1;
    EXPECT_EQ(remainingEstimates(s, profile).seconds[learnedBasis], INT32_MAX);
}

// A value in range moves on by one and the last one returns to 0. Values outside the range,
// negative ones and INT32_MAX included, also give 0, so a bad setting is back in the cycle after
// one step.
TEST(Cycle, ZeroOneTwoZeroOrOnToThree)
{
    const struct {
        int32_t value, count, next;
    } cases[] = {{0, 3, 1}, {1, 3, 2}, {2, 3, 0}, {3, 3, 0}, {INT32_MAX, 3, 0}, {-1, 3, 0}, {-7, 3, 0},
                 {2, 4, 3}, {3, 4, 0}, {4, 4, 0}, {-1, 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(nextInCycle(c.value, c.count), c.next) << c.value << " of " << c.count;
}

}  // namespace
