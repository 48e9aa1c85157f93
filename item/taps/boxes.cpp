// The texts of the information boxes, formatted from a copy of the snapshot.
#include "boxes.h"
#include "../core/durations.h"
#include "../core/estimate.h"
#include "../platform/text.h"

namespace {

// Turns the figures of a StatusSnapshot into the wording of the information boxes. A format
// function first words its durations, estimates or dates into fixed buffers on the stack, then
// joins them with the fixed text through formatAscii, which gets the caller's buffer and its
// length. The snapshot is read and not changed, so the text belongs to the moment the snapshot was
// taken. The remaining-time box also needs a LevelProfile, and these names serve both its current
// basis and the one offered next.
const WCHAR* const basisNames[estimateBasisCount] = {L"Current Power Use", L"Avg (Curr Charge)",
                                                     L"Average Power Use", L"Learned Levels"};
const int estimateLength = 16;
const int localeTextLength = 30;
const int durationLength = 48;  // "-2147483648 Hours and -2147483648 Minutes" at the most

// Guards the index into basisNames, because timeCalcType comes from the snapshot as a plain
// integer: -1 and 4 are refused, 0 to 3 pass.
bool isBasis(int32_t calcType)
{
    return calcType >= lastDropBasis && calcType < estimateBasisCount;
}

// "Current Power Use", "Avg (Curr Charge)", "Average Power Use", "Learned Levels" by timeCalcType; empty
// outside 0..3.
const WCHAR* basisName(int32_t calcType)
{
    return isBasis(calcType) ? basisNames[calcType] : L"";
}

}  // namespace

void formatRechargeBox(WCHAR* text, int length, const StatusSnapshot& snapshot)
{
    WCHAR duration[durationLength];
    formatDurationWords(duration, durationLength, snapshot.rechargeHours, snapshot.rechargeMinutes, lowerCaseUnits,
                        false);
    formatAscii(text, length,
                "Device has been on\n%ls since last recharge\n\nDo you want to reset battery up-time to 0:00?",
                duration);
}

void formatBackupBox(WCHAR* text, int length, const StatusSnapshot& snapshot)
{
    formatAscii(text, length, "Charge: %d%%", int(snapshot.backupPercent));
}

void formatRemainingBox(WCHAR* text, int length, const StatusSnapshot& snapshot, const LevelProfile& profile)
{
    // All four estimates are worked out whichever basis is in use, so that the box can show them
    // side by side.
    RemainingEstimates estimates = remainingEstimates(snapshot, profile);
    WCHAR figures[estimateBasisCount][estimateLength];
    for (int32_t basis = 0; basis < estimateBasisCount; ++basis)
        formatEstimate(figures[basis], estimateLength, estimates.seconds[basis]);
    int32_t calcType = snapshot.timeCalcType;
    // The cycle is asked only for a valid basis: 2 offers 3, and 3 goes round to 0. Outside the
    // range both names stay empty and the question ends in a bare "?".
    const WCHAR* next = isBasis(calcType) ? basisName(nextInCycle(calcType, estimateBasisCount)) : L"";
    // The labels are fixed in this text and the figures are picked by enumerator, so their order
    // here must match the labels line by line.
    formatAscii(text, length,
                "Estimated time remaining\nis based on:\n%ls\n\n%ls - Current Power Use\n%ls - Avg (Curr Charge)\n"
                "%ls - Average Power Use\n%ls - Learned Levels\n\nDo you want to change Calc Type to\n%ls?",
                basisName(calcType), figures[lastDropBasis], figures[chargeAverageBasis], figures[allTimeBasis],
                figures[learnedBasis], next);
}

void formatMainBatteryBox(WCHAR* text, int length, const StatusSnapshot& snapshot)
{
    // Three decimals are rounded: 3.9876 volts shows as 3.988.
    if (snapshot.showVoltage)
        formatAscii(text, length, "Charge:  %d%%\nVoltage: %.3f", int(snapshot.mainPercent), snapshot.batteryVolts);
    else
        formatAscii(text, length, "Charge:  %d%%", int(snapshot.mainPercent));
}

void formatSoftResetBox(WCHAR* text, int length, const StatusSnapshot& snapshot)
{
    WCHAR duration[durationLength];
    formatDurationWords(duration, durationLength, snapshot.softResetHours, snapshot.softResetMinutes,
                        capitalisedUnits, false);
    formatAscii(text, length, "Device has been on for \n%ls\nsince last soft reset", duration);
}

void formatTotalUpTimeBox(WCHAR* text, int length, const StatusSnapshot& snapshot)
{
    // Both start as terminated empty texts, so a locale call that writes nothing leaves a blank in
    // the box instead of uninitialised characters.
    WCHAR time[localeTextLength] = L"";
    WCHAR date[localeTextLength] = L"";
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &snapshot.upCounterStartTime, nullptr, time,
                   localeTextLength);
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &snapshot.upCounterStartTime, nullptr, date,
                   localeTextLength);
    WCHAR counter[durationLength], sinceStart[durationLength];
    // The first duration counts from the up counter's own reset, the second from the hard reset
    // whose date is startDateText.
    formatDurationWords(counter, durationLength, snapshot.upCounterHours, snapshot.upCounterMinutes,
                        capitalisedUnits, false);
    formatDurationWords(sinceStart, durationLength, snapshot.sinceStartHours, snapshot.sinceStartMinutes,
                        capitalisedUnits, true);
    formatAscii(text, length,
                "Device has been on for \n%ls\ntotal since\n%ls %ls\n\nIt has been on for \n%ls\nsince the last hard "
                "reset on %ls\n\nDo You Want To Reset the Up-Time Counter Now?",
                counter, time, date, sinceStart, snapshot.startDateText);
}

void formatCardBox(WCHAR* text, int length, const StatusSnapshot& snapshot, int card)
{
    // The index is used unchecked, so the caller must pass a card that the snapshot has. Used
    // space is derived: 300 MB in total with 10 free gives 290.
    double totalMB = snapshot.cardTotalMB[card];
    double freeMB = snapshot.cardFreeMB[card];
    formatAscii(text, length, "Available: %9.2f Mb\n     Used: %9.2f Mb\n      Free: %9.2f Mb", totalMB,
                totalMB - freeMB, freeMB);
}
