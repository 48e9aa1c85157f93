// Painting the item from its own copy of the live snapshot: icons, gauges and texts over the Today
// screen's own background, in the Today screen's text colour.
#include "paint.h"
#include <cwchar>
#include "measure.h"
#include "steps.h"
#include "texts.h"
#include "../core/durations.h"
#include "../core/gauge.h"
#include "../core/rows.h"
#include "../core/tracking.h"
#include "../platform/today.h"
#include "../state/state.h"

namespace {

// The drawing objects of one paint, and what their selection replaced.
struct PaintObjects {
    HPEN textPen;
    HBRUSH mainBrush;
    HBRUSH backupBrush;
    HFONT itemFont;
    HBRUSH programBrush;
    HBRUSH storageBrush;
    HBRUSH cardBrushes[maxCards];
    int cardBrushCount;
    HGDIOBJ replacedPen;
    HGDIOBJ replacedBrush;
    HGDIOBJ replacedFont;
};

const int rowIconOffset = 30;

PaintObjects createObjects(HDC dc, COLORREF textColor, const StatusSnapshot& snapshot)
{
    PaintObjects objects = {};
    objects.textPen = CreatePen(PS_SOLID, 1, textColor);
    objects.replacedPen = SelectObject(dc, objects.textPen);
    objects.replacedBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetTextColor(dc, textColor);
    objects.mainBrush = CreateSolidBrush(snapshot.mainColor);
    objects.backupBrush = CreateSolidBrush(snapshot.backupColor);
    objects.itemFont = createItemFont();
    objects.replacedFont = SelectObject(dc, objects.itemFont);
    objects.programBrush = CreateSolidBrush(snapshot.programColor);
    objects.storageBrush = CreateSolidBrush(snapshot.storageColor);
    objects.cardBrushCount = cardsShown(snapshot);
    for (int card = 0; card < objects.cardBrushCount; ++card)
        objects.cardBrushes[card] = CreateSolidBrush(snapshot.cardColor[card]);
    return objects;
}

// The stock null brush is selected out here but is not the paint's to delete.
void deleteObjects(HDC dc, const PaintObjects& objects)
{
    SelectObject(dc, objects.replacedPen);
    SelectObject(dc, objects.replacedBrush);
    SelectObject(dc, objects.replacedFont);
    DeleteObject(objects.textPen);
    DeleteObject(objects.mainBrush);
    DeleteObject(objects.backupBrush);
    DeleteObject(objects.programBrush);
    DeleteObject(objects.storageBrush);
    for (int card = 0; card < objects.cardBrushCount; ++card)
        DeleteObject(objects.cardBrushes[card]);
    DeleteObject(objects.itemFont);
}

void drawIcon(HDC dc, HICON icon, int x, int y)
{
    DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

// Outlined in the text pen; filled with whatever brush is selected.
void drawBox(HDC dc, const RECT& box)
{
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
}

void drawFill(HDC dc, HBRUSH brush, const RECT& fill)
{
    SelectObject(dc, brush);
    drawBox(dc, fill);
}

// Draws what textBuffer holds.
void drawText(HDC dc, const RECT& box, UINT alignment)
{
    RECT into = box;
    DrawTextW(dc, textBuffer, lstrlenW(textBuffer), &into, DT_SINGLELINE | DT_VCENTER | alignment);
}

void drawLiteral(HDC dc, const WCHAR* text, const RECT& box, UINT alignment)
{
    lstrcpynW(textBuffer, text, textBufferLength);
    drawText(dc, box, alignment);
}

void drawFigure(HDC dc, double figure, const RECT& box, UINT alignment)
{
    formatFigure(textBuffer, textBufferLength, figure);
    drawText(dc, box, alignment);
}

void drawHoursMinutes(HDC dc, int32_t hours, int32_t minutes, const RECT& box, UINT alignment)
{
    formatHoursMinutes(textBuffer, textBufferLength, hours, minutes);
    drawText(dc, box, alignment);
}

RECT usedFill(const RECT& gauge, double usedPercent, bool reversed)
{
    return fillGauge(gauge, truncateToInt32(usedPercent), reversed, false);
}

// Lays out every row shown, top to bottom, and draws its icon; a row not shown takes no space.
void walkRows(HDC dc, const RECT& client)
{
    const StatusSnapshot& shown = *paintCopy;
    int iconX = client.left + rowIconOffset;
    RowSpan row = firstRow(client, rowTextHeight);
    if (shown.showBatteryInfo) {
        drawIcon(dc, shown.batteryRowIcon, iconX, row.top);
        batteryStep(client, row);
        row = nextRow(row);
    }
    if (shown.showMemoryInfo) {
        drawIcon(dc, shown.memoryRowIcon, iconX, row.top);
        memoryStep(dc, client, row);
        row = nextRow(row);
    }
    if (shown.showStorageInfo && cardsShown(shown) > 0) {
        drawIcon(dc, shown.cardRowIcon, iconX, row.top);
        row = cardsStep(dc, client, row);
        row = nextRow(row);
    }
    if (shown.showMemoryInfo || shown.showStorageInfo)
        memoryLabelStep(client);
    if (shown.showUpTimeInfo) {
        drawIcon(dc, shown.upTimeRowIcon, iconX, row.top);
        upTimeStep(client, row);
    }
}

// Outlines only: the null brush is still selected.
void drawFrames(HDC dc)
{
    const StatusSnapshot& shown = *paintCopy;
    if (shown.showBatteryInfo) {
        if (shown.showBackupBattery)
            drawBox(dc, shown.backupGaugeRect);
        drawBox(dc, shown.mainGaugeRect);
    }
    if (shown.showMemoryInfo) {
        drawBox(dc, shown.storageGaugeRect);
        drawBox(dc, shown.programGaugeRect);
    }
    if (shown.showStorageInfo)
        for (int card = 0; card < cardsShown(shown); ++card)
            drawBox(dc, shown.cardGaugeRect[card]);
}

void drawBatteryRow(HDC dc, const PaintObjects& objects)
{
    const StatusSnapshot& shown = *paintCopy;
    if (shown.showBackupBattery)
        drawFill(dc, objects.backupBrush, fillGauge(shown.backupGaugeRect, shown.backupPercent, false, true));
    drawFill(dc, objects.mainBrush, fillGauge(shown.mainGaugeRect, shown.mainPercent, false, false));
    if (shown.onExternalPower) {
        const RECT& gauge = shown.mainGaugeRect;
        drawLiteral(dc, L"Charging", RECT{gauge.left, gauge.top - 3, gauge.right, gauge.bottom + 3}, DT_CENTER);
    }
    swprintf(textBuffer, textBufferLength, L"%ld%%", long(shown.mainPercent));
    drawText(dc, shown.mainPercentTextRect, DT_RIGHT);
    if (shown.showVoltage) {
        swprintf(textBuffer, textBufferLength, L"%.2fV", shown.batteryVolts);
        drawText(dc, shown.voltageTextRect, DT_CENTER);
    }
    if (shown.showRechargeTime)
        drawHoursMinutes(dc, shown.rechargeHours, shown.rechargeMinutes, shown.rechargeTextRect, DT_RIGHT);
    if (shown.showRemainingTime) {
        formatRemainingTime(textBuffer, textBufferLength, shown.remainingHours, shown.remainingMinutes);
        drawText(dc, shown.remainingTextRect, DT_RIGHT);
    }
}

// The marker straddles the pointer over the gauges, one pixel above and below the row.
void drawDivisionMarker(HDC dc)
{
    const StatusSnapshot& shown = *paintCopy;
    int32_t half = measureTextWidth(dc, L"<|>") / 2 + 1;
    RECT marker = {shown.dragX - half, shown.storageDirtyRect.top, shown.dragX + half, shown.storageDirtyRect.bottom};
    drawLiteral(dc, L"<|>", marker, DT_CENTER);
}

void drawMemoryRow(HDC dc, const PaintObjects& objects)
{
    const StatusSnapshot& shown = *paintCopy;
    const MemoryFigures& figures = memoryFigures(shown.memoryDisplayType);
    drawFill(dc, objects.storageBrush, usedFill(shown.storageGaugeRect, shown.storageUsedPercent, false));
    drawFill(dc, objects.programBrush, usedFill(shown.programGaugeRect, shown.programUsedPercent, true));
    drawFigure(dc, shown.*figures.storage, shown.storageTotalTextRect, 0);
    drawFigure(dc, shown.*figures.program, shown.programTotalTextRect, DT_RIGHT);
    if (dragActive)
        drawDivisionMarker(dc);
}

void drawCardRows(HDC dc, const PaintObjects& objects)
{
    const StatusSnapshot& shown = *paintCopy;
    const MemoryFigures& figures = memoryFigures(shown.memoryDisplayType);
    int count = cardsShown(shown);
    for (int card = 0; card < count; ++card) {
        RECT fill = usedFill(shown.cardGaugeRect[card], shown.cardUsedPercent[card], false);
        drawFill(dc, objects.cardBrushes[card], fill);
        drawFigure(dc, (shown.*figures.cards)[card], shown.cardTextRect[card], card == count - 1 ? DT_RIGHT : 0);
    }
}

void drawUpTimeRow(HDC dc)
{
    const StatusSnapshot& shown = *paintCopy;
    drawHoursMinutes(dc, shown.softResetHours, shown.softResetMinutes, shown.softResetTextRect, 0);
    SYSTEMTIME now;
    GetLocalTime(&now);
    formatUpCounter(textBuffer, textBufferLength, shown, now);
    drawText(dc, shown.upCounterTextRect, DT_RIGHT);
}

void drawItem(HDC dc, HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    SetBkMode(dc, TRANSPARENT);
    COLORREF textColor = COLORREF(SendMessageW(GetParent(window), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
    PaintObjects objects = createObjects(dc, textColor, *paintCopy);

    drawIcon(dc, paintCopy->itemIcon, client.left + 2, client.top + 1);
    if (paintCopy->percentTextWidth == 0)
        templateWidthsStep(dc, client);
    itemIconStep(client);
    walkRows(dc, client);
    drawFrames(dc);

    const StatusSnapshot& shown = *paintCopy;
    if (shown.showMemoryInfo || shown.showStorageInfo) {
        const MemoryFigures& figures = memoryFigures(shown.memoryDisplayType);
        drawLiteral(dc, rowCount(shown) <= 1 ? figures.shortLabel : figures.longLabel, shown.memoryModeHitRect,
                    DT_CENTER);
    }
    if (shown.showBatteryInfo)
        drawBatteryRow(dc, objects);
    if (shown.showMemoryInfo)
        drawMemoryRow(dc, objects);
    if (shown.showStorageInfo)
        drawCardRows(dc, objects);
    if (shown.showUpTimeInfo)
        drawUpTimeRow(dc);
    deleteObjects(dc, objects);
}

}  // namespace

void paintItem(HWND window)
{
    EnterCriticalSection(&paintLock);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    takeSnapshot(paintCopy);
    drawItem(dc, window);
    EndPaint(window, &paint);
    LeaveCriticalSection(&paintLock);
}
