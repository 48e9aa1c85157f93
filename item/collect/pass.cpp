// The collection pass: one routine that samples everything, publishes, and repaints what changed.
#include "pass.h"
#include "battery.h"
#include "memory.h"
#include "store.h"
#include "uptime.h"
#include "../core/layout.h"
#include "../state/state.h"
#include "../resources/resource.h"

namespace {

typedef uint8_t StatusSnapshot::*ByteField;

// A repaintable area: shown while both gates hold (a null gate always holds), repainted when its flag is set.
struct Area {
    ByteField gate;
    ByteField subGate;
    ByteField flag;
    RECT StatusSnapshot::*rect;
};

const Area areas[] = {
    {&StatusSnapshot::showBatteryInfo, &StatusSnapshot::showBackupBattery, &StatusSnapshot::backupChanged,
     &StatusSnapshot::backupDirtyRect},
    {&StatusSnapshot::showBatteryInfo, nullptr, &StatusSnapshot::mainChanged, &StatusSnapshot::mainDirtyRect},
    {&StatusSnapshot::showBatteryInfo, &StatusSnapshot::showVoltage, &StatusSnapshot::voltageChanged,
     &StatusSnapshot::voltageDirtyRect},
    {&StatusSnapshot::showBatteryInfo, &StatusSnapshot::showRechargeTime, &StatusSnapshot::rechargeChanged,
     &StatusSnapshot::rechargeDirtyRect},
    {&StatusSnapshot::showMemoryInfo, nullptr, &StatusSnapshot::storageChanged, &StatusSnapshot::storageDirtyRect},
    {&StatusSnapshot::showMemoryInfo, nullptr, &StatusSnapshot::programChanged, &StatusSnapshot::programDirtyRect},
    {&StatusSnapshot::showStorageInfo, nullptr, &StatusSnapshot::cardsChanged, &StatusSnapshot::cardsDirtyRect},
    {&StatusSnapshot::showUpTimeInfo, nullptr, &StatusSnapshot::softResetChanged,
     &StatusSnapshot::softResetDirtyRect},
    {&StatusSnapshot::showUpTimeInfo, nullptr, &StatusSnapshot::upCounterChanged,
     &StatusSnapshot::upCounterDirtyRect},
    {&StatusSnapshot::showBatteryInfo, &StatusSnapshot::showRemainingTime, &StatusSnapshot::remainingChanged,
     &StatusSnapshot::remainingDirtyRect},
};

const int iconPixels = 16;  // the row icons and the item's own, square

HICON loadIcon(int number)
{
    return static_cast<HICON>(
        LoadImageW(itemInstance, MAKEINTRESOURCEW(number), IMAGE_ICON, iconPixels, iconPixels, LR_DEFAULTCOLOR));
}

// False when the record cannot be had: the first query then goes unanswered, and the next pass tries again.
bool createLiveSnapshot(uint32_t now)
{
    StatusSnapshot* snapshot = newSnapshot();
    if (!snapshot)
        return false;
    snapshotCreated = 1;
    snapshot->itemIcon = loadIcon(IDI_ITEM);
    snapshot->batteryRowIcon = loadIcon(IDI_BATTERY_ROW);
    snapshot->memoryRowIcon = loadIcon(IDI_MEMORY_ROW);
    snapshot->cardRowIcon = loadIcon(IDI_CARD_ROW);
    snapshot->upTimeRowIcon = loadIcon(IDI_UPTIME_ROW);
    loadStore(snapshot, now);
    startUpTime();
    // The layout is the paint's to fill: zero-filled, percentTextWidth 0, the first paint measures and lays it out.
    snapshot->backupGaugeWidth = backupGaugePixels;
    for (const Area& area : areas)
        snapshot->*area.flag = 0;
    snapshot->cardCount = 0;
    for (int card = 0; card < maxCards; ++card) {
        snapshot->cardName[card][0] = 0;
        snapshot->cardTotalMB[card] = snapshot->cardUsedPercent[card] = 0.0;
        snapshot->cardFreeMB[card] = snapshot->cardUsedMB[card] = 0.0;
    }
    liveSnapshot = snapshot;
    return true;
}

const int areaCount = sizeof areas / sizeof areas[0];

// What a pass repaints: the whole window, or the rectangles of the shown areas whose figures changed.
struct Repaint {
    bool whole;
    int count;
    RECT rects[areaCount];
};

// The flags are the copy's, the rectangles liveSnapshot's: the paint's latest layout.
Repaint changedAreas(StatusSnapshot& snapshot, const StatusSnapshot& layout, bool clearFlags)
{
    Repaint repaint = {};
    if (firstQueryPending || settingsChanged) {
        repaint.whole = true;
        return repaint;
    }
    for (const Area& area : areas) {
        bool shown = snapshot.*area.gate && (!area.subGate || snapshot.*area.subGate);
        if (!shown || !(snapshot.*area.flag))
            continue;
        repaint.rects[repaint.count++] = layout.*area.rect;
        if (clearFlags)
            snapshot.*area.flag = 0;
    }
    return repaint;
}

// A paint on the host's thread waits for paintLock before it takes the update region, so it finds every
// rectangle of the pass: under the lock, none can start between two of them and leave the rest to a second.
void invalidate(HWND window, const Repaint& repaint)
{
    EnterCriticalSection(&paintLock);
    if (repaint.whole)
        InvalidateRect(window, nullptr, TRUE);
    for (int index = 0; index < repaint.count; ++index)
        InvalidateRect(window, &repaint.rects[index], TRUE);
    LeaveCriticalSection(&paintLock);
}

// The rectangles are read in the publish's hold, so that they are those of the latest paint. The paint that an
// invalidation lets in may run at once on the host's thread, so it comes after the publish: invalidated
// before, an area could be painted from the previous figures and then not again.
void publishAndRepaint(HWND window, StatusSnapshot* snapshot, bool clearFlags)
{
    Repaint repaint = {};
    publishSnapshot(snapshot, [&](StatusSnapshot& copy, const StatusSnapshot& live) {
        // A pass without the window repaints nothing: its flags wait for the next pass that has it.
        if (window)
            repaint = changedAreas(copy, live, clearFlags);
    });
    if (window)
        invalidate(window, repaint);
}

void runPass(HWND window, bool clearFlags)
{
    uint32_t now = GetTickCount();
    bool created = firstQueryPending && !snapshotCreated;
    if (created && !createLiveSnapshot(now))
        return;
    takeSnapshot(collectorCopy);
    StatusSnapshot* snapshot = collectorCopy;
    if (!created)
        retryLoad(snapshot, now);
    updateUpTime(snapshot, now);
    sampleBattery(snapshot, now);
    if (snapshot->showMemoryInfo)
        sampleMemory(snapshot);
    if (snapshot->showStorageInfo)
        sampleCards(snapshot);
    publishAndRepaint(window, snapshot, clearFlags);
}

}  // namespace

void collectionPass(HWND window, bool clearFlags)
{
    passRunning = 1;
    lockCollect();
    // The item is being torn down: a pass that got the lock late does nothing.
    if (!stopping)
        runPass(window, clearFlags);
    unlockCollect();
    passRunning = 0;
}
