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

}  // namespace

BOOL deviceSetFault(const WCHAR* call, const WCHAR* card, int mode)
{
    bool known = false;
    for (const wchar_t* name : faultableCalls)
        known = known || wcscmp(name, call) == 0;
    if (!known || mode < faultOff || mode > faultAlways)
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

bool callFails(const wchar_t* call, const wchar_t* card)
{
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
    unlockDevice();
}
