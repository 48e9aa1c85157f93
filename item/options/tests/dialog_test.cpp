// The options dialog of the real Kelvandrix.dll, driven as a person would: what it shows, what it enables,
// what it stores, and what reaches the running item.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "control.h"
#include "driver.h"
#include "test_item.h"
#include "resources/options_ids.h"

namespace {

// These double as tab indexes: selectPage and TCM_GETCURSEL use them, and the page-switching test
// indexes its array of control lists with them, so they must follow the order of the tabs.
const int generalPage = 0;
const int gaugesPage = 1;
const int aboutPage = 2;

// The ten check boxes that stand for registry values. With the calculation type, six thresholds
// and three colours they make up the twenty values in defaults. The radio buttons are kept apart
// because four of them share one value.
const int checkBoxes[] = {IDC_SHOW_BACKUP_BATTERY, IDC_SHOW_VOLTAGE, IDC_SHOW_BATTERY_INFO,
                          IDC_SHOW_MEMORY_INFO, IDC_SHOW_STORAGE_INFO, IDC_SHOW_UP_TIME_INFO,
                          IDC_SHOW_REMAINING_TIME, IDC_SHOW_RECHARGE_TIME, IDC_RESET_ON_FULL_CHARGE,
                          IDC_IGNORE_UNREAL_DRAIN};
// In the order of the stored type: 0 checks the first button, 1 the second, 2 the third and 3 the
// fourth.
const int calcButtons[] = {IDC_CALC_CURRENT, IDC_CALC_CHARGE_AVERAGE, IDC_CALC_AVERAGE, IDC_CALC_LEARNED};

// Raw control numbers, so that the test does not take its expectation from the names in the
// resource header. Each of the three page lists must be visible while its tab is selected and
// hidden on the other two.
const std::vector<int> generalControls = {1002, 1003, 1004, 1005, 1000, 1001, 1011, 1006,
                                          1007, 1008, 1009, 1052, 1010, 1034, 1038, 1048};
const std::vector<int> gaugesControls = {1025, 1028, 1031, 1014, 1015, 1018, 1019, 1026, 1029,
                                         1032, 1020, 1021, 1022, 1023, 1024, 1027, 1030, 1012,
                                         1013, 1016, 1017, 1039, 1041, 1040, 1047, 1043};
const std::vector<int> aboutControls = {1036, 1051};
// Controls that must stay hidden whichever page is selected.
const std::vector<int> placeholders = {1044, 1045, 1046};

// The enable groups cut across the pages: 1000, 1001, 1011 and 1006 are on General, the others on
// Gauges. A control's enabled state is therefore checked whether or not its page is showing.
const std::vector<int> batteryControls = {1000, 1001, 1011, 1006, 1024, 1027, 1030, 1012, 1013, 1016, 1017};
// Enabled while both battery info and remaining time are checked; either one switched off greys
// the whole group.
const std::vector<int> estimateControls = {1007, 1008, 1009, 1052, 1010, 1038};
// The storage row stays enabled while memory info or storage info is checked, the program row only
// while memory info is. With memory off and storage on, this row is enabled and the next is not.
const std::vector<int> storageRow = {1025, 1028, 1031, 1014, 1015, 1018, 1019};
const std::vector<int> programRow = {1026, 1029, 1032, 1020, 1021, 1022, 1023};

struct NamedValue {
    const WCHAR* name;
    uint32_t value;
};

// The twenty values in the order the dialog stores them, as an empty key opens.
const NamedValue defaults[] = {
    {L"Show Backup Battery", 1},  {L"Show Battery Voltage", 0}, {L"Show Battery Info", 1},
    {L"Show Memory Info", 1},     {L"Show Storage Info", 1},    {L"Show Up Time Info", 1},
    {L"Show Bat Remaining Time", 1}, {L"Time Calc Type", 2},    {L"Show Battery Time", 1},
    {L"Bat Yellow Level", 50},    {L"Bat Red Level", 25},       {L"Mem Yellow Level", 75},
    {L"Mem Red Level", 90},       {L"Progmem Yellow Level", 50}, {L"Progmem Red Level", 75},
    {L"ResetBatTime", 0},         {L"Ignore Unreal Drain", 0},  {L"Normal Color", 0x0000FF00},
    {L"Warning Color", 0x0000FFFF}, {L"Critical Color", 0x000000FF},
};

// The array's length is deduced from the argument, so a table passes whole and no count can fall
// out of step with it.
template <int count>
KeyValues keyOf(const NamedValue (&values)[count])
{
    KeyValues key;
    for (const NamedValue& value : values)
        key.dword(value.name, value.value);
    return key;
}

template <typename Controls>
void expectEnabled(HWND dialog, const Controls& controls, bool enabled, const char* what)
{
    // EXPECT rather than ASSERT, so one wrong control does not hide the others; the label and
    // number tell which group and control failed.
    for (int control : controls)
        EXPECT_EQ(controlEnabled(dialog, control), enabled) << what << ": control " << control;
}

void expectShown(HWND dialog, const std::vector<int>& controls, bool shown)
{
    for (int control : controls)
        EXPECT_EQ(controlVisible(dialog, control), shown) << "control " << control;
}

// Checks presence, type and size besides the number, because four bytes stored under another
// registry type could hold the same number and still be wrong.
void expectStored(const WCHAR* name, uint32_t value)
{
    StoredValue stored = storedValue(name);
    EXPECT_TRUE(stored.present) << name;
    EXPECT_EQ(stored.type, DWORD(REG_DWORD)) << name;
    EXPECT_EQ(stored.bytes.size(), 4u) << name;
    EXPECT_EQ(stored.dword(), value) << name;
}

// Indexed directly by control number, which is why the arrays reach 1100 although the numbers
// start at 1000. The slots below 1000 stay false.
struct DialogState {
    bool checked[1100];
    bool enabled[1100];
};

// Asks about each number from 1000 to 1099, whether or not the dialog has such a control. The
// tests compare one snapshot with another, so an unused number does no harm as long as it reads
// the same both times.
DialogState stateOf(HWND dialog)
{
    DialogState state = {};
    for (int control = 1000; control < 1100; ++control) {
        state.checked[control] = boxChecked(dialog, control);
        state.enabled[control] = controlEnabled(dialog, control);
    }
    return state;
}

// Each test gets a freshly reset device, an empty item key and its own load of the library. A test
// that needs stored settings fills the key before show; one that needs the item calls runItem
// first.
class Options : public testing::Test {
protected:
    void SetUp() override
    {
        // The device and the key are put in order before the library is loaded, so nothing it does
        // from then on meets what an earlier test left. A failed ASSERT here keeps the test body
        // from running.
        deviceReset();
        emptyItemKey();
        module = loadItemLibrary();
        ASSERT_NE(module, nullptr);
        procedure = optionsProcedure(module);
        ASSERT_NE(procedure, nullptr);
    }

    void TearDown() override
    {
        // The item ends before the library is freed, because its window runs code from that
        // library. The window is null in tests that never called runItem, and then there is
        // nothing to end.
        if (item.window)
            endItem(item);
        FreeLibrary(module);
        removeItemKey();
    }

    // Drive runs while the dialog is open. No drive presses OK itself, yet the tests find the
    // result IDOK and the values stored afterwards, so checks on stored values belong after show
    // and checks on controls inside drive.
    INT_PTR show(const std::function<void(HWND)>& drive)
    {
        return showOptions(module, procedure, drive);
    }

    // The item running from the library whose dialog the test shows.
    void runItem()
    {
        // The same module as the dialog's, so that the item and the dialog share one set of the
        // library's globals, such as itemAlive and registryLock. Without that the dialog would run
        // as if there were no item.
        ItemStart start;
        start.module = module;
        item = startItem(start);
        ASSERT_NE(item.window, nullptr);
    }

    HMODULE module = nullptr;
    DLGPROC procedure = nullptr;
    // Zeroed so that TearDown can tell from a null window that no item was started.
    TestItem item = {};
};

TEST_F(Options, OpensOnTheGeneralPageWithItsTabsAndLabels)
{
    INT_PTR result = show([](HWND dialog) {
        HWND tabs = GetDlgItem(dialog, IDC_PAGE_TABS);
        // Inside a lambda a failed ASSERT leaves only the lambda, so the rest of the drive is
        // skipped while the test itself goes on after show.
        ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
        const WCHAR* names[] = {L"General", L"Gauges", L"About"};
        for (int page = 0; page < 3; ++page) {
            // A fresh zeroed buffer for each tab: if the control does not fill it in, the
            // comparison sees an empty name and not the one from the tab before.
            WCHAR name[32] = {};
            TCITEMW tab = {};
            tab.mask = TCIF_TEXT;
            tab.pszText = name;
            tab.cchTextMax = 32;
            SendMessageW(tabs, TCM_GETITEMW, page, reinterpret_cast<LPARAM>(&tab));
            EXPECT_STREQ(name, names[page]);
        }
        EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), generalPage);
        expectShown(dialog, generalControls, true);
        expectShown(dialog, gaugesControls, false);
        expectShown(dialog, aboutControls, false);
        expectShown(dialog, placeholders, false);
        EXPECT_EQ(controlText(dialog, IDC_VERSION_LABEL), L"(PPC 2002 version)");
        // The text has three lines. The first is matched by its 11 characters, ten letters and the
        // line break; two breaks in all prove the line count; the last line is what follows the
        // final break. The middle line's wording is left open.
        std::wstring about = controlText(dialog, IDC_ABOUT_TEXT);
        EXPECT_EQ(about.substr(0, 11), L"Kelvandrix\n");
        EXPECT_EQ(std::count(about.begin(), about.end(), L'\n'), 2);
        EXPECT_EQ(about.substr(about.rfind(L'\n') + 1), L"By the Kelvandrix developers");
    });
    EXPECT_EQ(result, IDOK);
}

// Without the item the dialog has no locks to take: one it took would hang the test.
TEST_F(Options, AnEmptyKeyOpensWithTheDefaultsAndOkStoresThemWithoutTheItem)
{
    show([](HWND dialog) {
        for (int box : checkBoxes) {
            // The three boxes whose entries in defaults are 0; the other seven are 1 there.
            bool off = box == IDC_SHOW_VOLTAGE || box == IDC_RESET_ON_FULL_CHARGE || box == IDC_IGNORE_UNREAL_DRAIN;
            EXPECT_EQ(boxChecked(dialog, box), !off) << "check box " << box;
        }
        // An empty key gives the type 2, which checks the third button.
        EXPECT_FALSE(boxChecked(dialog, IDC_CALC_CURRENT));
        EXPECT_FALSE(boxChecked(dialog, IDC_CALC_CHARGE_AVERAGE));
        EXPECT_TRUE(boxChecked(dialog, IDC_CALC_AVERAGE));
        // Battery levels warn as they fall, so the warning value 50 is above the critical 25; the
        // storage and program pairs run the other way, 75 to 90 and 50 to 75.
        const std::pair<int, const WCHAR*> thresholds[] = {{IDC_BATTERY_WARN, L"50"}, {IDC_BATTERY_CRITICAL, L"25"},
                                                           {IDC_STORAGE_WARN, L"75"}, {IDC_STORAGE_CRITICAL, L"90"},
                                                           {IDC_PROGRAM_WARN, L"50"}, {IDC_PROGRAM_CRITICAL, L"75"}};
        for (const auto& threshold : thresholds)
            EXPECT_EQ(controlText(dialog, threshold.first), threshold.second) << "edit " << threshold.first;
        EXPECT_EQ(deviceRegistryWrites(nullptr), 0) << "nothing is stored before OK";
    });
    // A value missing from the key counts as answered, so its default is written at OK. That
    // differs from a read that failed, where the key's value has to be left alone.
    for (const NamedValue& value : defaults)
        expectStored(value.name, value.value);
    // Twenty writes for twenty values: each is stored once, with nothing extra.
    EXPECT_EQ(deviceRegistryWrites(nullptr), 20);
}

TEST_F(Options, WithoutTheKeyOpensWithTheDefaultsAndOkStoresNothing)
{
    // SetUp made an empty key; removing it makes the open fail, so each value comes from its
    // fallback.
    removeItemKey();
    INT_PTR result = show([](HWND dialog) {
        EXPECT_TRUE(boxChecked(dialog, IDC_SHOW_BATTERY_INFO));
        EXPECT_EQ(controlText(dialog, IDC_STORAGE_CRITICAL), L"90");
    });
    EXPECT_EQ(result, IDOK);
    // Neither opening the dialog nor OK may create the key.
    EXPECT_FALSE(itemKeyExists());
    EXPECT_EQ(deviceRegistryWrites(nullptr), 0);
}

TEST_F(Options, StoredSettingsAreShownAndStoredAgainAtOk)
{
    // Chosen to expose quiet corrections: 7 in a check box, a battery warning of 20 below its
    // critical 30, and 0x80000000, whose text is negative and longer than nine characters. All but
    // the 7 must come back as they were.
    const NamedValue stored[] = {
        {L"Show Backup Battery", 0},  {L"Show Battery Voltage", 7}, {L"Show Battery Info", 1},
        {L"Show Memory Info", 0},     {L"Show Storage Info", 1},    {L"Show Up Time Info", 0},
        {L"Show Bat Remaining Time", 1}, {L"Time Calc Type", 1},    {L"Show Battery Time", 1},
        {L"Bat Yellow Level", 20},    {L"Bat Red Level", 30},       {L"Mem Yellow Level", 61},
        {L"Mem Red Level", 62},       {L"Progmem Yellow Level", 63}, {L"Progmem Red Level", 0x80000000},
        {L"ResetBatTime", 1},         {L"Ignore Unreal Drain", 1},  {L"Normal Color", 0x00123456},
        {L"Warning Color", 0x00654321}, {L"Critical Color", 0x00ABCDEF},
    };
    storeKey(keyOf(stored));
    show([](HWND dialog) {
        // Numbers 1007 to 1009 are radio buttons: the stored type 1 checks 1008 and leaves its
        // neighbours clear. The others are check boxes.
        const std::pair<int, bool> boxes[] = {{1000, false}, {1001, true}, {1002, true}, {1003, false}, {1004, true},
                                              {1005, false}, {1006, true}, {1011, true}, {1034, true}, {1038, true},
                                              {1007, false}, {1008, true}, {1009, false}};
        for (const auto& box : boxes)
            EXPECT_EQ(boxChecked(dialog, box.first), box.second) << "button " << box.first;
        // Thresholds are shown as signed numbers, so 0x80000000 reads -2147483648. Reading that
        // text back through the nine-character limit would give -21474836, which is why an
        // untouched edit must not be stored from its text.
        const std::pair<int, const WCHAR*> thresholds[] = {
            {IDC_BATTERY_WARN, L"20"}, {IDC_BATTERY_CRITICAL, L"30"}, {IDC_STORAGE_WARN, L"61"},
            {IDC_STORAGE_CRITICAL, L"62"}, {IDC_PROGRAM_WARN, L"63"}, {IDC_PROGRAM_CRITICAL, L"-2147483648"}};
        for (const auto& threshold : thresholds)
            EXPECT_EQ(controlText(dialog, threshold.first), threshold.second) << "edit " << threshold.first;
    });
    for (const NamedValue& value : stored) {
        bool isVoltage = lstrcmpW(value.name, L"Show Battery Voltage") == 0;
        // A check box stores 0 or 1; an untouched edit gives back its value whole, however long its text.
        expectStored(value.name, isVoltage ? 1 : value.value);
    }
}

TEST_F(Options, UnreadableValuesShowTheirDefaultsAndTheTypeIsNotChecked)
{
    // Eight bytes do not fit the four that readValue offers, so the query fails and the fallback
    // 25 is shown, not the 10 in the first byte.
    const BYTE eightBytes[8] = {10, 0, 0, 0, 0, 0, 0, 0};
    // Two bytes do fit, and readValue does not ask for the type, so the query succeeds. Its number
    // starts at zero, which leaves the upper two bytes 0. The box is off although its default is
    // 1, which proves that the value was read.
    const BYTE twoZeroBytes[2] = {0, 0};
    storeKey(KeyValues()
                 .set(L"Bat Red Level", REG_BINARY, eightBytes, sizeof eightBytes)
                 .set(L"Show Up Time Info", REG_BINARY, twoZeroBytes, sizeof twoZeroBytes));
    show([](HWND dialog) {
        EXPECT_EQ(controlText(dialog, IDC_BATTERY_CRITICAL), L"25") << "too long for four bytes";
        EXPECT_FALSE(boxChecked(dialog, IDC_SHOW_UP_TIME_INFO)) << "two zero bytes read as 0";
    });
}

TEST_F(Options, CalcTypeIsShownByItsRadioButtonAndNoneStoresTwo)
{
    struct Case {
        uint32_t stored;
        int shown;    // the checked button, or 0 for none
        int clicked;  // a button the user clicks, or 0
        uint32_t expected;
    };
    // Types 0 to 3 each check their own button. Anything else, here 4 and 0xFFFFFFFF, checks none,
    // and OK then stores 2 unless the user clicked a button, whose type is stored instead.
    const Case cases[] = {
        {0, IDC_CALC_CURRENT, 0, 0},          {1, IDC_CALC_CHARGE_AVERAGE, 0, 1},
        {2, IDC_CALC_AVERAGE, 0, 2},          {3, IDC_CALC_LEARNED, 0, 3},
        {4, 0, 0, 2},                         {4, 0, IDC_CALC_CURRENT, 0},
        {4, 0, IDC_CALC_LEARNED, 3},          {0xFFFFFFFF, 0, IDC_CALC_CHARGE_AVERAGE, 1},
        {0, IDC_CALC_CURRENT, IDC_CALC_AVERAGE, 2}, {3, IDC_CALC_LEARNED, IDC_CALC_AVERAGE, 2},
        {2, IDC_CALC_AVERAGE, IDC_CALC_LEARNED, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << test.stored << ", clicked " << test.clicked);
        storeKey(KeyValues().dword(L"Time Calc Type", test.stored));
        show([&](HWND dialog) {
            // A shown of 0 matches no button number, so in those cases all four must be clear.
            for (int button : calcButtons)
                EXPECT_EQ(boxChecked(dialog, button), button == test.shown) << "button " << button;
            if (test.clicked)
                click(dialog, test.clicked);
        });
        expectStored(L"Time Calc Type", test.expected);
    }
}

TEST_F(Options, UncheckingBatteryInfoDisablesTheBatteryOptionsAndKeepsTheirStates)
{
    show([](HWND dialog) {
        // Three boxes are moved off their defaults first: voltage to 1, backup battery to 0, reset
        // on full charge to 1. If disabling them also put the defaults back, the snapshots and the
        // stored values would show it.
        click(dialog, IDC_SHOW_VOLTAGE);
        click(dialog, IDC_SHOW_BACKUP_BATTERY);
        click(dialog, IDC_RESET_ON_FULL_CHARGE);
        DialogState before = stateOf(dialog);
        click(dialog, IDC_SHOW_BATTERY_INFO);
        expectEnabled(dialog, batteryControls, false, "battery");
        expectEnabled(dialog, estimateControls, false, "estimate");
        expectEnabled(dialog, std::vector<int>{IDC_RESET_ON_FULL_CHARGE}, false, "full charge");
        expectEnabled(dialog, storageRow, true, "storage row");
        expectEnabled(dialog, programRow, true, "program row");
        // Controls that do not depend on battery info and must stay usable while it is off, among
        // them the box that switches it on again.
        expectEnabled(dialog, std::vector<int>{1002, 1003, 1004, 1005, 1048, 1039, 1040, 1041, 1047}, true,
                      "always");
        DialogState after = stateOf(dialog);
        for (int box : checkBoxes) {
            // Battery info itself is left out, since the click above changed it on purpose.
            if (box != IDC_SHOW_BATTERY_INFO) {
                EXPECT_EQ(after.checked[box], before.checked[box]) << "check box " << box;
            }
        }
        EXPECT_TRUE(boxChecked(dialog, IDC_CALC_AVERAGE));
    });
    // A disabled control is still stored with the state it shows, so switching battery info off
    // loses none of the choices below it. The second, third and fifth rows are the ones clicked
    // above.
    const NamedValue expected[] = {{L"Show Battery Info", 0},   {L"Show Backup Battery", 0},
                                   {L"Show Battery Voltage", 1}, {L"Show Battery Time", 1},
                                   {L"ResetBatTime", 1},         {L"Show Bat Remaining Time", 1},
                                   {L"Time Calc Type", 2},       {L"Bat Yellow Level", 50}};
    for (const NamedValue& value : expected)
        expectStored(value.name, value.value);
}

TEST_F(Options, CheckingBatteryInfoAgainFollowsTheUpTimeAndEstimateSwitches)
{
    show([](HWND dialog) {
        // Reset on full charge needs both recharge time and battery info. With recharge time off,
        // switching battery info off and on must leave it disabled: the rules are worked out
        // afresh from the current boxes, not by enabling all that was disabled.
        click(dialog, IDC_SHOW_RECHARGE_TIME);
        EXPECT_FALSE(controlEnabled(dialog, IDC_RESET_ON_FULL_CHARGE));
        click(dialog, IDC_SHOW_BATTERY_INFO);
        click(dialog, IDC_SHOW_BATTERY_INFO);
        expectEnabled(dialog, batteryControls, true, "battery");
        expectEnabled(dialog, estimateControls, true, "estimate");
        EXPECT_FALSE(controlEnabled(dialog, IDC_RESET_ON_FULL_CHARGE));
        click(dialog, IDC_SHOW_RECHARGE_TIME);
        EXPECT_TRUE(controlEnabled(dialog, IDC_RESET_ON_FULL_CHARGE));
        // Switching remaining time off greys the estimate group but not reset on full charge,
        // which follows recharge time.
        click(dialog, IDC_SHOW_REMAINING_TIME);
        expectEnabled(dialog, estimateControls, false, "estimate off");
        EXPECT_TRUE(controlEnabled(dialog, IDC_RESET_ON_FULL_CHARGE));
    });
}

TEST_F(Options, MemoryThresholdRowsFollowTheMemoryAndCardSwitches)
{
    struct Case {
        std::vector<int> clicks;
        bool storageEnabled;
        bool programEnabled;
    };
    // Both switches start on, from the defaults, and each click flips one. The fifth case turns
    // memory off, then storage off and on again: storage is on and memory off, so the storage row
    // is enabled and the program row is not.
    const Case cases[] = {
        {{IDC_SHOW_MEMORY_INFO}, true, false},
        {{IDC_SHOW_STORAGE_INFO}, true, true},
        {{IDC_SHOW_MEMORY_INFO, IDC_SHOW_STORAGE_INFO}, false, false},
        {{IDC_SHOW_STORAGE_INFO, IDC_SHOW_MEMORY_INFO}, false, false},
        {{IDC_SHOW_MEMORY_INFO, IDC_SHOW_STORAGE_INFO, IDC_SHOW_STORAGE_INFO}, true, false},
        {{IDC_SHOW_MEMORY_INFO, IDC_SHOW_STORAGE_INFO, IDC_SHOW_MEMORY_INFO}, true, true},
    };
    for (const Case& test : cases) {
        testing::Message clicks;
        for (int box : test.clicks)
            clicks << " " << box;
        SCOPED_TRACE(testing::Message() << "clicks" << clicks);
        // OK at the end of each showing stores the flipped switches, so without emptying the key
        // the next case would not start with both on.
        emptyItemKey();
        show([&](HWND dialog) {
            for (int box : test.clicks)
                click(dialog, box);
            expectEnabled(dialog, storageRow, test.storageEnabled, "storage row");
            expectEnabled(dialog, programRow, test.programEnabled, "program row");
            expectEnabled(dialog, batteryControls, true, "battery");
        });
    }
}

TEST_F(Options, OpeningAppliesTheEnableRulesToTheStoredSwitches)
{
    struct Case {
        uint32_t battery, recharge, estimate, memory, cards;
        bool batteryEnabled, fullChargeEnabled, estimateEnabled, storageEnabled, programEnabled;
    };
    // In the first row battery info is off, which disables both full charge and estimate although
    // their own switches are on. The second and third rows then turn off recharge and estimate in
    // ways that must not affect the other.
    const Case cases[] = {
        {0, 1, 1, 0, 1, false, false, false, true, false},
        {1, 0, 0, 1, 0, true, false, false, true, true},
        {1, 1, 0, 0, 0, true, true, false, false, false},
        {1, 0, 1, 0, 1, true, false, true, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "battery " << test.battery << ", recharge " << test.recharge
                                        << ", estimate " << test.estimate << ", memory " << test.memory
                                        << ", cards " << test.cards);
        storeKey(KeyValues()
                     .dword(L"Show Battery Info", test.battery)
                     .dword(L"Show Battery Time", test.recharge)
                     .dword(L"Show Bat Remaining Time", test.estimate)
                     .dword(L"Show Memory Info", test.memory)
                     .dword(L"Show Storage Info", test.cards));
        // Nothing is clicked, so the enabled states checked here can come only from the rules
        // applied while the dialog opened.
        show([&](HWND dialog) {
            expectEnabled(dialog, batteryControls, test.batteryEnabled, "battery");
            expectEnabled(dialog, std::vector<int>{IDC_RESET_ON_FULL_CHARGE}, test.fullChargeEnabled, "full charge");
            expectEnabled(dialog, estimateControls, test.estimateEnabled, "estimate");
            expectEnabled(dialog, storageRow, test.storageEnabled, "storage row");
            expectEnabled(dialog, programRow, test.programEnabled, "program row");
        });
    }
}

TEST_F(Options, EachTabShowsItsPageAndASwitchKeepsStates)
{
    show([](HWND dialog) {
        // Two switches are turned off first so that some controls on General and Gauges are
        // disabled. A page switch that enabled what it showed would then be caught.
        click(dialog, IDC_SHOW_BATTERY_INFO);
        click(dialog, IDC_SHOW_MEMORY_INFO);
        DialogState before = stateOf(dialog);
        const std::vector<int>* pages[] = {&generalControls, &gaugesControls, &aboutControls};
        // Starting from General, this order makes each of the six possible moves between two
        // different pages once, so a page that hides properly in one direction only would fail.
        for (int page : {gaugesPage, aboutPage, generalPage, aboutPage, gaugesPage, generalPage}) {
            SCOPED_TRACE(testing::Message() << "page " << page);
            selectPage(dialog, page);
            for (int other = 0; other < 3; ++other)
                expectShown(dialog, *pages[other], other == page);
            expectShown(dialog, placeholders, false);
            EXPECT_TRUE(controlVisible(dialog, IDC_PAGE_TABS));
        }
        DialogState after = stateOf(dialog);
        for (int control = 1000; control < 1100; ++control) {
            EXPECT_EQ(after.checked[control], before.checked[control]) << "control " << control;
            EXPECT_EQ(after.enabled[control], before.enabled[control]) << "control " << control;
        }
    });
}

TEST_F(Options, OnlyTheTabControlsSelectionChangeSwitchesPages)
{
    show([](HWND dialog) {
        HWND tabs = GetDlgItem(dialog, IDC_PAGE_TABS);
        // TCM_SETCURSEL moves the selection without sending TCN_SELCHANGE, so the tabs now point
        // at Gauges while General is still shown. A handler that answered the wrong notice would
        // switch to Gauges and be noticed.
        SendMessageW(tabs, TCM_SETCURSEL, gaugesPage, 0);
        struct Notice {
            WPARAM from;
            UINT code;
        };
        // Near misses: the right code from another control, then two other codes from the tab
        // control.
        const Notice notices[] = {{IDC_BATTERY_WARN, TCN_SELCHANGE}, {IDC_PAGE_TABS, TCN_SELCHANGING},
                                  {IDC_PAGE_TABS, NM_CLICK}};
        for (const Notice& notice : notices) {
            NMHDR header = {tabs, UINT_PTR(notice.from), notice.code};
            SendMessageW(dialog, WM_NOTIFY, notice.from, reinterpret_cast<LPARAM>(&header));
            expectShown(dialog, generalControls, true);
            expectShown(dialog, gaugesControls, false);
        }
    });
}

TEST_F(Options, OtherCommandsLeaveTheDialogOpenAndUnchanged)
{
    INT_PTR result = show([](HWND dialog) {
        DialogState before = stateOf(dialog);
        // The message goes to the dialog and not to a button, so even the number of a real check
        // box must not toggle it. The last number lies outside the range that stateOf covers.
        for (int command : {IDCANCEL, IDC_SHOW_UP_TIME_INFO, IDC_ABOUT_TEXT, 9999}) {
            SendMessageW(dialog, WM_COMMAND, command, 0);
            EXPECT_TRUE(IsWindowVisible(dialog)) << "command " << command;
        }
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindowVisible(dialog)) << "closing";
        DialogState after = stateOf(dialog);
        for (int control = 1000; control < 1100; ++control) {
            EXPECT_EQ(after.checked[control], before.checked[control]) << "control " << control;
            EXPECT_EQ(after.enabled[control], before.enabled[control]) << "control " << control;
        }
        EXPECT_EQ(deviceRegistryWrites(nullptr), 0);
    });
    // The dialog survived IDCANCEL and the close message, so it ends through OK.
    EXPECT_EQ(result, IDOK);
}

TEST_F(Options, ThresholdsAreStoredAsTyped)
{
    struct Case {
        const WCHAR* text;
        uint32_t stored;
    };
    // Leading spaces are skipped and reading stops at the first character that is not part of a
    // number, so "42x" gives 42 and text with no number gives 0. Nine characters are read, so the
    // long one gives 123456789. A negative is stored as its unsigned bits, and 150 is not cut to
    // the arrows' limit of 100.
    const Case cases[] = {
        {L"abc", 0},
        {L"  42x", 42},
        {L"-5", uint32_t(-5)},
        {L"1234567890123", 123456789},
        {L"", 0},
        {L"150", 150},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << test.text << "\"");
        show([&](HWND dialog) {
            selectPage(dialog, gaugesPage);
            typeText(dialog, IDC_STORAGE_CRITICAL, test.text);
        });
        expectStored(L"Mem Red Level", test.stored);
    }
}

TEST_F(Options, EachEditStoresItsOwnThreshold)
{
    // Six different numbers, none equal to its edit's default, so two edits swapped or one not
    // read would show.
    show([](HWND dialog) {
        selectPage(dialog, gaugesPage);
        typeText(dialog, IDC_BATTERY_WARN, L"20");
        typeText(dialog, IDC_BATTERY_CRITICAL, L"30");
        typeText(dialog, IDC_STORAGE_WARN, L"41");
        typeText(dialog, IDC_STORAGE_CRITICAL, L"42");
        typeText(dialog, IDC_PROGRAM_WARN, L"43");
        typeText(dialog, IDC_PROGRAM_CRITICAL, L"44");
    });
    const NamedValue expected[] = {{L"Bat Yellow Level", 20}, {L"Bat Red Level", 30},
                                   {L"Mem Yellow Level", 41}, {L"Mem Red Level", 42},
                                   {L"Progmem Yellow Level", 43}, {L"Progmem Red Level", 44}};
    for (const NamedValue& value : expected)
        expectStored(value.name, value.value);
}

TEST_F(Options, ArrowKeysStepTheirOwnThresholdWithinZeroToHundred)
{
    struct Case {
        int edit;
        const WCHAR* start;
        WPARAM key;
        const WCHAR* after;
    };
    // Both ends of the range are tried from on the limit and from one step inside it: 100 stays
    // 100 and 99 reaches 100, 0 stays 0 and 1 reaches 0. Different edits take the keys, so each
    // must have its own arrows.
    const Case cases[] = {
        {IDC_BATTERY_WARN, L"42", VK_UP, L"43"},      {IDC_BATTERY_CRITICAL, L"42", VK_DOWN, L"41"},
        {IDC_STORAGE_WARN, L"100", VK_UP, L"100"},    {IDC_STORAGE_CRITICAL, L"0", VK_DOWN, L"0"},
        {IDC_PROGRAM_WARN, L"99", VK_UP, L"100"},     {IDC_PROGRAM_CRITICAL, L"1", VK_DOWN, L"0"},
    };
    show([&](HWND dialog) {
        selectPage(dialog, gaugesPage);
        for (const Case& test : cases) {
            typeText(dialog, test.edit, test.start);
            HWND edit = GetDlgItem(dialog, test.edit);
            SetFocus(edit);
            // The key goes straight to the edit and is handled before SendMessageW returns, so the
            // text can be checked at once.
            SendMessageW(edit, WM_KEYDOWN, test.key, 0);
            SendMessageW(edit, WM_KEYUP, test.key, 0);
            EXPECT_EQ(controlText(dialog, test.edit), test.after) << "edit " << test.edit;
        }
    });
}

TEST_F(Options, EachColourButtonPicksItsOwnColour)
{
    storeKey(KeyValues()
                 .dword(L"Normal Color", 0x00102030)
                 .dword(L"Warning Color", 0x00405060)
                 .dword(L"Critical Color", 0x00708090));
    // The answers are queued before the dialog opens because a picker is modal: the click that
    // opens it does not return until it closes. They are used in the order of the clicks below:
    // normal, warning, then critical.
    queueAnswer(pickColour(0x00010203));
    queueAnswer(pickColour(0x00040506));
    queueAnswer(press(IDCANCEL));
    show([](HWND dialog) {
        selectPage(dialog, gaugesPage);
        click(dialog, IDC_NORMAL_COLOR);
        click(dialog, IDC_WARNING_COLOR);
        // Leaving the page and coming back must not lose the two colours already picked, which are
        // in the working copies and not yet in the key.
        selectPage(dialog, generalPage);
        selectPage(dialog, gaugesPage);
        click(dialog, IDC_CRITICAL_COLOR);
    });
    const std::vector<SeenBox>& pickers = seenBoxes();
    ASSERT_EQ(pickers.size(), 3u);
    // Each picker opens on the colour stored for its own button.
    const COLORREF shown[] = {0x00102030, 0x00405060, 0x00708090};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pickers[i].shownColour, shown[i]) << "picker " << i;
        EXPECT_NE(pickers[i].owner, nullptr);
    }
    expectStored(L"Normal Color", 0x00010203);
    expectStored(L"Warning Color", 0x00040506);
    // The third picker was cancelled, so the critical colour keeps the value it was opened with.
    expectStored(L"Critical Color", 0x00708090);
}

TEST_F(Options, RestoreDefaultsPutsBackGreenYellowAndRed)
{
    // None of the three picks is a default, so Restore Defaults has to change all three colours
    // back.
    queueAnswer(pickColour(0x00111111));
    queueAnswer(pickColour(0x00222222));
    queueAnswer(pickColour(0x00333333));
    show([](HWND dialog) {
        selectPage(dialog, gaugesPage);
        typeText(dialog, IDC_BATTERY_WARN, L"33");
        click(dialog, IDC_NORMAL_COLOR);
        click(dialog, IDC_WARNING_COLOR);
        click(dialog, IDC_CRITICAL_COLOR);
        click(dialog, IDC_RESTORE_DEFAULTS);
        // Picking and restoring touch the working copies alone; the key is written at OK. The
        // typed 33 must also survive, as the button restores colours and not thresholds.
        EXPECT_EQ(deviceRegistryWrites(nullptr), 0);
        EXPECT_EQ(controlText(dialog, IDC_BATTERY_WARN), L"33");
    });
    expectStored(L"Normal Color", 0x0000FF00);
    expectStored(L"Warning Color", 0x0000FFFF);
    expectStored(L"Critical Color", 0x000000FF);
    expectStored(L"Bat Yellow Level", 33);
}

TEST_F(Options, CustomColoursAreOfferedAgainInALaterShowing)
{
    // The first picker defines a custom colour without taking it, so the warning colour stays at
    // its default. The second showing finds that colour in the first custom slot, because
    // dialogCustomColors outlives the dialog while the library stays loaded.
    queueAnswer(defineCustomColour(0x00563412));
    show([](HWND dialog) {
        selectPage(dialog, gaugesPage);
        click(dialog, IDC_WARNING_COLOR);
    });
    expectStored(L"Warning Color", 0x0000FFFF);
    queueAnswer(pickCustomColour(0));
    show([](HWND dialog) {
        selectPage(dialog, gaugesPage);
        click(dialog, IDC_NORMAL_COLOR);
    });
    expectStored(L"Normal Color", 0x00563412);
}

TEST_F(Options, ClearDataAsksAndEmptiesTheStatisticsOnlyOnYes)
{
    // Neighbouring statistics that Clear Data must leave alone, whichever answer is given.
    const NamedValue untouched[] = {{L"Bat TPP Last Meas Secs", 600}, {L"Bat Valid Meas", 1},
                                    {L"Current Battery Percent", 80}, {L"Minimum Bat Lvl Increment", 2}};
    KeyValues statistics = KeyValues()
                               .dword(L"Bat TPP Total nbData", 40)
                               .dword(L"Bat TPP Charge nbData", 10)
                               .real(L"Bat TPP Total Sum", 10000.0)
                               .real(L"Bat TPP Charge Sum", 10000.0);
    // No byte is zero, so a profile that was cleared in part fails allZero.
    const std::vector<BYTE> learned(202, 0x11);
    statistics.set(L"Bat Level Profile", REG_BINARY, learned.data(), DWORD(learned.size()));
    for (const NamedValue& value : untouched)
        statistics.dword(value.name, value.value);
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        storeKey(statistics);
        // The OK of the round before wrote the settings, so the count starts again for each
        // answer.
        deviceResetCounts();
        queueAnswer(press(answer));
        // Kept for comparing the message box's owner after the dialog has closed; only the
        // handle's value is used then.
        HWND shownDialog = nullptr;
        show([&](HWND dialog) {
            shownDialog = dialog;
            click(dialog, IDC_CLEAR_DATA);
            EXPECT_TRUE(IsWindowVisible(dialog)) << "Clear Data does not end the dialog";
            // Yes writes five values at once, without waiting for OK: two counts, two sums and the
            // profile.
            EXPECT_EQ(deviceRegistryWrites(nullptr), answer == IDYES ? 5 : 0);
            bool cleared = answer == IDYES;
            for (const WCHAR* count : {L"Bat TPP Total nbData", L"Bat TPP Charge nbData"})
                EXPECT_EQ(storedValue(count).dword() == 0, cleared) << count;
            for (const WCHAR* sumName : {L"Bat TPP Total Sum", L"Bat TPP Charge Sum"}) {
                StoredValue stored = storedValue(sumName);
                EXPECT_EQ(stored.type, DWORD(REG_BINARY));
                EXPECT_EQ(stored.bytes.size(), 8u);
                EXPECT_EQ(stored.allZero(), cleared) << sumName;
            }
            StoredValue profile = storedValue(L"Bat Level Profile");
            // The profile is overwritten with zeros at its full 202 bytes, not deleted or
            // shortened.
            EXPECT_EQ(profile.bytes.size(), learned.size());
            EXPECT_EQ(profile.allZero(), cleared);
        });
        const std::vector<SeenBox>& boxes = seenBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, L"Delete Data");
        EXPECT_EQ(boxes[0].text,
                  L"This will delete the data used to estimate remaining battery time.\n\nUse this if you are "
                  L"changing your usage habits or are switching to a battery with a different capacity.\n\nDo you "
                  L"want to continue?");
        EXPECT_EQ(boxes[0].owner, shownDialog);
        EXPECT_EQ(boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
        // No is the default button, so pressing Enter by habit deletes nothing.
        EXPECT_EQ(boxes[0].defaultButton, IDNO);
        for (const NamedValue& value : untouched)
            expectStored(value.name, value.value);
    }
}

// Whichever of the four writes fails, each statistic is left whole: its old count and sum, both cleared, or a
// cleared count beside its old sum, which the load reads as empty. Never a new count beside a stale sum.
TEST_F(Options, ClearDataLeavesEachStatisticConsistentWhicheverWriteFails)
{
    const struct {
        const WCHAR* count;
        const WCHAR* sum;
    } statistics[] = {{L"Bat TPP Total nbData", L"Bat TPP Total Sum"},
                      {L"Bat TPP Charge nbData", L"Bat TPP Charge Sum"}};
    for (const WCHAR* failing :
         {L"Bat TPP Total nbData", L"Bat TPP Total Sum", L"Bat TPP Charge nbData", L"Bat TPP Charge Sum"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(failing)) + " failing");
        storeKey(KeyValues()
                     .dword(L"Bat TPP Total nbData", 40)
                     .real(L"Bat TPP Total Sum", 12000.0)
                     .dword(L"Bat TPP Charge nbData", 10)
                     .real(L"Bat TPP Charge Sum", 3000.0));
        // The fault is tied to one value's name and strikes one write, so the other statistic must
        // still be cleared in full.
        ASSERT_TRUE(deviceSetFault(L"RegSetValueExW", failing, faultOnce));
        queueAnswer(press(IDYES));
        show([](HWND dialog) { click(dialog, IDC_CLEAR_DATA); });
        deviceSetFault(L"RegSetValueExW", failing, faultOff);
        for (const auto& statistic : statistics) {
            uint32_t count = storedValue(statistic.count).dword();
            bool sumCleared = storedValue(statistic.sum).allZero();
            bool failedHere = lstrcmpW(failing, statistic.count) == 0 || lstrcmpW(failing, statistic.sum) == 0;
            // The count is cleared before its sum, and the sum only if that worked. With the total
            // count failing, 40 and 12000 both stay; with the total sum failing, the count is 0
            // beside the old 12000. The charge pair ends cleared in both cases.
            EXPECT_EQ(count == 0, lstrcmpW(failing, statistic.count) != 0) << "a count not failed is cleared";
            EXPECT_FALSE(count != 0 && sumCleared) << "a count beside a cleared sum";
            EXPECT_EQ(sumCleared, !failedHere) << "the sum is cleared unless its pair failed";
        }
    }
}

// A failed read is not a default: OK with nothing changed writes back exactly what the key held, whichever
// of the twenty reads failed, and a failed open of the key writes nothing at all.
TEST_F(Options, OkAfterAFailedReadRevertsNothing)
{
    // Each value unlike its default (the type 1 for 2, the flags the other way), so that a default written
    // in its place shows.
    NamedValue stored[20];
    // Flags flip between 0 and 1, the type 2 becomes 1, and larger values have some bits turned:
    // 50 becomes 0x00102002, and 0x0000FF00 becomes 0x0010DF30. Turning at least one bit
    // guarantees a difference from the default.
    for (int i = 0; i < 20; ++i) {
        uint32_t value = defaults[i].value;
        stored[i] = {defaults[i].name, value <= 1 ? 1 - value : value == 2 ? 1 : value ^ 0x00102030};
    }
    // Round 0 makes the open of the key fail; rounds 1 to 20 make that read fail. The numbers line
    // up with the table as long as the dialog reads the twenty values in its order and queries
    // nothing before them.
    for (int nth = 0; nth <= 20; ++nth) {
        SCOPED_TRACE(nth ? "read " + std::to_string(nth) + " failing" : std::string("the open failing"));
        storeKey(keyOf(stored));
        deviceResetCounts();
        if (nth)
            ASSERT_TRUE(deviceSetFaultAt(L"RegQueryValueExW", nullptr, faultNth, DWORD(nth)));
        else
            ASSERT_TRUE(deviceSetFault(L"RegOpenKeyExW", nullptr, faultOnce));
        show([](HWND) {});
        // Both faults are switched off whichever was set, so neither can reach the checks below or
        // the next round.
        deviceSetFault(L"RegQueryValueExW", nullptr, faultOff);
        deviceSetFault(L"RegOpenKeyExW", nullptr, faultOff);
        for (const NamedValue& value : stored)
            expectStored(value.name, value.value);
        // The unread value is skipped and the other nineteen are written back unchanged. After a
        // failed open nothing was read, so nothing is written.
        EXPECT_EQ(deviceRegistryWrites(nullptr), nth ? 19 : 0) << "the values read are written back";
        if (nth)
            EXPECT_EQ(deviceRegistryWrites(stored[nth - 1].name), 0) << "the reads go in the order of the writes";
    }
}

// Without the item, a value that could not be read shows its default but is stored only if the user changes
// it; what the user typed or clicked is stored as usual.
TEST_F(Options, AnUnreadValueIsStoredOnlyWhenTheUserChangesIt)
{
    const struct {
        const WCHAR* name;
        uint32_t stored;         // unlike the default the dialog shows for it
        uint32_t storedBefore;   // before the change
        std::function<void(HWND)> change;
        uint32_t expected;       // after the change
    } cases[] = {
        {L"Bat Red Level", 10, 10, [](HWND dialog) { typeText(dialog, IDC_BATTERY_CRITICAL, L"33"); }, 33},
        {L"Show Battery Voltage", 1, 0, [](HWND dialog) { click(dialog, IDC_SHOW_VOLTAGE); }, 1},
        {L"Time Calc Type", 1, 2, [](HWND dialog) { click(dialog, IDC_CALC_CURRENT); }, 0},
        {L"Ignore Unreal Drain", 1, 0, [](HWND dialog) { click(dialog, IDC_IGNORE_UNREAL_DRAIN); }, 1},
        {L"Show Battery Info", 0, 1, [](HWND dialog) { click(dialog, IDC_SHOW_BATTERY_INFO); }, 0},
    };
    for (const auto& test : cases) {
        for (bool changed : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(test.name)) + (changed ? " changed" : " untouched"));
            // Only this value is in the key. Untouched, it holds something unlike the default
            // shown: 10 stays although the edit reads 25. Changed, it starts unlike the expected
            // result, so 33 can only come from the typing.
            storeKey(KeyValues().dword(test.name, changed ? test.storedBefore : test.stored));
            // The fault names the value, so its read fails wherever it falls in the order.
            ASSERT_TRUE(deviceSetFault(L"RegQueryValueExW", test.name, faultOnce));
            show([&](HWND dialog) {
                if (changed)
                    test.change(dialog);
            });
            deviceSetFault(L"RegQueryValueExW", test.name, faultOff);
            expectStored(test.name, changed ? test.expected : test.stored);
        }
    }
}

// An edit the user left alone gives back the stored value whole, even where its text is longer than the
// nine characters that a typed threshold is read to.
TEST_F(Options, UntouchedThresholdsAreStoredAsTheyWere)
{
    // The first four have ten digits. Read back from nine characters, 1000000000 would become
    // 100000000, and the two above 2147483647 are shown as negative numbers. The last two are
    // ordinary values.
    for (uint32_t value : {2147483647u, 2147483648u, 4294967295u, 1000000000u, 0u, 55u}) {
        SCOPED_TRACE(testing::Message() << "stored " << value);
        storeKey(KeyValues().dword(L"Bat Yellow Level", value).dword(L"Mem Red Level", value));
        show([](HWND dialog) {
            selectPage(dialog, gaugesPage);
            // The same stored value sits behind both edits, but this one is typed over and so is
            // read from its text, cut to nine characters. The battery edit beside it is left alone
            // and keeps its value whole, even though its page was opened.
            typeText(dialog, IDC_STORAGE_CRITICAL, L"1234567890");
        });
        expectStored(L"Bat Yellow Level", value);
        expectStored(L"Mem Red Level", 123456789);
    }
}

TEST_F(Options, OkHandsTheSettingsToTheRunningItem)
{
    runItem();
    // A query before the dialog opens, so that the item has already answered with the old settings
    // and what follows is due to the new ones.
    queryItem(item);
    show([](HWND dialog) { click(dialog, IDC_SHOW_BATTERY_INFO); });
    expectStored(L"Show Battery Info", 0);
    deviceResetCounts();
    // Memory and up time remain, and no card is present.
    EXPECT_EQ(queryItem(item), 1);
    EXPECT_EQ(item.record.cyp, 29u);
    ASSERT_GE(deviceInvalidations(), 1);
    RECT area;
    // Starts as FALSE so that the check passes only if the recorded invalidation covered the whole
    // window.
    BOOL whole = FALSE;
    deviceInvalidation(0, &area, &whole);
    EXPECT_TRUE(whole) << "the item lays itself out and draws again";
}

// Only the raised flag makes the next query answer when the row count stays the same.
TEST_F(Options, NewSettingsMakeTheNextQueryAnswerAgain)
{
    runItem();
    queryItem(item);
    // OK without a change, then one query to use up whatever it raised. The next query answers 0,
    // which gives the quiet state that the rest of the test starts from.
    show([](HWND) {});
    queryItem(item);
    EXPECT_EQ(queryItem(item), 0) << "nothing changed";
    show([](HWND dialog) {
        selectPage(dialog, gaugesPage);
        // A threshold changes colours but not which rows are shown, so the height stays the same
        // and cannot be what makes the next query answer 1.
        typeText(dialog, IDC_BATTERY_WARN, L"60");
    });
    DWORD heightBefore = item.record.cyp;
    EXPECT_EQ(queryItem(item), 1);
    EXPECT_EQ(item.record.cyp, heightBefore);
    EXPECT_EQ(queryItem(item), 0) << "the answer cleared the flag";
}

}  // namespace
