// The actions behind the tap targets, shown and stored from tapCopy while the release holds collectLock.
#include "actions.h"
#include <initializer_list>  // the rectangles to repaint
#include "boxes.h"
#include "../core/estimate.h"
#include "../collect/store.h"
#include "../state/state.h"
#include "../options/options.h"
#include "../resources/resource.h"

namespace {

const DWORD questionStyle = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

typedef void (*BoxText)(WCHAR* text, int length, const StatusSnapshot& snapshot);

// The question in textBuffer.
bool askText(HWND window, const WCHAR* caption)
{
    return MessageBoxW(window, textBuffer, caption, questionStyle) == IDYES;
}

bool ask(HWND window, const WCHAR* caption, BoxText format)
{
    format(textBuffer, textBufferLength, *tapCopy);
    return askText(window, caption);
}

void inform(HWND window, const WCHAR* caption, BoxText format)
{
    format(textBuffer, textBufferLength, *tapCopy);
    MessageBoxW(window, textBuffer, caption, MB_OK);
}

// Moves a setting that cycles 0 to count - 1 on in the live record and stores it.
void cycleSetting(int32_t StatusSnapshot::*setting, ValueId id, int32_t count)
{
    int32_t value = 0;
    changeLiveSnapshot([&](StatusSnapshot& live) {
        value = nextInCycle(live.*setting, count);
        live.*setting = value;
    });
    saveValues({dwordValue(id, uint32_t(value))});
}

void cycleMemoryDisplay(HWND window)
{
    cycleSetting(&StatusSnapshot::memoryDisplayType, ValueId::memoryDisplayType, memoryTotal + 1);
    for (const RECT* area : {&tapCopy->storageDirtyRect, &tapCopy->programDirtyRect, &tapCopy->cardsDirtyRect,
                             &tapCopy->memoryModeHitRect})
        InvalidateRect(window, area, TRUE);
}

// The counter itself shows 0:00 after the next pass, which repaints it when the figure changes. "Current
// Ticks" moves to the reset too: a restart before the next pass carries stored minus start, which must not
// wrap round.
void resetRecharge()
{
    uint32_t now = GetTickCount();
    changeLiveSnapshot([now](StatusSnapshot& live) {
        live.rechargePriorSecs = 0;
        live.rechargeStartTicks = now;
        live.lastTicks = now;
    });
    saveValues({dwordValue(ValueId::batteryInitialTicks, now), dwordValue(ValueId::batteryPriorSeconds, 0),
                dwordValue(ValueId::currentTicks, now)});
}

// The platform takes no security, inheritance, environment, folder or start-up information.
void launchControlPanel()
{
    WCHAR commandLine[] = L"cplmain.cpl,4,0";  // the call may write into its command line
    PROCESS_INFORMATION process;
    if (CreateProcessW(L"\\windows\\ctlpnl.exe", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                       &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

// The up-counter text is repainted at once rather than at the next pass; "Current Ticks" moves with the
// reset, as for the since-recharge counter.
void resetUpCounter(HWND window)
{
    StatusSnapshot& tap = *tapCopy;
    tap.upCounterPriorSecs = 0;
    tap.upCounterStartTicks = GetTickCount();
    GetLocalTime(&tap.upCounterStartTime);
    changeLiveSnapshot([&tap](StatusSnapshot& live) {
        live.upCounterPriorSecs = 0;
        live.upCounterStartTicks = tap.upCounterStartTicks;
        live.lastTicks = tap.upCounterStartTicks;
        live.upCounterStartTime = tap.upCounterStartTime;
        live.upCounterMinutes = 0;
        live.upCounterHours = 0;
    });
    saveValues({dwordValue(ValueId::upSinceInitTics, tap.upCounterStartTicks),
                dwordValue(ValueId::upSincePriorSecs, 0),
                binaryValue(ValueId::upSinceStartTime, &tap.upCounterStartTime),
                dwordValue(ValueId::currentTicks, tap.upCounterStartTicks)});
    InvalidateRect(window, &tap.upCounterDirtyRect, TRUE);
}

// A confirmed dialog has set settingsChanged: the item stays gated until the next refresh query.
void openOptions(HWND window)
{
    HRSRC resource = FindResourceW(itemInstance, MAKEINTRESOURCEW(IDD_OPTIONS), RT_DIALOG);
    HGLOBAL loaded = resource ? LoadResource(itemInstance, resource) : nullptr;
    auto dialog = static_cast<const DLGTEMPLATE*>(loaded ? LockResource(loaded) : nullptr);
    if (dialog)
        DialogBoxIndirectParamW(itemInstance, dialog, window, CustomItemOptionsDlgProc, 0);
    InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

void runTarget(HWND window, Hit hit)
{
    switch (hit.target) {
    case memoryModeTarget:
        cycleMemoryDisplay(window);
        break;
    case rechargeTarget:
        if (ask(window, L"Up Time Since Recharge", formatRechargeBox))
            resetRecharge();
        break;
    case backupTarget:
        inform(window, L"Backup Battery", formatBackupBox);
        break;
    case remainingTarget:
        // The profile is read where it lives, under snapshotLock, rather than copied out.
        lockSnapshot();
        formatRemainingBox(textBuffer, textBufferLength, *tapCopy, liveProfile);
        unlockSnapshot();
        if (askText(window, L"Remaining Bat Time"))
            cycleSetting(&StatusSnapshot::timeCalcType, ValueId::timeCalcType, estimateBasisCount);
        break;
    case mainBatteryTarget:
        inform(window, L"Main Battery", formatMainBatteryBox);
        break;
    case memoryTarget:
        launchControlPanel();
        break;
    case softResetTarget:
        inform(window, L"Up Time since Reset", formatSoftResetBox);
        break;
    case upCounterTarget:
        if (ask(window, L"Total Up Time", formatTotalUpTimeBox))
            resetUpCounter(window);
        break;
    case itemIconTarget:
        openOptions(window);
        break;
    case cardTarget:
        formatCardBox(textBuffer, textBufferLength, *tapCopy, hit.card);
        MessageBoxW(window, textBuffer, tapCopy->cardName[hit.card], MB_OK);
        break;
    case noTarget:
        break;
    }
}
