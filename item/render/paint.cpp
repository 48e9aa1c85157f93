// Painting the item from its own copy of the live snapshot: icons, gauges and texts over the Today
// screen's own background, in the Today screen's text colour.
#include "paint.h"
#include <algorithm>
#include <climits>
#include "measure.h"
#include "paint_layout.h"
#include "texts.h"
#include "../core/durations.h"
#include "../core/gauge.h"
#include "../core/layout.h"
#include "../core/rows.h"
#include "../core/tracking.h"
#include "../platform/text.h"
#include "../platform/today.h"
#include "../state/state.h"

namespace {

// The drawing objects of one paint, and what their selection replaced.
struct PaintObjects {
    HPEN textPen;
    HBRUSH mainBrush;
    HBRUSH backupBrush;
    HBRUSH programBrush;
    HBRUSH storageBrush;
    HBRUSH cardBrushes[maxCards];
    int cardBrushCount;
    HGDIOBJ replacedPen;
    HGDIOBJ replacedBrush;
};

const int rowIconOffset = 30;
const int itemIconLeft = 2;
const int itemIconTop = 1;

PaintObjects createObjects(HDC dc, COLORREF textColor, const StatusSnapshot& snapshot)
{
    PaintObjects objects = {};
    objects.textPen = CreatePen(PS_SOLID, 1, textColor);
    objects.replacedPen = SelectObject(dc, objects.textPen);
    objects.replacedBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    objects.mainBrush = CreateSolidBrush(snapshot.mainColor);
    objects.backupBrush = CreateSolidBrush(snapshot.backupColor);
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
    DeleteObject(objects.textPen);
    DeleteObject(objects.mainBrush);
    DeleteObject(objects.backupBrush);
    DeleteObject(objects.programBrush);
    DeleteObject(objects.storageBrush);
    for (int card = 0; card < objects.cardBrushCount; ++card)
        DeleteObject(objects.cardBrushes[card]);
}

// What every draw routine draws with: the device context, the paint's objects, and the buffer its texts are
// formatted into.
struct Canvas {
    HDC dc;
    const PaintObjects& objects;
    WCHAR* text;
    int textLength;
};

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

// Draws what the canvas's buffer holds. The font's cell is taller than a row box: it ends one pixel below the
// box, at the repaint rectangle's edge, so descenders are not cut off and the ink stays where a repaint
// reaches; the cell's top rows are its internal leading, which none of the item's texts inks.
void drawText(const Canvas& on, const RECT& box, UINT alignment)
{
    TEXTMETRICW font;
    GetTextMetricsW(on.dc, &font);
    RECT cell = {box.left, box.bottom + 1 - font.tmHeight, box.right, box.bottom + 1};
    DrawTextW(on.dc, on.text, int(wcslen(on.text)), &cell, DT_SINGLELINE | DT_VCENTER | alignment);
}

void drawLiteral(const Canvas& on, const WCHAR* text, const RECT& box, UINT alignment)
{
    copyText(on.text, on.textLength, text);
    drawText(on, box, alignment);
}

void drawFigure(const Canvas& on, double figure, const RECT& box, UINT alignment)
{
    formatFigure(on.text, on.textLength, figure);
    drawText(on, box, alignment);
}

void drawHoursMinutes(const Canvas& on, int32_t hours, int32_t minutes, const RECT& box, UINT alignment)
{
    formatHoursMinutes(on.text, on.textLength, hours, minutes);
    drawText(on, box, alignment);
}

RECT usedFill(const RECT& gauge, double usedPercent, bool reversed)
{
    return fillGauge(gauge, truncateToInt32(usedPercent), reversed, false);
}

// Each row's icon, at the top of the row as the layout placed it.
void drawRowIcons(HDC dc, const RECT& client, const StatusSnapshot& shown)
{
    int iconX = client.left + rowIconOffset;
    if (shown.showBatteryInfo)
        drawIcon(dc, shown.batteryRowIcon, iconX, shown.mainGaugeRect.top);
    if (shown.showMemoryInfo)
        drawIcon(dc, shown.memoryRowIcon, iconX, shown.storageGaugeRect.top);
    if (shown.showStorageInfo && cardsShown(shown) > 0)
        drawIcon(dc, shown.cardRowIcon, iconX, shown.cardGaugeRect[0].top);
    if (shown.showUpTimeInfo)
        drawIcon(dc, shown.upTimeRowIcon, iconX, shown.softResetTextRect.top);
}

// Outlines only: the null brush is still selected.
void drawFrames(HDC dc, const StatusSnapshot& shown)
{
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

// The smallest characters "Charging" is still written in; a gauge too narrow even for them shows what fits.
const int32_t smallestChargingHeight = 6;

// "Charging" over the main gauge, whole inside its frame: in the largest characters that fit the gauge's inside,
// at most the item's own, centred on it. Over the fill it is black or white, whichever the fill's colour needs;
// beyond the fill, in the Today screen's text colour like every other text.
void drawCharging(const Canvas& on, const StatusSnapshot& shown, const RECT& fill)
{
    const RECT& gauge = shown.mainGaugeRect;
    RECT cell = {gauge.left + 1, gauge.top + 1, gauge.right - 1, gauge.bottom - 1};
    LONG room = cell.right - cell.left;
    HFONT font;
    HGDIOBJ replacedFont;
    int32_t width;
    for (int32_t height = std::min(cell.bottom - cell.top, LONG(itemTextHeight));; --height) {
        font = createItemFont(height);
        replacedFont = SelectObject(on.dc, font);
        width = measureTextWidth(on.dc, L"Charging");
        if (width <= room || height <= smallestChargingHeight)
            break;
        SelectObject(on.dc, replacedFont);
        DeleteObject(font);
    }
    // The cell's top rows are its internal leading: the characters start at the inside's top row, and the cell,
    // which clips the text, ends at the inside's bottom and right edge.
    TEXTMETRICW metrics;
    GetTextMetricsW(on.dc, &metrics);
    cell.top -= metrics.tmInternalLeading;
    if (width < room)
        cell.left += (room - width) / 2;
    // The fill's right edge is its outline's column, drawn in the text colour.
    LONG fillEnd = std::min(fill.right - 1, cell.right);
    if (cell.left + width > fillEnd)
        DrawTextW(on.dc, L"Charging", -1, &cell, DT_SINGLELINE | DT_TOP | DT_LEFT);
    if (fillEnd > cell.left) {
        cell.right = fillEnd;
        COLORREF textColor = SetTextColor(on.dc, textColorOver(shown.mainColor));
        DrawTextW(on.dc, L"Charging", -1, &cell, DT_SINGLELINE | DT_TOP | DT_LEFT);
        SetTextColor(on.dc, textColor);
    }
    SelectObject(on.dc, replacedFont);
    DeleteObject(font);
}

void drawBatteryRow(const Canvas& on, const StatusSnapshot& shown)
{
    if (shown.showBackupBattery)
        drawFill(on.dc, on.objects.backupBrush, fillGauge(shown.backupGaugeRect, shown.backupPercent, false, true));
    RECT fill = fillGauge(shown.mainGaugeRect, shown.mainPercent, false, false);
    drawFill(on.dc, on.objects.mainBrush, fill);
    if (shown.onExternalPower)
        drawCharging(on, shown, fill);
    formatText(on.text, on.textLength, L"%ld%%", long(shown.mainPercent));
    drawText(on, shown.mainPercentTextRect, DT_RIGHT);
    if (shown.showVoltage) {
        formatText(on.text, on.textLength, L"%.2fV", shown.batteryVolts);
        drawText(on, shown.voltageTextRect, DT_CENTER);
    }
    if (shown.showRechargeTime)
        drawHoursMinutes(on, shown.rechargeHours, shown.rechargeMinutes, shown.rechargeTextRect, DT_RIGHT);
    if (shown.showRemainingTime) {
        formatRemainingTime(on.text, on.textLength, shown.remainingHours, shown.remainingMinutes);
        drawText(on, shown.remainingTextRect, DT_RIGHT);
    }
}

// The marker straddles the pointer over the gauges, its text in the row as every other text is, so that it
// stays within the gauges' repaint rectangles.
void drawDivisionMarker(const Canvas& on, const StatusSnapshot& shown)
{
    int32_t half = measureTextWidth(on.dc, L"<|>") / 2 + 1;
    RECT marker = {shown.dragX - half, shown.storageGaugeRect.top, shown.dragX + half, shown.storageGaugeRect.bottom};
    drawLiteral(on, L"<|>", marker, DT_CENTER);
}

void drawMemoryRow(const Canvas& on, const StatusSnapshot& shown)
{
    const MemoryFigures& figures = memoryFigures(shown.memoryDisplayType);
    drawFill(on.dc, on.objects.storageBrush, usedFill(shown.storageGaugeRect, shown.storageUsedPercent, false));
    drawFill(on.dc, on.objects.programBrush, usedFill(shown.programGaugeRect, shown.programUsedPercent, true));
    drawFigure(on, shown.*figures.storage, shown.storageTotalTextRect, 0);
    drawFigure(on, shown.*figures.program, shown.programTotalTextRect, DT_RIGHT);
    if (dragActive)
        drawDivisionMarker(on, shown);
}

void drawCardRows(const Canvas& on, const StatusSnapshot& shown)
{
    const MemoryFigures& figures = memoryFigures(shown.memoryDisplayType);
    int count = cardsShown(shown);
    for (int card = 0; card < count; ++card) {
        RECT fill = usedFill(shown.cardGaugeRect[card], shown.cardUsedPercent[card], false);
        drawFill(on.dc, on.objects.cardBrushes[card], fill);
        drawFigure(on, (shown.*figures.cards)[card], shown.cardTextRect[card], card == count - 1 ? DT_RIGHT : 0);
    }
}

void drawUpTimeRow(const Canvas& on, const StatusSnapshot& shown)
{
    drawHoursMinutes(on, shown.softResetHours, shown.softResetMinutes, shown.softResetTextRect, 0);
    SYSTEMTIME now;
    GetLocalTime(&now);
    formatUpCounter(on.text, on.textLength, shown, now);
    drawText(on, shown.upCounterTextRect, DT_RIGHT);
}

// The boxes that a figure outgrowing its template box moves: the battery row's from the main gauge on, and the
// up-time row's two texts.
struct MovableBoxes {
    bool laidOut;  // by an earlier paint
    RECT battery[4];
    RECT upTime[2];
};

MovableBoxes movableBoxes(const StatusSnapshot& s)
{
    return {s.percentTextWidth != 0,
            {s.mainDirtyRect, s.voltageDirtyRect, s.rechargeDirtyRect, s.remainingDirtyRect},
            {s.softResetDirtyRect, s.upCounterDirtyRect}};
}

bool isEmptyBox(const RECT& box)
{
    return box.left >= box.right || box.top >= box.bottom;
}

// Widens area to hold box, an empty box adding nothing, as the system's UnionRect does: made here, since that
// import alone would cost the plug-in a file block.
void takeIntoArea(RECT& area, const RECT& box)
{
    if (isEmptyBox(box))
        return;
    area.left = std::min(area.left, box.left);
    area.top = std::min(area.top, box.top);
    area.right = std::max(area.right, box.right);
    area.bottom = std::max(area.bottom, box.bottom);
}

// The update region of a partial paint held only the areas the boxes had before: what a row's moved boxes
// left and what they cover now is painted again, one rectangle for the row, so that one more paint finishes
// the change.
void repaintIfMoved(HWND window, const RECT* before, const RECT* after, size_t count)
{
    // Empty, and inside out, so that the first box taken in becomes the whole area.
    RECT area = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (size_t at = 0; at < count; ++at)
        if (!EqualRect(&before[at], &after[at])) {
            takeIntoArea(area, before[at]);
            takeIntoArea(area, after[at]);
        }
    if (!isEmptyBox(area))
        InvalidateRect(window, &area, TRUE);
}

void repaintMovedBoxes(HWND window, const MovableBoxes& before, const StatusSnapshot& shown)
{
    MovableBoxes after = movableBoxes(shown);
    if (!before.laidOut)
        return;
    if (shown.showBatteryInfo)
        repaintIfMoved(window, before.battery, after.battery, sizeof after.battery / sizeof *after.battery);
    if (shown.showUpTimeInfo)
        repaintIfMoved(window, before.upTime, after.upTime, sizeof after.upTime / sizeof *after.upTime);
}

}  // namespace

void drawItem(HDC dc, const RECT& client, const StatusSnapshot& shown)
{
    SetBkMode(dc, TRANSPARENT);
    PaintObjects objects = createObjects(dc, GetTextColor(dc), shown);
    WCHAR text[textBufferLength];
    Canvas on = {dc, objects, text, textBufferLength};

    drawIcon(dc, shown.itemIcon, client.left + itemIconLeft, client.top + itemIconTop);
    drawRowIcons(dc, client, shown);
    drawFrames(dc, shown);
    if (shown.showMemoryInfo || shown.showStorageInfo) {
        const MemoryFigures& figures = memoryFigures(shown.memoryDisplayType);
        drawLiteral(on, rowCount(shown) <= 1 ? figures.shortLabel : figures.longLabel, shown.memoryModeHitRect,
                    DT_CENTER);
    }
    if (shown.showBatteryInfo)
        drawBatteryRow(on, shown);
    if (shown.showMemoryInfo)
        drawMemoryRow(on, shown);
    if (shown.showStorageInfo)
        drawCardRows(on, shown);
    if (shown.showUpTimeInfo)
        drawUpTimeRow(on, shown);
    deleteObjects(dc, objects);
}

// The layout is measured in the item's font and written into both snapshots before anything is drawn.
void paintItem(HWND window)
{
    EnterCriticalSection(&paintLock);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    takeSnapshot(paintCopy);
    RECT client;
    GetClientRect(window, &client);
    SetTextColor(dc, COLORREF(SendMessageW(GetParent(window), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0)));
    HFONT itemFont = createItemFont();
    HGDIOBJ replacedFont = SelectObject(dc, itemFont);
    MovableBoxes before = movableBoxes(*paintCopy);
    layOutForPaint(dc, client, *paintCopy);
    drawItem(dc, client, *paintCopy);
    SelectObject(dc, replacedFont);
    DeleteObject(itemFont);
    EndPaint(window, &paint);
    // The item's own repaints never reach the client's left edge (the item icon's margin): an update box of
    // the whole client is a repaint of the whole window, which drew every box where it now lies.
    if (!EqualRect(&paint.rcPaint, &client))
        repaintMovedBoxes(window, before, *paintCopy);
    LeaveCriticalSection(&paintLock);
}
