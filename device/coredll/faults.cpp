// Failure switches: any call in the table can be made to fail once, always, on its Nth use or after it, or
// not at all; each call is counted, so that a test can fail every use of a sequence in turn.
#include "device.h"

namespace {

struct UnfaultableCall {
    const wchar_t* call;
    const wchar_t* reason;
};

// Every call of the device's import list that reports failure by its result, by the name it has there.
const wchar_t* const faultableCalls[] = {
    // Power, memory, storage and cards.
    L"GetSystemPowerStatusEx2", L"GlobalMemoryStatus", L"GetStoreInformation", L"FindFirstFlashCard",
    L"FindNextFlashCard", L"FindClose", L"GetDiskFreeSpaceExW", L"GetSystemMemoryDivision",
    L"SetSystemMemoryDivision",
    // The registry.
    L"RegOpenKeyExW", L"RegQueryValueExW", L"RegSetValueExW", L"RegCloseKey", L"RegDeleteKeyW",
    // Threads, events, the heap, libraries and resources.
    L"CreateThread", L"CreateEventW", L"SetEvent", L"WaitForSingleObject", L"MsgWaitForMultipleObjectsEx",
    L"PostThreadMessageW", L"CloseHandle", L"DisableThreadLibraryCalls", L"GetProcessHeap", L"HeapAlloc",
    L"HeapFree", L"LoadLibraryW", L"GetProcAddress", L"FreeLibrary", L"FindResourceW", L"LoadResource",
    L"LockResource",
    // Dates, files and programs.
    L"GetDateFormatW", L"GetTimeFormatW", L"DeleteFileW", L"MoveFileW", L"GetFileAttributesW",
    L"CreateProcessW",
    // Windows, boxes and the dialog.
    L"RegisterClassW", L"UnregisterClassW", L"CreateWindowExW", L"GetParent", L"GetClientRect", L"InvalidateRect",
    L"MessageBoxW", L"DialogBoxIndirectParamW", L"EndDialog", L"GetDlgItem", L"SetDlgItemTextW",
    L"InitCommonControlsEx", L"ChooseColorW",
    // Painting: drawing objects, icons and text.
    L"BeginPaint", L"DrawTextW", L"GetTextMetricsW", L"CreatePen", L"CreateSolidBrush", L"CreateFontIndirectW",
    L"GetStockObject", L"SelectObject", L"DeleteObject", L"Rectangle", L"SetBkMode", L"SetTextColor",
    L"GetTextColor", L"LoadImageW", L"DrawIconEx", L"DestroyIcon",
};

// Calls that free what the caller holds: failing, they leave it alive.
const wchar_t* const releasingCalls[] = {
    L"FindClose", L"RegCloseKey", L"CloseHandle", L"HeapFree", L"FreeLibrary", L"UnregisterClassW", L"DeleteObject",
    L"DestroyIcon",
};

// The rest of the import list: calls whose result cannot say that they failed.
const UnfaultableCall unfaultableCalls[] = {
    {L"InitializeCriticalSection", L"returns nothing"},
    {L"DeleteCriticalSection", L"returns nothing"},
    {L"EnterCriticalSection", L"returns nothing; it waits until the lock is free"},
    {L"LeaveCriticalSection", L"returns nothing"},
    {L"GetTickCount", L"every count is a valid answer"},
    {L"GetLocalTime", L"returns nothing"},
    {L"DefWindowProcW", L"its result is the message's answer"},
    {L"SendMessageW", L"its result is the message's answer"},
    {L"SendDlgItemMessageW", L"its result is the message's answer"},
    {L"PeekMessageW", L"FALSE means no message waits"},
    {L"ShowWindow", L"its result is the window's visibility before"},
    {L"EnableWindow", L"its result is the window's state before"},
    {L"IsChild", L"its result is a yes or no"},
    {L"EqualRect", L"its result is a yes or no"},
    {L"GetDesktopWindow", L"there is always a desktop window"},
    {L"GetForegroundWindow", L"null is a valid answer: no window is in front"},
    {L"EndPaint", L"always succeeds"},
    {L"_vsnwprintf", L"-1 says the text did not fit, which its arguments decide"},
    {L"wcstol", L"every number is a valid answer"},
    {L"wcslen", L"computes from its argument alone"},
    {L"wcscmp", L"computes from its arguments alone"},
    {L"wcsncpy", L"computes from its arguments alone"},
    {L"_wcsnicmp", L"computes from its arguments alone"},
    {L"pow", L"computes from its arguments alone"},
    {L"memcpy", L"computes from its arguments alone"},
    {L"memmove", L"computes from its arguments alone"},
    {L"memset", L"computes from its arguments alone"},
};

struct Fault {
    std::wstring call;
    std::wstring target;  // a card or a registry value name; empty: every use
    int mode;
    DWORD count;          // faultNth, faultAfter: the use counted from the switch
    DWORD seen;           // uses of the call that matched since the switch
};

std::vector<Fault> faults;
std::map<std::wstring, int> callsMade;

std::wstring heldCall;
HANDLE heldReached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
HANDLE heldReleased = CreateEventW(nullptr, TRUE, FALSE, nullptr);

bool isFaultable(const WCHAR* call)
{
    for (const wchar_t* name : faultableCalls)
        if (wcscmp(name, call) == 0)
            return true;
    return false;
}

// A held call waits in real time: the test that holds it releases it.
void waitIfHeld(const wchar_t* call)
{
    lockDevice();
    bool held = heldCall == call;
    if (held)
        heldCall.clear();
    unlockDevice();
    if (held) {
        SetEvent(heldReached);
        WaitForSingleObject(heldReleased, INFINITE);
    }
}

}  // namespace

BOOL deviceHoldCall(const WCHAR* call)
{
    if (!isFaultable(call))
        return FALSE;
    lockDevice();
    heldCall = call;
    ResetEvent(heldReached);
    ResetEvent(heldReleased);
    unlockDevice();
    return TRUE;
}

BOOL deviceWaitForHeldCall(DWORD boundMilliseconds)
{
    return WaitForSingleObject(heldReached, boundMilliseconds) == WAIT_OBJECT_0;
}

void deviceReleaseHeldCall()
{
    SetEvent(heldReleased);
}

BOOL deviceSetFault(const WCHAR* call, const WCHAR* target, int mode)
{
    return mode != faultNth && mode != faultAfter && deviceSetFaultAt(call, target, mode, 0);
}

BOOL deviceSetFaultAt(const WCHAR* call, const WCHAR* target, int mode, DWORD count)
{
    if (!isFaultable(call) || mode < faultOff || mode > faultAfter || (mode == faultNth && count == 0))
        return FALSE;
    std::wstring targetName = target ? target : L"";
    bool counted = mode == faultNth || mode == faultAfter;
    lockDevice();
    if (!counted)
        faults.erase(std::remove_if(faults.begin(), faults.end(),
                                    [&](const Fault& fault) { return fault.call == call && fault.target == targetName; }),
                     faults.end());
    if (mode != faultOff)
        faults.push_back({call, targetName, mode, count, 0});
    unlockDevice();
    return TRUE;
}

const WCHAR* deviceFaultableCall(int index)
{
    int count = int(sizeof faultableCalls / sizeof faultableCalls[0]);
    return index >= 0 && index < count ? faultableCalls[index] : nullptr;
}

const WCHAR* deviceUnfaultableCall(int index, const WCHAR** reason)
{
    int count = int(sizeof unfaultableCalls / sizeof unfaultableCalls[0]);
    if (index < 0 || index >= count)
        return nullptr;
    if (reason)
        *reason = unfaultableCalls[index].reason;
    return unfaultableCalls[index].call;
}

BOOL deviceCallReleases(const WCHAR* call)
{
    for (const wchar_t* name : releasingCalls)
        if (wcscmp(name, call) == 0)
            return TRUE;
    return FALSE;
}

int deviceCalls(const WCHAR* call)
{
    lockDevice();
    auto found = callsMade.find(call);
    int calls = found == callsMade.end() ? 0 : found->second;
    unlockDevice();
    return calls;
}

void resetCallCounts()
{
    lockDevice();
    callsMade.clear();
    unlockDevice();
}

// Every switch that matches counts the use, so that an Nth use means the same whatever else is switched.
bool callFails(const wchar_t* call, const wchar_t* target)
{
    waitIfHeld(call);
    lockDevice();
    ++callsMade[call];
    bool fails = false;
    for (auto it = faults.begin(); it != faults.end();) {
        if (it->call != call || !(it->target.empty() || (target && it->target == target))) {
            ++it;
            continue;
        }
        ++it->seen;
        bool now = it->mode == faultOnce || it->mode == faultAlways ||
                   (it->mode == faultNth && it->seen == it->count) || (it->mode == faultAfter && it->seen > it->count);
        fails = fails || now;
        bool usedUp = now && (it->mode == faultOnce || it->mode == faultNth);
        it = usedUp ? faults.erase(it) : it + 1;
    }
    unlockDevice();
    return fails;
}

void resetFaults()
{
    lockDevice();
    faults.clear();
    heldCall.clear();
    unlockDevice();
    SetEvent(heldReleased);
}
