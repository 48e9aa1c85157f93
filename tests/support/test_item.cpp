// Starting, querying, driving and ending the real item the way the Today screen and the user do.
#include "test_item.h"
#include <gtest/gtest.h>
#include "control.h"
#include "settle.h"

namespace {

const WCHAR todayClass[] = L"TestToday";
TodayLook todayLook;

LRESULT CALLBACK todayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (todayLook.answers && message == TODAYM_GETCOLOR)
        return wParam == TODAYCOLOR_TEXT ? todayLook.text : todayLook.otherColours;
    if (todayLook.answers && message == TODAYM_DRAWWATERMARK) {
        auto* info = reinterpret_cast<TODAYDRAWWATERMARKINFO*>(lParam);
        SetDCBrushColor(info->hdc, todayLook.watermark);
        FillRect(info->hdc, &info->rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The box that tapInsideTheBox waits for, what runs inside it and its answer.
HWND openBox;
int boxesOpened;
const std::function<void()>* insideBox;
int boxAnswer;

void CALLBACK actInsideBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    (*insideBox)();
    PostMessageW(openBox, WM_COMMAND, boxAnswer, 0);
}

LRESULT CALLBACK catchBox(int code, WPARAM wParam, LPARAM lParam)
{
    if (HWND box = dialogFirstActivated(code, wParam)) {
        ++boxesOpened;
        openBox = box;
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
    todayLook = look;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = todayWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = todayClass;
    RegisterClassW(&windowClass);
    HWND today = CreateWindowExW(0, todayClass, L"Today", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 240, 100,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    deviceSetForeground(today);
    return today;
}

void destroyTodayWindow(HWND today)
{
    DestroyWindow(today);
    UnregisterClassW(todayClass, GetModuleHandleW(nullptr));
}

HMODULE loadItemLibrary()
{
    HMODULE module = LoadLibraryW(L"Kelvandrix.dll");
    EXPECT_NE(module, nullptr) << "Kelvandrix.dll loads";
    return module;
}

DLGPROC optionsProcedure(HMODULE module)
{
    // Through void (*)() the cast to the dialog procedure's type is not flagged.
    return reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(241))));
}

TestItem startItem(const ItemStart& start)
{
    TestItem item = {};
    InitializeCustomItemFn entry = start.source.entry;
    if (entry) {
        item.linked = true;
        item.module = GetModuleHandleW(nullptr);
        start.source.declareLocks();
    } else {
        item.ownsModule = !start.module;
        item.module = start.module ? start.module : loadItemLibrary();
        entry = reinterpret_cast<InitializeCustomItemFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(item.module, MAKEINTRESOURCEA(240))));
        EXPECT_NE(entry, nullptr) << "the plug-in exports its entry";
        for (const WCHAR* lock : {L"collectLock", L"paintLock", L"registryLock", L"snapshotLock"})
            EXPECT_TRUE(deviceLockDeclared(lock)) << "the test build's plug-in declares its locks as it loads";
    }
    item.ownsToday = !start.today;
    item.today = start.today ? start.today : createTodayWindow(start.look);
    lstrcpynW(item.record.szName, L"Kelvandrix", MAX_PATH);
    item.record.tlit = tlitCustom;
    item.record.fEnabled = start.enabled;
    item.record.fOptions = TRUE;
    item.record.hinstDLL = item.module;
    item.window = entry ? entry(&item.record, item.today) : nullptr;
    item.record.hwndCustom = item.window;
    return item;
}

LRESULT sendQuery(TestItem& item)
{
    return SendMessageW(item.window, WM_TODAYCUSTOM_QUERYREFRESHCACHE, WPARAM(&item.record), 0);
}

LRESULT sendClearCache(TestItem& item)
{
    return SendMessageW(item.window, WM_TODAYCUSTOM_CLEARCACHE, 0, 0);
}

void takeAnswer(TestItem& item, LRESULT answer)
{
    EXPECT_TRUE(settleDevice()) << "the item's threads did not come to rest";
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

void sizeItem(TestItem& item, int height)
{
    SetWindowPos(item.window, nullptr, 0, 0, 240, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void repaintItem(TestItem& item)
{
    InvalidateRect(item.window, nullptr, TRUE);
    UpdateWindow(item.window);
}

void dragItem(TestItem& item, POINT from, POINT to, int moves, HOOKPROC dialogs)
{
    HHOOK hook = dialogs ? SetWindowsHookExW(WH_CBT, dialogs, nullptr, GetCurrentThreadId()) : nullptr;
    SendMessageW(item.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    for (int step = 1; step <= moves; ++step) {
        LONG x = from.x + (to.x - from.x) * step / moves, y = from.y + (to.y - from.y) * step / moves;
        SendMessageW(item.window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    }
    SendMessageW(item.window, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    if (hook)
        UnhookWindowsHookEx(hook);
    EXPECT_TRUE(settleDevice()) << "the item's threads did not come to rest after the release";
}

void tapItem(TestItem& item, int x, int y, HOOKPROC dialogs)
{
    dragItem(item, {x, y}, {x, y}, 0, dialogs);
}

int tapInsideTheBox(TestItem& item, int x, int y, const std::function<void()>& inside, int answer)
{
    boxesOpened = 0;
    insideBox = &inside;
    boxAnswer = answer;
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
    if (!item.linked) {
        EXPECT_EQ(deviceRunningThreads(), 0) << "the teardown ended the item's threads";
    }
    DestroyWindow(item.window);
    deviceCheckLocksReleased(L"the item window is destroyed");
    if (item.ownsToday)
        destroyTodayWindow(item.today);
    if (item.ownsModule)
        FreeLibrary(item.module);
    item = TestItem();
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
    if (code != HCBT_ACTIVATE || !GetClassNameW(window, className, 16) || lstrcmpW(className, L"#32770") != 0 ||
        GetPropW(window, L"seen"))
        return nullptr;
    SetPropW(window, L"seen", HANDLE(1));
    return window;
}
