// Time-counter arithmetic: seconds split into hours and minutes, running and folded intervals across the tick
// wrap, the time since the soft reset, the carry-over after a restart, and the month names of the start date.
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include "core/counters.h"

namespace {

TEST(SplitSeconds, GivesWholeHoursAndTheMinutesWithin)
{
    const struct {
        uint32_t seconds;
        int32_t hours;
        int32_t minutes;
        uint32_t rest;
    } cases[] = {
        {0, 0, 0, 0},         {59, 0, 0, 59},       {3599, 0, 59, 59},
        {3600, 1, 0, 0},      {7384, 2, 3, 4},      {4294967295u, 1193046, 28, 15},
    };
    for (const auto& split : cases) {
        int32_t hours = -1, minutes = -1;
        EXPECT_EQ(splitSeconds(split.seconds, hours, minutes), split.rest) << split.seconds;
        EXPECT_EQ(hours, split.hours) << split.seconds;
        EXPECT_EQ(minutes, split.minutes) << split.seconds;
    }
}

TEST(StoreCounter, RaisesTheFlagOnlyWhenTheShownFigureChanges)
{
    const struct {
        uint32_t seconds;
        int32_t hours, minutes;
        bool raised;
    } steps[] = {{7384, 2, 3, true}, {7399, 2, 3, false}, {7440, 2, 4, true}, {10800, 3, 0, true}, {0, 0, 0, true}};
    int32_t hours = -1, minutes = -1;
    for (const auto& step : steps) {
        uint8_t flag = 0;
        storeCounter(step.seconds, hours, minutes, flag);
        EXPECT_EQ(hours, step.hours) << step.seconds;
        EXPECT_EQ(minutes, step.minutes) << step.seconds;
        EXPECT_EQ(flag != 0, step.raised) << step.seconds;
    }
    uint8_t flag = 1;
    storeCounter(0, hours, minutes, flag);
    EXPECT_EQ(flag, 1) << "a raised flag stays raised";
}

// Seconds carried plus the whole seconds since the start tick, also when the tick count wrapped between them.
TEST(RunningSeconds, CountsWholeSecondsAcrossTheWrap)
{
    const struct {
        uint32_t prior, start, now, seconds;
    } cases[] = {
        {0, 1000, 1000, 0},        {0, 1000, 1999, 0},         {10, 1000, 4500, 13},
        {0, 0xFFFFF000u, 5904, 10}, {7, 0xFFFFFFFFu, 0, 7},    {0, 0, 0xFFFFFFFFu, 4294967},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runningSeconds(c.prior, c.start, c.now), c.seconds) << c.start << " to " << c.now;
}

// A fold moves whole seconds from the interval into the carried seconds: the count stays, the start tick
// comes close to now again.
TEST(FoldInterval, FoldsLongIntervalsAndKeepsTheirCount)
{
    const struct {
        uint32_t start, now;
        bool folds;
    } cases[] = {
        {0, foldTicks - 1, false},
        {0, foldTicks, true},
        {0xF0000000u, 0xF0000000u + foldTicks + 1234, true},  // across the wrap
        {5000, 5000, false},
        {0x80000000u, 0x7FFFFFFFu, true},  // the longest interval of all
    };
    for (const auto& c : cases) {
        uint32_t prior = 100, start = c.start;
        uint32_t before = runningSeconds(prior, start, c.now);
        EXPECT_EQ(foldInterval(prior, start, c.now), c.folds) << c.start << " to " << c.now;
        EXPECT_EQ(runningSeconds(prior, start, c.now), before) << c.start << " to " << c.now;
        if (c.folds) {
            EXPECT_LT(c.now - start, 1000u) << "only the part of a second is left running";
        } else {
            EXPECT_EQ(prior, 100u);
            EXPECT_EQ(start, c.start);
        }
    }
}

// 2^32 ms are 4294967.296 s: the wraps the item saw go in at full precision.
TEST(SinceSoftReset, CountsTheWrapsBeforeTheTicks)
{
    const struct {
        uint32_t wraps, now, seconds;
    } cases[] = {{0, 61000, 61}, {1, 0, 4294967}, {1, 704, 4294968}, {2, 704, 8589935}, {0, 999, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(sinceSoftResetSeconds(c.wraps, c.now), c.seconds) << c.wraps << " wraps, " << c.now;
}

// Against the plain 64-bit count it stands for, (wraps * 2^32 + ticks) / 1000, computed here with the division
// the item leaves out.
uint32_t wholeCount(uint32_t tickWraps, uint32_t now)
{
    return uint32_t(((uint64_t(tickWraps) << 32) + now) / 1000);
}

TEST(SinceSoftReset, EqualsTheWholeCountAtTheEdges)
{
    struct Case {
        uint32_t wraps, now;
    };
    // Remainders that carry (a wrap's 296 ms and the ticks' own) and counts past 32 bits, which wrap as the
    // 64-bit count truncated does.
    const Case cases[] = {{0, 0},          {0, 999},         {0, 1000},       {0, 0xFFFFFFFF}, {1, 0},
                          {1, 703},        {1, 704},         {1, 0xFFFFFFFF}, {3, 111},        {999, 0xFFFFFFFF},
                          {1000, 0},       {1000, 999},      {1001, 703},     {1000000, 4294966295u},
                          {14510000, 999}, {0xFFFFFFFF, 0}, {0xFFFFFFFF, 0xFFFFFFFF}};
    for (const Case& c : cases)
        EXPECT_EQ(sinceSoftResetSeconds(c.wraps, c.now), wholeCount(c.wraps, c.now))
            << c.wraps << " wraps, " << c.now << " ms";
}

TEST(SinceSoftReset, EqualsTheWholeCountEverywhere)
{
    std::mt19937 random(30);
    for (int draw = 0; draw < 100000; ++draw) {
        uint32_t now = uint32_t(random());
        // Mostly the few wraps a device sees, then any at all.
        uint32_t wraps = draw % 2 ? uint32_t(random() % 64) : uint32_t(random());
        ASSERT_EQ(sinceSoftResetSeconds(wraps, now), wholeCount(wraps, now)) << wraps << " wraps, " << now << " ms";
    }
}

// The previous boot ran 600 s (the stored ticks); a restart shows as a tick count below them.
TEST(CarryOverRestart, CarriesThePreviousBootsTimeAndStartsAtZero)
{
    StatusSnapshot s = {};
    s.rechargeStartTicks = 0;           // ran the whole boot
    s.measureStartTicks = 300000;       // the last 300 s
    s.upCounterStartTicks = 700000;     // ahead of the stored ticks: carries nothing
    s.rechargePriorSecs = 5;
    s.totalPriorSecs = 1000;
    s.measurePriorSecs = 7;
    s.upCounterPriorSecs = 9;
    s.lastTicks = 600000;
    StatusSnapshot unchanged = s;
    EXPECT_FALSE(carryOverRestart(unchanged, 600000, 600000)) << "no restart at the stored ticks";
    EXPECT_FALSE(carryOverRestart(unchanged, 900000, 600000)) << "nor after them";
    EXPECT_EQ(memcmp(&unchanged, &s, sizeof s), 0);

    ASSERT_TRUE(carryOverRestart(s, 20000, 600000));
    EXPECT_EQ(s.rechargePriorSecs, 605u);
    EXPECT_EQ(s.totalPriorSecs, 1600u);
    EXPECT_EQ(s.measurePriorSecs, 307u);
    EXPECT_EQ(s.upCounterPriorSecs, 9u);
    for (uint32_t StatusSnapshot::*ticks : {&StatusSnapshot::rechargeStartTicks, &StatusSnapshot::measureStartTicks,
                                            &StatusSnapshot::upCounterStartTicks, &StatusSnapshot::lastTicks})
        EXPECT_EQ(s.*ticks, 0u);
}

TEST(MonthName, NamesTheTwelveMonthsAndNothingElse)
{
    const struct {
        int month;
        const WCHAR* name;
    } cases[] = {{-1, L""}, {0, L""}, {1, L"January"}, {3, L"March"}, {9, L"September"}, {12, L"December"},
                 {13, L""}};
    for (const auto& month : cases)
        EXPECT_STREQ(monthName(month.month), month.name) << month.month;
}

}  // namespace
