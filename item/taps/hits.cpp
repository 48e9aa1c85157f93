// The tap targets in the order they are tested, each behind the show flags of its category.
#include "hits.h"
#include "../core/layout.h"

namespace {

// Finds the tap target under a stylus point by walking a table. An entry joins a visibility test,
// a pointer to the snapshot member that holds its rectangle, and the target to report. hitTest
// returns the first entry that is shown and contains the point, then tries the memory cards, and
// otherwise reports noTarget. The order of the table is therefore part of the behaviour.
struct Region {
    bool (*shown)(const StatusSnapshot& snapshot);
    RECT StatusSnapshot::*rect;
    TapTarget target;
};

// Earlier regions win where rectangles overlap: the memory label lies over the memory row, the recharge text
// over the main battery's area.
const Region regions[] = {
    {[](const StatusSnapshot& s) -> bool { return s.showMemoryInfo || s.showStorageInfo; },
     &StatusSnapshot::memoryModeHitRect, memoryModeTarget},
    {[](const StatusSnapshot& s) -> bool { return s.showBatteryInfo && s.showRechargeTime; },
     &StatusSnapshot::rechargeHitRect, rechargeTarget},
    {[](const StatusSnapshot& s) -> bool { return s.showBatteryInfo && s.showBackupBattery; },
     &StatusSnapshot::backupHitRect, backupTarget},
    {[](const StatusSnapshot& s) -> bool { return s.showBatteryInfo && s.showRemainingTime; },
     &StatusSnapshot::remainingHitRect, remainingTarget},
    {[](const StatusSnapshot& s) -> bool { return s.showBatteryInfo; }, &StatusSnapshot::mainBatteryHitRect,
     mainBatteryTarget},
    {[](const StatusSnapshot& s) -> bool { return s.showMemoryInfo; }, &StatusSnapshot::memoryHitRect,
     memoryTarget},
    {[](const StatusSnapshot& s) -> bool { return s.showUpTimeInfo; }, &StatusSnapshot::softResetHitRect,
     softResetTarget},
    {[](const StatusSnapshot& s) -> bool { return s.showUpTimeInfo; }, &StatusSnapshot::upCounterHitRect,
     upCounterTarget},
    {[](const StatusSnapshot&) -> bool { return true; }, &StatusSnapshot::itemIconRect, itemIconTarget},
};

}  // namespace

StylusPoint stylusPoint(LPARAM point)
{
    // LOWORD and HIWORD are unsigned, so a coordinate sent as -1 arrives as 65535 and lands far to
    // the right or below.
    DWORD bits = DWORD(point);
    return {int32_t(LOWORD(bits)), int32_t(HIWORD(bits))};
}

bool contains(const RECT& rect, StylusPoint point)
{
    // Leaving out the right and bottom edges keeps neighbours that share an edge from both
    // matching, and an empty rectangle holds no point.
    return rect.left <= point.x && point.x < rect.right && rect.top <= point.y && point.y < rect.bottom;
}

Hit hitTest(const StatusSnapshot& snapshot, StylusPoint point)
{
    for (const Region& region : regions)
        if (region.shown(snapshot) && contains(snapshot.*region.rect, point))
            return {region.target, 0};
    if (snapshot.showStorageInfo) {
        // Cards come after the whole table, so an overlapping region such as the item icon wins.
        for (int card = 0; card < cardsShown(snapshot); ++card)
            if (contains(snapshot.cardHitRect[card], point))
                return {cardTarget, card};
    }
    return {noTarget, 0};
}
