// The item's module-level state and snapshot records as the tests that link the item's objects start from them.
#include "item_state.h"
#include <gtest/gtest.h>
#include "control.h"
#include "core/gauge.h"

namespace {

// One list serves both startItemState and endItemState, so each lock initialised is also deleted.
// A new lock of the item has to be added here.
CRITICAL_SECTION* const itemLocks[] = {&collectLock, &snapshotLock, &registryLock, &paintLock};

}  // namespace

// Percentages, levels, the three colours and cardCount must be set beforehand. Cards have no
// levels of their own and use those of storage.
void colourGauges(StatusSnapshot& s)
{
    s.mainColor = batteryColor(s, s.mainPercent);
    s.backupColor = batteryColor(s, s.backupPercent);
    s.storageColor = memoryColor(s, s.storageUsedPercent, s.storageWarnLevel, s.storageCriticalLevel);
    s.programColor = memoryColor(s, s.programUsedPercent, s.programWarnLevel, s.programCriticalLevel);
    for (int card = 0; card < s.cardCount; ++card)
        s.cardColor[card] = memoryColor(s, s.cardUsedPercent[card], s.storageWarnLevel, s.storageCriticalLevel);
}

StatusSnapshot runningSnapshot(int32_t mainPercent)
{
    // Zeroed first, so that a field not set below is zero and not left undefined.
    StatusSnapshot s = {};
    s.showBatteryInfo = s.showBackupBattery = s.showVoltage = s.showRechargeTime = s.showRemainingTime = 1;
    s.showMemoryInfo = s.showStorageInfo = s.showUpTimeInfo = 1;
    s.normalColor = RGB(0, 160, 0);
    s.warningColor = RGB(230, 200, 0);
    s.criticalColor = RGB(200, 0, 0);
    s.batteryWarnLevel = 50;
    // For batteries the critical level lies below the warning level, for memory above it. The
    // default 80 is above both battery levels; pass 40 for a charge between them or 20 for one
    // below both.
    s.batteryCriticalLevel = 25;
    s.storageWarnLevel = 70;
    s.storageCriticalLevel = 90;
    s.programWarnLevel = 50;
    s.programCriticalLevel = 75;
    s.backupGaugeWidth = 6;
    s.mainPercent = mainPercent;
    s.backupPercent = 60;
    s.batteryVolts = 3.95;
    s.rechargeHours = 5;
    s.rechargeMinutes = 7;
    s.remainingHours = 3;
    s.remainingMinutes = 20;
    // The figures agree with each other: 5.1 of 12.5 is 40.8 percent and leaves 7.4. Change them
    // together.
    s.storageTotalMB = 12.5;
    s.storageUsedMB = 5.1;
    s.storageFreeMB = 7.4;
    s.storageUsedPercent = 40.8;
    s.programTotalMB = 19.5;
    s.programUsedMB = 10.0;
    s.programFreeMB = 9.5;
    s.programUsedPercent = 51.3;
    s.storageSharePercent = 39.0;
    s.cardCount = 2;
    const double cardTotals[] = {61.2, 122.0};
    const double cardUsed[] = {87.0, 93.5};  // the free figures shown are narrower than their totals
    for (int card = 0; card < s.cardCount; ++card) {
        s.cardTotalMB[card] = cardTotals[card];
        s.cardUsedPercent[card] = cardUsed[card];
        // Card 0 uses 61.2 * 87.0 / 100 = 53.244 and has 7.956 free; card 1 uses 114.07 and has
        // 7.93 free. One card lies between the storage levels 70 and 90, the other above both.
        s.cardUsedMB[card] = cardTotals[card] * cardUsed[card] / 100;
        s.cardFreeMB[card] = cardTotals[card] - s.cardUsedMB[card];
    }
    s.softResetHours = 2;
    s.softResetMinutes = 3;
    s.upCounterHours = 12;
    s.upCounterMinutes = 5;
    s.upCounterStartTime = {2026, 3, 6, 7, 9, 30, 0, 0};
    // Last, because it reads the fields set above. A test that changes a percentage or level
    // afterwards must call colourGauges again.
    colourGauges(s);
    return s;
}

void startItemState()
{
    // The locks are initialised before their rules are declared to the device.
    for (CRITICAL_SECTION* lock : itemLocks)
        InitializeCriticalSection(lock);
    declareItemLockRules();
    paintCopy = newSnapshot();
    tapCopy = newSnapshot();
    collectorCopy = newSnapshot();
    // Manual reset and not signalled: once set, it stays set for every waiter.
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(stopEvent, nullptr);
    itemInstance = GetModuleHandleW(nullptr);
    // Overwritten without being freed, so an earlier state must have gone through endItemState
    // first.
    liveSnapshot = nullptr;
    snapshotCreated = passRunning = stopping = 0;
    settingsChanged = dragActive = dragMoved = 0;
    firstQueryPending = 1;
    itemAlive = 1;
}

void answerItemState(const StatusSnapshot& live)
{
    // Frees the previous answer, so this can be called repeatedly. The argument must not be
    // liveSnapshot's own record, which is gone before the copy is made.
    freeSnapshot(liveSnapshot);
    liveSnapshot = newSnapshot();
    ASSERT_NE(liveSnapshot, nullptr);
    *liveSnapshot = live;
    snapshotCreated = 1;
    firstQueryPending = 0;
    settingsChanged = 0;
}

void restartItemState()
{
    // Only the snapshot and its two flags change; settingsChanged, passRunning and stopping keep
    // their values.
    freeSnapshot(liveSnapshot);
    liveSnapshot = nullptr;
    snapshotCreated = 0;
    firstQueryPending = 1;
}

void endItemState()
{
    // Works on the addresses of the pointers, so that each global is cleared and none is left
    // pointing at a freed record.
    for (StatusSnapshot** snapshot : {&liveSnapshot, &paintCopy, &tapCopy, &collectorCopy}) {
        freeSnapshot(*snapshot);
        *snapshot = nullptr;
    }
    CloseHandle(stopEvent);
    stopEvent = nullptr;
    // No thread may still use the locks or the stop event by now.
    for (CRITICAL_SECTION* lock : itemLocks)
        DeleteCriticalSection(lock);
    snapshotCreated = passRunning = stopping = 0;
    settingsChanged = dragActive = dragMoved = 0;
    firstQueryPending = itemAlive = keyUnread = 0;
}
