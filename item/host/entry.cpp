// The item's entry (ordinal 240), its window and window procedure, the refresh query and teardown.
#include <windows.h>
#include <commctrl.h>
#include <initializer_list>
#include "workers.h"
#include "../core/rows.h"
#include "../platform/today.h"
#include "../render/paint.h"
#include "../state/state.h"
#include "../taps/taps.h"

namespace {

const WCHAR className[] = L"Kelvandrix";

// Rows of the last height answer: a later query answers again when the cards change the count.
int answeredRows;

// Closed before the first answer, while new settings wait for theirs, and once the item is torn down
// (the window outlives the teardown until the Today screen destroys it).
bool gateClosed()
{
    return firstQueryPending || settingsChanged || !itemAlive;
}

int liveRowCount()
{
    lockSnapshot();
    int rows = rowCount(*liveSnapshot);
    unlockSnapshot();
    return rows;
}

LRESULT onRefreshQuery(HWND window, TODAYLISTITEM* item)
{
    if (!itemAlive)
        return 0;
    if (!gateClosed()) {
        if (!passRunning)
            requestPass(window);
        int rows = liveRowCount();
        if (rows == answeredRows)
            return 0;
        item->cyp = itemHeight(rows, rowTextHeight);
        answeredRows = rows;
        return 1;
    }
    // Inside a stylus release this thread holds collectLock: no pass could run, so the wait would never end.
    if (releaseHolding)
        return 0;
    // Unanswered when the pass cannot be had: the gate stays closed and the next query asks again.
    if (workersStarted() ? !requestPass(window) : !startWorkers(window))
        return 0;
    rowTextHeight = rowTextHeightPixels;
    waitServingSentMessages(doneEvent);
    // The first pass could not make the item's record: no answer yet, the next query asks again.
    if (!liveSnapshot)
        return 0;
    lockSnapshot();
    answeredRows = rowCount(*liveSnapshot);
    item->cyp = itemHeight(answeredRows, rowTextHeight);
    firstQueryPending = 0;
    settingsChanged = 0;
    unlockSnapshot();
    return 1;
}

void freeCopies()
{
    for (StatusSnapshot** copy : {&paintCopy, &tapCopy, &collectorCopy}) {
        freeSnapshot(*copy);
        *copy = nullptr;
    }
}

// What the entry created for the item's life: the working copies and the locks.
void releaseEntryState()
{
    freeCopies();
    DeleteCriticalSection(&collectLock);
    DeleteCriticalSection(&snapshotLock);
    DeleteCriticalSection(&registryLock);
    DeleteCriticalSection(&paintLock);
    itemAlive = 0;
}

// Runs after stopEvent is set; the release completes a teardown that arrived while it held collectLock.
void finishTeardown()
{
    teardownPending = false;
    waitForWorkers();
    if (liveSnapshot) {
        lockCollect();
        for (HICON icon : {liveSnapshot->itemIcon, liveSnapshot->batteryRowIcon, liveSnapshot->memoryRowIcon,
                           liveSnapshot->cardRowIcon, liveSnapshot->upTimeRowIcon})
            if (icon)
                DestroyIcon(icon);
        freeSnapshot(liveSnapshot);
        liveSnapshot = nullptr;
        unlockCollect();
    }
    releaseEntryState();
    CloseHandle(stopEvent);
    CloseHandle(doneEvent);
    stopEvent = doneEvent = nullptr;
    UnregisterClassW(className, itemInstance);
}

// Before the first answer nothing runs unless a first query started the workers and could not be answered.
LRESULT onClearCache()
{
    if ((firstQueryPending && !workersStarted()) || !itemAlive || teardownPending)
        return 0;
    stopping = 1;
    setUntilSet(stopEvent);
    if (releaseHolding)
        teardownPending = true;
    else
        finishTeardown();
    return 0;
}

LRESULT onEraseBackground(HWND window, HDC dc)
{
    TODAYDRAWWATERMARKINFO watermark;
    watermark.hdc = dc;
    GetClientRect(window, &watermark.rc);
    watermark.hwnd = window;
    SendMessageW(GetParent(window), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&watermark));
    return 1;
}

void onPaint(HWND window)
{
    if (gateClosed()) {
        // Validate, so that the platform does not ask again until the refresh answer opens the gate.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return;
    }
    paintItem(window);
}

LRESULT CALLBACK itemWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        onPaint(window);
        return 0;
    case WM_ERASEBKGND:
        return onEraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_LBUTTONDOWN:
        if (!gateClosed())
            onStylusPress(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (!gateClosed())
            onStylusMove(window, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (gateClosed())
            return 0;
        onStylusRelease(window, lParam);
        // A teardown that came inside a box waited for the release; the item's state is gone after it.
        if (teardownPending)
            finishTeardown();
        return 0;
    case WM_TODAYCUSTOM_CLEARCACHE:
        return onClearCache();
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE:
        return onRefreshQuery(window, reinterpret_cast<TODAYLISTITEM*>(wParam));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

extern "C" HWND WINAPI InitializeCustomItem(TODAYLISTITEM* item, HWND parent)
{
    if (!item->fEnabled)
        return nullptr;
    itemInstance = item->hinstDLL;
    firstQueryPending = 1;
    snapshotCreated = 0;
    stopping = 0;
    dragActive = 0;
    // Without its working copies or its window the item cannot run: the Today screen then shows no item, as
    // for one that is off, and loads it again at its next refresh.
    paintCopy = newSnapshot();
    tapCopy = newSnapshot();
    collectorCopy = newSnapshot();
    if (!paintCopy || !tapCopy || !collectorCopy) {
        freeCopies();
        return nullptr;
    }

    // Removes a registration left behind by an earlier load in this process.
    UnregisterClassW(className, itemInstance);
    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = itemWindowProc;
    windowClass.hInstance = itemInstance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    itemWindow = CreateWindowExW(0, className, L"Kelvandrix", WS_CHILD | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                 todayItemWidth, 0, parent, nullptr, itemInstance, nullptr);
    if (!itemWindow) {
        freeCopies();
        UnregisterClassW(className, itemInstance);
        return nullptr;
    }

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    InitializeCriticalSection(&collectLock);
    InitializeCriticalSection(&snapshotLock);
    InitializeCriticalSection(&registryLock);
    InitializeCriticalSection(&paintLock);
    itemAlive = 1;
    return itemWindow;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* processEnds)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(instance);
    // A teardown before the first answer keeps the locks and copies, so the item could still answer; once
    // the library is freed nothing can, and they would leak with every such load.
    if (reason == DLL_PROCESS_DETACH && !processEnds && itemAlive && firstQueryPending)
        releaseEntryState();
    return TRUE;
}
