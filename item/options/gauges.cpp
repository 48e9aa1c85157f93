// The Gauges page: the six thresholds with their spin buttons, and the three gauge colours.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <cwchar>
#include "pages.h"
#include "../platform/text.h"

static_assert(sizeof(CHOOSECOLORW) == 36, "the platform's colour picker record");

namespace {

struct SpinBuddy {
    int spin;
    int edit;
};

const SpinBuddy spinBuddies[] = {
    {IDC_BATTERY_WARN_SPIN, IDC_BATTERY_WARN},     {IDC_BATTERY_CRITICAL_SPIN, IDC_BATTERY_CRITICAL},
    {IDC_STORAGE_WARN_SPIN, IDC_STORAGE_WARN},     {IDC_STORAGE_CRITICAL_SPIN, IDC_STORAGE_CRITICAL},
    {IDC_PROGRAM_WARN_SPIN, IDC_PROGRAM_WARN},     {IDC_PROGRAM_CRITICAL_SPIN, IDC_PROGRAM_CRITICAL},
};

// An edit is read from its first characters only, so a long number stops at its ninth digit.
const int thresholdReadLength = 10;
// Room for any 32-bit value with its sign, so that a stored value is shown whole.
const int thresholdShowLength = 12;

void formatThreshold(WCHAR (&text)[thresholdShowLength], uint32_t value)
{
    formatText(text, thresholdShowLength, L"%d", int32_t(value));
}

}  // namespace

// The spin buttons write their position into the edits; the dialog itself reads only the edits.
void connectSpins(HWND dialog)
{
    for (const SpinBuddy& pair : spinBuddies) {
        HWND spin = GetDlgItem(dialog, pair.spin);
        SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, pair.edit)), 0);
        SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(100, 0));
    }
}

void showThreshold(HWND dialog, int edit, uint32_t value)
{
    WCHAR text[thresholdShowLength];
    formatThreshold(text, value);
    SetDlgItemTextW(dialog, edit, text);
}

bool showsThreshold(HWND dialog, int edit, uint32_t value)
{
    WCHAR shown[thresholdShowLength];
    formatThreshold(shown, value);
    // One character more than any shown value, so that a longer text never matches.
    WCHAR text[thresholdShowLength + 1] = {};
    SendDlgItemMessageW(dialog, edit, WM_GETTEXT, thresholdShowLength + 1, reinterpret_cast<LPARAM>(text));
    // Compared in a walk of its own rather than by wcscmp, whose import alone costs the release a file block.
    for (int at = 0; text[at] == shown[at]; ++at) {
        if (!shown[at])
            return true;
    }
    return false;
}

// Whatever the user typed is taken as it stands: no range check, and text without digits is 0.
uint32_t readThreshold(HWND dialog, int edit)
{
    WCHAR text[thresholdReadLength] = {};
    SendDlgItemMessageW(dialog, edit, WM_GETTEXT, thresholdReadLength, reinterpret_cast<LPARAM>(text));
    return uint32_t(wcstol(text, nullptr, 10));
}

void chooseColour(HWND dialog, COLORREF* working)
{
    CHOOSECOLORW choice = {};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = dialog;
    choice.rgbResult = *working;
    choice.lpCustColors = dialogCustomColors;
    choice.Flags = CC_RGBINIT;
    if (ChooseColorW(&choice))
        *working = choice.rgbResult;
}

void restoreDefaultColours()
{
    for (const Setting& setting : settings)
        if (setting.kind == colourSetting)
            *setting.working = fallbackOf(setting.value);
}
