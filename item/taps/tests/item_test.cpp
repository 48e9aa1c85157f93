// Stylus releases of the real item that hold collectLock across a nested message loop: a refresh query and a
// teardown arriving from inside the options dialog or a box, and releases while new settings wait.
#include <gtest/gtest.h>
#include "control.h"
#include "settle.h"
#include "real_item.h"

namespace {

typedef RealItem Item;

// What the nested loop does, from the hook that sees the options dialog or a box open and close.
Item* current;
int boxesShown;
int dialogsShown;
int launches;
LRESULT nestedAnswer = -1;
int handlesInsideBox = -1;
HANDLE nestedDone;
bool watchdogFired;
HWND openBox;

bool isMessageBox(HWND dialog)
{
    return GetDlgItem(dialog, 0xFFFF) && (GetDlgItem(dialog, IDOK) || GetDlgItem(dialog, IDYES));
}

bool isDialog(HWND window)
{
    WCHAR className[16] = {};
    GetClassNameW(window, className, 16);
    return lstrcmpW(className, L"#32770") == 0;
}

// The options dialog is confirmed as soon as it shows; once it is going, settingsChanged is set while the
// release still holds collectLock, and the Today host's next query arrives.
LRESULT CALLBACK confirmOptions(int code, WPARAM wParam, LPARAM lParam)
{
    if (HWND dialog = dialogFirstActivated(code, wParam)) {
        if (isMessageBox(dialog))
            ++boxesShown;
        else
            ++dialogsShown;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_DESTROYWND && isDialog(window) && !isMessageBox(window) && GetPropW(window, L"seen")) {
        nestedAnswer = SendMessageW(current->window, WM_TODAYCUSTOM_QUERYREFRESHCACHE, WPARAM(&current->record), 0);
        SetEvent(nestedDone);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Inside the box's own message loop: a query that requests a pass (which then waits for collectLock), then the
// teardown, then the answer.
void CALLBACK tearDownInsideBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    SendMessageW(current->window, WM_TODAYCUSTOM_QUERYREFRESHCACHE, WPARAM(&current->record), 0);
    SendMessageW(current->window, WM_TODAYCUSTOM_CLEARCACHE, 0, 0);
    handlesInsideBox = deviceHandlesAlive();
    PostMessageW(openBox, WM_COMMAND, IDYES, 0);
}

LRESULT CALLBACK answerAfterTeardown(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = dialogFirstActivated(code, wParam);
    if (window && isMessageBox(window)) {
        ++boxesShown;
        openBox = window;
        SetTimer(nullptr, 0, 0, tearDownInsideBox);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void countLaunch(const WCHAR*, const WCHAR*)
{
    ++launches;
}

// A generous bound on the nested query: a query that waits for a pass the release blocks would hang the test;
// the event it waits for is set from here, so that the test fails instead.
DWORD WINAPI watchNestedQuery(void*)
{
    if (WaitForSingleObject(nestedDone, 20000) == WAIT_TIMEOUT) {
        watchdogFired = true;
        HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Done Gather Data Event");
        SetEvent(done);
        CloseHandle(done);
    }
    return 0;
}

class ItemTaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        deviceReset();
        deviceSetLaunchHook(countLaunch);
        emptyItemKey();
        boxesShown = dialogsShown = launches = 0;
        nestedAnswer = -1;
        handlesInsideBox = -1;
        watchdogFired = false;
        handlesBefore = deviceHandlesAlive();
    }

    void TearDown() override
    {
        deviceSetLaunchHook(nullptr);
        removeItemKey();
    }

    // Loaded, answered and painted once, so that the layout has placed the tap regions.
    void load(Item& item)
    {
        item = loadRealItem();
        current = &item;
        ASSERT_EQ(queryRealItem(item), 1);
        SetWindowPos(item.window, nullptr, 0, 0, 240, item.record.cyp, SWP_NOZORDER | SWP_NOMOVE);
        UpdateWindow(item.window);
        ASSERT_TRUE(settleDevice());
    }

    void tap(Item& item, int x, int y)
    {
        SendMessageW(item.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(item.window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        EXPECT_TRUE(settleDevice());
    }

    void unload(Item& item) { unloadRealItem(item); }

    int handlesBefore;
};

TEST_F(ItemTaps, QueryInsideTheConfirmedOptionsDialogDoesNotWait)
{
    Item item = {};
    load(item);
    nestedDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE watchdog = CreateThread(nullptr, 0, watchNestedQuery, nullptr, 0, nullptr);
    HHOOK hook = SetWindowsHookExW(WH_CBT, confirmOptions, nullptr, GetCurrentThreadId());
    tap(item, 5, 5);  // the item icon
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_FALSE(watchdogFired) << "the nested query waited for a pass that the release kept from running";
    EXPECT_EQ(nestedAnswer, 0) << "the nested query answered no height";

    // The new settings wait for the next query: until then taps do nothing.
    tap(item, 100, 20);  // the memory row
    tap(item, 45, 5);    // the backup battery
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(boxesShown, 0);
    EXPECT_EQ(queryRealItem(item), 1) << "the query after the dialog answers the height of the new settings";
    tap(item, 100, 20);
    EXPECT_EQ(launches, 1) << "the gate is open again";

    UnhookWindowsHookEx(hook);
    WaitForSingleObject(watchdog, INFINITE);
    CloseHandle(watchdog);
    CloseHandle(nestedDone);
    unload(item);
}

TEST_F(ItemTaps, TeardownInsideABoxCompletesAfterTheRelease)
{
    Item item = {};
    load(item);
    int handlesRunning = deviceHandlesAlive();
    deviceResetCounts();
    HHOOK hook = SetWindowsHookExW(WH_CBT, answerAfterTeardown, nullptr, GetCurrentThreadId());
    tap(item, 150, 32);  // the up counter, answered Yes after the teardown
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(boxesShown, 1);
    EXPECT_EQ(handlesInsideBox, handlesRunning) << "the teardown must wait until the release lets go";
    EXPECT_EQ(deviceRegistryWrites(L"Up Since Prior Secs"), 1) << "the answer is still stored";
    EXPECT_EQ(deviceRunningThreads(), 0);
    EXPECT_EQ(deviceHandlesAlive(), handlesBefore) << "the teardown completed after the release";
    freeRealItem(item);
}

}  // namespace
