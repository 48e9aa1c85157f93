// The texts of the information boxes.
#include <gtest/gtest.h>
#include <string>
#include "state/state.h"
#include "core/tests/statistics.h"
#include "taps/boxes.h"

namespace {

// Checks the box texts character for character, since layout, line breaks and capitals are part of
// what the user sees. Snapshots are filled by hand, or by statistics() for the estimates, and
// passed to the format functions through small helpers that return a std::wstring. Formatters with
// the common signature share a table of cases through this pointer type. The remaining-time and
// card boxes take a further argument and are called on their own.
typedef void (*BoxText)(WCHAR* text, int length, const StatusSnapshot& snapshot);

std::wstring boxText(BoxText format, const StatusSnapshot& snapshot)
{
    WCHAR text[textBufferLength];
    format(text, textBufferLength, snapshot);
    return text;
}

std::wstring remainingText(const StatusSnapshot& snapshot, const LevelProfile& profile)
{
    WCHAR text[textBufferLength];
    formatRemainingBox(text, textBufferLength, snapshot, profile);
    return text;
}

TEST(RemainingBox, NamesTheBasisAndTheNextOne)
{
    // The times expected below come from the figures that statistics() fills in; the test itself
    // sets nothing but the calc type.
    StatusSnapshot s = statistics();
    s.timeCalcType = 2;
    const LevelProfile none = {};
    // Without a profile the learned levels last as long as the charge average.
    EXPECT_EQ(remainingText(s, none),
              L"Estimated time remaining\nis based on:\nAverage Power Use\n\n1:14 - Current Power Use\n"
              L"1:22 - Avg (Curr Charge)\n1:39 - Average Power Use\n1:22 - Learned Levels\n\n"
              L"Do you want to change Calc Type to\nLearned Levels?");
    // Type 2 is covered above. Here 3 shows the wrap to the first basis, while 4 and -1 lie just
    // outside either end and must give empty names.
    const struct {
        int32_t calcType;
        const wchar_t* current;
        const wchar_t* next;
    } cases[] = {{0, L"Current Power Use", L"Avg (Curr Charge)"},
                 {1, L"Avg (Curr Charge)", L"Average Power Use"},
                 {3, L"Learned Levels", L"Current Power Use"},
                 {4, L"", L""},
                 {-1, L"", L""}};
    for (const auto& c : cases) {
        s.timeCalcType = c.calcType;
        std::wstring text = remainingText(s, none);
        const std::wstring opening = L"Estimated time remaining\nis based on:\n";
        // Stops the test on a mismatch, because the positions used below are measured from the end
        // of this opening.
        ASSERT_EQ(text.compare(0, opening.size(), opening), 0) << "calc type " << c.calcType;
        // Takes what lies between the opening and the next line break. For an empty name the break
        // follows at once and the length is 0.
        EXPECT_EQ(text.substr(opening.size(), text.find(L'\n', opening.size()) - opening.size()), c.current)
            << "calc type " << c.calcType;
        // The last line holds the next basis and the question mark, so an invalid type leaves just
        // "?".
        EXPECT_EQ(text.substr(text.rfind(L'\n') + 1), std::wstring(c.next) + L"?") << "calc type " << c.calcType;
    }
}

struct BoxCase {
    const char* name;
    BoxText format;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*set)(StatusSnapshot& s);
    const wchar_t* text;
};

TEST(BoxTexts, WordForWord)
{
    const BoxCase cases[] = {
        {"recharge under an hour", formatRechargeBox,
         [](StatusSnapshot& s) {
             // With zero hours the text must leave the hours out altogether instead of saying "0
             // hours".
             s.rechargeHours = 0;
             s.rechargeMinutes = 7;
         },
         L"Device has been on\n7 minutes since last recharge\n\nDo you want to reset battery up-time to 0:00?"},
        {"recharge over an hour", formatRechargeBox,
         [](StatusSnapshot& s) {
             s.rechargeHours = 2;
             s.rechargeMinutes = 5;
         },
         L"Device has been on\n2 hours and 5 minutes since last recharge\n\n"
         L"Do you want to reset battery up-time to 0:00?"},
        {"backup battery", formatBackupBox, [](StatusSnapshot& s) { s.backupPercent = 85; }, L"Charge: 85%"},
        {"main battery with voltage", formatMainBatteryBox,
         [](StatusSnapshot& s) {
             s.mainPercent = 64;
             s.batteryVolts = 3.9876;
             s.showVoltage = 1;
         },
         L"Charge:  64%\nVoltage: 3.988"},
        {"main battery without voltage", formatMainBatteryBox,
         [](StatusSnapshot& s) {
             // showVoltage stays 0 from the cleared snapshot, so the voltage set here must not
             // appear.
             s.mainPercent = 64;
             s.batteryVolts = 3.9876;
         },
         L"Charge:  64%"},
        {"soft reset under an hour", formatSoftResetBox, [](StatusSnapshot& s) { s.softResetMinutes = 42; },
         L"Device has been on for \n42 Minutes\nsince last soft reset"},
        {"soft reset over an hour", formatSoftResetBox,
         [](StatusSnapshot& s) {
             // More than a day stays in hours: 26 is not split into a day and 2 hours.
             s.softResetHours = 26;
             s.softResetMinutes = 3;
         },
         L"Device has been on for \n26 Hours and 3 Minutes\nsince last soft reset"},
    };
    for (const BoxCase& c : cases) {
        // A fresh zeroed snapshot for every case keeps one case's fields out of the next, and lets
        // set name just the fields that matter.
        StatusSnapshot s = {};
        c.set(s);
        EXPECT_EQ(boxText(c.format, s), c.text) << c.name;
    }
}

// The up counter's reset time as the U.S. English locale that the tests run in shows it.
TEST(BoxTexts, TotalUpTime)
{
    StatusSnapshot s = {};
    // SYSTEMTIME puts the day of the week before the day: month 3, weekday 6 (Saturday), day 7,
    // then 14:05:33. The seconds must not show.
    s.upCounterStartTime = {2026, 3, 6, 7, 14, 5, 33, 0};
    s.upCounterMinutes = 9;
    s.sinceStartHours = 1234;
    s.sinceStartMinutes = 56;
    wcscpy(s.startDateText, L"January 1, 2026");
    EXPECT_EQ(boxText(formatTotalUpTimeBox, s),
              L"Device has been on for \n9 Minutes\ntotal since\n2:05 PM 3/7/2026\n\nIt has been on for \n"
              L"1234 Hours and 56 Minutes\nsince the last hard reset on January 1, 2026\n\n"
              L"Do You Want To Reset the Up-Time Counter Now?");
    // Just the counter's hours change, so the second text may differ from the first in that one
    // duration.
    s.upCounterHours = 30;
    EXPECT_EQ(boxText(formatTotalUpTimeBox, s),
              L"Device has been on for \n30 Hours and 9 Minutes\ntotal since\n2:05 PM 3/7/2026\n\nIt has been on for \n"
              L"1234 Hours and 56 Minutes\nsince the last hard reset on January 1, 2026\n\n"
              L"Do You Want To Reset the Up-Time Counter Now?");
}

TEST(BoxTexts, CardFiguresRightAlignedInNineCharacters)
{
    StatusSnapshot s = {};
    // Card 0 gets another total, so reading the wrong index would show. Used is 1024 - 256.5 =
    // 767.5, padded on the left to nine characters.
    s.cardTotalMB[2] = 1024.0;
    s.cardFreeMB[2] = 256.5;
    s.cardTotalMB[0] = 5.0;
    WCHAR text[textBufferLength];
    formatCardBox(text, textBufferLength, s, 2);
    EXPECT_STREQ(text, L"Available:   1024.00 Mb\n     Used:    767.50 Mb\n      Free:    256.50 Mb");
}

TEST(BoxTexts, ShortBufferKeepsATerminatedText)
{
    StatusSnapshot s = {};
    s.rechargeMinutes = 7;
    // Two characters more than the length passed on: text[10] must keep its '#', and a length
    // below 10 proves that the terminator lies within the limit.
    WCHAR text[12];
    wmemset(text, L'#', 12);
    formatRechargeBox(text, 10, s);
    EXPECT_EQ(text[10], L'#') << "written past the given length";
    EXPECT_LT(wcslen(text), 10u);
}

}  // namespace
