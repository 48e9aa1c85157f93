// The options dialog's pages: the settings it handles and the helpers that the frame and the pages share.
#pragma once
#include <windows.h>
#include <cstdint>
#include "../collect/store.h"
#include "../core/snapshot.h"
#include "../resources/options_ids.h"

enum SettingKind { checkBoxSetting, calcTypeSetting, thresholdSetting, colourSetting };

// One registry value that the dialog shows and stores; its name, fallback and field are the store's.
struct Setting {
    ValueId value;
    SettingKind kind;
    int control;        // its check box, edit, first radio button or colour button
    COLORREF* working;  // colours: the dialog's working copy
};

const int settingCount = 20;
extern const Setting settings[settingCount];  // in the order they are read and stored

// Working copies of the three colours, and the picker's custom colours; they outlive a showing.
extern COLORREF dialogNormalColor;
extern COLORREF dialogWarningColor;
extern COLORREF dialogCriticalColor;
extern COLORREF dialogCustomColors[16];

// Control numbers fit 16 bits, as in the dialog template; half the room of int in the plug-in's tables.
struct ControlGroup {
    const uint16_t* ids;
    int count;
};

template <int count>
constexpr ControlGroup controlGroup(const uint16_t (&ids)[count])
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
// A REG_DWORD value, or its fallback where the key has none; false when the key could not say (a failed open
// or query), which leaves the fallback.
bool readValue(const DialogKey& key, ValueId id, uint32_t* value);
void closeDialogKey(const DialogKey& key);

// Holds off collection passes while the dialog writes into the item: a pass publishes the whole copy it took
// at its start, which would put back what the dialog changed. Without the item there is nothing to hold.
bool holdItem();
void releaseItem(bool held);

// General page
void applyEnableRules(HWND dialog);
void showCalcType(HWND dialog, uint32_t type);
uint32_t readCalcType(HWND dialog);
// Whether the buttons still show the type as showCalcType did.
bool showsCalcType(HWND dialog, uint32_t type);
void clearData(HWND dialog);

// Gauges page
void connectSpins(HWND dialog);
void showThreshold(HWND dialog, int edit, uint32_t value);
uint32_t readThreshold(HWND dialog, int edit);
// Whether the edit still holds the text that showThreshold put there.
bool showsThreshold(HWND dialog, int edit, uint32_t value);
void chooseColour(HWND dialog, COLORREF* working);
void restoreDefaultColours();
