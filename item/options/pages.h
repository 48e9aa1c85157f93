// The options dialog's pages: the settings it handles and the helpers that the frame and the pages share.
#pragma once
#include <windows.h>
#include <cstdint>
#include "../core/snapshot.h"
#include "../resources/options_ids.h"

enum SettingKind { checkBoxSetting, calcTypeSetting, thresholdSetting, colourSetting };

// One registry value that the dialog shows and stores.
struct Setting {
    const WCHAR* name;
    SettingKind kind;
    int control;                       // its check box, edit, first radio button or colour button
    uint32_t missing;                  // shown when the value cannot be read
    uint8_t StatusSnapshot::*flag;     // check boxes
    int32_t StatusSnapshot::*number;   // calc type and thresholds
    COLORREF StatusSnapshot::*colour;  // colours
    COLORREF* working;                 // colours: the dialog's working copy
};

const int settingCount = 20;
extern const Setting settings[settingCount];  // in the order they are read and stored

// Working copies of the three colours, and the picker's custom colours; they outlive a showing.
extern COLORREF dialogNormalColor;
extern COLORREF dialogWarningColor;
extern COLORREF dialogCriticalColor;
extern COLORREF dialogCustomColors[16];

struct ControlGroup {
    const int* ids;
    int count;
};

template <int count>
constexpr ControlGroup controlGroup(const int (&ids)[count])
{
    return {ids, count};
}

void enableGroup(HWND dialog, ControlGroup group, bool enabled);
void setChecked(HWND dialog, int control, uint32_t value);
uint32_t isChecked(HWND dialog, int control);

// One open-to-close sequence on the item's key (never created here), inside registryLock while the item exists.
struct DialogKey {
    HKEY handle;
    bool opened;
    bool locked;
};
DialogKey openDialogKey();
uint32_t readValue(const DialogKey& key, const WCHAR* name, uint32_t missing);
void closeDialogKey(const DialogKey& key);

// Holds off collection passes while the dialog writes into the item: a pass publishes the whole copy it took
// at its start, which would put back what the dialog changed. Without the item there is nothing to hold.
bool holdItem();
void releaseItem(bool held);

// General page
void applyEnableRules(HWND dialog);
void showCalcType(HWND dialog, uint32_t type);
uint32_t readCalcType(HWND dialog);
void clearData(HWND dialog);

// Gauges page
void connectSpins(HWND dialog);
void showThreshold(HWND dialog, int edit, uint32_t value);
uint32_t readThreshold(HWND dialog, int edit);
void chooseColour(HWND dialog, COLORREF* working);
void restoreDefaultColours();
