// The real plug-in driven as the Today screen drives it, for tests that load Kelvandrix.dll.
#pragma once
#include <windows.h>
#include "item_key.h"
#include "platform/today.h"

struct RealItem {
    HMODULE module;
    HWND parent;  // stands for the Today screen: black text (its DefWindowProc answers 0), no watermark
    HWND window;
    TODAYLISTITEM record;
};

// The Today screen's window, in front, for items to live in; destroyed after the items' windows.
HWND createTodayWindow();
void destroyTodayWindow(HWND today);
// Asks the entry of the loaded library for the item window, as the Today screen does.
HWND startRealItem(HMODULE module, HWND parent, TODAYLISTITEM& record);
// Loads the library, makes the Today window and starts the item in it.
RealItem loadRealItem();
// One refresh query; returns its answer once everything it caused has finished.
LRESULT queryRealItem(RealItem& item);
// Clear cache, destroy the windows, free the library, as the Today screen does.
void unloadRealItem(RealItem& item);
// The same after a clear cache that the caller sent.
void freeRealItem(RealItem& item);

// Bytes in use in every heap of the process: the process heap, the C runtime's and any other.
SIZE_T heapBytesInUse();
// Whether Wine checks the heaps (HEAP_CHECK=1): its checking heap holds freed blocks back for a while, so the
// bytes in use then say nothing about leaks.
bool heapChecked();

// Lets the device's held call go on after the given real time, from a thread of its own; joinRelease waits
// for that and closes the handles.
struct DelayedRelease {
    HANDLE timer;
    HANDLE thread;
};
DelayedRelease releaseHeldCallAfter(DWORD milliseconds);
void joinRelease(const DelayedRelease& release);

// For a WH_CBT hook: the dialog or message box that this call activates for the first time, else null. It
// marks the window with the property "seen".
HWND dialogFirstActivated(int code, WPARAM wParam);
