// The texts the item shows: the figure shape used for measuring, the up counter and the memory figures
// chosen by the display type.
#include <gtest/gtest.h>
#include <string>
#include "render/measure.h"
#include "render/texts.h"

namespace {

// Table-driven checks of the text functions against exact expected strings. Each test fills a
// local buffer or a zeroed snapshot by hand and passes the current time in as an argument, so no
// result depends on the device, its clock or the shared state. In the shapes below the first
// character stays and later digits become zero: 512.5 gives 500.0, and -3.2 gives -0.0 because the
// sign is that first character.
TEST(Texts, FigureMeasuredByItsShape)
{
    struct Case {
        double figure;
        const WCHAR* shape;
    };
    const Case cases[] = {
        {512.5, L"500.0"}, {0.4, L"0.0"},   {99.9, L"90.0"},   {12.0, L"10.0"},
        {-3.2, L"-0.0"},   {123.4, L"100.0"}, {7.5, L"7.0"}, {4095.96, L"4000.0"},
    };
    for (const Case& c : cases) {
        WCHAR text[32];
        figureTemplate(text, 32, c.figure);
        EXPECT_EQ(std::wstring(text), c.shape) << c.figure;
    }
}

TEST(Texts, FigureShapeStaysInsideItsBuffer)
{
    WCHAR text[8];
    for (WCHAR& c : text)
        c = L'#';
    // A length of 4 leaves room for three characters and the terminator at index 3, so 500.0 is
    // cut to 500 and the mark at index 4 must survive.
    figureTemplate(text, 4, 512.5);
    EXPECT_EQ(std::wstring(text), L"500");
    EXPECT_EQ(text[4], L'#');
}

SYSTEMTIME date(WORD year, WORD month, WORD day, WORD hour, WORD minute)
{
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    return time;
}

// The tests run in U.S. English.
TEST(Texts, UpCounterNamesTodayOrTheResetDate)
{
    StatusSnapshot snapshot = {};
    snapshot.upCounterHours = 12;
    snapshot.upCounterMinutes = 5;
    snapshot.upCounterStartTime = date(2026, 3, 7, 9, 30);
    struct Case {
        SYSTEMTIME now;
        const WCHAR* text;
    };
    // Each of the last three rows breaks the match with the reset date in one field: year, month,
    // then day. The day row is only 14 hours 40 minutes after the reset, so elapsed time under 24
    // hours is not enough for Today.
    const Case cases[] = {
        {date(2026, 3, 7, 21, 35), L"12:05 - 9:30 AM Today"},
        {date(2027, 3, 7, 21, 35), L"12:05 - 9:30 AM 3/7/2026"},
        {date(2026, 4, 7, 21, 35), L"12:05 - 9:30 AM 3/7/2026"},
        {date(2026, 3, 8, 0, 10), L"12:05 - 9:30 AM 3/7/2026"},
    };
    for (const Case& c : cases) {
        WCHAR text[500];
        formatUpCounter(text, 500, snapshot, c.now);
        EXPECT_EQ(std::wstring(text), c.text);
    }
}

TEST(Texts, MemoryFiguresByDisplayType)
{
    // Nine different values, so a label paired with the wrong field cannot pass by chance.
    StatusSnapshot snapshot = {};
    snapshot.storageFreeMB = 1;
    snapshot.storageUsedMB = 2;
    snapshot.storageTotalMB = 3;
    snapshot.programFreeMB = 4;
    snapshot.programUsedMB = 5;
    snapshot.programTotalMB = 6;
    snapshot.cardFreeMB[2] = 7;
    snapshot.cardUsedMB[2] = 8;
    snapshot.cardTotalMB[2] = 9;
    struct Case {
        int32_t type;
        const WCHAR* shortLabel;
        const WCHAR* longLabel;
        double storage, program, card;
    };
    // Types 3 and -1 lie outside the cycle and must fall back to the free figures.
    const Case cases[] = {
        {0, L"F", L"Free", 1, 4, 7}, {1, L"U", L"Used", 2, 5, 8}, {2, L"T", L"Total", 3, 6, 9},
        {3, L"F", L"Free", 1, 4, 7}, {-1, L"F", L"Free", 1, 4, 7},
    };
    for (const Case& c : cases) {
        const MemoryFigures& figures = memoryFigures(c.type);
        SCOPED_TRACE(testing::Message() << "display type " << c.type);
        EXPECT_EQ(std::wstring(figures.shortLabel), c.shortLabel);
        EXPECT_EQ(std::wstring(figures.longLabel), c.longLabel);
        EXPECT_EQ(snapshot.*figures.storage, c.storage);
        EXPECT_EQ(snapshot.*figures.program, c.program);
        // The parentheses are needed because indexing binds tighter than the member pointer
        // operator.
        EXPECT_EQ((snapshot.*figures.cards)[2], c.card);
    }
}

}  // namespace
