// The texts of durations: counters as hours and minutes, in figures and in words, and the remaining-time
// estimates.
#pragma once
#include <windows.h>
#include <cstdint>

// Every formatter writes a zero-terminated text of at most length characters, the terminator included.
void formatHoursMinutes(WCHAR* text, int length, int32_t hours, int32_t minutes);
// A remaining-time estimate: "--:--" while there is none (0:00) or it is 100 hours or more. The item's row
// shows it in brackets.
void formatEstimateTime(WCHAR* text, int length, int32_t hours, int32_t minutes);
void formatRemainingTime(WCHAR* text, int length, int32_t hours, int32_t minutes);
// The words of a duration in the information boxes: "H hours and M minutes", or "M minutes" when there are
// no whole hours unless keepZeroHours; the up-time boxes capitalise the units.
enum DurationUnits { lowerCaseUnits, capitalisedUnits };
void formatDurationWords(WCHAR* text, int length, int32_t hours, int32_t minutes, DurationUnits units,
                         bool keepZeroHours);
// "h:mm" for 1 to 99 hours, "0:mm" below an hour, "--:--" for less than a minute, 100 hours or more, or a
// negative estimate.
void formatEstimate(WCHAR* text, int length, int32_t seconds);
