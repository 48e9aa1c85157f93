// The floors of a collection pass and of the first refresh answer.
#include "floors.h"
#include "collect/store.h"
#include "platform/device.h"

namespace {

// Makes the bare platform calls of a collection pass and of a first refresh answer, as a lower
// bound to time the item against. firstAnswerFloor fills the shared record, starts two threads
// that read it and blocks until the collector thread signals that its work is done. Both threads
// then stay waiting until endFirstAnswerFloor stops them, which has to happen before the next
// firstAnswerFloor reuses the record.
const int iconCount = 5;
const int firstIcon = 101;

void saveDword(const WCHAR* name, DWORD value)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKeyPath, 0, 0, &key) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

struct FirstAnswer {
    const std::vector<KeyValue>* values;
    bool firstRun;
    HANDLE stop;
    HANDLE done;
    HANDLE poll;
    HANDLE collector;
    HICON icons[iconCount];
};

FirstAnswer run;

DWORD WINAPI pollFloor(void*)
{
    // Wakes every 5 seconds without doing anything, until the stop event ends the loop.
    while (WaitForSingleObject(run.stop, 5000) != WAIT_OBJECT_0) {
    }
    return 1;
}

void readAndWriteKey()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKeyPath, 0, 0, &key) != ERROR_SUCCESS)
        return;
    DWORD type = REG_NONE;
    RegQueryValueExW(key, L"Current Ticks", nullptr, &type, nullptr, nullptr);
    if (run.firstRun)
        for (const KeyValue& value : *run.values)
            RegSetValueExW(key, value.name.c_str(), 0, value.type, value.bytes.data(), DWORD(value.bytes.size()));
    for (const KeyValue& value : *run.values) {
        BYTE buffer[1024];
        DWORD size = DWORD(value.bytes.size());
        RegQueryValueExW(key, value.name.c_str(), nullptr, nullptr, buffer, &size);
    }
    RegCloseKey(key);
}

DWORD WINAPI collectorFloor(void*)
{
    MSG message;
    // Peeking makes the system create this thread's message queue.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    for (int i = 0; i < iconCount; ++i)
        run.icons[i] = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(firstIcon + i),
                                                     IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    SYSTEMTIME localTime;
    GetLocalTime(&localTime);
    readAndWriteKey();
    passFloor();
    if (run.firstRun)
        saveDword(L"Current Battery Percent", 100);
    // Signalled after all the work, so the wait in firstAnswerFloor spans the icons, the key and
    // the pass.
    SetEvent(run.done);
    WaitForSingleObject(run.stop, INFINITE);
    return 1;
}

}  // namespace

void passFloor()
{
    saveDword(L"Current Ticks", GetTickCount());
    SYSTEM_POWER_STATUS_EX2 power;
    GetSystemPowerStatusEx2(&power, sizeof power, TRUE);
    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    STORE_INFORMATION store;
    GetStoreInformation(&store);
    WIN32_FIND_DATAW found[cardCount];
    int cards = 0;
    HANDLE search = FindFirstFlashCard(&found[0]);
    if (search != INVALID_HANDLE_VALUE) {
        // The first card is already in slot 0, so counting starts at 1. The bound is tested before
        // the call, so no slot past the array is filled.
        for (cards = 1; cards < cardCount && FindNextFlashCard(search, &found[cards]); ++cards) {
        }
        FindClose(search);
    }
    for (int card = 0; card < cards; ++card) {
        ULARGE_INTEGER freeToCaller, total;
        GetDiskFreeSpaceExW(found[card].cFileName, &freeToCaller, &total, nullptr);
    }
}

void firstAnswerFloor(const std::vector<KeyValue>& values, bool firstRun)
{
    run.values = &values;
    run.firstRun = firstRun;
    run.stop = CreateEventW(nullptr, TRUE, FALSE, L"Stop REZ Thread Event");
    run.poll = CreateThread(nullptr, 0, pollFloor, nullptr, 0, nullptr);
    run.done = CreateEventW(nullptr, FALSE, FALSE, L"Done Gather Data Event");
    run.collector = CreateThread(nullptr, 0, collectorFloor, nullptr, 0, nullptr);
    WaitForSingleObject(run.done, INFINITE);
}

void endFirstAnswerFloor()
{
    // With no floor running this returns at once, so callers may clear up without checking first.
    if (!run.stop)
        return;
    SetEvent(run.stop);
    // Both threads must have ended before the events they wait on are closed.
    for (HANDLE thread : {run.poll, run.collector}) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    CloseHandle(run.stop);
    CloseHandle(run.done);
    for (HICON& icon : run.icons) {
        DestroyIcon(icon);
        icon = nullptr;
    }
    // Clears the handles, so a second call finds nothing to stop.
    run = FirstAnswer();
}
