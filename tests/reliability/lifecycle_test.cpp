// A thousand lives of the real item: load, answer, teardown in the ways the Today screen can end it, unload.
// Nothing that the device counts stays alive, and the heaps stop growing once the process has warmed up.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "control.h"
#include "test_item.h"
#include "settle.h"

namespace {

const int cycles = 1000;
const int warmCycle = 100;
// Wine's own bookkeeping (message queues, atoms, class and window records) may settle a little later than
// the warm-up; anything the item kept per cycle would pass this well before the last cycle.
const SIZE_T heapSlack = 64 * 1024;

enum Ending { afterPasses, duringPass, requestQueued, boxOpen, endingCount };
const char* const endingNames[] = {"after passes", "while a pass runs", "with a request queued", "with a box open"};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        deviceReset();
        emptyItemKey();
    }

    void TearDown() override { removeItemKey(); }

    // One life: returns false when the item could not be started.
    bool live(Ending ending, const std::string& what)
    {
        SCOPED_TRACE(what);
        // The device keeps a record of every counted call until told to forget; those records are not the item's.
        deviceResetCounts();
        TestItem item = startItem();
        if (!item.window)
            return false;
        EXPECT_EQ(queryItem(item), 1) << what;
        EXPECT_EQ(item.record.cyp, 42u) << what;
        switch (ending) {
        case afterPasses:
            queryItem(item);
            deviceLetTimePass(2000, [] { settleDevice(); });
            queryItem(item);
            sendClearCache(item);
            break;
        case duringPass:
            tearDownDuringPass(item, what);
            break;
        case requestQueued:
            sendQuery(item);
            sendClearCache(item);
            break;
        case boxOpen:
            // Inside the up counter's box the Today screen ends the item, then the user answers Yes.
            EXPECT_EQ(tapInsideTheBox(item, 150, 32, [&item] { sendClearCache(item); }, IDYES), 1) << what;
            break;
        case endingCount:
            break;
        }
        freeItem(item);
        pumpMessages();
        return true;
    }

    // The pass holds inside the power reading; the teardown arrives, and a moment of real time later the
    // reading goes on. The teardown must wait for the pass however the two meet.
    void tearDownDuringPass(TestItem& item, const std::string& what)
    {
        ASSERT_TRUE(deviceHoldCall(L"GetSystemPowerStatusEx2"));
        sendQuery(item);
        ASSERT_TRUE(deviceWaitForHeldCall(30000)) << what;
        sendQuery(item);
        DelayedRelease release = releaseHeldCallAfter(2);
        sendClearCache(item);
        EXPECT_EQ(deviceRunningThreads(), 0) << what << ": the teardown returned before the workers ended";
        joinRelease(release);
    }
};

TEST_F(Lifecycle, AThousandLivesLeaveNothingBehind)
{
    int handles = deviceHandlesAlive();
    int gdiObjects = deviceGdiObjectsAlive();
    SIZE_T warmHeap = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        Ending ending = Ending(cycle % endingCount);
        std::string what = "cycle " + std::to_string(cycle) + ", ended " + endingNames[ending];
        ASSERT_TRUE(live(ending, what)) << what;
        ASSERT_EQ(deviceHandlesAlive(), handles) << what;
        ASSERT_EQ(deviceGdiObjectsAlive(), gdiObjects) << what;
        ASSERT_EQ(deviceRunningThreads(), 0) << what;
        if (cycle == warmCycle)
            warmHeap = heapBytesInUse();
    }
    SIZE_T lastHeap = heapBytesInUse();
    std::printf("heap bytes in use: %lu at cycle %d, %lu at cycle %d\n", static_cast<unsigned long>(warmHeap),
                warmCycle, static_cast<unsigned long>(lastHeap), cycles);
    // The checking heap holds freed blocks back, so the bytes say nothing about leaks there.
    if (!heapChecked()) {
        EXPECT_LE(lastHeap, warmHeap + heapSlack)
            << "heap bytes in use at cycle " << warmCycle << ": " << warmHeap << ", at cycle " << cycles << ": "
            << lastHeap;
    }
}

}  // namespace
