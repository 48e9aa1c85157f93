// The General page: which rows and figures the item shows, the estimate's basis, and Clear Data.
#include "pages.h"
#include "../collect/store.h"
#include "../state/state.h"

namespace {

const uint16_t batteryControls[] = {
    IDC_SHOW_BACKUP_BATTERY, IDC_SHOW_VOLTAGE, IDC_SHOW_RECHARGE_TIME, IDC_SHOW_REMAINING_TIME,
    IDC_BATTERY_ROW_LABEL, IDC_BATTERY_WARN_LABEL, IDC_BATTERY_CRITICAL_LABEL, IDC_BATTERY_WARN,
    IDC_BATTERY_CRITICAL, IDC_BATTERY_WARN_SPIN, IDC_BATTERY_CRITICAL_SPIN,
};
const uint16_t fullChargeControls[] = {IDC_RESET_ON_FULL_CHARGE};
const uint16_t estimateControls[] = {IDC_CALC_CURRENT, IDC_CALC_CHARGE_AVERAGE, IDC_CALC_AVERAGE, IDC_CALC_LEARNED,
                                     IDC_CALC_LABEL,   IDC_IGNORE_UNREAL_DRAIN};
const uint16_t storageRow[] = {IDC_STORAGE_ROW_LABEL, IDC_STORAGE_WARN_LABEL, IDC_STORAGE_CRITICAL_LABEL,
                          IDC_STORAGE_WARN, IDC_STORAGE_CRITICAL, IDC_STORAGE_WARN_SPIN, IDC_STORAGE_CRITICAL_SPIN};
const uint16_t programRow[] = {IDC_PROGRAM_ROW_LABEL, IDC_PROGRAM_WARN_LABEL, IDC_PROGRAM_CRITICAL_LABEL,
                          IDC_PROGRAM_WARN, IDC_PROGRAM_CRITICAL, IDC_PROGRAM_WARN_SPIN, IDC_PROGRAM_CRITICAL_SPIN};

// By estimate basis.
const int calcTypeButtons[estimateBasisCount] = {IDC_CALC_CURRENT, IDC_CALC_CHARGE_AVERAGE, IDC_CALC_AVERAGE,
                                                 IDC_CALC_LEARNED};

const WCHAR clearQuestion[] =
    L"This will delete the data used to estimate remaining battery time.\n\n"
    L"Use this if you are changing your usage habits or are switching to a battery with a different capacity.\n\n"
    L"Do you want to continue?";

}  // namespace

// Each group's state follows from the five switches alone, so every click can set all of them.
void applyEnableRules(HWND dialog)
{
    bool battery = isChecked(dialog, IDC_SHOW_BATTERY_INFO);
    bool memory = isChecked(dialog, IDC_SHOW_MEMORY_INFO);
    bool cards = isChecked(dialog, IDC_SHOW_STORAGE_INFO);
    enableGroup(dialog, controlGroup(batteryControls), battery);
    enableGroup(dialog, controlGroup(fullChargeControls), battery && isChecked(dialog, IDC_SHOW_RECHARGE_TIME));
    enableGroup(dialog, controlGroup(estimateControls), battery && isChecked(dialog, IDC_SHOW_REMAINING_TIME));
    enableGroup(dialog, controlGroup(storageRow), memory || cards);
    enableGroup(dialog, controlGroup(programRow), memory);
}

// A type outside 0 to 3 checks none of the buttons.
void showCalcType(HWND dialog, uint32_t type)
{
    for (uint32_t basis = 0; basis < uint32_t(estimateBasisCount); ++basis)
        setChecked(dialog, calcTypeButtons[basis], type == basis);
}

bool showsCalcType(HWND dialog, uint32_t type)
{
    for (uint32_t basis = 0; basis < uint32_t(estimateBasisCount); ++basis)
        if (isChecked(dialog, calcTypeButtons[basis]) != (type == basis))
            return false;
    return true;
}

// The all-time button is not asked: it, or no button checked, reads as the all-time average.
uint32_t readCalcType(HWND dialog)
{
    for (uint32_t basis = lastDropBasis; basis < uint32_t(estimateBasisCount); ++basis)
        if (basis != allTimeBasis && isChecked(dialog, calcTypeButtons[basis]))
            return basis;
    return allTimeBasis;
}

// Throws the battery statistics away at once, in the registry and in the running item.
void clearData(HWND dialog)
{
    if (MessageBoxW(dialog, clearQuestion, L"Delete Data", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    const double noSum = 0.0;
    const LevelProfile noProfile = {};
    bool held = holdItem();
    // Each count goes first and its sum only after it: whichever write fails, the key holds the old pair, the
    // cleared one, or a count of 0 with the old sum, which the load reads as empty.
    DialogKey key = openDialogKey();
    if (setValues(key.handle, {dwordValue(ValueId::batTppTotalNbData, 0)}))
        setValues(key.handle, {binaryValue(ValueId::batTppTotalSum, &noSum)});
    if (setValues(key.handle, {dwordValue(ValueId::batTppChargeNbData, 0)}))
        setValues(key.handle, {binaryValue(ValueId::batTppChargeSum, &noSum)});
    // One value, whole whichever way its write goes; a failed one is overwritten at the next counted drop.
    setValues(key.handle, {profileValue(noProfile)});
    closeDialogKey(key);
    if (held && liveSnapshot) {
        lockSnapshot();
        liveSnapshot->tppChargeCount = 0;
        liveSnapshot->tppTotalCount = 0;
        liveSnapshot->tppChargeSum = 0.0;
        liveSnapshot->tppTotalSum = 0.0;
        liveSnapshot->remainingChanged = 1;
        liveProfile = noProfile;
        unlockSnapshot();
    }
    releaseItem(held);
}
