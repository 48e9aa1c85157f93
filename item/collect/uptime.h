// Up-time accounting: the four time counters, their restart carry-over, and two small helpers.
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

// Moves the previous boot's time into the carried seconds when the tick count restarted (the key is open).
void applyRestartCarryOver(StatusSnapshot* snapshot, uint32_t now, uint32_t storedTicks, HKEY key);
// Pass step: saves "Current Ticks" and recomputes the four counters.
void updateUpTime(StatusSnapshot* snapshot, uint32_t now);
