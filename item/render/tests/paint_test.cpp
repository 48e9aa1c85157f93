// The real paint into a real window under a stand-in Today screen: where frames, fills, icons and texts
// land, in which colours, over the Today screen's own background, and that a paint leaves no GDI objects.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "control.h"
#include "core/tests/rects.h"
#include "core/rows.h"
#include "linked_item.h"
#include "core/gauge.h"
#include "render/measure.h"
#include "render/paint.h"

namespace {

const COLORREF textColor = RGB(0, 0, 0);
const COLORREF watermark = RGB(173, 216, 230);
const COLORREF otherTodayColor = RGB(255, 255, 255);
const COLORREF normal = runningSnapshot().normalColor;
const COLORREF warning = runningSnapshot().warningColor;
const COLORREF critical = runningSnapshot().criticalColor;

enum IconColor : COLORREF {
    itemIconColor = RGB(255, 0, 255),
    batteryIconColor = RGB(0, 0, 255),
    memoryIconColor = RGB(0, 255, 255),
    cardIconColor = RGB(128, 0, 128),
    upTimeIconColor = RGB(255, 128, 0),
};
const int markerSize = 4;

// A 16 x 16 icon that shows only a small square of its colour at its top left corner.
HICON markerIcon(COLORREF color)
{
    WORD mask[16];
    DWORD pixels[16 * 16] = {};
    for (int y = 0; y < 16; ++y) {
        mask[y] = y < markerSize ? 0xFF0F : 0xFFFF;  // a clear bit is opaque; the first byte is the left end
        for (int x = 0; x < markerSize && y < markerSize; ++x)
            pixels[y * 16 + x] = RGB(GetBValue(color), GetGValue(color), GetRValue(color));
    }
    ICONINFO info = {TRUE, 0, 0, CreateBitmap(16, 16, 1, 1, mask), CreateBitmap(16, 16, 1, 32, pixels)};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return icon;
}

StatusSnapshot noRow()
{
    StatusSnapshot s = runningSnapshot();
    s.showBatteryInfo = s.showMemoryInfo = s.showStorageInfo = s.showUpTimeInfo = 0;
    return s;
}

// The item as the refresh answer leaves it: the gate open, liveSnapshot as given, its window as high as answered,
// under a Today screen that answers its text colour, other colours and watermark.
TestItem openItem(const StatusSnapshot& snapshot)
{
    deviceReset();
    ItemStart start;
    start.source = linkedItem();
    start.look = {true, textColor, otherTodayColor, watermark};
    TestItem item = startItem(start);
    StatusSnapshot live = snapshot;
    live.itemIcon = markerIcon(itemIconColor);
    live.batteryRowIcon = markerIcon(batteryIconColor);
    live.memoryRowIcon = markerIcon(memoryIconColor);
    live.cardRowIcon = markerIcon(cardIconColor);
    live.upTimeRowIcon = markerIcon(upTimeIconColor);
    answerItemState(live);
    rowTextHeight = 10;
    sizeItem(item, itemHeight(rowCount(snapshot), rowTextHeight));
    return item;
}

struct Picture {
    int width;
    int height;
    std::vector<COLORREF> pixels;

    COLORREF at(int x, int y) const { return pixels[y * width + x]; }
};

// What the window shows now.
Picture readBack(TestItem& item)
{
    RECT client;
    GetClientRect(item.window, &client);
    Picture picture = {client.right, client.bottom, {}};
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = picture.width;
    format.bmiHeader.biHeight = -picture.height;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    HDC windowDc = GetDC(item.window);
    HDC copyDc = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(windowDc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ replaced = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, picture.width, picture.height, windowDc, 0, 0, SRCCOPY);
    for (int at = 0; at < picture.width * picture.height; ++at) {
        DWORD pixel = static_cast<const DWORD*>(bits)[at];
        picture.pixels.push_back(RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF));
    }
    SelectObject(copyDc, replaced);
    DeleteObject(copy);
    DeleteDC(copyDc);
    ReleaseDC(item.window, windowDc);
    return picture;
}

// Repaints the whole window, background first, and reads back what it shows.
Picture paint(TestItem& item)
{
    repaintItem(item);
    return readBack(item);
}

std::vector<RECT> invalidations()
{
    std::vector<RECT> rects;
    for (int at = 0; at < deviceInvalidations(); ++at) {
        RECT rect;
        BOOL whole = FALSE;
        deviceInvalidation(at, &rect, &whole);
        rects.push_back(whole ? RECT{-1, -1, -1, -1} : rect);
    }
    return rects;
}

RECT bounds(const std::vector<RECT>& boxes)
{
    RECT area = boxes.front();
    for (const RECT& box : boxes)
        UnionRect(&area, &area, &box);
    return area;
}

bool inside(const RECT& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

bool onOutline(const RECT& rect, int x, int y)
{
    return inside(rect, x, y) && (x == rect.left || x == rect.right - 1 || y == rect.top || y == rect.bottom - 1);
}

int differingPixels(const Picture& picture, const RECT& area, COLORREF color)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += picture.at(x, y) != color;
    return count;
}

// The first and last columns of an area where anything is drawn over the background; first > last when none.
struct Columns {
    int first;
    int last;
};

Columns drawnColumns(const Picture& picture, const RECT& area)
{
    Columns drawn = {area.right, area.left - 1};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (picture.at(x, y) != watermark) {
                drawn.first = std::min(drawn.first, x);
                drawn.last = std::max(drawn.last, x);
            }
    return drawn;
}

// The frame is the gauge's outline in the text colour, with the background just outside it; inside, the fill
// shows its colour within its own outline and the background beyond it.
void expectGauge(const Picture& picture, const RECT& gauge, const RECT& fill, COLORREF fillColor)
{
    SCOPED_TRACE(testing::Message() << "gauge " << gauge << " fill " << fill);
    int wrong = 0;
    for (int y = gauge.top - 1; y <= gauge.bottom; ++y)
        for (int x = gauge.left; x < gauge.right; ++x) {
            COLORREF expected = watermark;
            if (onOutline(gauge, x, y) || onOutline(fill, x, y))
                expected = textColor;
            else if (inside(fill, x, y))
                expected = fillColor;
            wrong += picture.at(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(Paint, FramesAndFillsLieOnTheLayout)
{
    TestItem item = openItem(runningSnapshot());
    Picture picture = paint(item);
    const StatusSnapshot& live = *liveSnapshot;
    EXPECT_EQ(live.mainGaugeRect, (RECT{51, 3, 100, 13}));
    expectGauge(picture, live.backupGaugeRect, fillGauge(live.backupGaugeRect, 60, false, true), normal);
    expectGauge(picture, live.mainGaugeRect, fillGauge(live.mainGaugeRect, 80, false, false), normal);
    expectGauge(picture, live.storageGaugeRect, fillGauge(live.storageGaugeRect, 40, false, false), normal);
    expectGauge(picture, live.programGaugeRect, fillGauge(live.programGaugeRect, 51, true, false), warning);
    expectGauge(picture, live.cardGaugeRect[0], fillGauge(live.cardGaugeRect[0], 87, false, false), warning);
    expectGauge(picture, live.cardGaugeRect[1], fillGauge(live.cardGaugeRect[1], 93, false, false), critical);
    endItem(item);
}

// Texts are drawn transparently in the text colour: no pixel of a text box is lighter than the Today background.
// Columns that the text touches tell its alignment.
TEST(Paint, TextsSitInTheirBoxesByTheirAlignment)
{
    TestItem item = openItem(runningSnapshot());
    Picture picture = paint(item);
    const StatusSnapshot& live = *liveSnapshot;
    enum Alignment { left, centre, right };
    struct Case {
        const char* name;
        RECT box;
        Alignment alignment;
    };
    const Case cases[] = {
        {"percent", live.mainPercentTextRect, right},      {"voltage", live.voltageTextRect, centre},
        {"recharge", live.rechargeTextRect, right},        {"remaining", live.remainingTextRect, right},
        {"storage", live.storageTotalTextRect, left},      {"program", live.programTotalTextRect, right},
        {"card 0", live.cardTextRect[0], left},            {"card 1", live.cardTextRect[1], right},
        {"soft reset", live.softResetTextRect, left},      {"up counter", live.upCounterTextRect, right},
        {"memory label", live.memoryModeHitRect, centre},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " in " << c.box);
        int lighter = 0;
        for (int y = c.box.top; y < c.box.bottom; ++y)
            for (int x = c.box.left; x < c.box.right; ++x) {
                COLORREF pixel = picture.at(x, y);
                lighter += GetRValue(pixel) > GetRValue(watermark) || GetGValue(pixel) > GetGValue(watermark) ||
                           GetBValue(pixel) > GetBValue(watermark);
            }
        EXPECT_EQ(lighter, 0);
        Columns drawn = drawnColumns(picture, c.box);
        ASSERT_LE(drawn.first, drawn.last) << "nothing drawn";
        int leftGap = drawn.first - c.box.left, rightGap = c.box.right - 1 - drawn.last;
        // Glyphs keep a pixel or two of bearing at their sides.
        if (c.alignment == left)
            EXPECT_LE(leftGap, 1);
        else if (c.alignment == right)
            EXPECT_LE(rightGap, 2);
        else
            EXPECT_LE(std::abs(leftGap - rightGap), 3) << leftGap << " " << rightGap;
        if (c.alignment != centre) {
            EXPECT_GT(c.alignment == left ? rightGap : leftGap, 3) << "too wide to show its alignment";
        }
    }
    endItem(item);
}

// One letter beside the item icon while the item has one row; the word under the icon from two rows on.
TEST(Paint, MemoryLabelShortOnOneRowLongOnTwo)
{
    for (bool twoRows : {false, true}) {
        SCOPED_TRACE(twoRows ? "two rows" : "one row");
        StatusSnapshot snapshot = noRow();
        snapshot.showMemoryInfo = 1;
        snapshot.showUpTimeInfo = twoRows;
        TestItem item = openItem(snapshot);
        Picture picture = paint(item);
        const RECT& label = liveSnapshot->memoryModeHitRect;
        // Between the item icon's marker and the row icons.
        Columns drawn = drawnColumns(picture, RECT{2 + markerSize, label.top, 30, label.bottom});
        int width = drawn.last - drawn.first + 1;
        if (twoRows) {
            EXPECT_GE(width, 15);
        } else {
            EXPECT_LE(width, 8);
            EXPECT_GE(drawn.first, label.left);
            EXPECT_LT(drawn.last, label.right);
        }
        endItem(item);
    }
}

TEST(Paint, LayoutReachesBothSnapshots)
{
    TestItem item = openItem(runningSnapshot());
    paint(item);
    // The template widths are Tahoma's: the layout measured in the item's font.
    EXPECT_EQ(liveSnapshot->percentTextWidth, 30);
    EXPECT_EQ(liveSnapshot->voltageTextWidth, 28);
    EXPECT_EQ(liveSnapshot->rechargeTextWidth, 27);
    EXPECT_EQ(liveSnapshot->remainingTextWidth, 35);
    EXPECT_EQ(liveSnapshot->softResetTextWidth, 27);
    const RECT StatusSnapshot::*fields[] = {
        &StatusSnapshot::itemIconRect,     &StatusSnapshot::mainGaugeRect,    &StatusSnapshot::remainingHitRect,
        &StatusSnapshot::memoryHitRect,    &StatusSnapshot::programDirtyRect, &StatusSnapshot::cardsDirtyRect,
        &StatusSnapshot::memoryModeHitRect, &StatusSnapshot::upCounterTextRect};
    for (auto field : fields) {
        EXPECT_EQ(liveSnapshot->*field, paintCopy->*field);
        EXPECT_FALSE(liveSnapshot->*field == RECT{});
    }
    EXPECT_EQ(liveSnapshot->cardHitRect[1], paintCopy->cardHitRect[1]);
    endItem(item);
}

TEST(Paint, MainFillInItsLevelsColourAndWidth)
{
    struct Case {
        int32_t percent;
        COLORREF color;
    };
    const Case cases[] = {{100, normal}, {51, normal}, {50, warning}, {26, warning}, {25, critical}, {3, critical}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "%");
        TestItem item = openItem(runningSnapshot(c.percent));
        Picture picture = paint(item);
        const RECT& gauge = liveSnapshot->mainGaugeRect;
        expectGauge(picture, gauge, fillGauge(gauge, c.percent, false, false), c.color);
        endItem(item);
    }
}

TEST(Paint, ChargingIsWrittenOverTheFill)
{
    for (uint8_t charging : {0, 1}) {
        StatusSnapshot snapshot = runningSnapshot(100);
        snapshot.onExternalPower = charging;
        TestItem item = openItem(snapshot);
        Picture picture = paint(item);
        const RECT& gauge = liveSnapshot->mainGaugeRect;
        RECT interior = {gauge.left + 1, gauge.top + 1, gauge.right - 1, gauge.bottom - 1};
        if (charging)
            EXPECT_GT(differingPixels(picture, interior, normal), 10);
        else
            EXPECT_EQ(differingPixels(picture, interior, normal), 0);
        endItem(item);
    }
}

// The font's descent reaches below the row box: "Today" keeps the tail of its "y".
TEST(Paint, DescendersAreNotCutOff)
{
    StatusSnapshot snapshot = runningSnapshot();
    snapshot.upCounterStartTime = {2026, 1, 4, 1, 7, 9, 0, 0};  // earlier on the device's own date
    TestItem item = openItem(snapshot);
    Picture picture = paint(item);
    const RECT& box = liveSnapshot->upCounterTextRect;
    Columns below = drawnColumns(picture, RECT{box.left, box.bottom, box.right, box.bottom + 1});
    EXPECT_LE(below.first, below.last) << "nothing drawn under " << box;
    endItem(item);
}

// Five days since the soft reset and since the recharge: "1192:05" shows whole in both rows, where its template
// "10:00" or "00:00" had room for "1192:" only.
TEST(Paint, TimesOfMoreThanHundredHoursShowWhole)
{
    StatusSnapshot snapshot = runningSnapshot();
    snapshot.rechargeHours = snapshot.softResetHours = 1192;
    snapshot.rechargeMinutes = snapshot.softResetMinutes = 5;
    TestItem item = openItem(snapshot);
    Picture picture = paint(item);
    const StatusSnapshot& live = *liveSnapshot;
    struct Case {
        const char* name;
        RECT between;
    };
    const Case cases[] = {
        {"recharge", RECT{live.voltageTextRect.right, live.rechargeTextRect.top, live.remainingTextRect.left,
                          live.rechargeTextRect.bottom}},
        {"soft reset", RECT{live.softResetTextRect.left, live.softResetTextRect.top, live.softResetTextRect.left + 40,
                            live.softResetTextRect.bottom}},
    };
    for (const Case& c : cases) {
        Columns drawn = drawnColumns(picture, c.between);
        EXPECT_GE(drawn.last - drawn.first + 1, 36) << c.name << " in " << c.between;
    }
    EXPECT_EQ(live.remainingTextRect.right, 228) << "the row still ends at the span's end";
    EXPECT_EQ(live.upCounterTextRect.right, 228);
    endItem(item);
}

// Whatever the gauge's width, "Charging" inks only what the main repaint rectangle covers, so that a repaint
// of that rectangle takes all of it away when the power goes off.
TEST(Paint, ChargingStaysInsideTheMainRepaintRectangle)
{
    for (int32_t rechargeHours : {5, 1192}) {
        SCOPED_TRACE(testing::Message() << "recharge " << rechargeHours << " hours");
        StatusSnapshot snapshot = runningSnapshot(100);
        snapshot.rechargeHours = rechargeHours;
        TestItem item = openItem(snapshot);
        Picture off = paint(item);
        liveSnapshot->onExternalPower = 1;
        Picture on = paint(item);
        const RECT& dirty = liveSnapshot->mainDirtyRect;
        int inside = 0, outside = 0;
        for (int y = 0; y < on.height; ++y)
            for (int x = 0; x < on.width; ++x)
                if (on.at(x, y) != off.at(x, y))
                    ++(::inside(dirty, x, y) ? inside : outside);
        EXPECT_GT(inside, 10);
        EXPECT_EQ(outside, 0) << "outside " << dirty;
        endItem(item);
    }
}

// A figure that outgrows its box moves the boxes beside it. A whole repaint draws them where they now lie and
// asks for nothing more; a repaint of the old boxes alone asks once for what each row's moved boxes left and now
// cover, and the paint that follows asks for nothing: the window then shows what a whole repaint shows.
TEST(Paint, MovedBoxesAreRepaintedOnceAndOnlyAfterAPartialPaint)
{
    typedef std::vector<const RECT StatusSnapshot::*> Row;
    const Row rows[] = {{&StatusSnapshot::mainDirtyRect, &StatusSnapshot::voltageDirtyRect,
                         &StatusSnapshot::rechargeDirtyRect, &StatusSnapshot::remainingDirtyRect},
                        {&StatusSnapshot::softResetDirtyRect, &StatusSnapshot::upCounterDirtyRect}};
    struct Case {
        const char* what;
        bool whole;
        int32_t rechargeHours;  // up to 99 the template's width; 1192 outgrows it
        int32_t softResetHours;
        bool moves;
    };
    const Case cases[] = {
        {"whole, both rows grow", true, 1192, 1192, true},
        {"partial, nothing grows", false, 6, 7, false},
        {"partial, the recharge time grows", false, 1192, 0, true},
        {"partial, both rows grow", false, 1192, 1192, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestItem item = openItem(runningSnapshot());
        paint(item);
        StatusSnapshot before = *liveSnapshot;
        liveSnapshot->rechargeHours = c.rechargeHours;
        liveSnapshot->softResetHours = c.softResetHours;
        if (c.whole) {
            InvalidateRect(item.window, nullptr, TRUE);
        } else {
            // As a pass asks for the figures that changed, in the boxes of the paint before.
            InvalidateRect(item.window, &before.rechargeDirtyRect, TRUE);
            InvalidateRect(item.window, &before.softResetDirtyRect, TRUE);
        }
        deviceResetCounts();
        UpdateWindow(item.window);
        std::vector<RECT> asked = invalidations();
        // One rectangle a row: the bounds of its moved boxes, before and after.
        std::vector<RECT> expected;
        bool moved = false;
        for (const Row& row : rows) {
            std::vector<RECT> boxes;
            for (auto box : row)
                if (!(before.*box == liveSnapshot->*box)) {
                    boxes.push_back(before.*box);
                    boxes.push_back(liveSnapshot->*box);
                }
            moved = moved || !boxes.empty();
            if (!c.whole && !boxes.empty())
                expected.push_back(bounds(boxes));
        }
        EXPECT_EQ(moved, c.moves) << "the case does not move what it says";
        EXPECT_EQ(asked, expected);

        deviceResetCounts();
        UpdateWindow(item.window);
        EXPECT_EQ(deviceInvalidations(), 0) << "the next paint asked again";
        Picture shown = readBack(item);
        EXPECT_GT(differingPixels(shown, RECT{0, 0, shown.width, shown.height}, watermark), 0);
        Picture whole = paint(item);
        EXPECT_TRUE(shown.pixels == whole.pixels) << "the repaints left the window unlike a whole repaint";
        endItem(item);
    }
}

// At every level, with the voltage and without, "Charging" inks only the gauge's inside: never its frame, never
// past it. Its ink over the fill is black over a light fill and white over a dark one, and the Today text
// colour beyond the fill; with the voltage shown the gauge ends before the voltage's box.
TEST(Paint, ChargingStaysInsideTheGaugeInAColourThatStandsOut)
{
    const COLORREF white = RGB(255, 255, 255);
    struct Look {
        const char* name;
        COLORREF fill;  // every level's
        COLORREF overFill;
    };
    const Look looks[] = {{"light fills", 0, textColor}, {"navy fills", RGB(0, 0, 128), white}};
    for (const Look& look : looks)
        for (int32_t percent : {0, 50, 100})
            for (uint8_t voltage : {0, 1}) {
                SCOPED_TRACE(testing::Message() << look.name << ", " << percent << "%, voltage " << int(voltage));
                StatusSnapshot snapshot = runningSnapshot(percent);
                snapshot.showVoltage = voltage;
                if (look.fill) {
                    snapshot.normalColor = snapshot.warningColor = snapshot.criticalColor = look.fill;
                    colourGauges(snapshot);
                }
                TestItem item = openItem(snapshot);
                Picture off = paint(item);
                liveSnapshot->onExternalPower = 1;
                Picture on = paint(item);
                const StatusSnapshot& live = *liveSnapshot;
                const RECT& gauge = live.mainGaugeRect;
                RECT within = {gauge.left + 1, gauge.top + 1, gauge.right - 1, gauge.bottom - 1};
                int fillEnd = fillGauge(gauge, percent, false, false).right - 1;
                int inked = 0, outside = 0, overFillWrong = 0, beyondWrong = 0;
                for (int y = 0; y < on.height; ++y)
                    for (int x = 0; x < on.width; ++x) {
                        if (on.at(x, y) == off.at(x, y))
                            continue;
                        ++inked;
                        if (!::inside(within, x, y))
                            ++outside;
                        else if (x < fillEnd)
                            overFillWrong += on.at(x, y) != look.overFill;
                        else
                            beyondWrong += on.at(x, y) != textColor;
                    }
                EXPECT_GT(inked, 40) << "\"Charging\" is written";
                EXPECT_EQ(outside, 0) << "ink outside " << within;
                EXPECT_EQ(overFillWrong, 0) << "over the fill up to " << fillEnd;
                EXPECT_EQ(beyondWrong, 0) << "beyond the fill";
                if (voltage) {
                    EXPECT_LE(gauge.right, live.voltageTextRect.left);
                }
                endItem(item);
            }
}

TEST(Paint, EveryRowOffDrawsOnlyTheItemIconOverTheTodayBackground)
{
    TestItem item = openItem(noRow());
    Picture picture = paint(item);
    ASSERT_EQ(picture.height, 19);
    int wrong = 0;
    RECT marker = {2, 1, 2 + markerSize, 1 + markerSize};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            wrong += picture.at(x, y) != (inside(marker, x, y) ? itemIconColor : watermark);
    EXPECT_EQ(wrong, 0);
    endItem(item);
}

TEST(Paint, RowIconsBesideTheirRowsAndTheCardIconOnce)
{
    StatusSnapshot snapshot = runningSnapshot();
    snapshot.cardCount = 4;
    TestItem item = openItem(snapshot);
    Picture picture = paint(item);
    struct Case {
        int x, y;
        COLORREF color;
    };
    const Case cases[] = {{2, 1, itemIconColor},  {30, 3, batteryIconColor},  {30, 16, memoryIconColor},
                          {30, 29, cardIconColor}, {30, 42, watermark},        {30, 55, upTimeIconColor}};
    for (const Case& c : cases)
        EXPECT_EQ(picture.at(c.x, c.y), c.color) << "at " << c.x << ", " << c.y;
    endItem(item);
}

TEST(Paint, DivisionMarkerAtThePointerOnlyWhileDragging)
{
    StatusSnapshot snapshot = runningSnapshot();
    snapshot.dragX = 120;
    TestItem item = openItem(snapshot);
    Picture still = paint(item);
    dragActive = 1;
    Picture dragging = paint(item);
    dragActive = 0;
    // "<|>" is 21 pixels wide: half is 11.
    RECT marker = {120 - 11, liveSnapshot->storageDirtyRect.top, 120 + 11, liveSnapshot->storageDirtyRect.bottom};
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < still.height; ++y)
        for (int x = 0; x < still.width; ++x)
            if (still.at(x, y) != dragging.at(x, y))
                ++(inside(marker, x, y) ? changedInside : changedOutside);
    EXPECT_GT(changedInside, 5);
    EXPECT_EQ(changedOutside, 0);
    endItem(item);
}

TEST(Paint, APaintDeletesEveryObjectItCreates)
{
    TestItem item = openItem(runningSnapshot());
    paint(item);
    int alive = deviceGdiObjectsAlive();
    int created = deviceGdiObjectsCreated();
    const int paints = 25;
    for (int at = 0; at < paints; ++at)
        paint(item);
    EXPECT_EQ(deviceGdiObjectsAlive(), alive);
    // A pen, the main, backup, program and storage brushes, the font and one brush per card.
    EXPECT_EQ(deviceGdiObjectsCreated() - created, paints * (6 + liveSnapshot->cardCount));
    endItem(item);
}

// The routine that paints the window draws the same pixels into a memory bitmap, from the snapshot the paint
// laid out, and writes nothing into liveSnapshot.
TEST(Paint, DrawItemDrawsTheSamePixelsIntoAMemoryBitmap)
{
    TestItem item = openItem(runningSnapshot(40));
    Picture painted = paint(item);
    StatusSnapshot laidOut = *liveSnapshot;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, painted.width, painted.height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ replacedBitmap = SelectObject(memory, bitmap);
    RECT client = {0, 0, painted.width, painted.height};
    SetDCBrushColor(memory, watermark);
    FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    HFONT font = createItemFont();
    HGDIOBJ replacedFont = SelectObject(memory, font);
    SetTextColor(memory, textColor);
    drawItem(memory, client, laidOut);
    int differing = 0;
    for (int y = 0; y < painted.height; ++y)
        for (int x = 0; x < painted.width; ++x)
            differing += GetPixel(memory, x, y) != painted.at(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(memcmp(&laidOut, liveSnapshot, sizeof laidOut), 0);
    SelectObject(memory, replacedFont);
    DeleteObject(font);
    SelectObject(memory, replacedBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    endItem(item);
}

}  // namespace
