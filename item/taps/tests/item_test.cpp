// Stylus releases of the real item that hold collectLock across a nested message loop: a refresh query and a
// teardown arriving from inside the options dialog or a box, and releases while new settings wait.
#include <gtest/gtest.h>
#include "control.h"
#include "test_item.h"

namespace {

// What the nested loop does, from the hook that sees the options dialog or a box open and close.
TestItem* current;
int boxesShown;
int dialogsShown;
int launches;
LRESULT nestedAnswer = -1;
int handlesInsideBox = -1;
HANDLE nestedDone;
bool watchdogFired;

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
        nestedAnswer = sendQuery(*current);
        SetEvent(nestedDone);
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
    void load(TestItem& item)
    {
        item = startItem();
        current = &item;
        ASSERT_EQ(queryItem(item), 1);
    }

    int handlesBefore;
};

TEST_F(ItemTaps, QueryInsideTheConfirmedOptionsDialogDoesNotWait)
{
    TestItem item = {};
    load(item);
    nestedDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE watchdog = CreateThread(nullptr, 0, watchNestedQuery, nullptr, 0, nullptr);
    tapItem(item, 5, 5, confirmOptions);  // the item icon
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_FALSE(watchdogFired) << "the nested query waited for a pass that the release kept from running";
    EXPECT_EQ(nestedAnswer, 0) << "the nested query answered no height";

    // The new settings wait for the next query: until then taps do nothing.
    tapItem(item, 100, 20, confirmOptions);  // the memory row
    tapItem(item, 45, 5, confirmOptions);    // the backup battery
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(boxesShown, 0);
    EXPECT_EQ(queryItem(item), 1) << "the query after the dialog answers the height of the new settings";
    tapItem(item, 100, 20, confirmOptions);
    EXPECT_EQ(launches, 1) << "the gate is open again";

    WaitForSingleObject(watchdog, INFINITE);
    CloseHandle(watchdog);
    CloseHandle(nestedDone);
    endItem(item);
}

TEST_F(ItemTaps, TeardownInsideABoxCompletesAfterTheRelease)
{
    TestItem item = {};
    load(item);
    int handlesRunning = deviceHandlesAlive();
    deviceResetCounts();
    // The up counter's box: inside it a query that requests a pass (which then waits for collectLock), then
    // the teardown, then the answer Yes.
    int boxes = tapInsideTheBox(item, 150, 32, [&item] {
        sendQuery(item);
        sendClearCache(item);
        handlesInsideBox = deviceHandlesAlive();
    }, IDYES);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(handlesInsideBox, handlesRunning) << "the teardown must wait until the release lets go";
    EXPECT_EQ(deviceRegistryWrites(L"Up Since Prior Secs"), 1) << "the answer is still stored";
    EXPECT_EQ(deviceRunningThreads(), 0);
    EXPECT_EQ(deviceHandlesAlive(), handlesBefore) << "the teardown completed after the release";
    freeItem(item);
}

}  // namespace
