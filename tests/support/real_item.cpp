// Loading, querying and unloading the real plug-in the way the Today screen does.
#include "real_item.h"
#include <gtest/gtest.h>
#include "control.h"
#include "item_locks.h"
#include "settle.h"

namespace {

// Loads the plug-in library, gives it a parent window and drives it with the Today screen's
// messages. loadRealItem fills the RealItem that the later calls work on, and queryRealItem
// returns an answer only after waiting for the device to settle. unloadRealItem sends the clear
// cache and leaves the destruction to freeRealItem. The other helpers measure heap use, release a
// held device call from a second thread and pick out dialogs for a hook.
const WCHAR todayClass[] = L"TestToday";

DWORD WINAPI releaseWhenDue(void* timer)
{
    WaitForSingleObject(timer, INFINITE);
    deviceReleaseHeldCall();
    return 0;
}

}  // namespace

HWND createTodayWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = todayClass;
    RegisterClassW(&windowClass);
    HWND today = CreateWindowExW(0, todayClass, L"Today", WS_POPUP | WS_VISIBLE, 0, 0, 240, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    deviceSetForeground(today);
    return today;
}

void destroyTodayWindow(HWND today)
{
    DestroyWindow(today);
    UnregisterClassW(todayClass, GetModuleHandleW(nullptr));
}

HWND startRealItem(HMODULE module, HWND parent, TODAYLISTITEM& record)
{
    record = {};
    record.fEnabled = TRUE;
    record.hinstDLL = module;
    auto initialize = reinterpret_cast<InitializeCustomItemFn>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(240))));
    // The rules are declared before the entry runs, so the lock checker already has them when the
    // item starts. A failed declaration is reported, but the start still goes on.
    EXPECT_TRUE(declareItemLocks(module)) << "the plug-in exports its lock table";
    return initialize ? initialize(&record, parent) : nullptr;
}

RealItem loadRealItem()
{
    RealItem item = {};
    item.module = LoadLibraryW(L"Kelvandrix.dll");
    item.parent = createTodayWindow();
    item.window = startRealItem(item.module, item.parent, item.record);
    return item;
}

LRESULT queryRealItem(RealItem& item)
{
    LRESULT answer = SendMessageW(item.window, WM_TODAYCUSTOM_QUERYREFRESHCACHE, WPARAM(&item.record), 0);
    EXPECT_TRUE(settleDevice()) << "the item's threads did not come to rest";
    return answer;
}

void unloadRealItem(RealItem& item)
{
    EXPECT_EQ(SendMessageW(item.window, WM_TODAYCUSTOM_CLEARCACHE, 0, 0), 0);
    freeRealItem(item);
}

void freeRealItem(RealItem& item)
{
    // The order matters: the lock check follows the item window's own teardown, and the library
    // goes last because its code must stay loaded while the window can still receive messages.
    DestroyWindow(item.window);
    deviceCheckLocksReleased(L"the item window is destroyed");
    destroyTodayWindow(item.parent);
    FreeLibrary(item.module);
}

bool heapChecked()
{
    WCHAR value[8];
    DWORD length = GetEnvironmentVariableW(L"HEAP_CHECK", value, 8);
    // Zero means unset or empty, and 8 or more means the value did not fit, so value is read only
    // when it was filled in. "1" gives true, "0" gives false.
    return length > 0 && length < 8 && value[0] != L'0';
}

// Bytes in use in every heap of the process: the process heap, the C runtime's and any other.
SIZE_T heapBytesInUse()
{
    HANDLE heaps[64];
    DWORD count = GetProcessHeaps(64, heaps);
    SIZE_T used = 0;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        // A zeroed entry makes HeapWalk start at the heap's first block; each call then moves it
        // on.
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                used += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return used;
}

DelayedRelease releaseHeldCallAfter(DWORD milliseconds)
{
    DelayedRelease release;
    release.timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    LARGE_INTEGER due;
    // For 50 milliseconds this is -500000.
    due.QuadPart = -LONGLONG(milliseconds) * 10000;  // relative, in 100 ns
    SetWaitableTimer(release.timer, &due, 0, nullptr, nullptr, FALSE);
    release.thread = CreateThread(nullptr, 0, releaseWhenDue, release.timer, 0, nullptr);
    return release;
}

void joinRelease(const DelayedRelease& release)
{
    // The thread waits on the timer handle, so it must have ended before that handle is closed.
    WaitForSingleObject(release.thread, INFINITE);
    CloseHandle(release.thread);
    CloseHandle(release.timer);
}

HWND dialogFirstActivated(int code, WPARAM wParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    WCHAR className[16] = {};
    if (code != HCBT_ACTIVATE || !GetClassNameW(window, className, 16) || lstrcmpW(className, L"#32770") != 0 ||
        GetPropW(window, L"seen"))
        return nullptr;
    SetPropW(window, L"seen", HANDLE(1));
    return window;
}
