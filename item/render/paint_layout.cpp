// The layout of a paint: measure first, then lay out into the paint's copy and publish it.
#include "paint_layout.h"
#include "measure.h"
#include "../core/durations.h"
#include "../core/layout.h"
#include "../state/state.h"

namespace {

// A time such as the recharge or soft-reset figure, as it reads now.
int32_t hoursMinutesWidth(HDC dc, int32_t hours, int32_t minutes)
{
    WCHAR text[textBufferLength];
    formatHoursMinutes(text, textBufferLength, hours, minutes);
    return measureTextWidth(dc, text);
}

// Measured in the order the rows are laid out; nothing is measured for a row not shown.
LayoutWidths measureWidths(HDC dc, const StatusSnapshot& snapshot)
{
    LayoutWidths widths = {};
    if (snapshot.percentTextWidth == 0) {
        widths.templates.percent = measureTextWidth(dc, L"100%");
        widths.templates.voltage = measureTextWidth(dc, L"0.00V");
        widths.templates.recharge = measureTextWidth(dc, L"10:00");
        widths.templates.remaining = measureTextWidth(dc, L"(10:00)");
        widths.templates.softReset = measureTextWidth(dc, L"00:00");
    }
    if (snapshot.showBatteryInfo)
        widths.battery.recharge = hoursMinutesWidth(dc, snapshot.rechargeHours, snapshot.rechargeMinutes);
    // From the totals, the widest figures the rows show.
    if (snapshot.showMemoryInfo) {
        widths.storageText = measureFigureWidth(dc, snapshot.storageTotalMB);
        widths.programText = measureFigureWidth(dc, snapshot.programTotalMB);
    }
    if (snapshot.showStorageInfo)
        for (int card = 0; card < cardsShown(snapshot); ++card)
            widths.cardText[card] = measureFigureWidth(dc, snapshot.cardTotalMB[card]);
    if (snapshot.showUpTimeInfo)
        widths.softResetText = hoursMinutesWidth(dc, snapshot.softResetHours, snapshot.softResetMinutes);
    return widths;
}

}  // namespace

void layOutForPaint(HDC dc, const RECT& client, StatusSnapshot& copy)
{
    layOutItem(copy, client, rowTextHeight, measureWidths(dc, copy));
    publishLayout(copy);
}
