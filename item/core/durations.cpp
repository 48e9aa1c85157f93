// The texts of durations.
#include "durations.h"
#include "counters.h"
#include "../platform/text.h"

namespace {

const int estimateTimeLength = 16;  // "-2147483648:59" at the most

}  // namespace

void formatHoursMinutes(WCHAR* text, int length, int32_t hours, int32_t minutes)
{
    // Minutes are padded to two digits, so 5 and 7 give "5:07". Nothing here carries 60 minutes
    // into the hours, so callers pass minutes already within the hour.
    formatText(text, length, L"%d:%02d", int(hours), int(minutes));
}

void formatDurationWords(WCHAR* text, int length, int32_t hours, int32_t minutes, DurationUnits units,
                         bool keepZeroHours)
{
    bool capitals = units == capitalisedUnits;
    // With 0 hours and 5 minutes this gives "5 minutes", or "0 hours and 5 minutes" under
    // keepZeroHours.
    if (hours != 0 || keepZeroHours)
        formatText(text, length, capitals ? L"%d Hours and %d Minutes" : L"%d hours and %d minutes", int(hours),
                   int(minutes));
    else
        formatText(text, length, capitals ? L"%d Minutes" : L"%d minutes", int(minutes));
}

void formatEstimateTime(WCHAR* text, int length, int32_t hours, int32_t minutes)
{
    // The last time shown in figures is 99:59.
    if ((hours == 0 && minutes == 0) || hours > 99)
        formatText(text, length, L"--:--");
    else
        formatHoursMinutes(text, length, hours, minutes);
}

void formatRemainingTime(WCHAR* text, int length, int32_t hours, int32_t minutes)
{
    WCHAR time[estimateTimeLength];
    formatEstimateTime(time, estimateTimeLength, hours, minutes);
    formatText(text, length, L"(%ls)", time);
}

void formatEstimate(WCHAR* text, int length, int32_t seconds)
{
    // The seconds within the minute are dropped, so 59 seconds become 0:00 and show as dashes. An
    // estimate of -60 wraps to 4294967236 seconds, or 1193046 hours, and shows as dashes too.
    int32_t hours, minutes;
    // A negative estimate, taken unsigned, is far beyond 99 hours.
    splitSeconds(uint32_t(seconds), hours, minutes);
    formatEstimateTime(text, length, hours, minutes);
}
