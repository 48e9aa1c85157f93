// Test fixture of the collection tests: a fresh device, the item's state as its entry makes it, and its own
// registry key.
#include "fixture.h"
#include <cstring>
#include "collect/pass.h"

// Builds and takes down the surroundings of a collection test: device, item state, registry key
// and, for pass tests, a window and a clock. PassTest sets up the base class first and takes it
// down last. Later steps rely on now, which nextPass() moves on before each pass.
void ItemKeyTest::SetUp()
{
    deviceReset();
    startItemState();
    ASSERT_TRUE(emptyItemKey());
}

void ItemKeyTest::TearDown()
{
    removeItemKey();
    endItemState();
}

WriteCounts registryWrites()
{
    WriteCounts writes;
    WCHAR name[256];
    for (int i = 0; deviceRegistryWriteName(i, name, 256); ++i)
        writes[name] = deviceRegistryWrites(name);
    return writes;
}

SYSTEMTIME deviceClockTime()
{
    return {2026, 3, 6, 7, 14, 5, 0, 0};
}

void setDeviceClock(uint32_t ticks)
{
    deviceSetTicks(ticks);
    SYSTEMTIME time = deviceClockTime();
    deviceSetLocalTime(&time);
}

bool sameTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    // SYSTEMTIME is eight WORDs without padding, so comparing bytes compares the fields.
    return memcmp(&a, &b, sizeof a) == 0;
}

void PassTest::SetUp()
{
    ItemKeyTest::SetUp();
    setDeviceClock(now);
    window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 80, nullptr, nullptr, nullptr, nullptr);
}

void PassTest::TearDown()
{
    DestroyWindow(window);
    ItemKeyTest::TearDown();
}

void PassTest::firstPass()
{
    restartItemState();
    collectionPass(window, true);
    firstQueryPending = 0;
}

void PassTest::settle()
{
    collectionPass(window, true);
    // Answers the query by hand; while it is pending, a pass repaints the whole window.
    firstQueryPending = 0;
    collectionPass(window, true);
    deviceResetCounts();
}

void PassTest::nextPass(HWND target, bool clearFlags)
{
    now += 1000;
    deviceSetTicks(now);
    deviceResetCounts();
    collectionPass(target, clearFlags);
}
