// Row layout with fixed text widths: spans, the battery, memory, card and up-time rows, the memory label,
// tap regions and repaint rectangles.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "rects.h"
#include "core/layout.h"

namespace {

const RECT client = {0, 0, 240, 68};
const int32_t textHeight = 10;
const int32_t x0 = 43;
const int32_t contentEnd = 228;  // x0 + contentSpan at the item's width
// Wine's Tahoma at the item's font size.
const TemplateWidths tahoma = {30, 28, 27, 35, 27};
// A recharge figure such as "5:07", narrower than its template "10:00".
const BatteryTexts fitting = {21};

// Rectangles end one past their last pixel, so the difference is the pixel count without adding 1.
int32_t width(const RECT& rect)
{
    return rect.right - rect.left;
}

StatusSnapshot measured(const RECT& area = client)
{
    StatusSnapshot snapshot = {};
    // Must be set before the template widths are laid: the main gauge's width is what remains
    // after the backup gauge, and with 0 here it would come out 6 pixels too wide.
    snapshot.backupGaugeWidth = 6;
    layTemplateWidths(snapshot, snapshot, area, tahoma);
    return snapshot;
}

StatusSnapshot battery(bool backup, bool voltage, bool recharge, bool remaining,
                       const BatteryTexts& texts = fitting, const RECT& area = client)
{
    StatusSnapshot snapshot = measured(area);
    snapshot.showBatteryInfo = 1;
    snapshot.showBackupBattery = backup;
    snapshot.showVoltage = voltage;
    snapshot.showRechargeTime = recharge;
    snapshot.showRemainingTime = remaining;
    layBatteryRow(snapshot, snapshot, area, firstRow(area, textHeight), texts);
    return snapshot;
}

// Lays the cards out as painting does, one after the other; returns the row of the last card.
RowSpan layCards(StatusSnapshot& snapshot, const std::vector<int32_t>& textWidths, const RECT& area = client)
{
    // firstCard reads the count to decide how many cards the first row holds, so it must be set
    // before the cursor is made.
    snapshot.cardCount = int32_t(textWidths.size());
    // The cursor carries the row, the x position and the growing repaint area from card to card;
    // each call needs the result of the one before.
    CardCursor at = firstCard(snapshot, area, firstRow(area, textHeight));
    for (int card = 0; card < snapshot.cardCount; ++card)
        at = layCard(snapshot, snapshot, area, card, at, textWidths[card]);
    return at.row;
}

TEST(Layout, SpanByClientWidth)
{
    struct Case {
        LONG width;
        int32_t span;
    };
    // Up to 241 pixels the span is a fixed 185; from 242 on it is the width less 58, so 242 gives
    // 184, one less than 241, and 300 gives 242.
    const Case cases[] = {{200, 185}, {240, 185}, {241, 185}, {242, 184}, {300, 242}};
    for (const Case& c : cases)
        EXPECT_EQ(contentSpan(RECT{0, 0, c.width, 19}), c.span) << "width " << c.width;
    EXPECT_EQ(contentLeft(client) + contentSpan(client), contentEnd);
}

// The measured texts keep their widths at any item width; the main gauge and the up-counter text take what
// a wider span adds. That the two fill their rows to the span's end the row tests below show.
TEST(Layout, TemplateWidthsFollowTheSpan)
{
    StatusSnapshot normal = measured();
    EXPECT_EQ(normal.percentTextWidth, 30);
    EXPECT_EQ(normal.voltageTextWidth, 28);
    EXPECT_EQ(normal.rechargeTextWidth, 27);
    EXPECT_EQ(normal.remainingTextWidth, 35);
    EXPECT_EQ(normal.softResetTextWidth, 27);
    const RECT wider = {0, 0, 300, 68};
    StatusSnapshot wide = measured(wider);
    int32_t added = contentSpan(wider) - contentSpan(client);
    ASSERT_GT(added, 0);
    EXPECT_EQ(wide.mainGaugeWidth, normal.mainGaugeWidth + added);
    EXPECT_EQ(wide.upCounterTextWidth, normal.upCounterTextWidth + added);
    for (int32_t StatusSnapshot::*text : {&StatusSnapshot::percentTextWidth, &StatusSnapshot::voltageTextWidth,
                                          &StatusSnapshot::rechargeTextWidth, &StatusSnapshot::remainingTextWidth,
                                          &StatusSnapshot::softResetTextWidth})
        EXPECT_EQ(wide.*text, normal.*text);
}

// The remaining-time box costs the gauge its 35 pixels and a gap: 86 - 37 = 49. From 43 the boxes
// then run 6, 49, 30, 28, 27 and 35 pixels wide with 2 between them, which ends exactly at 228.
TEST(Layout, BatteryRowWithEverythingShown)
{
    StatusSnapshot row = battery(true, true, true, true);
    EXPECT_EQ(row.backupGaugeRect, (RECT{43, 3, 49, 13}));
    EXPECT_EQ(row.mainGaugeRect, (RECT{51, 3, 100, 13}));
    EXPECT_EQ(row.mainPercentTextRect, (RECT{102, 3, 132, 13}));
    EXPECT_EQ(row.voltageTextRect, (RECT{134, 3, 162, 13}));
    EXPECT_EQ(row.rechargeTextRect, (RECT{164, 3, 191, 13}));
    EXPECT_EQ(row.remainingTextRect, (RECT{193, 3, 228, 13}));
    // The four tap regions meet without a hole: 41 to 51, 51 to 164, 164 to 193 and 193 to 230.
    // The main battery's covers gauge, percentage and voltage together.
    EXPECT_EQ(row.backupHitRect, (RECT{41, 0, 51, 13}));
    EXPECT_EQ(row.mainBatteryHitRect, (RECT{51, 0, 164, 13}));
    EXPECT_EQ(row.rechargeHitRect, (RECT{164, 0, 193, 13}));
    EXPECT_EQ(row.remainingHitRect, (RECT{193, 0, 230, 13}));
    // Takes in the gauge and the percentage, but not the voltage, which has its own repaint
    // rectangle.
    EXPECT_EQ(row.mainDirtyRect, (RECT{50, 2, 133, 14}));
}

// At the item's width and at a wider one.
TEST(Layout, BatteryRowEndsAtTheSpanWhateverIsShown)
{
    for (int flags = 0; flags < 32; ++flags) {
        bool backup = flags & 1, voltage = flags & 2, recharge = flags & 4, remaining = flags & 8;
        const RECT area = flags & 16 ? RECT{0, 0, 300, 68} : client;
        StatusSnapshot row = battery(backup, voltage, recharge, remaining, fitting, area);
        SCOPED_TRACE(testing::Message() << "backup " << backup << " voltage " << voltage << " recharge " << recharge
                                        << " remaining " << remaining << " width " << area.right);
        // Each shown box starts 2 pixels after the one before it; the last ends at the span's end.
        std::vector<RECT> boxes;
        if (backup)
            boxes.push_back(row.backupGaugeRect);
        boxes.push_back(row.mainGaugeRect);
        boxes.push_back(row.mainPercentTextRect);
        if (voltage)
            boxes.push_back(row.voltageTextRect);
        if (recharge)
            boxes.push_back(row.rechargeTextRect);
        if (remaining)
            boxes.push_back(row.remainingTextRect);
        EXPECT_EQ(boxes.front().left, x0);
        for (size_t at = 1; at < boxes.size(); ++at)
            EXPECT_EQ(boxes[at].left, boxes[at - 1].right + 2) << "box " << at;
        EXPECT_EQ(boxes.back().right, contentLeft(area) + contentSpan(area));
        EXPECT_EQ(row.mainBatteryHitRect.right, (voltage ? row.voltageTextRect : row.mainPercentTextRect).right + 2);
    }
}

// With everything else shown the gauge grows from 49 to 49 + 6 + 2 = 57 pixels and runs from 43 to
// 100. Its right edge stays, so nothing to the right of it moves.
TEST(Layout, WithoutTheBackupGaugeTheMainGaugeTakesItsPlace)
{
    for (int flags = 0; flags < 8; ++flags) {
        bool voltage = flags & 1, recharge = flags & 2, remaining = flags & 4;
        StatusSnapshot with = battery(true, voltage, recharge, remaining);
        StatusSnapshot without = battery(false, voltage, recharge, remaining);
        SCOPED_TRACE(testing::Message() << "voltage " << voltage << " recharge " << recharge << " remaining "
                                        << remaining);
        EXPECT_EQ(without.mainGaugeRect.left, x0);
        EXPECT_EQ(width(without.mainGaugeRect), width(with.mainGaugeRect) + with.backupGaugeWidth + 2);
        EXPECT_EQ(without.mainGaugeRect.right, with.mainGaugeRect.right);
    }
}

// For 25 and 20 pixel figures and a share of 37.5 % the row reads: storage text 43 to 68, storage
// gauge 70 to 121, program gauge 120 to 205, program text 207 to 227. The shared column at the
// division makes the row end one pixel before the span does.
TEST(Layout, MemoryGaugesShareTheSpanAtTheDivision)
{
    struct Case {
        int32_t storageText, programText;
        double share;
        int32_t storageWidth;
    };
    // With 25 and 20 pixel figures both gauges have 185 - 25 - 20 - 4 = 136 pixels.
    const Case cases[] = {
        {25, 20, 0.0, 0}, {25, 20, 100.0, 136}, {25, 20, 37.5, 51}, {25, 20, 50.0, 68},
        // 100 pixels of gauges: the share is multiplied first, so 29 % gives 29, not 28.
        {45, 36, 29.0, 29},
    };
    RowSpan row = nextRow(firstRow(client, textHeight));
    for (const Case& c : cases) {
        // The memory row takes its text widths as arguments, so unlike the battery row it needs no
        // template widths laid before it.
        StatusSnapshot memory = {};
        memory.storageSharePercent = c.share;
        layMemoryRow(memory, memory, client, row, c.storageText, c.programText);
        int32_t gauges = 185 - c.storageText - c.programText - 4;
        SCOPED_TRACE(testing::Message() << c.share << "% of " << gauges);
        EXPECT_EQ(memory.storageTotalTextRect, (RECT{x0, 16, x0 + c.storageText, 26}));
        EXPECT_EQ(memory.storageGaugeRect.left, x0 + c.storageText + 2);
        EXPECT_EQ(width(memory.storageGaugeRect), c.storageWidth);
        // The program gauge starts on the storage gauge's last column and takes the rest.
        EXPECT_EQ(memory.programGaugeRect.left, memory.storageGaugeRect.right - 1);
        EXPECT_EQ(width(memory.programGaugeRect), gauges - c.storageWidth);
        EXPECT_EQ(memory.programTotalTextRect, (RECT{contentEnd - 1 - c.programText, 16, contentEnd - 1, 26}));
        // The region reaches 2 pixels beyond the row's real end at 227, hence contentEnd + 1.
        EXPECT_EQ(memory.memoryHitRect, (RECT{x0 - 2, 13, contentEnd + 1, 26}));
        EXPECT_EQ(memory.storageDirtyRect, (RECT{x0 - 1, 15, memory.storageGaugeRect.right + 1, 27}));
        // Starts a pixel before the program gauge, so it overlaps the storage repaint rectangle at
        // the division.
        EXPECT_EQ(memory.programDirtyRect, (RECT{memory.programGaugeRect.left - 1, 15, contentEnd, 27}));
    }
}

// From four cards on the first row takes the larger half: 4 gives 2 + 2, 5 gives 3 + 2, 6 gives 3
// + 3. Text widths differ from card to card, so a box placed with another card's width would show.
TEST(Layout, CardsWrapIntoASecondRowFromFourCards)
{
    struct Case {
        int count;
        int firstRowCards;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 3}, {6, 3}};
    const std::vector<int32_t> textWidths = {25, 31, 19, 37, 25, 22};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " cards");
        StatusSnapshot cards = {};
        RowSpan first = firstRow(client, textHeight);
        RowSpan last = layCards(cards, std::vector<int32_t>(textWidths.begin(), textWidths.begin() + c.count));
        bool wraps = c.firstRowCards < c.count;
        RowSpan second = nextRow(first);
        EXPECT_EQ(last.top, wraps ? second.top : first.top);
        // One rectangle covers all cards, from a pixel above the first row to a pixel below the
        // last one used, whether there are one or two rows.
        RECT dirty = {x0 - 2, first.top - 1, contentEnd + 1, last.bottom + 1};
        EXPECT_EQ(cards.cardsDirtyRect, dirty);
        for (int card = 0; card < c.count; ++card) {
            SCOPED_TRACE(testing::Message() << "card " << card);
            bool inFirst = card < c.firstRowCards;
            // The card widths depend on how many cards share the row, so the second row of five
            // cards divides the span by 2, not by 3.
            int inRow = inFirst ? c.firstRowCards : c.count - c.firstRowCards;
            bool startsRow = card == 0 || card == c.firstRowCards;
            bool endsRow = card == c.count - 1 || card == c.firstRowCards - 1;
            const RECT& gauge = cards.cardGaugeRect[card];
            const RECT& text = cards.cardTextRect[card];
            RowSpan row = inFirst ? first : second;
            EXPECT_EQ(gauge.top, row.top);
            EXPECT_EQ(gauge.bottom, row.bottom);
            EXPECT_EQ(gauge.left, startsRow ? x0 : cards.cardTextRect[card - 1].right + 2);
            EXPECT_EQ(text, (RECT{gauge.right + 2, row.top, gauge.right + 2 + textWidths[card], row.bottom}));
            // The last card of a row takes what is left. With three cards a slot is 185 / 3 = 61
            // pixels, gaps included, so the last starts at 43 + 122 = 165 and has 63: the 2 pixels
            // lost by the whole-number division go to its gauge, and no gap follows its text.
            if (endsRow)
                EXPECT_EQ(text.right, contentEnd);
            else
                EXPECT_EQ(width(gauge), 185 / inRow - textWidths[card] - 4);
            // Neighbouring regions share the 2-pixel gap between cards: each one reaches past its
            // text to the next gauge, and the next starts 2 pixels before that gauge.
            EXPECT_EQ(cards.cardHitRect[card], (RECT{gauge.left - 2, row.top - 3, text.right + 2, row.bottom}));
        }
    }
}

// The label's place depends on the number of rows and not on which ones they are. Storage without
// cards still counts as a one-row item, since the row count is at least 1, while four cards alone
// make two rows and send the label down.
TEST(Layout, MemoryLabelMovesUnderTheIconWithASecondRow)
{
    const RECT beside = {18, 3, 28, 13};
    // The same height as the second row, 16 to 26, but at the left under the icon, outside the
    // content.
    const RECT under = {2, 16, 28, 26};
    struct Case {
        bool battery, memory, storage;
        int32_t cards;
        bool upTime;
        RECT label;
    };
    const Case cases[] = {
        {false, true, false, 0, false, beside}, {false, false, true, 3, false, beside},
        {false, false, true, 0, false, beside}, {true, true, false, 0, false, under},
        {false, true, false, 0, true, under},   {false, false, true, 4, false, under},
        {false, true, true, 1, false, under},
    };
    for (const Case& c : cases) {
        StatusSnapshot snapshot = {};
        snapshot.showBatteryInfo = c.battery;
        snapshot.showMemoryInfo = c.memory;
        snapshot.showStorageInfo = c.storage;
        snapshot.cardCount = c.cards;
        snapshot.showUpTimeInfo = c.upTime;
        layMemoryLabel(snapshot, snapshot, client, textHeight);
        EXPECT_EQ(snapshot.memoryModeHitRect, c.label) << c.battery << c.memory << c.storage << c.cards << c.upTime;
    }
}

// A time since the soft reset that fits its template ("2:03", 21 pixels) leaves the row as the template lays
// it out; a wider one ("1192:05", 39 pixels) widens its box, and the up-counter text gives up the 12 pixels.
TEST(Layout, UpTimeRowEndsAtTheSpan)
{
    struct Case {
        int32_t softResetWidth;
        int32_t split;  // where the up-counter box begins
    };
    // The box starts at 43 and a 2-pixel gap follows: 43 + 27 + 2 = 72 for a text that fits, 43 +
    // 39 + 2 = 84 for the wide one.
    const Case cases[] = {{21, 72}, {27, 72}, {39, 84}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "soft reset " << c.softResetWidth << " pixels");
        StatusSnapshot snapshot = measured();
        // The fourth row of a full item: rows start at 3, 16, 29 and 42.
        RowSpan row = {42, 52};
        layUpTimeRow(snapshot, snapshot, client, row, c.softResetWidth);
        EXPECT_EQ(snapshot.softResetTextRect, (RECT{43, 42, c.split - 2, 52}));
        EXPECT_EQ(snapshot.upCounterTextRect, (RECT{c.split, 42, contentEnd, 52}));
        // The gap belongs to the soft reset's region, so the two regions meet at the split without
        // overlapping.
        EXPECT_EQ(snapshot.softResetHitRect, (RECT{41, 39, c.split, 52}));
        EXPECT_EQ(snapshot.upCounterHitRect, (RECT{c.split, 39, 230, 52}));
        EXPECT_EQ(snapshot.softResetDirtyRect, (RECT{42, 41, c.split - 1, 53}));
        EXPECT_EQ(snapshot.upCounterDirtyRect, (RECT{c.split - 1, 41, contentEnd + 1, 53}));
    }
}

// A recharge figure wider than its template widens its box by the excess and the main gauge gives up as much:
// both ends of the row stay, the boxes between move, and their tap and repaint rectangles follow.
TEST(Layout, AFigureWiderThanItsTemplateTakesItsWidthFromTheFlexiblePart)
{
    for (bool remaining : {false, true}) {
        SCOPED_TRACE(remaining ? "with the estimate" : "without the estimate");
        StatusSnapshot fits = battery(true, true, true, remaining);
        // "1192:05" is 39 pixels wide: 12 more than "10:00".
        StatusSnapshot wide = battery(true, true, true, remaining, BatteryTexts{39});
        EXPECT_EQ(wide.mainGaugeRect.left, fits.mainGaugeRect.left);
        EXPECT_EQ(width(wide.mainGaugeRect), width(fits.mainGaugeRect) - 12);
        EXPECT_EQ(width(wide.rechargeTextRect), 39);
        EXPECT_EQ(wide.rechargeTextRect.left, fits.rechargeTextRect.left - 12);
        EXPECT_EQ(wide.rechargeTextRect.right, fits.rechargeTextRect.right);
        EXPECT_EQ(wide.voltageTextRect.left, fits.voltageTextRect.left - 12);
        EXPECT_EQ(wide.rechargeHitRect, (RECT{wide.rechargeTextRect.left, 0, wide.rechargeTextRect.right + 2, 13}));
        EXPECT_EQ(wide.rechargeDirtyRect.left, wide.rechargeTextRect.left - 1);
        EXPECT_EQ(wide.mainBatteryHitRect.right, wide.voltageTextRect.right + 2);
        EXPECT_EQ(wide.mainDirtyRect.right, wide.mainPercentTextRect.right + 1);
        if (remaining) {
            EXPECT_EQ(wide.remainingTextRect, fits.remainingTextRect);
        }
    }
    // A figure that fits leaves the row as it is; one that is hidden takes no room.
    StatusSnapshot exact = battery(true, true, true, true, BatteryTexts{27});
    EXPECT_EQ(exact.mainGaugeRect, battery(true, true, true, true).mainGaugeRect);
    StatusSnapshot hidden = battery(true, true, false, true, BatteryTexts{39});
    EXPECT_EQ(hidden.mainGaugeRect, battery(true, true, false, true).mainGaugeRect);
}

// "Charging" is written inside the gauge, however narrow (the paint test holds it there), so the main repaint
// rectangle is the gauge's and the percent's, one pixel around them, on a narrow gauge as on a wide one.
TEST(Layout, MainRepaintRectangleIsTheGaugeAndPercentOnly)
{
    for (const BatteryTexts& texts : {fitting, BatteryTexts{39}}) {
        StatusSnapshot row = battery(true, true, true, true, texts);
        EXPECT_EQ(row.mainDirtyRect, (RECT{row.mainGaugeRect.left - 1, 2, row.mainPercentTextRect.right + 1, 14}))
            << "recharge text " << texts.recharge;
        EXPECT_EQ(row.mainBatteryHitRect.left, row.mainGaugeRect.left) << "taps keep the gauge's region";
    }
}

TEST(Layout, ItemIconAndRowsFromTheClientTop)
{
    StatusSnapshot snapshot = {};
    layItemIcon(snapshot, client);
    EXPECT_EQ(snapshot.itemIconRect, (RECT{0, 0, 20, 18}));
    RowSpan row = firstRow(client, textHeight);
    EXPECT_EQ(row.top, 3);
    EXPECT_EQ(row.bottom, 13);
    // The next row starts 3 pixels below the end of the last one, 13 + 3 = 16, and keeps its
    // height.
    row = nextRow(row);
    EXPECT_EQ(row.top, 16);
    EXPECT_EQ(row.bottom, 26);
}

// Every tap region reaches 3 pixels above its box and not below it; every repaint rectangle lies one pixel
// around its box.
TEST(Layout, TapRegionsAboveAndRepaintRectanglesAround)
{
    StatusSnapshot all = battery(true, true, true, true);
    all.cardCount = 2;
    // The cards are laid over the battery row's place. That does no harm, since each case compares
    // a box only with its own regions.
    layCards(all, {25, 25});
    layUpTimeRow(all, all, client, RowSpan{29, 39}, 21);
    struct Case {
        const char* name;
        RECT box;
        const RECT* tap;
        const RECT* dirty;
        bool leftMargin;
    };
    // A null pointer marks a rectangle the box does not have alone: the voltage shares the main
    // battery's tap region, and a card shares the cards' common repaint rectangle. The margin flag
    // marks regions that begin 2 pixels before their box; the others begin at the box because the
    // region before them already covers the gap.
    const Case cases[] = {
        {"backup", all.backupGaugeRect, &all.backupHitRect, &all.backupDirtyRect, true},
        {"voltage", all.voltageTextRect, nullptr, &all.voltageDirtyRect, false},
        {"recharge", all.rechargeTextRect, &all.rechargeHitRect, &all.rechargeDirtyRect, false},
        {"remaining", all.remainingTextRect, &all.remainingHitRect, &all.remainingDirtyRect, false},
        {"card 0", all.cardGaugeRect[0], &all.cardHitRect[0], nullptr, true},
        {"soft reset", all.softResetTextRect, &all.softResetHitRect, &all.softResetDirtyRect, true},
        {"up counter", all.upCounterTextRect, &all.upCounterHitRect, &all.upCounterDirtyRect, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tap) {
            EXPECT_EQ(c.tap->top, c.box.top - 3);
            EXPECT_EQ(c.tap->bottom, c.box.bottom);
            EXPECT_EQ(c.tap->left, c.box.left - (c.leftMargin ? 2 : 0));
        }
        if (c.dirty) {
            EXPECT_EQ(*c.dirty, (RECT{c.box.left - 1, c.box.top - 1, c.box.right + 1, c.box.bottom + 1}));
        }
    }
    // Checked apart from the table because its tap region and repaint rectangle span several
    // boxes, so no single box gives all four edges.
    EXPECT_EQ(all.mainBatteryHitRect.top, all.mainGaugeRect.top - 3);
    EXPECT_EQ(all.mainBatteryHitRect.bottom, all.mainGaugeRect.bottom);
    // The left edge is the gauge's plain margin because the 49-pixel "Charging" just fits the
    // 49-pixel gauge.
    EXPECT_EQ(all.mainDirtyRect,
              (RECT{all.mainGaugeRect.left - 1, 2, all.mainPercentTextRect.right + 1, all.mainGaugeRect.bottom + 1}));
}

// What the layout places lies in the record's layout ranges, and it places every field of them: a paint
// publishes all of its layout and nothing else, and a publish of figures leaves out nothing but the layout.
TEST(Layout, PlacesTheWholeOfTheLayoutRangesAndNothingElse)
{
    const uint8_t fills[] = {0xA5, 0x5A};
    StatusSnapshot settings = {};
    for (uint8_t StatusSnapshot::*shown :
         {&StatusSnapshot::showBatteryInfo, &StatusSnapshot::showBackupBattery, &StatusSnapshot::showVoltage,
          &StatusSnapshot::showRechargeTime, &StatusSnapshot::showRemainingTime, &StatusSnapshot::showMemoryInfo,
          &StatusSnapshot::showStorageInfo, &StatusSnapshot::showUpTimeInfo})
        settings.*shown = 1;
    settings.cardCount = maxCards;
    settings.backupGaugeWidth = 6;
    settings.storageSharePercent = 40.0;
    LayoutWidths widths = {tahoma, fitting, 16, 16, {25, 25, 25, 25, 25, 25}, 21};
    const size_t words = sizeof(StatusSnapshot) / sizeof(int32_t);
    std::vector<int> placed(words, 0);
    for (uint8_t fill : fills) {
        StatusSnapshot before = settings;
        for (const SnapshotRange& range : layoutRanges)
            memset(reinterpret_cast<char*>(&before) + range.begin, fill, range.end - range.begin);
        before.percentTextWidth = 0;  // not measured yet: the layout places the widths too
        StatusSnapshot after = before;
        layOutItem(after, client, textHeight, widths);
        size_t outside = 0;
        for (const SnapshotRange& range : layoutRanges) {
            EXPECT_EQ(memcmp(reinterpret_cast<const char*>(&before) + outside,
                             reinterpret_cast<const char*>(&after) + outside, range.begin - outside),
                          0)
                << "written before offset " << range.begin;
            outside = range.end;
        }
        EXPECT_EQ(memcmp(reinterpret_cast<const char*>(&before) + outside,
                         reinterpret_cast<const char*>(&after) + outside, sizeof after - outside),
                  0)
            << "written after offset " << outside;
        int32_t filled;
        memset(&filled, fill, sizeof filled);
        for (size_t word = 0; word < words; ++word) {
            int32_t value;
            memcpy(&value, reinterpret_cast<const char*>(&after) + word * sizeof value, sizeof value);
            placed[word] += value != filled;
        }
    }
    for (const SnapshotRange& range : layoutRanges)
        for (size_t offset = range.begin; offset < range.end; offset += sizeof(int32_t))
            EXPECT_GT(placed[offset / sizeof(int32_t)], 0) << "offset " << offset << " is never placed";
}

}  // namespace
