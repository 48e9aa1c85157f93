// Row layout: every box, tap region and repaint rectangle of the item, from the client rectangle, the
// settings and the measured text widths. Plain geometry; the measuring is done by the caller.
#pragma once
#include <windows.h>
#include <cstdint>
#include "snapshot.h"

const int32_t backupGaugePixels = 6;  // the backup battery's upright gauge

// One row box, from its top to one past its last pixel row.
struct RowSpan {
    int32_t top;
    int32_t bottom;
};

// The five template texts as measured: "100%", "0.00V", "10:00", "(10:00)", "00:00".
struct TemplateWidths {
    int32_t percent;
    int32_t voltage;
    int32_t recharge;
    int32_t remaining;
    int32_t softReset;
};

// The battery row's texts as they read now. A figure wider than its template box widens the box by the excess
// and the main gauge gives up as much.
struct BatteryTexts {
    int32_t recharge;
};

// Where the next card goes, and the repaint area of the cards placed so far.
struct CardCursor {
    RowSpan row;
    int32_t x;
    int32_t cardsInRow;
    RECT dirty;
};

// The widths a paint measures in the item's font before the layout: the templates only while the snapshot's
// are not measured yet (percentTextWidth 0), the battery texts while the battery row is shown, the memory
// figures while the memory row is shown, a card's figure for each card shown, the time since the soft reset
// while the up-time row is shown.
struct LayoutWidths {
    TemplateWidths templates;
    BatteryTexts battery;
    int32_t storageText;
    int32_t programText;
    int32_t cardText[maxCards];
    int32_t softResetText;
};

// Lays out every row shown, top to bottom, into the snapshot, which it also reads: a row not shown takes no
// space and keeps its last rectangles.
void layOutItem(StatusSnapshot& snapshot, const RECT& client, int32_t textHeight, const LayoutWidths& widths);

// Texts and gauges begin at contentLeft in every row and span contentSpan pixels.
int32_t contentLeft(const RECT& client);
int32_t contentSpan(const RECT& client);
RowSpan firstRow(const RECT& client, int32_t textHeight);
// The row below, of the same height, 3 pixels further down.
RowSpan nextRow(const RowSpan& row);
// cardCount kept within the card arrays.
int cardsShown(const StatusSnapshot& snapshot);

// Each routine reads its inputs from `in` and writes the layout fields it places into `out`; `in` and `out`
// may be the same record, since none of them reads a field it writes.
void layTemplateWidths(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client,
                       const TemplateWidths& measured);
void layItemIcon(StatusSnapshot& out, const RECT& client);
void layBatteryRow(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client, RowSpan row,
                   const BatteryTexts& measured);
void layMemoryRow(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client, RowSpan row,
                  int32_t storageTextWidth, int32_t programTextWidth);
// Cards wrap into a second row from 4 cards on: 2 + 2, 3 + 2 or 3 + 3.
CardCursor firstCard(const StatusSnapshot& in, const RECT& client, RowSpan row);
CardCursor layCard(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client, int card, const CardCursor& at,
                   int32_t textWidth);
// Beside the item icon while the item has one row, under it from two rows on.
void layMemoryLabel(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client, int32_t textHeight);
// A time since the soft reset wider than its template box widens the box; the up-counter text gives up as much.
void layUpTimeRow(const StatusSnapshot& in, StatusSnapshot& out, const RECT& client, RowSpan row,
                  int32_t softResetWidth);
