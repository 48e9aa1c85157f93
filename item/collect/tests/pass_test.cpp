// The collection pass over the store: the first pass's load, the registry writes of later passes, and the
// invalidation of changed areas.
#include <algorithm>
#include <cstring>
#include <vector>
#include "fixture.h"
#include "collect/pass.h"
#include "core/layout.h"
#include "state/state.h"

namespace {

// Runs collectionPass() on the fixture's key and window and checks what it writes to the registry,
// which rectangles it invalidates and which flags it leaves. Pointers to members pair each change
// flag with its rectangle, so one loop can cover all areas. A pass works on a copy of liveSnapshot
// and publishes it under snapshotLock. Tests of ordinary passes call settle() first, because the
// first pass after a start loads the key and repaints the whole window. One test runs a pass on a
// second thread to let a paint come in between.
typedef uint8_t StatusSnapshot::*Flag8;
typedef RECT StatusSnapshot::*Area;

// Repaints are expected in the order of these rows, whatever order the flags were raised in.
const struct {
    Flag8 flag;
    Area rect;
} areas[] = {
    {&StatusSnapshot::backupChanged, &StatusSnapshot::backupDirtyRect},
    {&StatusSnapshot::mainChanged, &StatusSnapshot::mainDirtyRect},
    {&StatusSnapshot::voltageChanged, &StatusSnapshot::voltageDirtyRect},
    {&StatusSnapshot::rechargeChanged, &StatusSnapshot::rechargeDirtyRect},
    {&StatusSnapshot::storageChanged, &StatusSnapshot::storageDirtyRect},
    {&StatusSnapshot::programChanged, &StatusSnapshot::programDirtyRect},
    {&StatusSnapshot::cardsChanged, &StatusSnapshot::cardsDirtyRect},
    {&StatusSnapshot::softResetChanged, &StatusSnapshot::softResetDirtyRect},
    {&StatusSnapshot::upCounterChanged, &StatusSnapshot::upCounterDirtyRect},
    {&StatusSnapshot::remainingChanged, &StatusSnapshot::remainingDirtyRect},
};

bool sameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != 0;
}

template <typename Member>
bool contains(const std::vector<Member>& members, Member member)
{
    return std::find(members.begin(), members.end(), member) != members.end();
}

typedef PassTest Pass;

DWORD WINAPI passWithWindow(void* window)
{
    collectionPass(static_cast<HWND>(window), true);
    return 0;
}

// The rows laid out as a paint of the item window lays them out, with texts of plausible widths.
void layOutAsAPaint(StatusSnapshot& snapshot)
{
    LayoutWidths widths = {};
    widths.templates = {24, 27, 24, 31, 24};
    widths.battery = {20};
    widths.storageText = widths.programText = 16;
    widths.softResetText = 20;
    layOutItem(snapshot, RECT{0, 0, 240, 55}, 10, widths);
}

// Whether two records hold the same widths and rectangles where the layout places them.
bool sameLayout(const StatusSnapshot& a, const StatusSnapshot& b)
{
    for (const SnapshotRange& range : layoutRanges)
        if (memcmp(reinterpret_cast<const char*>(&a) + range.begin, reinterpret_cast<const char*>(&b) + range.begin,
                   range.end - range.begin) != 0)
            return false;
    return true;
}

// Whether another thread waits for the lock that this thread holds.
bool lockAwaited(CRITICAL_SECTION& lock)
{
    // The volatile read makes the waiting loop in the test fetch the count anew on each turn.
    return *static_cast<volatile LONG*>(&lock.LockCount) > 0;
}

// External power plugged in a second on, so that the main battery's area changes: "Charging".
void plugInAfterASecond(uint32_t& now)
{
    DevicePower power;
    deviceGetPower(&power);
    power.acLine = 1;
    deviceSetPower(&power);
    now += 1000;
    deviceSetTicks(now);
}

TEST_F(Pass, KeepsTheLayoutOfAPaintMeanwhileAndRepaintsItsRectanglesAfterPublishing)
{
    settle();  // no paint yet: liveSnapshot holds no layout, and neither does the next pass's copy
    plugInAfterASecond(now);
    deviceResetCounts();
    ASSERT_TRUE(deviceHoldCall(L"GetSystemPowerStatusEx2"));
    HANDLE pass = CreateThread(nullptr, 0, passWithWindow, window, 0, nullptr);
    ASSERT_TRUE(deviceWaitForHeldCall(30000));

    // The first paint lays the rows out into liveSnapshot while the pass works on its copy; it still holds
    // snapshotLock when the pass comes to publish.
    StatusSnapshot* paint = newSnapshot();
    EnterCriticalSection(&snapshotLock);
    *paint = *liveSnapshot;
    layOutAsAPaint(*paint);
    publishLayout(*paint);
    deviceReleaseHeldCall();
    ULONGLONG watchdog = GetTickCount64() + 30000;
    while (!lockAwaited(snapshotLock) && GetTickCount64() < watchdog)
        Sleep(1);
    EXPECT_TRUE(lockAwaited(snapshotLock)) << "the pass came to publish";
    EXPECT_EQ(deviceInvalidations(), 0) << "an area was repainted before its figures were published";
    LeaveCriticalSection(&snapshotLock);
    ASSERT_EQ(WaitForSingleObject(pass, 30000), WAIT_OBJECT_0);
    CloseHandle(pass);

    EXPECT_TRUE(sameLayout(*liveSnapshot, *paint)) << "an older layout was put back";
    EXPECT_EQ(liveSnapshot->onExternalPower, 1);
    EXPECT_FALSE(liveSnapshot->mainChanged);
    ASSERT_FALSE(IsRectEmpty(&paint->mainDirtyRect));
    bool mainRepainted = false;
    for (int i = 0; i < deviceInvalidations(); ++i) {
        RECT rect;
        BOOL whole = FALSE;
        deviceInvalidation(i, &rect, &whole);
        EXPECT_FALSE(whole);
        bool laidOut = false;
        for (const auto& area : areas)
            laidOut = laidOut || sameRect(rect, paint->*area.rect);
        EXPECT_TRUE(laidOut && !IsRectEmpty(&rect)) << "#" << i << " is not an area as the paint laid it out";
        mainRepainted = mainRepainted || sameRect(rect, paint->mainDirtyRect);
    }
    EXPECT_TRUE(mainRepainted);
    freeSnapshot(paint);
}

// A paint under way holds paintLock: the pass waits for it before it asks for any repaint, and asks for all
// of them before a paint can start, so that the next paint finds every rectangle of the pass.
TEST_F(Pass, AsksForItsRepaintsOnlyBetweenPaints)
{
    settle();
    plugInAfterASecond(now);
    deviceResetCounts();
    EnterCriticalSection(&paintLock);
    HANDLE pass = CreateThread(nullptr, 0, passWithWindow, window, 0, nullptr);
    ULONGLONG watchdog = GetTickCount64() + 30000;
    while (!lockAwaited(paintLock) && WaitForSingleObject(pass, 0) == WAIT_TIMEOUT && GetTickCount64() < watchdog)
        Sleep(1);
    EXPECT_TRUE(lockAwaited(paintLock)) << "the pass did not wait for the paint";
    EXPECT_EQ(deviceInvalidations(), 0) << "a repaint was asked for during a paint";
    LeaveCriticalSection(&paintLock);
    ASSERT_EQ(WaitForSingleObject(pass, 30000), WAIT_OBJECT_0);
    CloseHandle(pass);
    EXPECT_GE(deviceInvalidations(), 1);
}

TEST_F(Pass, FirstPassFillsAnEmptyKeyAndRepaintsTheWholeWindow)
{
    collectionPass(window, true);
    ASSERT_NE(liveSnapshot, nullptr);
    EXPECT_EQ(snapshotCreated, 1);
    EXPECT_EQ(liveSnapshot->showBatteryInfo, 1);
    EXPECT_EQ(liveSnapshot->minLevelStep, 100);
    WriteCounts writes = registryWrites();
    EXPECT_EQ(writes.size(), 39u);
    for (const std::wstring& name : itemValueNames())
        EXPECT_EQ(storedValue(name.c_str()).present, true) << testing::PrintToString(name);
    EXPECT_EQ(writes[L"Current Ticks"], 2) << "the first run, then the pass";
    EXPECT_EQ(storedDword(L"Current Ticks"), now);
    ASSERT_EQ(deviceInvalidations(), 1);
    RECT rect;
    BOOL whole = FALSE;
    deviceInvalidation(0, &rect, &whole);
    EXPECT_TRUE(whole);
}

TEST_F(Pass, IdlePassWritesOnlyTheTickCount)
{
    settle();
    nextPass(window, true);
    EXPECT_EQ(registryWrites(), (WriteCounts{{L"Current Ticks", 1}}));
    EXPECT_EQ(storedDword(L"Current Ticks"), now);
    EXPECT_EQ(deviceInvalidations(), 0);
}

TEST_F(Pass, LoadWithoutARestartChangesOnlyTheTickCount)
{
    // A stored level that differed from the device's would be a real change and lead to further
    // writes.
    storeKey(usedKey().dword(L"Current Battery Percent", 100));  // as the device reports
    std::vector<StoredValue> before;
    for (const std::wstring& name : itemValueNames())
        before.push_back(storedValue(name.c_str()));
    // Storing the key counted as writes too; only those of the pass should remain.
    deviceResetCounts();
    collectionPass(window, true);

    EXPECT_EQ(registryWrites(), (WriteCounts{{L"Current Ticks", 1}}));
    std::vector<std::wstring> names = itemValueNames();
    for (size_t i = 0; i < names.size(); ++i) {
        StoredValue after = storedValue(names[i].c_str());
        if (names[i] == L"Current Ticks") {
            EXPECT_EQ(storedDword(names[i].c_str()), now);
        } else {
            EXPECT_TRUE(after.type == before[i].type && after.bytes == before[i].bytes)
                << testing::PrintToString(names[i]);
        }
    }
    // The count comes from the stored key, which shows that the pass did load it.
    EXPECT_EQ(liveSnapshot->tppTotalCount, 30u);
}

// One pass: the areas flagged, a row hidden, the gates, and what it repaints.
const struct RepaintCase {
    const char* what;
    std::vector<Flag8> flags;
    Flag8 hidden;
    bool settingsChange;
    bool pending;
    bool withWindow;
    bool clearFlags;
    std::vector<Area> repainted;  // empty with whole: the whole window
    bool whole;
} repaintCases[] = {
    {"flagged and shown, in order",
     {&StatusSnapshot::upCounterChanged, &StatusSnapshot::mainChanged, &StatusSnapshot::backupChanged},
     nullptr, false, false, true, true,
     {&StatusSnapshot::backupDirtyRect, &StatusSnapshot::mainDirtyRect, &StatusSnapshot::upCounterDirtyRect},
     false},
    {"without clearing", {&StatusSnapshot::cardsChanged, &StatusSnapshot::remainingChanged}, nullptr, false,
     false, true, false, {&StatusSnapshot::cardsDirtyRect, &StatusSnapshot::remainingDirtyRect}, false},
    {"battery row hidden", {&StatusSnapshot::mainChanged, &StatusSnapshot::softResetChanged},
     &StatusSnapshot::showBatteryInfo, false, false, true, true, {&StatusSnapshot::softResetDirtyRect}, false},
    {"voltage hidden", {&StatusSnapshot::voltageChanged}, &StatusSnapshot::showVoltage, false, false, true,
     true, {}, false},
    {"memory row hidden", {&StatusSnapshot::storageChanged, &StatusSnapshot::programChanged},
     &StatusSnapshot::showMemoryInfo, false, false, true, true, {}, false},
    {"settings changed", {&StatusSnapshot::mainChanged}, nullptr, true, false, true, true, {}, true},
    {"first query pending", {&StatusSnapshot::mainChanged}, nullptr, false, true, true, true, {}, true},
    {"no window", {&StatusSnapshot::mainChanged}, nullptr, false, false, false, true, {}, false},
};

// Only areas that are shown and flagged are repainted, in the table's order; their flags clear only when asked.
TEST_F(Pass, RepaintsFlaggedAreasThatAreShown)
{
    for (const RepaintCase& pass : repaintCases) {
        TearDown();
        SetUp();
        settle();
        int number = 0;
        for (const auto& area : areas) {
            liveSnapshot->*area.rect = {number, number + 1, number + 20, number + 11};
            liveSnapshot->*area.flag = contains(pass.flags, area.flag);
            ++number;
        }
        liveSnapshot->showVoltage = 1;
        liveSnapshot->batteryVolts = 4.0;  // as the device reports: no change of its own
        if (pass.hidden)
            liveSnapshot->*pass.hidden = 0;
        settingsChanged = pass.settingsChange;
        firstQueryPending = pass.pending;
        nextPass(pass.withWindow ? window : nullptr, pass.clearFlags);

        ASSERT_EQ(size_t(deviceInvalidations()), pass.whole ? 1 : pass.repainted.size()) << pass.what;
        for (int i = 0; i < deviceInvalidations(); ++i) {
            RECT rect;
            BOOL whole = FALSE;
            deviceInvalidation(i, &rect, &whole);
            EXPECT_EQ(bool(whole), pass.whole) << pass.what;
            if (!pass.whole) {
                EXPECT_TRUE(sameRect(rect, liveSnapshot->*pass.repainted[i])) << pass.what << " #" << i;
            }
        }
        for (const auto& area : areas) {
            bool expected = contains(pass.flags, area.flag) && !(contains(pass.repainted, area.rect) && pass.clearFlags);
            EXPECT_EQ(liveSnapshot->*area.flag, expected) << pass.what;
        }
    }
}

}  // namespace
