// Time-counter arithmetic shared by the up-time accounting, the estimate and the store.
#include "counters.h"
#include "tracking.h"
#include <cwchar>

namespace {

// One text of twelve names, each ended by its terminator: no table of pointers (and their relocations) in the
// plug-in.
const WCHAR monthNames[] = L"January\0February\0March\0April\0May\0June\0July\0August\0September\0October\0"
                           L"November\0December";

// Milliseconds from start to the stored ticks of the last pass; none for a start that lies ahead of them.
uint32_t ranBeforeRestart(uint32_t startTicks, uint32_t storedTicks)
{
    uint32_t ran = storedTicks - startTicks;
    return ran < halfTickRange ? ran : 0;
}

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

bool foldInterval(uint32_t& priorSecs, uint32_t& startTicks, uint32_t now)
{
    uint32_t elapsed = now - startTicks;  // as for runningSeconds
    if (elapsed < foldTicks)
        return false;
    uint32_t seconds = elapsed / 1000;
    priorSecs += seconds;
    startTicks += seconds * 1000;
    return true;
}

// (tickWraps * 2^32 + now) / 1000 in 32-bit steps, as 2^32 = 4294967 * 1000 + 296: a 64-bit division would
// bring in the compiler's helper and its unwind tables. Each step divides a multiple of 1000 exactly, and
// what is left over is below 1000 + 999 * 296, so the sum is exact modulo 2^32.
uint32_t sinceSoftResetSeconds(uint32_t tickWraps, uint32_t now)
{
    return tickWraps * 4294967u + tickWraps / 1000 * 296 + now / 1000 + (now % 1000 + tickWraps % 1000 * 296) / 1000;
}

const WCHAR* monthName(int month)
{
    if (month < 1 || month > 12)
        return L"";
    const WCHAR* name = monthNames;
    while (--month > 0)
        name += wcslen(name) + 1;
    return name;
}

bool carryOverRestart(StatusSnapshot& snapshot, uint32_t now, uint32_t storedTicks)
{
    if (now >= storedTicks)
        return false;
    // The previous boot ran storedTicks milliseconds; this boot's counting starts at tick 0.
    snapshot.rechargePriorSecs += ranBeforeRestart(snapshot.rechargeStartTicks, storedTicks) / 1000;
    snapshot.totalPriorSecs += storedTicks / 1000;
    snapshot.measurePriorSecs += ranBeforeRestart(snapshot.measureStartTicks, storedTicks) / 1000;
    snapshot.upCounterPriorSecs += ranBeforeRestart(snapshot.upCounterStartTicks, storedTicks) / 1000;
    snapshot.rechargeStartTicks = snapshot.measureStartTicks = snapshot.upCounterStartTicks = 0;
    snapshot.lastTicks = 0;
    return true;
}
