// The item's spine driven through the real DLL: entry, refresh query, gate, workers and teardown.
#include <string>
#include <gtest/gtest.h>
#include "control.h"
#include "settle.h"
#include "test_item.h"

namespace {

int dialogsShown;

LRESULT CALLBACK countDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE)
        ++dialogsShown;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class Spine : public ::testing::Test {
protected:
    void SetUp() override
    {
        deviceReset();
        emptyItemKey();
        other = CreateWindowExW(0, L"Static", L"Other program", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        handlesBefore = deviceHandlesAlive();
    }

    void TearDown() override
    {
        DestroyWindow(other);
        removeItemKey();
    }

    HWND other;
    int handlesBefore;
};

TEST_F(Spine, FirstQueryAnswersTheFirstRunHeight)
{
    TestItem item = startItem();
    ASSERT_NE(item.window, nullptr);
    EXPECT_EQ(queryItem(item), 1);
    EXPECT_EQ(item.record.cyp, 42u);  // battery, memory and up-time rows
    endItem(item);
}

TEST_F(Spine, DisabledRecordGetsNoWindow)
{
    ItemStart disabled;
    disabled.enabled = false;
    TestItem item = startItem(disabled);
    EXPECT_EQ(item.window, nullptr);
    freeItem(item);
}

TEST_F(Spine, PaintAndStylusDoNothingBeforeTheFirstAnswer)
{
    TestItem item = startItem();
    dialogsShown = 0;
    sizeItem(item, 42);
    repaintItem(item);
    EXPECT_EQ(deviceGdiObjectsCreated(), 0);
    EXPECT_FALSE(GetUpdateRect(item.window, nullptr, FALSE)) << "a gated paint still validates the window";
    // The item icon's place: a tap there opens the options dialog once the gate is open.
    tapItem(item, 5, 5, countDialogs);
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(deviceRunningThreads(), 0);
    endItem(item);
}

TEST_F(Spine, TeardownBeforeTheFirstAnswerDoesNothing)
{
    TestItem item = startItem();
    EXPECT_EQ(sendClearCache(item), 0);
    EXPECT_EQ(deviceRunningThreads(), 0);
    EXPECT_EQ(queryItem(item), 1) << "the item still works after an early teardown";
    EXPECT_EQ(item.record.cyp, 42u);
    endItem(item);
}

TEST_F(Spine, LoadsTornDownBeforeTheirFirstAnswerLeaveNothingBehind)
{
    if (heapChecked())
        GTEST_SKIP() << "the checking heap holds freed blocks back";
    auto cycle = [] {
        TestItem item = startItem();
        sendClearCache(item);
        freeItem(item);
    };
    for (int i = 0; i < 10; ++i)
        cycle();
    SIZE_T before = heapBytesInUse();
    const int cycles = 100;
    for (int i = 0; i < cycles; ++i)
        cycle();
    SIZE_T after = heapBytesInUse();
    // Each leaked load would keep three 4560-byte working copies.
    EXPECT_LT(after, before + cycles * 4560) << "before " << before << ", after " << after;
}

TEST_F(Spine, SecondLoadReplacesTheClassOfTheFirst)
{
    TestItem first = startItem();
    sendClearCache(first);  // before an answer: the class stays
    freeItem(first);

    TestItem second = startItem();
    ASSERT_NE(second.window, nullptr);
    WNDCLASSW registered = {};
    ASSERT_TRUE(GetClassInfoW(second.module, L"Kelvandrix", &registered));
    MEMORY_BASIC_INFORMATION region;
    VirtualQuery(reinterpret_cast<void*>(registered.lpfnWndProc), &region, sizeof region);
    EXPECT_EQ(region.AllocationBase, static_cast<void*>(second.module));
    EXPECT_EQ(queryItem(second), 1);
    endItem(second);
}

TEST_F(Spine, LaterQueryPostsOneRequestUnlessAPassRuns)
{
    TestItem item = startItem();
    queryItem(item);
    deviceResetCounts();
    EXPECT_EQ(queryItem(item), 0);
    EXPECT_EQ(deviceRegistryWrites(L"Current Ticks"), 1) << "one request, one pass";

    ASSERT_TRUE(deviceHoldCall(L"GetSystemPowerStatusEx2"));
    sendQuery(item);
    ASSERT_TRUE(deviceWaitForHeldCall(30000));
    EXPECT_EQ(sendQuery(item), 0);
    deviceReleaseHeldCall();
    EXPECT_TRUE(settleDevice());
    EXPECT_EQ(deviceRegistryWrites(L"Current Ticks"), 2) << "the query during the running pass posted nothing";
    endItem(item);
}

TEST_F(Spine, PollThreadPassesOnlyWhileAnotherWindowIsInFront)
{
    TestItem item = startItem();
    queryItem(item);
    deviceResetCounts();
    deviceLetTimePass(60000, [] { settleDevice(); });
    EXPECT_EQ(deviceRegistryWrites(L"Current Ticks"), 0);
    deviceSetForeground(other);
    deviceLetTimePass(60000, [] { settleDevice(); });
    EXPECT_EQ(deviceRegistryWrites(L"Current Ticks"), 12);
    endItem(item);
}

TEST_F(Spine, TeardownEndsBothThreadsAndReleasesTheirHandles)
{
    TestItem item = startItem();
    queryItem(item);
    EXPECT_EQ(deviceRunningThreads(), 2);
    deviceResetCounts();
    endItem(item);
    EXPECT_EQ(deviceRunningThreads(), 0);
    EXPECT_EQ(deviceThreadsEndedWith(1), 2);
    EXPECT_EQ(deviceHandlesAlive(), handlesBefore);
}

TEST_F(Spine, MessagesBetweenTeardownAndDestructionDoNothing)
{
    TestItem item = startItem();
    queryItem(item);
    ASSERT_EQ(sendClearCache(item), 0);
    int created = deviceGdiObjectsCreated();
    repaintItem(item);
    dragItem(item, {100, 20}, {110, 20}, 1);
    EXPECT_EQ(sendQuery(item), 0);
    EXPECT_EQ(sendClearCache(item), 0);
    EXPECT_EQ(deviceGdiObjectsCreated(), created) << "a paint after teardown drew from freed state";
    freeItem(item);
}

TEST_F(Spine, TeardownWhileAPassRunsWaitsForIt)
{
    TestItem item = startItem();
    queryItem(item);
    ASSERT_TRUE(deviceHoldCall(L"GetSystemPowerStatusEx2"));
    sendQuery(item);
    ASSERT_TRUE(deviceWaitForHeldCall(30000));
    // A second request stays queued behind the running pass; teardown must not free what it would use.
    sendQuery(item);
    PostMessageW(item.window, WM_TODAYCUSTOM_CLEARCACHE, 0, 0);
    DelayedRelease release = releaseHeldCallAfter(200);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_EQ(deviceRunningThreads(), 0);
    joinRelease(release);
    freeItem(item);
}

// The paint that a pass's invalidation lets in runs on the host's thread while the pass may still be
// finishing; it must show that pass's figures, or they stay unpainted until the next change. Each level is
// queried while the host's thread pumps its messages, as the Today screen's does.
TEST_F(Spine, ThePaintAfterAPassShowsItsFigures)
{
    TestItem item = startItem();
    EXPECT_EQ(sendQuery(item), 1);
    EXPECT_TRUE(settleDevice());
    // Sized but not yet painted: the paint that first lays the rows out may run while the first pass below
    // works, and a pass that put its older, empty layout back would leave every later repaint empty.
    sizeItem(item, int(item.record.cyp));
    DevicePower power;
    deviceGetPower(&power);
    int stale = 0;
    for (int round = 0; round < 5; ++round) {
        for (int level = 100; level >= 0; --level) {
            power.mainPercent = BYTE(level);
            deviceSetPower(&power);
            queryItem(item);
            UpdateWindow(item.window);  // a repaint still pending is done now, as the host's drawn does
            std::wstring percent = std::to_wstring(level) + L"%";
            bool shown = false;
            DeviceDrawnText drawn;
            for (int index = 0; deviceDrawnText(index, &drawn); ++index)
                shown = shown || percent == drawn.text;
            stale += !shown;
        }
    }
    EXPECT_EQ(stale, 0) << "paints that showed an earlier level, of 505";
    endItem(item);
}

}  // namespace
