// Starting, querying, driving and ending the real item the way the Today screen and the user do.
#include "test_item.h"
#include <gtest/gtest.h>
#include "control.h"
#include "settle.h"
#include "stand_in.h"

namespace {

// The box that tapInsideTheBox waits for, what runs inside it and its answer.
HWND openBox;
int boxesOpened;
// Points at the caller's function, so it is valid only while tapInsideTheBox runs; it is set back
// to null afterwards.
const std::function<void()>* insideBox;
int boxAnswer;

// Runs from the box's own message loop, which dispatches the timer while the tap is still waiting
// for the box to close.
void CALLBACK actInsideBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    // The timer would repeat, so it is ended before the test's function runs, which may pump
    // messages itself.
    KillTimer(nullptr, timer);
    (*insideBox)();
    // Posted as a button's command, the answer closes the box through its normal path once this
    // callback has returned.
    PostMessageW(openBox, WM_COMMAND, boxAnswer, 0);
}

LRESULT CALLBACK catchBox(int code, WPARAM wParam, LPARAM lParam)
{
    if (HWND box = dialogFirstActivated(code, wParam)) {
        ++boxesOpened;
        openBox = box;
        // Without a window the system picks the timer's id and passes it to actInsideBox. The
        // delay lets the activation finish before anything acts on the box.
        SetTimer(nullptr, 0, 0, actInsideBox);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

DWORD WINAPI releaseWhenDue(void* timer)
{
    WaitForSingleObject(timer, INFINITE);
    deviceReleaseHeldCall();
    return 0;
}

}  // namespace

HWND createTodayWindow(const TodayLook& look)
{
    HWND today = createTodayWindow(look, L"Today", itemWidth, 100, true);
    deviceSetForeground(today);
    return today;
}

HMODULE loadItemLibrary()
{
    HMODULE module = LoadLibraryW(L"Kelvandrix.dll");
    EXPECT_NE(module, nullptr) << "Kelvandrix.dll loads";
    return module;
}

TestItem startItem(const ItemStart& start)
{
    TestItem item = {};
    InitializeCustomItemFn entry = start.source.entry;
    HMODULE module = GetModuleHandleW(nullptr);
    if (entry) {
        start.source.declareLocks();
    } else {
        item.ownsModule = !start.module;
        module = start.module ? start.module : loadItemLibrary();
        entry = itemEntry(module);
        EXPECT_NE(entry, nullptr) << "the plug-in exports its entry";
        for (const WCHAR* lock : {L"collectLock", L"paintLock", L"registryLock", L"snapshotLock"})
            EXPECT_TRUE(deviceLockDeclared(lock)) << "the test build's plug-in declares its locks as it loads";
    }
    item.ownsToday = !start.today;
    HWND today = start.today ? start.today : createTodayWindow(start.look);
    if (entry)
        initializeItem(item, entry, module, today, start.enabled);
    item.module = module;
    item.today = today;
    return item;
}

void takeAnswer(TestItem& item, LRESULT answer)
{
    EXPECT_TRUE(settleDevice()) << "the item's threads did not come to rest";
    // Only an answer of 1 applies the height in the record; after any other answer the window
    // keeps its size and is not painted here.
    if (answer != 1)
        return;
    sizeItem(item, int(item.record.cyp));
    UpdateWindow(item.window);
    EXPECT_TRUE(settleDevice()) << "the item's threads did not come to rest after its paint";
}

LRESULT queryItem(TestItem& item)
{
    LRESULT answer = sendQuery(item);
    takeAnswer(item, answer);
    return answer;
}

void dragItem(TestItem& item, POINT from, POINT to, int moves, HOOKPROC dialogs)
{
    HHOOK hook = dialogs ? SetWindowsHookExW(WH_CBT, dialogs, nullptr, GetCurrentThreadId()) : nullptr;
    stylusDown(item, from);
    for (int step = 1; step <= moves; ++step)
        stylusMove(item, {from.x + (to.x - from.x) * step / moves, from.y + (to.y - from.y) * step / moves});
    stylusUp(item, to);
    if (hook)
        UnhookWindowsHookEx(hook);
    EXPECT_TRUE(settleDevice()) << "the item's threads did not come to rest after the release";
}

void tapItem(TestItem& item, int x, int y, HOOKPROC dialogs)
{
    // Zero moves leave just the press and the lift at the same point.
    dragItem(item, {x, y}, {x, y}, 0, dialogs);
}

int tapInsideTheBox(TestItem& item, int x, int y, const std::function<void()>& inside, int answer)
{
    boxesOpened = 0;
    insideBox = &inside;
    boxAnswer = answer;
    // Returns only after the box has closed and the device has settled, so the count is final and
    // inside is no longer needed.
    tapItem(item, x, y, catchBox);
    insideBox = nullptr;
    return boxesOpened;
}

void endItem(TestItem& item)
{
    EXPECT_EQ(sendClearCache(item), 0);
    freeItem(item);
}

void freeItem(TestItem& item)
{
    EXPECT_TRUE(settleDevice()) << "the item's threads did not come to rest after its teardown";
    // In a linked test the program's own threads start through the device too.
    if (item.module != GetModuleHandleW(nullptr)) {
        EXPECT_EQ(deviceRunningThreads(), 0) << "the teardown ended the item's threads";
    }
    closeItem(item);
}

bool heapChecked()
{
    WCHAR value[8];
    DWORD length = GetEnvironmentVariableW(L"HEAP_CHECK", value, 8);
    return length > 0 && length < 8 && value[0] != L'0';
}

SIZE_T heapBytesInUse()
{
    HANDLE heaps[64];
    DWORD count = GetProcessHeaps(64, heaps);
    SIZE_T used = 0;
    // The count can exceed the array, so the loop also stops at 64. A heap that cannot be locked
    // is left out of the sum.
    for (DWORD i = 0; i < count && i < 64; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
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
    // The negative sign makes the time relative: 20 milliseconds become -200000.
    due.QuadPart = -LONGLONG(milliseconds) * 10000;  // relative, in 100 ns
    SetWaitableTimer(release.timer, &due, 0, nullptr, nullptr, FALSE);
    release.thread = CreateThread(nullptr, 0, releaseWhenDue, release.timer, 0, nullptr);
    return release;
}

void joinRelease(const DelayedRelease& release)
{
    WaitForSingleObject(release.thread, INFINITE);
    CloseHandle(release.thread);
    CloseHandle(release.timer);
}

HWND dialogFirstActivated(int code, WPARAM wParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    WCHAR className[16] = {};
    // The code is tested first because wParam is a window handle only for some hook codes.
    // "#32770" is the system's class for dialogs and message boxes, and the property keeps a box
    // that is activated again from being reported twice.
    if (code != HCBT_ACTIVATE || !GetClassNameW(window, className, 16) || lstrcmpW(className, L"#32770") != 0 ||
        GetPropW(window, L"seen"))
        return nullptr;
    SetPropW(window, L"seen", HANDLE(1));
    return window;
}
