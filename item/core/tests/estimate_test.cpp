// The statistics a level drop keeps, and the one estimate routine in its two forms: the battery row's and the
// remaining-time box's.
#include <gtest/gtest.h>
#include "core/estimate.h"

namespace {

// 120 s per percent over all time, 100 s this charge, 90 s at the last drop; 50 %, 60 s into the interval.
StatusSnapshot statistics()
{
    // Clearing the record leaves external power off and no seconds carried over, so the interval
    // is measured from measureStartTicks alone.
    StatusSnapshot s = {};
    s.mainPercent = 50;
    s.tppTotalSum = 360.0;
    s.tppTotalCount = 3;
    s.tppChargeSum = 200.0;
    s.tppChargeCount = 2;
    s.tppLastMeasSecs = 90;
    s.measureStartTicks = 1000;
    return s;
}

// 61000 - 1000 ticks are the 60 s that the expected values have already lost.
const uint32_t now = 61000;

// On battery the estimate is percent times seconds per percent, less the time already spent in the
// interval: 50 * 90 - 60 = 4440, 50 * 100 - 60 = 4940, 50 * 120 - 60 = 5940. On external power
// nothing is taken off, hence 6000.
TEST(RemainingSeconds, TheFormsDifferOnlyWhereTheirRulesDo)
{
    // The results are 64 bits wide because the last case needs it: 50 * 60000000 - 60 = 2999999940
    // fits an unsigned 32-bit number but not a signed one.
    const struct {
        const char* name;
        void (*change)(StatusSnapshot& s);
        int32_t basis;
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
        {"a basis beyond 2 means all time", [](StatusSnapshot&) {}, 3, 5940, 5940},
        {"beyond 32 bits: the row keeps unsigned seconds, the box clamps",
         [](StatusSnapshot& s) { s.tppLastMeasSecs = 60000000; }, lastDropBasis, 2999999940, INT32_MAX},
    };
    for (const auto& c : cases) {
        // A fresh record for each case keeps one case's change out of the next.
        StatusSnapshot s = statistics();
        c.change(s);
        EXPECT_EQ(remainingSeconds(s, c.basis, now, rowEstimate), c.row) << c.name;
        EXPECT_EQ(remainingSeconds(s, c.basis, now, boxEstimate), c.box) << c.name;
    }
}

// A drop from 50 % to 49 %, 600 s into a valid interval that started at tick 1000 with 30 s carried over.
StatusSnapshot dropping()
{
    StatusSnapshot s = {};
    s.lastPercent = 50;
    s.mainPercent = 49;
    // Larger than any possible drop, so the first one lowers it; the last case sets 1 to get a
    // drop above the smallest step.
    s.minLevelStep = 100;
    s.measureValid = 1;
    s.ignoreUnrealDrain = 1;
    s.measurePriorSecs = 30;
    s.measureStartTicks = 1000;
    s.tppTotalSum = 1000.0;
    s.tppTotalCount = 4;
    return s;
}

// At tick 571000 the interval is 570 + 30 = 600 s long. One point adds 600 to the sum and 1 to the
// count; two points add the same 600 but 2 to the count, and the last measurement becomes 600 / 2
// = 300.
TEST(CountDrop, StartsCountsOrDiscardsTheInterval)
{
    const struct {
        const char* name;
        void (*change)(StatusSnapshot& s);
        uint32_t now;
        bool lowered;
        DropResult result;
        uint8_t valid;
        uint32_t totalCount;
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
             // Without carried seconds, ticks 1000 to 11000 are 10 s for one point, half the 20 s
             // limit, so only the cleared setting lets it count.
             s.measurePriorSecs = 0;
             s.ignoreUnrealDrain = 0;
         },
         11000, true, dropCounted, 1, 5, 1010.0, 10},
        {"more than the smallest step seen",
         [](StatusSnapshot& s) {
             s.minLevelStep = 1;
             s.mainPercent = 48;
         },
         571000, false, intervalDiscarded, 0, 4, 1000.0, 0},
    };
    for (const auto& c : cases) {
        StatusSnapshot s = dropping();
        c.change(s);
        // The call changes the statistics in place and returns only the verdict, so both are
        // checked.
        DropOutcome outcome = countDrop(s, c.now);
        EXPECT_EQ(outcome.smallestStepLowered, c.lowered) << c.name;
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(s.measureValid, c.valid) << c.name;
        EXPECT_EQ(s.tppTotalCount, c.totalCount) << c.name;
        // Exact comparison of doubles works here because the sums are whole numbers, which a
        // double holds exactly.
        EXPECT_EQ(s.tppTotalSum, c.totalSum) << c.name;
        EXPECT_EQ(s.tppLastMeasSecs, c.lastSecs) << c.name;
        // Whatever the drop made of it, the next interval starts now.
        EXPECT_EQ(s.measureStartTicks, c.now) << c.name;
        // The carried seconds must go too, or the next interval would count time from before the
        // drop.
        EXPECT_EQ(s.measurePriorSecs, 0u) << c.name;
    }
}

}  // namespace
