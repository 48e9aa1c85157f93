// The layout steps of a paint: measure first, then write the boxes into paintCopy and liveSnapshot.
#include "steps.h"
#include "measure.h"
#include "../core/durations.h"
#include "../state/state.h"

namespace {

// Applies one piece of geometry, computed from paintCopy, to paintCopy and then to liveSnapshot within one
// hold of snapshotLock, so a reader of liveSnapshot never sees it half written.
template <typename Lay>
void layIntoBoth(Lay lay)
{
    lay(*paintCopy);
    EnterCriticalSection(&snapshotLock);
    lay(*liveSnapshot);
    LeaveCriticalSection(&snapshotLock);
}

// The width of a time such as the recharge or soft-reset figure as it reads now; overwrites textBuffer.
int32_t hoursMinutesWidth(HDC dc, int32_t hours, int32_t minutes)
{
    formatHoursMinutes(textBuffer, textBufferLength, hours, minutes);
    return measureTextWidth(dc, textBuffer);
}

}  // namespace

void templateWidthsStep(HDC dc, const RECT& client)
{
    TemplateWidths measured;
    measured.percent = measureTextWidth(dc, L"100%");
    measured.voltage = measureTextWidth(dc, L"0.00V");
    measured.recharge = measureTextWidth(dc, L"10:00");
    measured.remaining = measureTextWidth(dc, L"(10:00)");
    measured.softReset = measureTextWidth(dc, L"00:00");
    layIntoBoth([&](StatusSnapshot& out) { layTemplateWidths(*paintCopy, out, client, measured); });
}

void itemIconStep(const RECT& client)
{
    layIntoBoth([&](StatusSnapshot& out) { layItemIcon(out, client); });
}

void batteryStep(HDC dc, const RECT& client, RowSpan row)
{
    BatteryTexts measured;
    measured.recharge = hoursMinutesWidth(dc, paintCopy->rechargeHours, paintCopy->rechargeMinutes);
    measured.charging = measureTextWidth(dc, L"Charging");
    layIntoBoth([&](StatusSnapshot& out) { layBatteryRow(*paintCopy, out, client, row, measured); });
}

void memoryStep(HDC dc, const RECT& client, RowSpan row)
{
    // Measured from the totals, the widest figures the row shows.
    int32_t storageWidth = measureFigureWidth(dc, paintCopy->storageTotalMB);
    int32_t programWidth = measureFigureWidth(dc, paintCopy->programTotalMB);
    layIntoBoth(
        [&](StatusSnapshot& out) { layMemoryRow(*paintCopy, out, client, row, storageWidth, programWidth); });
}

RowSpan cardsStep(HDC dc, const RECT& client, RowSpan row)
{
    CardCursor at = firstCard(*paintCopy, client, row);
    for (int card = 0; card < cardsShown(*paintCopy); ++card) {
        int32_t textWidth = measureFigureWidth(dc, paintCopy->cardTotalMB[card]);
        CardCursor next = at;
        layIntoBoth([&](StatusSnapshot& out) { next = layCard(*paintCopy, out, client, card, at, textWidth); });
        at = next;
    }
    return at.row;
}

void memoryLabelStep(const RECT& client)
{
    layIntoBoth([&](StatusSnapshot& out) { layMemoryLabel(*paintCopy, out, client, rowTextHeight); });
}

void upTimeStep(HDC dc, const RECT& client, RowSpan row)
{
    int32_t softResetWidth = hoursMinutesWidth(dc, paintCopy->softResetHours, paintCopy->softResetMinutes);
    layIntoBoth([&](StatusSnapshot& out) { layUpTimeRow(*paintCopy, out, client, row, softResetWidth); });
}
