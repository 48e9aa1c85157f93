// The options dialog's frame: opening, page switch, confirming, and the hand-over of the settings to the item.
#include <windows.h>
#include <commctrl.h>
#include "options.h"
#include "pages.h"
#include "../collect/store.h"
#include "../state/state.h"

// Fills the options dialog from the registry when it opens, switches its pages, and on OK stores
// the settings and passes them to a running item. The settings table drives this: loading,
// filling, reading and handing over walk it by the same index, so a values array only makes sense
// in the table's order. Check boxes and edits hold their own state until OK, while the colours
// wait in the working copies declared here. Writing into the item takes holdItem first, then
// snapshotLock, and ends with releaseItem.
COLORREF dialogNormalColor;
COLORREF dialogWarningColor;
COLORREF dialogCriticalColor;
COLORREF dialogCustomColors[16];

namespace {

constexpr Setting setting(ValueId value, SettingKind kind, int control)
{
    return {value, kind, control, nullptr};
}

constexpr Setting colour(ValueId value, int control, COLORREF* working)
{
    return {value, colourSetting, control, working};
}

}  // namespace

// Keep settingCount in step with this list: a surplus entry does not compile, but a forgotten one
// leaves a zeroed Setting at the end. The calcTypeSetting entry names only the first radio button,
// because showCalcType and readCalcType know all three.
const Setting settings[settingCount] = {
    setting(ValueId::showBackupBattery, checkBoxSetting, IDC_SHOW_BACKUP_BATTERY),
    setting(ValueId::showBatteryVoltage, checkBoxSetting, IDC_SHOW_VOLTAGE),
    setting(ValueId::showBatteryInfo, checkBoxSetting, IDC_SHOW_BATTERY_INFO),
    setting(ValueId::showMemoryInfo, checkBoxSetting, IDC_SHOW_MEMORY_INFO),
    setting(ValueId::showStorageInfo, checkBoxSetting, IDC_SHOW_STORAGE_INFO),
    setting(ValueId::showUpTimeInfo, checkBoxSetting, IDC_SHOW_UP_TIME_INFO),
    setting(ValueId::showBatRemainingTime, checkBoxSetting, IDC_SHOW_REMAINING_TIME),
    setting(ValueId::timeCalcType, calcTypeSetting, IDC_CALC_CURRENT),
    setting(ValueId::showBatteryTime, checkBoxSetting, IDC_SHOW_RECHARGE_TIME),
    setting(ValueId::batYellowLevel, thresholdSetting, IDC_BATTERY_WARN),
    setting(ValueId::batRedLevel, thresholdSetting, IDC_BATTERY_CRITICAL),
    setting(ValueId::memYellowLevel, thresholdSetting, IDC_STORAGE_WARN),
    setting(ValueId::memRedLevel, thresholdSetting, IDC_STORAGE_CRITICAL),
    setting(ValueId::progmemYellowLevel, thresholdSetting, IDC_PROGRAM_WARN),
    setting(ValueId::progmemRedLevel, thresholdSetting, IDC_PROGRAM_CRITICAL),
    setting(ValueId::resetBatTime, checkBoxSetting, IDC_RESET_ON_FULL_CHARGE),
    setting(ValueId::ignoreUnrealDrain, checkBoxSetting, IDC_IGNORE_UNREAL_DRAIN),
    colour(ValueId::normalColor, IDC_NORMAL_COLOR, &dialogNormalColor),
    colour(ValueId::warningColor, IDC_WARNING_COLOR, &dialogWarningColor),
    colour(ValueId::criticalColor, IDC_CRITICAL_COLOR, &dialogCriticalColor),
};

// Disabling leaves a control's check mark and text alone, so onConfirm still reads and stores the
// settings of a disabled group.
void enableGroup(HWND dialog, ControlGroup group, bool enabled)
{
    for (int i = 0; i < group.count; ++i)
        EnableWindow(GetDlgItem(dialog, group.ids[i]), enabled);
}

void setChecked(HWND dialog, int control, uint32_t value)
{
    SendDlgItemMessageW(dialog, control, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The comparison yields exactly 0 or 1, so a stored 7 that setChecked showed as checked is stored
// again as 1.
uint32_t isChecked(HWND dialog, int control)
{
    return SendDlgItemMessageW(dialog, control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool holdItem()
{
    bool held = itemAlive;
    if (held)
        lockCollect();
    return held;
}

void releaseItem(bool held)
{
    if (held)
        unlockCollect();
}

namespace {

const uint16_t generalControls[] = {
    IDC_SHOW_BATTERY_INFO, IDC_SHOW_MEMORY_INFO, IDC_SHOW_STORAGE_INFO, IDC_SHOW_UP_TIME_INFO,
    IDC_SHOW_BACKUP_BATTERY, IDC_SHOW_VOLTAGE, IDC_SHOW_RECHARGE_TIME, IDC_SHOW_REMAINING_TIME,
    IDC_CALC_CURRENT, IDC_CALC_CHARGE_AVERAGE, IDC_CALC_AVERAGE, IDC_CALC_LEARNED, IDC_CALC_LABEL,
    IDC_RESET_ON_FULL_CHARGE, IDC_IGNORE_UNREAL_DRAIN, IDC_CLEAR_DATA,
};
const uint16_t gaugesControls[] = {
    IDC_STORAGE_ROW_LABEL, IDC_STORAGE_WARN_LABEL, IDC_STORAGE_CRITICAL_LABEL, IDC_STORAGE_WARN,
    IDC_STORAGE_CRITICAL, IDC_STORAGE_WARN_SPIN, IDC_STORAGE_CRITICAL_SPIN, IDC_PROGRAM_ROW_LABEL,
    IDC_PROGRAM_WARN_LABEL, IDC_PROGRAM_CRITICAL_LABEL, IDC_PROGRAM_WARN, IDC_PROGRAM_CRITICAL,
    IDC_PROGRAM_WARN_SPIN, IDC_PROGRAM_CRITICAL_SPIN, IDC_BATTERY_ROW_LABEL, IDC_BATTERY_WARN_LABEL,
    IDC_BATTERY_CRITICAL_LABEL, IDC_BATTERY_WARN, IDC_BATTERY_CRITICAL, IDC_BATTERY_WARN_SPIN,
    IDC_BATTERY_CRITICAL_SPIN, IDC_NORMAL_COLOR, IDC_WARNING_COLOR, IDC_CRITICAL_COLOR,
    IDC_RESTORE_DEFAULTS, IDC_COLOR_GROUP,
};
const uint16_t aboutControls[] = {IDC_ABOUT_TEXT, IDC_VERSION_LABEL};
const uint16_t placeholders[] = {IDC_NORMAL_SWATCH, IDC_WARNING_SWATCH, IDC_CRITICAL_SWATCH};

// In the order of the tabs.
const ControlGroup pages[] = {controlGroup(generalControls), controlGroup(gaugesControls),
                              controlGroup(aboutControls)};
// The pages array takes its size from its initialisers, so this count has to be changed by hand
// along with it.
const int pageCount = 3;
const WCHAR* const pageNames[pageCount] = {L"General", L"Gauges", L"About"};

void showGroup(HWND dialog, ControlGroup group, int command)
{
    for (int i = 0; i < group.count; ++i)
        ShowWindow(GetDlgItem(dialog, group.ids[i]), command);
}

void showPage(HWND dialog, int shown)
{
    for (int page = 0; page < pageCount; ++page)
        showGroup(dialog, pages[page], page == shown ? SW_SHOW : SW_HIDE);
}

void onPageSelected(HWND dialog)
{
    int page = int(SendDlgItemMessageW(dialog, IDC_PAGE_TABS, TCM_GETCURSEL, 0, 0));
    // TCM_GETCURSEL gives -1 when no tab is selected; the page on show then stays.
    if (page >= 0 && page < pageCount)
        showPage(dialog, page);
}

void insertTabs(HWND dialog)
{
    HWND tabs = GetDlgItem(dialog, IDC_PAGE_TABS);
    // Emptying the control first keeps the tab index equal to the page index, which onPageSelected
    // relies on.
    SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0);
    for (int page = 0; page < pageCount; ++page) {
        TCITEMW tab = {};
        tab.mask = TCIF_TEXT | TCIF_IMAGE;
        tab.pszText = const_cast<WCHAR*>(pageNames[page]);
        tab.iImage = -1;
        SendMessageW(tabs, TCM_INSERTITEMW, page, reinterpret_cast<LPARAM>(&tab));
    }
}

// What the showing put into the controls, and which of it came from the key: OK writes back only those and
// what the user changed, so that a value the dialog could not read is never replaced by a stand-in.
uint32_t shownValues[settingCount];
bool shownFromKey[settingCount];
// Per setting, whether its control shows the value: false for a threshold whose edit could not be filled.
bool shownInControl[settingCount];

// For a value the key could not give, the running item's setting; without the item, the default stands in.
void takeRunningSettings(uint32_t values[settingCount], const bool fromKey[settingCount])
{
    bool held = holdItem();
    if (held && liveSnapshot) {
        lockSnapshot();
        for (int i = 0; i < settingCount; ++i)
            if (!fromKey[i])
                values[i] = fieldValue(*liveSnapshot, settings[i].value).number;
        unlockSnapshot();
    }
    releaseItem(held);
}

// Reads the twenty values; the key's lock and the snapshot's are taken one after the other, never together.
void loadSettings(uint32_t values[settingCount], bool fromKey[settingCount])
{
    DialogKey key = openDialogKey();
    for (int i = 0; i < settingCount; ++i)
        fromKey[i] = readValue(key, settings[i].value, &values[i]);
    closeDialogKey(key);
    takeRunningSettings(values, fromKey);
    for (int i = 0; i < settingCount; ++i)
        if (settings[i].working)
            *settings[i].working = values[i];
}

void fillControls(HWND dialog, const uint32_t values[settingCount])
{
    for (int i = 0; i < settingCount; ++i) {
        const Setting& setting = settings[i];
        shownInControl[i] = true;
        switch (setting.kind) {
        case checkBoxSetting:
            setChecked(dialog, setting.control, values[i]);
            break;
        case thresholdSetting:
            shownInControl[i] = showThreshold(dialog, setting.control, values[i]);
            break;
        case calcTypeSetting:
            showCalcType(dialog, values[i]);
            break;
        case colourSetting:
            break;  // the working colours have no control
        }
    }
}

// Whether the user moved the control away from what the showing put there.
bool changedByUser(HWND dialog, const Setting& setting, uint32_t shown)
{
    switch (setting.kind) {
    case checkBoxSetting:
        return isChecked(dialog, setting.control) != (shown != 0);
    case thresholdSetting:
        return !showsThreshold(dialog, setting.control, shown);
    case calcTypeSetting:
        return !showsCalcType(dialog, shown);
    case colourSetting:
        return *setting.working != shown;
    }
    return false;
}

uint32_t readControl(HWND dialog, const Setting& setting)
{
    switch (setting.kind) {
    case checkBoxSetting:
        return isChecked(dialog, setting.control);
    case thresholdSetting:
        return readThreshold(dialog, setting.control);
    case calcTypeSetting:
        return readCalcType(dialog);
    case colourSetting:
        return *setting.working;
    }
    return 0;
}

// The settings that OK stores: each one read from the key or changed by the user. An untouched threshold
// keeps its value whole, which its edit's text would give back only up to nine characters.
int settingsToStore(HWND dialog, int indexes[settingCount], uint32_t values[settingCount])
{
    int count = 0;
    for (int i = 0; i < settingCount; ++i) {
        const Setting& setting = settings[i];
        // An edit that could not be filled is changed only by what the user typed into it; untouched, it is
        // not written, since OK would read its empty text.
        bool changed = shownInControl[i] ? changedByUser(dialog, setting, shownValues[i])
                                         : holdsText(dialog, setting.control);
        if (!changed && (!shownFromKey[i] || !shownInControl[i]))
            continue;
        bool untouchedThreshold = setting.kind == thresholdSetting && !changed;
        indexes[count] = i;
        values[count] = untouchedThreshold ? shownValues[i] : readControl(dialog, setting);
        ++count;
    }
    return count;
}

// The item sees booleans as 0 or 1 and the numbers as signed.
void handOver(StatusSnapshot* snapshot, const int indexes[], const uint32_t values[], int count)
{
    for (int i = 0; i < count; ++i)
        takeNumber(*snapshot, settings[indexes[i]].value, values[i]);
}

void onOpen(HWND dialog)
{
    insertTabs(dialog);
    SetDlgItemTextW(dialog, IDC_VERSION_LABEL, L"(PPC 2002 version)");
    showPage(dialog, 0);
    loadSettings(shownValues, shownFromKey);
    connectSpins(dialog);
    fillControls(dialog, shownValues);
    showGroup(dialog, controlGroup(placeholders), SW_HIDE);
    applyEnableRules(dialog);
}

void onConfirm(HWND dialog)
{
    int indexes[settingCount];
    uint32_t values[settingCount];
    int count = settingsToStore(dialog, indexes, values);
    RegistryValue stored[settingCount];
    for (int i = 0; i < count; ++i)
        stored[i] = dwordValue(settings[indexes[i]].value, values[i]);
    bool held = holdItem();
    DialogKey key = openDialogKey();
    setValues(key.handle, stored, count);
    closeDialogKey(key);
    if (held && liveSnapshot) {
        lockSnapshot();
        handOver(liveSnapshot, indexes, values, count);
        unlockSnapshot();
        settingsChanged = 1;
    }
    releaseItem(held);
    EndDialog(dialog, IDOK);
}

// chooseColour uses the result without a null check, so each button that onCommand sends here
// needs a colour entry in the table.
COLORREF* workingColourOf(int button)
{
    for (const Setting& setting : settings)
        if (setting.kind == colourSetting && setting.control == button)
            return setting.working;
    return nullptr;
}

void onCommand(HWND dialog, int command)
{
    // IDCANCEL has no case, so Escape does not end the dialog; only onConfirm calls EndDialog. The
    // switches listed are the five that applyEnableRules reads.
    switch (command) {
    case IDOK:
        onConfirm(dialog);
        break;
    case IDC_SHOW_BATTERY_INFO:
    case IDC_SHOW_MEMORY_INFO:
    case IDC_SHOW_STORAGE_INFO:
    case IDC_SHOW_REMAINING_TIME:
    case IDC_SHOW_RECHARGE_TIME:
        applyEnableRules(dialog);
        break;
    case IDC_NORMAL_COLOR:
    case IDC_WARNING_COLOR:
    case IDC_CRITICAL_COLOR:
        chooseColour(dialog, workingColourOf(command));
        break;
    case IDC_RESTORE_DEFAULTS:
        // Changes the working copies only; the registry gets the colours at OK.
        restoreDefaultColours();
        break;
    case IDC_CLEAR_DATA:
        clearData(dialog);
        break;
    }
}

}  // namespace

extern "C" INT_PTR WINAPI CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        onOpen(dialog);
        // TRUE lets the system give the focus to the first control.
        return TRUE;
    case WM_NOTIFY:
        if (wParam == IDC_PAGE_TABS && reinterpret_cast<NMHDR*>(lParam)->code == UINT(TCN_SELCHANGE))
            onPageSelected(dialog);
        break;
    case WM_COMMAND:
        onCommand(dialog, LOWORD(wParam));
        break;
    }
    return FALSE;
}
