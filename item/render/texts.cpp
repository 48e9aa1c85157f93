// The texts the item shows: figures, the up counter and the memory label.
#include "texts.h"
#include "../core/durations.h"
#include "../platform/text.h"

namespace {

// Bounds each of the three parts of the up-counter text: at most 29 characters each, plus 4 for
// the separators, makes 91 and a terminator.
const int timePartLength = 30;

// Pointers to members name fields without tying them to a record, so one constant set serves any
// snapshot the caller applies it to.
const MemoryFigures freeFigures = {L"F", L"Free", &StatusSnapshot::storageFreeMB, &StatusSnapshot::programFreeMB,
                                   &StatusSnapshot::cardFreeMB};
const MemoryFigures usedFigures = {L"U", L"Used", &StatusSnapshot::storageUsedMB, &StatusSnapshot::programUsedMB,
                                   &StatusSnapshot::cardUsedMB};
const MemoryFigures totalFigures = {L"T", L"Total", &StatusSnapshot::storageTotalMB,
                                    &StatusSnapshot::programTotalMB, &StatusSnapshot::cardTotalMB};

bool sameDate(const SYSTEMTIME& one, const SYSTEMTIME& other)
{
    return one.wYear == other.wYear && one.wMonth == other.wMonth && one.wDay == other.wDay;
}

}  // namespace

void formatFigure(WCHAR* text, int length, double figure)
{
    formatText(text, length, L"%.1f", figure);
}

void formatUpCounter(WCHAR* text, int length, const StatusSnapshot& snapshot, const SYSTEMTIME& now)
{
    // Starts as an empty string, so the final format has a terminated text to read even if the
    // time call writes nothing.
    WCHAR timePart[timePartLength] = L"";
    WCHAR datePart[timePartLength] = L"Today";
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &snapshot.upCounterStartTime, nullptr, timePart,
                   timePartLength);
    // "Today" stays in place unless the dates differ; only then does the short date in the user's
    // locale overwrite it.
    if (!sameDate(snapshot.upCounterStartTime, now))
        GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &snapshot.upCounterStartTime, nullptr, datePart,
                       timePartLength);
    WCHAR counter[timePartLength];
    formatHoursMinutes(counter, timePartLength, snapshot.upCounterHours, snapshot.upCounterMinutes);
    formatText(text, length, L"%ls - %ls %ls", counter, timePart, datePart);
}

// Returns a reference to a constant with static lifetime, so callers may keep it. A value that is
// neither used nor total selects free.
const MemoryFigures& memoryFigures(int32_t displayType)
{
    if (displayType == memoryUsed)
        return usedFigures;
    if (displayType == memoryTotal)
        return totalFigures;
    return freeFigures;
}
