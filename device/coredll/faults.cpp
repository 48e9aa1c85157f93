// Failure switches: any call in the table can be made to fail once, always, on its Nth use or after it, or
// not at all; each call is counted, so that a test can fail every use of a sequence in turn.
#include "device.h"

namespace {

const wchar_t* const faultableCalls[] = {
    L"GetSystemPowerStatusEx2", L"GlobalMemoryStatus", L"GetStoreInformation", L"FindFirstFlashCard",
    L"FindNextFlashCard", L"GetDiskFreeSpaceExW", L"GetSystemMemoryDivision", L"SetSystemMemoryDivision",
    L"RegOpenKeyExW", L"RegQueryValueExW", L"RegSetValueExW",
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
