// Time-counter arithmetic: seconds split into hours and minutes, running counters, the restart carry-over.
#pragma once
#include <windows.h>
#include <cstdint>
#include "snapshot.h"

// Whole hours and the minutes within the hour; returns the seconds within the minute.
uint32_t splitSeconds(uint32_t seconds, int32_t& hours, int32_t& minutes);
// Sets a counter's hours and minutes fields from its seconds, raising flag when either changes.
void storeCounter(uint32_t seconds, int32_t& hoursField, int32_t& minutesField, uint8_t& flag);
// Ticks of the 32-bit count: 2^32 ms are 4,294,967 whole seconds (and 296 ms, which a wrap's carry drops).
const uint32_t wrapSeconds = 4294967;
// A running interval is folded into its carried seconds once it reaches this (about 12.4 days), so that no
// start tick lies more than half the tick range behind a pass.
const uint32_t foldTicks = 0x40000000u;
const uint32_t halfTickRange = 0x80000000u;

// The seconds carried over plus the whole seconds since the start tick. The unsigned difference is the time
// from start to now across a wrap of the tick count: every start tick was set in this boot no later than now
// (by an earlier pass, a tap under collectLock, the carry-over at 0, or before the load), and each pass folds
// the interval long before it could reach 2^32 ms.
uint32_t runningSeconds(uint32_t priorSecs, uint32_t startTicks, uint32_t now);
// Folds the whole seconds of an interval of foldTicks or more into its carried seconds and moves the start tick
// forward by them, which leaves runningSeconds unchanged; true when it did.
bool foldInterval(uint32_t& priorSecs, uint32_t& startTicks, uint32_t now);
// The time since the soft reset as a running item counts it: the tick wraps it saw, then the tick count.
uint32_t sinceSoftResetSeconds(uint32_t tickWraps, uint32_t now);
// "January" to "December" for 1 to 12, an empty text otherwise.
const WCHAR* monthName(int month);

// Moves the previous boot's time into the carried seconds when the tick count restarted (now below the ticks
// last stored) and starts the counters and lastTicks at tick 0; false, with nothing changed, when it did not
// restart. A start tick half the tick range or more behind the stored ticks lies in fact ahead of them (saved
// by a pass whose own "Current Ticks" write failed, for the passes fold every interval well below that): its
// counter carries nothing of that boot.
bool carryOverRestart(StatusSnapshot& snapshot, uint32_t now, uint32_t storedTicks);
