// The real item as unit tests start, query, drive and end it: the way the Today screen and the user do, whether
// the test loads Kelvandrix.dll or links the item's objects (linked_item.h).
#pragma once
#include <windows.h>
#include <functional>
#include "item_key.h"
#include "stand_in.h"

// Where the item comes from: the entry of a test that links the item's objects and the routine that declares
// its lock table to the device (linked_item.h); empty for ordinal 240 of Kelvandrix.dll, whose test build
// declares its own locks as it loads.
struct ItemSource {
    InitializeCustomItemFn entry;
    void (*declareLocks)();
};

struct ItemStart {
    ItemSource source = {};
    HMODULE module = nullptr;  // Kelvandrix.dll as the test loaded it, which frees it; none: loaded for the item
    HWND today = nullptr;      // the Today window the test made and closes; none: one for the item alone
    TodayLook look = {};       // of the Today window made for the item
    bool enabled = true;       // the record's switch: off, the entry makes no window
};

// The item as the Today screen holds it (stand_in.h, which also sends the bare query and clear cache, sizes,
// repaints and moves the stylus); its module is its library, or this program for a linked item.
typedef TodayItem TestItem;

// The Today screen's window, in front, for items to live in; one at a time, destroyed (destroyTodayWindow)
// after the items' windows.
HWND createTodayWindow(const TodayLook& look = TodayLook());

HMODULE loadItemLibrary();

// Asks the entry for the item window, as the Today screen does, after declaring the item's lock table to the
// device. The window is null when the entry made none.
TestItem startItem(const ItemStart& start = ItemStart());

// What the Today screen does with a query's answer once everything it caused has finished: a height sizes the
// item's window to it, and the paint that asks for is done.
void takeAnswer(TestItem& item, LRESULT answer);
// One refresh query, its answer taken.
LRESULT queryItem(TestItem& item);

// The stylus pressed and lifted at one place, or pressed, moved there in equal steps and lifted; dialogs, when
// given, is a WH_CBT hook of this thread for the boxes and dialogs the release opens. Returns once the
// release and everything it caused have finished.
void tapItem(TestItem& item, int x, int y, HOOKPROC dialogs = nullptr);
void dragItem(TestItem& item, POINT from, POINT to, int moves, HOOKPROC dialogs = nullptr);
// A tap that opens a box: inside the box's own message loop runs inside, then the box gets answer. Returns how
// many boxes came up.
int tapInsideTheBox(TestItem& item, int x, int y, const std::function<void()>& inside, int answer);

// Clear cache, then freeItem, as the Today screen ends an item.
void endItem(TestItem& item);
// After a clear cache that the test sent: the item's threads have ended (checked for a loaded item: in a
// linked test the program's own threads start through the device too), the window is destroyed with no lock
// left held, and the Today window and library go if they were the item's.
void freeItem(TestItem& item);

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
