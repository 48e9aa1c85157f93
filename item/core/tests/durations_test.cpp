// The texts of durations: hours and minutes, the remaining time in the item's row and the estimates in the
// boxes.
#include <gtest/gtest.h>
#include <string>
#include "core/durations.h"

namespace {

// Returns what formatEstimate writes as a std::wstring, so that EXPECT_EQ compares characters and
// not pointers. Sixteen characters hold the longest text tested, "99:59", with room to spare.
std::wstring estimateText(int32_t seconds)
{
    WCHAR text[16];
    formatEstimate(text, 16, seconds);
    return text;
}

// Zero hours and zero minutes together mean unknown, and so do 100 hours or more, whatever the
// minutes. The cases 0:07 and 1:00 show that a zero in one part alone is still a time.
TEST(Durations, RemainingTimeUnknownAtNoneAndFromHundredHours)
{
    struct Case {
        int32_t hours, minutes;
        const WCHAR* text;
    };
    const Case cases[] = {
        {0, 0, L"(--:--)"}, {100, 0, L"(--:--)"}, {250, 30, L"(--:--)"}, {0, 7, L"(0:07)"},
        {99, 59, L"(99:59)"}, {1, 0, L"(1:00)"},  {12, 45, L"(12:45)"},
    };
    for (const Case& c : cases) {
        WCHAR text[32];
        formatRemainingTime(text, 32, c.hours, c.minutes);
        EXPECT_EQ(std::wstring(text), c.text) << c.hours << ":" << c.minutes;
    }
}

TEST(Durations, HoursHaveNoUpperBound)
{
    WCHAR text[32];
    formatHoursMinutes(text, 32, 123, 4);
    EXPECT_EQ(std::wstring(text), L"123:04");
}

// The same limits as in the row, but without the parentheses.
TEST(Durations, EstimateTimeUnknownAtNoneAndFromHundredHours)
{
    struct Case {
        int32_t hours, minutes;
        const WCHAR* text;
    };
    const Case cases[] = {
        {0, 0, L"--:--"}, {0, 1, L"0:01"}, {1, 0, L"1:00"}, {99, 59, L"99:59"}, {100, 0, L"--:--"},
    };
    for (const Case& c : cases) {
        WCHAR text[32];
        formatEstimateTime(text, 32, c.hours, c.minutes);
        EXPECT_EQ(std::wstring(text), c.text) << c.hours << ":" << c.minutes;
    }
}

TEST(Durations, WordsOfTheBoxes)
{
    struct Case {
        int32_t hours, minutes;
        DurationUnits units;
        bool keepZeroHours;
        const WCHAR* text;
    };
    // keepZeroHours matters only when the hours are 0: it keeps "0 hours and". The minutes stay
    // even at 0, and the unit words do not change for 1, hence "1 Hours".
    const Case cases[] = {
        {2, 5, lowerCaseUnits, false, L"2 hours and 5 minutes"},
        {0, 5, lowerCaseUnits, false, L"5 minutes"},
        {0, 5, lowerCaseUnits, true, L"0 hours and 5 minutes"},
        {0, 0, capitalisedUnits, false, L"0 Minutes"},
        {1, 0, capitalisedUnits, false, L"1 Hours and 0 Minutes"},
        {1192, 59, capitalisedUnits, true, L"1192 Hours and 59 Minutes"},
    };
    for (const Case& c : cases) {
        WCHAR text[64];
        formatDurationWords(text, 64, c.hours, c.minutes, c.units, c.keepZeroHours);
        EXPECT_EQ(std::wstring(text), c.text);
    }
}

// A text longer than its buffer is cut, never written past the buffer, and always terminated.
TEST(Durations, ShortBuffersKeepATerminatedText)
{
    WCHAR text[16];
    // The filler makes a write past the given size visible.
    for (WCHAR& c : text)
        c = L'#';
    // The size counts the terminator: of 8 characters, 7 hold "2 hours" and text[7] ends it, so
    // text[8] must still be the filler.
    formatDurationWords(text, 8, 2, 5, lowerCaseUnits, false);
    EXPECT_EQ(std::wstring(text), L"2 hours");
    EXPECT_EQ(text[8], L'#');
    formatRemainingTime(text, 4, 12, 45);
    EXPECT_EQ(std::wstring(text), L"(12");
    // A size of 1 has room for the terminator alone, although 3600 s would read "1:00".
    formatEstimate(text, 1, 3600);
    EXPECT_EQ(std::wstring(text), L"");
}

TEST(EstimateText, HoursAndMinutesWithinRange)
{
    // Seconds are cut to whole minutes before the limits apply: 59 s is 0 minutes and so unknown,
    // while 359999 s is still 99:59 and one second more reaches 100 hours. Negative values are
    // unknown too.
    const struct {
        int32_t seconds;
        const wchar_t* text;
    } cases[] = {
        {0, L"--:--"},        {30, L"--:--"},        {59, L"--:--"},        {60, L"0:01"},
        {300, L"0:05"},       {2700, L"0:45"},       {3600, L"1:00"},       {5940, L"1:39"},
        {359999, L"99:59"},   {360000, L"--:--"},    {-1, L"--:--"},        {-3600, L"--:--"},
        {INT32_MAX, L"--:--"}, {INT32_MIN, L"--:--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(estimateText(c.seconds), c.text) << c.seconds << " s";
}

}  // namespace
