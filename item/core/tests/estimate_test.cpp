// The statistics a level drop keeps, the one estimate routine in its two forms (the battery row's and the
// remaining-time box's), the estimates of the three bases, and the settings that cycle.
#include <gtest/gtest.h>
#include <string>
#include "statistics.h"
#include "core/durations.h"
#include "core/estimate.h"

namespace {

const uint32_t now = statistics().lastTicks;

TEST(RemainingSeconds, TheFormsDifferOnlyWhereTheirRulesDo)
{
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
    s.minLevelStep = 100;
    s.measureValid = 1;
    s.ignoreUnrealDrain = 1;
    s.measurePriorSecs = 30;
    s.measureStartTicks = 1000;
    s.tppTotalSum = 1000.0;
    s.tppTotalCount = 4;
    return s;
}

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
             s.measurePriorSecs = 0;
         },
         L"1:14", L"1:22", L"1:39"},
        {"interval beyond every estimate", [](StatusSnapshot& s) { s.measurePriorSecs = 7000; }, L"--:--", L"--:--",
         L"--:--"},
    };
    for (const EstimateCase& c : cases) {
        StatusSnapshot s = statistics();
        c.change(s);
        RemainingEstimates estimates = remainingEstimates(s);
        EXPECT_EQ(estimateText(estimates.current), c.current) << c.name;
        EXPECT_EQ(estimateText(estimates.chargeAverage), c.chargeAverage) << c.name;
        EXPECT_EQ(estimateText(estimates.average), c.average) << c.name;
    }
}

TEST(RemainingEstimates, OutOfRangeFiguresAreClampedNotWrapped)
{
    StatusSnapshot s = statistics();
    s.onExternalPower = 1;
    s.tppLastMeasSecs = 4000000000u;  // × 50 wraps to a plausible time in 32 bits
    s.tppTotalSum = 1e300;
    s.tppChargeSum = -1e300;
    RemainingEstimates estimates = remainingEstimates(s);
    EXPECT_EQ(estimates.current, INT32_MAX);
    EXPECT_EQ(estimates.average, INT32_MAX);
    EXPECT_EQ(estimates.chargeAverage, INT32_MIN);
}

TEST(Cycle, ZeroOneTwoZero)
{
    const struct {
        int32_t value, next;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {INT32_MAX, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(nextInCycle(c.value), c.next) << c.value;
}

}  // namespace
