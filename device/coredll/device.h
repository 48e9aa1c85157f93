// Shared state of the simulated device, guarded by one lock.
#pragma once
#include <windows.h>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "control.h"

struct Card {
    std::wstring name;
    uint64_t totalBytes;
    uint64_t freeBytes;
};

struct Counts {
    std::map<std::wstring, int> registryWrites;
    std::vector<RECT> invalidated;
    std::vector<BOOL> invalidatedWhole;
    std::vector<HGDIOBJ> gdiAlive;
    int gdiCreated;
    std::vector<HANDLE> handlesAlive;
    std::map<DWORD, int> threadExits;
};

struct Device {
    DevicePower power;
    DeviceMemory memory;
    std::vector<Card> cards;
    HWND shellWindow;
    HWND foreground;
    bool foregroundSet;
    DeviceLaunchHook launchHook;
    Counts counts;
};

extern Device device;

void lockDevice();
void unlockDevice();

// True when the named call is to fail now; a one-time failure is used up by asking. Counts the use.
bool callFails(const wchar_t* call, const wchar_t* target = nullptr);
void resetFaults();
// What a call made to fail returns, with the error code it leaves.
template <typename Result>
Result failWith(Result result, DWORD error)
{
    SetLastError(error);
    return result;
}
void resetCallCounts();
void resetClock();
void resetDrawing();

void trackHandle(HANDLE handle);
// Names threads for the lock checker's reports.
void noteUiThread();
void noteStartedThread(DWORD id);
// Started threads are numbered from 1 again.
void resetLockThreads();
