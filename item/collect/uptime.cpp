// Up-time accounting: since recharge, since soft reset, since the start date, and the user's up counter.
#include "uptime.h"
#include "store.h"
#include "../core/counters.h"

namespace {

// Wraps of the tick count that this item lifetime's passes saw; no stored value holds them.
uint32_t tickWraps;

}  // namespace

void startUpTime()
{
    tickWraps = 0;
}

void updateUpTime(StatusSnapshot* snapshot, uint32_t now)
{
    // "Current Ticks" every pass; a pass that folds an interval or sees a wrap also saves what it changed.
    RegistryValue saves[8] = {dwordValue(ValueId::currentTicks, now)};
    int count = 1;
    // lastTicks is the latest pass's tick count, the load's stored one, or 0 after a restart: below it, the
    // count wrapped (passes come well within 2^32 ms of each other).
    if (now < snapshot->lastTicks) {
        ++tickWraps;
        snapshot->totalPriorSecs += wrapSeconds;
        saves[count++] = fieldValue(*snapshot, ValueId::totalPriorSeconds);
    }
    if (foldInterval(snapshot->rechargePriorSecs, snapshot->rechargeStartTicks, now)) {
        saves[count++] = fieldValue(*snapshot, ValueId::batteryInitialTicks);
        saves[count++] = fieldValue(*snapshot, ValueId::batteryPriorSeconds);
    }
    if (foldInterval(snapshot->measurePriorSecs, snapshot->measureStartTicks, now)) {
        saves[count++] = fieldValue(*snapshot, ValueId::batEstRemainTimeTicks);
        saves[count++] = fieldValue(*snapshot, ValueId::batEstRemainTimePriorSecs);
    }
    if (foldInterval(snapshot->upCounterPriorSecs, snapshot->upCounterStartTicks, now)) {
        saves[count++] = fieldValue(*snapshot, ValueId::upSinceInitTics);
        saves[count++] = fieldValue(*snapshot, ValueId::upSincePriorSecs);
    }
    saveValues(&saves[0], count);
    snapshot->lastTicks = now;
    uint8_t unflagged = 0;  // the since-start figures repaint no area of their own
    storeCounter(runningSeconds(snapshot->rechargePriorSecs, snapshot->rechargeStartTicks, now),
                 snapshot->rechargeHours, snapshot->rechargeMinutes, snapshot->rechargeChanged);
    storeCounter(sinceSoftResetSeconds(tickWraps, now), snapshot->softResetHours, snapshot->softResetMinutes,
                 snapshot->softResetChanged);
    storeCounter(snapshot->totalPriorSecs + now / 1000, snapshot->sinceStartHours, snapshot->sinceStartMinutes,
                 unflagged);
    storeCounter(runningSeconds(snapshot->upCounterPriorSecs, snapshot->upCounterStartTicks, now),
                 snapshot->upCounterHours, snapshot->upCounterMinutes, snapshot->upCounterChanged);
}
