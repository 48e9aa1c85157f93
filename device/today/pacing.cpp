// Pacing device time to real time: the window's clock, its battery steps and its refresh queries.
#include "pacing.h"
#include "boxes.h"
#include "control.h"
#include "host.h"

Pacing pacing = {1, {false, 10, false, 0, 0, false}};

namespace {

const ULONGLONG queryPeriod = 2000;    // real milliseconds between the Today screen's refresh queries
const ULONGLONG longestCatchUp = 250;  // real time beyond this, lost to a slow pass, is not made up

ULONGLONG lastTick;
ULONGLONG lastQuery;

// Lets span device milliseconds pass, stopping at each battery step to set the level and ask the item.
void letDeviceTimePass(uint64_t span)
{
    while (span > 0) {
        DevicePower power;
        deviceGetPower(&power);
        bool charging = power.acLine == 1;
        uint64_t untilStep = dischargeTimeToStep(pacing.discharge, power.mainPercent, charging);
        uint64_t chunk = span < untilStep ? span : untilStep;
        deviceLetTimePass(uint32_t(chunk), settle);
        settle();
        span -= chunk;
        int level = passDischargeTime(pacing.discharge, chunk, power.mainPercent, charging);
        if (level != power.mainPercent) {
            power.mainPercent = BYTE(level);
            deviceSetPower(&power);
            if (host.todayInFront)
                queryItem();
        }
    }
}

}  // namespace

void paceDeviceTime()
{
    ULONGLONG now = GetTickCount64();
    ULONGLONG real = lastTick ? now - lastTick : 0;
    lastTick = now;
    if (itemDialogOpen())
        return;
    letDeviceTimePass(uint64_t(real < longestCatchUp ? real : longestCatchUp) * pacing.speed);
    // As a box or dialog of the item closes, the Today screen asks at once: the settings a dialog's OK hands
    // over keep the item from taking taps until the next refresh query.
    bool dialogClosed = itemDialogClosed();
    if (host.todayInFront && (dialogClosed || !lastQuery || now - lastQuery >= queryPeriod)) {
        lastQuery = now;
        queryItem();
    }
}
