// Failure switches: any call in the table can be made to fail once, always, or not at all.
#include "device.h"

namespace {

const wchar_t* const faultableCalls[] = {
    L"GetSystemPowerStatusEx2", L"GlobalMemoryStatus", L"GetStoreInformation", L"FindFirstFlashCard",
    L"FindNextFlashCard", L"GetDiskFreeSpaceExW", L"GetSystemMemoryDivision", L"SetSystemMemoryDivision",
    L"RegOpenKeyExW", L"RegQueryValueExW", L"RegSetValueExW",
};

struct Fault {
    std::wstring call;
    std::wstring card;  // empty: every card
    int mode;
};

std::vector<Fault> faults;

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

BOOL deviceSetFault(const WCHAR* call, const WCHAR* card, int mode)
{
    if (!isFaultable(call) || mode < faultOff || mode > faultAlways)
        return FALSE;
    std::wstring cardName = card ? card : L"";
    lockDevice();
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->call == call && it->card == cardName) {
            faults.erase(it);
            break;
        }
    }
    if (mode != faultOff)
        faults.push_back({call, cardName, mode});
    unlockDevice();
    return TRUE;
}

const WCHAR* deviceFaultableCall(int index)
{
    int count = int(sizeof faultableCalls / sizeof faultableCalls[0]);
    return index >= 0 && index < count ? faultableCalls[index] : nullptr;
}

bool callFails(const wchar_t* call, const wchar_t* card)
{
    waitIfHeld(call);
    lockDevice();
    bool fails = false;
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->call != call || !(it->card.empty() || (card && it->card == card)))
            continue;
        fails = true;
        if (it->mode == faultOnce)
            faults.erase(it);
        break;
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
