// Row layout: every box, tap region and repaint rectangle of the item, as plain geometry.
#include "layout.h"
#include <algorithm>
#include "tracking.h"
#include "rows.h"

namespace {

const int32_t itemIconWidth = 20;
const int32_t itemIconHeight = 18;
const int32_t gap = 2;                  // between neighbouring boxes of a row
const int32_t contentIndent = 43;       // texts and gauges, right of the row icons
const int32_t normalContentSpan = 185;  // at the normal item width of 240 and one pixel more
const int32_t widestNormalClient = 241;
const int32_t contentMargins = 58;      // what a wider item's contents leave of its width
const int32_t tapReachAbove = 3;        // up to the previous row's bottom
const int32_t tapReachSide = 2;
const int32_t repaintMargin = 1;
// The memory label's box: beside the item icon while the item has one row, under it from two rows on.
const int32_t labelBesideIconLeft = 18;
const int32_t labelUnderIconLeft = 2;
const int32_t labelRight = 28;

RECT box(int32_t left, int32_t right, RowSpan row)
{
    return RECT{left, row.top, right, row.bottom};
}

// The card before which the cards wrap into a second row; none (the count itself) below 4 cards.
int wrapCard(int count)
{
    if (count == 4)
        return 2;
    return count > 4 ? 3 : count;
}

RECT widened(const RECT& area, const RECT& part)
{
    return RECT{std::min(area.left, part.left), std::min(area.top, part.top), std::max(area.right, part.right),
                std::max(area.bottom, part.bottom)};
}

// An element's tap region reaches above its box (up to the previous row) and to either side, or only to the
// right when the element to its left has its own region there.
RECT tapRegion(const RECT& box)
{
    return RECT{box.left - tapReachSide, box.top - tapReachAbove, box.right + tapReachSide, box.bottom};
}

RECT tapRegionNoLeftMargin(const RECT& box)
{
    return RECT{box.left, box.top - tapReachAbove, box.right + tapReachSide, box.bottom};
}

// One pixel around the box.
RECT repaintRect(const RECT& box)
{
    return RECT{box.left - repaintMargin, box.top - repaintMargin, box.right + repaintMargin,
                box.bottom + repaintMargin};
}

}  // namespace

void layOutItem(StatusSnapshot& snapshot, const RECT& client, int32_t textHeight, const LayoutWidths& widths)
{
    if (snapshot.percentTextWidth == 0)
        layTemplateWidths(snapshot, snapshot, client, widths.templates);
    layItemIcon(snapshot, client);
    RowSpan row = firstRow(client, textHeight);
    if (snapshot.showBatteryInfo) {
        layBatteryRow(snapshot, snapshot, client, row, widths.battery);
        row = nextRow(row);
    }
    if (snapshot.showMemoryInfo) {
        layMemoryRow(snapshot, snapshot, client, row, widths.storageText, widths.programText);
        row = nextRow(row);
    }
    if (snapshot.showStorageInfo && cardsShown(snapshot) > 0) {
        CardCursor at = firstCard(snapshot, client, row);
        for (int card = 0; card < cardsShown(snapshot); ++card)
            at = layCard(snapshot, snapshot, client, card, at, widths.cardText[card]);
        row = nextRow(at.row);
    }
    if (snapshot.showMemoryInfo || snapshot.showStorageInfo)
        layMemoryLabel(snapshot, snapshot, client, textHeight);
    if (snapshot.showUpTimeInfo)
        layUpTimeRow(snapshot, snapshot, client, row, widths.softResetText);
}

int32_t contentLeft(const RECT& client)
{
    return client.left + contentIndent;
}

int32_t contentSpan(const RECT& client)
{
    int32_t width = client.right - client.left;
    return width <= widestNormalClient ? normalContentSpan : width - contentMargins;
}

RowSpan firstRow(const RECT& client, int32_t textHeight)
{
    return RowSpan{client.top + rowSpacing, client.top + rowSpacing + textHeight};
}

RowSpan nextRow(const RowSpan& row)
{
    int32_t top = row.bottom + rowSpacing;
    return RowSpan{top, top + (row.bottom - row.top)};
}

int cardsShown(const StatusSnapshot& snapshot)
{
    return std::clamp(int(snapshot.cardCount), 0, maxCards);
}

void layTemplateWidths(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client,
                       const TemplateWidths& measured)
{
    int32_t span = contentSpan(client);
    int32_t backupWidth = in.backupGaugeWidth;
    out.percentTextWidth = measured.percent;
    out.voltageTextWidth = measured.voltage;
    out.rechargeTextWidth = measured.recharge;
    out.remainingTextWidth = measured.remaining;
    out.softResetTextWidth = measured.softReset;
    // The up-time row has two boxes, one gap between them; the battery row as measured here five: the
    // backup gauge, the main gauge, the percent, voltage and recharge texts, with four gaps.
    out.upCounterTextWidth = span - measured.softReset - gap;
    out.mainGaugeWidth = span - measured.recharge - measured.voltage - measured.percent - backupWidth - 4 * gap;
}

void layItemIcon(StatusSnapshot& out, const RECT& client)
{
    out.itemIconRect = RECT{client.left, client.top, client.left + itemIconWidth, client.top + itemIconHeight};
}

void layBatteryRow(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client, RowSpan row,
                   const BatteryTexts& measured)
{
    int32_t rechargeWidth = std::max(in.rechargeTextWidth, measured.recharge);
    int32_t x0 = contentLeft(client);
    int32_t mainLeft = x0;
    int32_t mainRight;
    if (in.showBackupBattery) {
        RECT backup = box(x0, x0 + in.backupGaugeWidth, row);
        out.backupGaugeRect = backup;
        out.backupHitRect = tapRegion(backup);
        out.backupDirtyRect = repaintRect(backup);
        mainLeft = backup.right + gap;
        mainRight = mainLeft + in.mainGaugeWidth;
    } else {
        mainRight = mainLeft + in.mainGaugeWidth + in.backupGaugeWidth + gap;
    }
    // The main gauge takes whatever width the texts shown leave.
    if (!in.showVoltage)
        mainRight += in.voltageTextWidth + gap;
    if (in.showRemainingTime)
        mainRight -= in.remainingTextWidth + gap;
    if (in.showRechargeTime)
        mainRight -= rechargeWidth - in.rechargeTextWidth;
    else
        mainRight += in.rechargeTextWidth + gap;

    RECT percent = box(mainRight + gap, mainRight + gap + in.percentTextWidth, row);
    RECT gauge = box(mainLeft, mainRight, row);
    out.mainGaugeRect = gauge;
    out.mainPercentTextRect = percent;
    // Gauge and percent together; "Charging" stays inside the gauge.
    out.mainDirtyRect = repaintRect(box(mainLeft, percent.right, row));

    int32_t next = percent.right + gap;
    if (in.showVoltage) {
        RECT voltage = box(next, next + in.voltageTextWidth, row);
        out.voltageTextRect = voltage;
        out.voltageDirtyRect = repaintRect(voltage);
        next = voltage.right + gap;
    }
    // Starts at the gauge: the backup gauge's region lies just left of it.
    out.mainBatteryHitRect = RECT{mainLeft, row.top - tapReachAbove, next, row.bottom};
    if (in.showRechargeTime) {
        RECT recharge = box(next, next + rechargeWidth, row);
        out.rechargeTextRect = recharge;
        out.rechargeHitRect = tapRegionNoLeftMargin(recharge);
        out.rechargeDirtyRect = repaintRect(recharge);
        next = recharge.right + gap;
    }
    if (in.showRemainingTime) {
        RECT remaining = box(next, next + in.remainingTextWidth, row);
        out.remainingTextRect = remaining;
        out.remainingHitRect = tapRegionNoLeftMargin(remaining);
        out.remainingDirtyRect = repaintRect(remaining);
    }
}

void layMemoryRow(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client, RowSpan row,
                  int32_t storageTextWidth, int32_t programTextWidth)
{
    int32_t x0 = contentLeft(client);
    int32_t gauges = contentSpan(client) - programTextWidth - storageTextWidth - 2 * gap;
    // The storage gauge's share of both gauges is where the memory division lies.
    int32_t storageWidth = truncateToInt32((double(gauges) * in.storageSharePercent) * 0.01);

    RECT storageText = box(x0, x0 + storageTextWidth, row);
    RECT storage = box(storageText.right + gap, storageText.right + gap + storageWidth, row);
    // The two outlines share the pixel column at the division.
    RECT program = box(storage.right - 1, storage.right - 1 - storageWidth + gauges, row);
    RECT programText = box(program.right + gap, program.right + gap + programTextWidth, row);
    out.storageTotalTextRect = storageText;
    out.storageGaugeRect = storage;
    out.programGaugeRect = program;
    out.programTotalTextRect = programText;
    out.memoryHitRect = tapRegion(box(x0, programText.right, row));
    out.storageDirtyRect = repaintRect(box(x0, storage.right, row));
    out.programDirtyRect = repaintRect(box(program.left, programText.right, row));
}

CardCursor firstCard(const StatusSnapshot& in, const RECT& client, RowSpan row)
{
    return CardCursor{row, contentLeft(client), wrapCard(cardsShown(in)), RECT{}};
}

CardCursor layCard(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client, int card, const CardCursor& at,
                   int32_t textWidth)
{
    int count = cardsShown(in);
    int wrap = wrapCard(count);
    int32_t x0 = contentLeft(client);
    int32_t span = contentSpan(client);
    CardCursor cursor = at;
    if (card == wrap) {
        cursor.cardsInRow = count - card;
        cursor.row = nextRow(cursor.row);
        cursor.x = x0;
    }
    bool lastInRow = card == count - 1 || card + 1 == wrap;
    // The last card of a row ends its text exactly at the end of the span.
    int32_t gaugeWidth =
        lastInRow ? x0 + span - cursor.x - textWidth - gap : span / cursor.cardsInRow - textWidth - 2 * gap;

    RECT gauge = box(cursor.x, cursor.x + gaugeWidth, cursor.row);
    RECT text = box(gauge.right + gap, gauge.right + gap + textWidth, cursor.row);
    out.cardGaugeRect[card] = gauge;
    out.cardTextRect[card] = text;
    out.cardHitRect[card] = tapRegion(RECT{gauge.left, gauge.top, text.right, text.bottom});
    // Reaches as far left as the card's tap region.
    RECT dirty = {gauge.left - tapReachSide, cursor.row.top - repaintMargin, text.right + repaintMargin,
                  cursor.row.bottom + repaintMargin};
    cursor.dirty = card == 0 ? dirty : widened(cursor.dirty, dirty);
    out.cardsDirtyRect = cursor.dirty;
    cursor.x = text.right + gap;
    return cursor;
}

void layMemoryLabel(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client, int32_t textHeight)
{
    RowSpan first = firstRow(client, textHeight);
    if (rowCount(in) <= 1)
        out.memoryModeHitRect = box(labelBesideIconLeft, labelRight, first);
    else
        out.memoryModeHitRect = box(labelUnderIconLeft, labelRight, nextRow(first));
}

void layUpTimeRow(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client, RowSpan row,
                  int32_t softResetWidth)
{
    int32_t x0 = contentLeft(client);
    int32_t excess = std::max(0, softResetWidth - in.softResetTextWidth);
    RECT softReset = box(x0, x0 + in.softResetTextWidth + excess, row);
    RECT upCounter = box(softReset.right + gap, softReset.right + gap + in.upCounterTextWidth - excess, row);
    out.softResetTextRect = softReset;
    out.softResetHitRect = tapRegion(softReset);
    out.softResetDirtyRect = repaintRect(softReset);
    out.upCounterTextRect = upCounter;
    out.upCounterHitRect = tapRegionNoLeftMargin(upCounter);
    out.upCounterDirtyRect = repaintRect(upCounter);
}
