// Pacing device time to real time: the window's clock, its battery steps and its refresh queries.
#include "pacing.h"
#include "script/boxes.h"
#include "control.h"
#include "screen/host.h"

Pacing pacing = {1, {false, 10, false, 0, 0, false}};

namespace {

const ULONGLONG queryPeriod = 2000;    // real milliseconds between the Today screen's refresh queries
const ULONGLONG longestCatchUp = 250;  // real time beyond this, lost to a slow pass, is not made up

ULONGLONG lastTick;
ULONGLONG lastQuery;
uint32_t lastQueryMinute;  // of the tick count, as the item's up-time texts count it

void askItem()
{
    lastQueryMinute = deviceTicks() / 60000;
    queryItem();
}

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
            power.millivolts = cellMillivolts(level);
            power.mainFlag = batteryFlag(level, charging);
            deviceSetPower(&power);
            if (host.todayInFront)
                askItem();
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
    askAfterClosedDialog();
    // Besides every 2 s, the Today screen asks as the device's minute turns, which at a high speed comes many
    // times between two such queries: the item's times keep up with the panel's clock.
    bool minuteTurned = deviceTicks() / 60000 != lastQueryMinute;
    if (host.todayInFront && (minuteTurned || !lastQuery || now - lastQuery >= queryPeriod)) {
        lastQuery = now;
        askItem();
    }
}

void askAfterClosedDialog()
{
    // A box that closes inside the options dialog waits for the dialog.
    if (itemDialogOpen())
        return;
    bool closed = itemDialogClosed();
    if (closed && host.todayInFront) {
        lastQuery = GetTickCount64();
        askItem();
    }
}
