// Time-counter arithmetic: seconds split into hours and minutes, running counters, the restart carry-over.
#pragma once
#include <windows.h>
#include <cstdint>
#include "snapshot.h"

// Whole hours and the minutes within the hour; returns the seconds within the minute.
uint32_t splitSeconds(uint32_t seconds, int32_t& hours, int32_t& minutes);
// Sets a counter's hours and minutes fields from its seconds, raising flag when either changes.
void storeCounter(uint32_t seconds, int32_t& hoursField, int32_t& minutesField, uint8_t& flag);
// The seconds carried over plus the whole seconds since the start tick; unsigned, so a tick-count wrap inside
// one boot is harmless.
uint32_t runningSeconds(uint32_t priorSecs, uint32_t startTicks, uint32_t now);
// "January" to "December" for 1 to 12, an empty text otherwise.
const WCHAR* monthName(int month);

// Moves the previous boot's time into the carried seconds when the tick count restarted (now below the ticks
// last stored) and starts the counters at tick 0; false, with nothing changed, when it did not restart.
bool carryOverRestart(StatusSnapshot& snapshot, uint32_t now, uint32_t storedTicks);
