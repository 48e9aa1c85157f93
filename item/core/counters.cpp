// Time-counter arithmetic shared by the up-time accounting, the estimate and the store.
#include "counters.h"
#include "tracking.h"

namespace {

const WCHAR* const monthNames[12] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                     L"July",    L"August",   L"September", L"October", L"November", L"December"};

}  // namespace

uint32_t splitSeconds(uint32_t seconds, int32_t& hours, int32_t& minutes)
{
    hours = int32_t(seconds / 3600);
    minutes = int32_t(seconds % 3600 / 60);
    return seconds % 60;
}

void storeCounter(uint32_t seconds, int32_t& hoursField, int32_t& minutesField, uint8_t& flag)
{
    int32_t hours, minutes;
    splitSeconds(seconds, hours, minutes);
    setIfChanged(hoursField, hours, flag);
    setIfChanged(minutesField, minutes, flag);
}

uint32_t runningSeconds(uint32_t priorSecs, uint32_t startTicks, uint32_t now)
{
    return priorSecs + (now - startTicks) / 1000;
}

const WCHAR* monthName(int month)
{
    return month >= 1 && month <= 12 ? monthNames[month - 1] : L"";
}

bool carryOverRestart(StatusSnapshot& snapshot, uint32_t now, uint32_t storedTicks)
{
    if (now >= storedTicks)
        return false;
    // The previous boot ran storedTicks milliseconds; this boot's counting starts at tick 0.
    snapshot.rechargePriorSecs += (storedTicks - snapshot.rechargeStartTicks) / 1000;
    snapshot.totalPriorSecs += storedTicks / 1000;
    snapshot.measurePriorSecs += (storedTicks - snapshot.measureStartTicks) / 1000;
    snapshot.upCounterPriorSecs += (storedTicks - snapshot.upCounterStartTicks) / 1000;
    snapshot.rechargeStartTicks = snapshot.measureStartTicks = snapshot.upCounterStartTicks = 0;
    return true;
}
