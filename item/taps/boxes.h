// The texts of the information boxes and the three remaining-time estimates they show.
#pragma once
#include <windows.h>
#include <cstdint>
#include "../collect/snapshot.h"

// The next value of a setting that cycles 0, 1, 2, 0 (the memory display type, the estimate basis).
int32_t nextInCycle(int32_t value);

// Seconds left by each basis, as the remaining-time box shows them; negative when the interval so far
// exceeds the estimate. All 0 without statistics.
struct RemainingEstimates {
    int32_t current;
    int32_t chargeAverage;
    int32_t average;
};
RemainingEstimates remainingEstimates(const StatusSnapshot& snapshot);
// "h:mm" for 1 to 99 hours, "0:mm" below an hour, "--:--" for less than a minute, 100 hours or more, or a
// negative estimate.
void formatEstimate(WCHAR* text, int length, int32_t seconds);

// Each writes a zero-terminated text of at most length characters, the terminator included.
void formatRechargeBox(WCHAR* text, int length, const StatusSnapshot& snapshot);
void formatBackupBox(WCHAR* text, int length, const StatusSnapshot& snapshot);
void formatRemainingBox(WCHAR* text, int length, const StatusSnapshot& snapshot);
void formatMainBatteryBox(WCHAR* text, int length, const StatusSnapshot& snapshot);
void formatSoftResetBox(WCHAR* text, int length, const StatusSnapshot& snapshot);
// The up counter's start time and date in the user's locale, the time first.
void formatTotalUpTimeBox(WCHAR* text, int length, const StatusSnapshot& snapshot);
void formatCardBox(WCHAR* text, int length, const StatusSnapshot& snapshot, int card);
