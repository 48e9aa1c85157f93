// Up-time accounting: since recharge, since soft reset, since the start date, and the user's up counter.
#include "uptime.h"
#include "store.h"
#include "../core/counters.h"

void updateUpTime(StatusSnapshot* snapshot, uint32_t now)
{
    saveValues({dwordValue(ValueId::currentTicks, now)});
    snapshot->lastTicks = now;
    uint8_t unflagged = 0;  // the since-start figures repaint no area of their own
    storeCounter(runningSeconds(snapshot->rechargePriorSecs, snapshot->rechargeStartTicks, now),
                 snapshot->rechargeHours, snapshot->rechargeMinutes, snapshot->rechargeChanged);
    storeCounter(now / 1000, snapshot->softResetHours, snapshot->softResetMinutes, snapshot->softResetChanged);
    storeCounter(snapshot->totalPriorSecs + now / 1000, snapshot->sinceStartHours, snapshot->sinceStartMinutes,
                 unflagged);
    storeCounter(runningSeconds(snapshot->upCounterPriorSecs, snapshot->upCounterStartTicks, now),
                 snapshot->upCounterHours, snapshot->upCounterMinutes, snapshot->upCounterChanged);
}
