// The layout steps of a paint: measure first, then write the boxes into paintCopy and liveSnapshot.
#include "steps.h"
#include "measure.h"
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

void batteryStep(const RECT& client, RowSpan row)
{
    layIntoBoth([&](StatusSnapshot& out) { layBatteryRow(*paintCopy, out, client, row); });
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

void upTimeStep(const RECT& client, RowSpan row)
{
    layIntoBoth([&](StatusSnapshot& out) { layUpTimeRow(*paintCopy, out, client, row); });
}
