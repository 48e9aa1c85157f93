// Gauge fills and the colour rules, as tables.
#include <gtest/gtest.h>
#include "core/gauge.h"

namespace {

// Three different colours, so that a result shows which rule was applied.
const COLORREF normal = RGB(0, 160, 0);
const COLORREF warning = RGB(230, 200, 0);
const COLORREF critical = RGB(200, 0, 0);

// Only the battery's thresholds are part of the snapshot here; memoryColor gets its own as
// arguments.
StatusSnapshot levels(int32_t batteryWarn, int32_t batteryCritical)
{
    StatusSnapshot snapshot = {};
    snapshot.normalColor = normal;
    snapshot.warningColor = warning;
    snapshot.criticalColor = critical;
    snapshot.batteryWarnLevel = batteryWarn;
    snapshot.batteryCriticalLevel = batteryCritical;
    return snapshot;
}

struct FillCase {
    RECT box;
    int32_t percent;
    bool reversed;
    bool vertical;
    RECT fill;
};

// The length is computed in double and cut to whole pixels: 55 % of a height of 10 is 5.5, so 5
// pixels, and the top edge is 13 - 5 = 8. In double, 0.29 * 100 comes out just below 29 and is cut
// to 28, hence the right edge at 38.
TEST(Gauge, FillsFromItsAnchoredEdgeByTheDoubleOrder)
{
    // The wide box is 100 pixels across, so a percent is one pixel and a rounding slip shows at
    // once.
    const RECT upright = {43, 3, 49, 13};
    const RECT wide = {10, 3, 110, 13};
    const FillCase cases[] = {
        // An upright gauge grows from its bottom edge.
        {upright, 100, false, true, {43, 3, 49, 13}},
        {upright, 99, false, true, {43, 4, 49, 13}},
        {upright, 55, false, true, {43, 8, 49, 13}},
        {upright, 1, false, true, {43, 13, 49, 13}},
        {upright, 55, true, true, {43, 3, 49, 8}},
        // A reversed gauge fills from its right edge.
        {wide, 0, true, false, {110, 3, 110, 13}},
        {wide, 100, true, false, {10, 3, 110, 13}},
        {wide, 40, true, false, {70, 3, 110, 13}},
        // Whole-number arithmetic would fill 29, 29 and 58.
        {wide, 29, false, false, {10, 3, 38, 13}},
        {{0, 0, 50, 10}, 58, false, false, {0, 0, 28, 10}},
        {wide, 58, false, false, {10, 3, 67, 13}},
        {wide, 0, false, false, {10, 3, 10, 13}},
        // Not clamped.
        {wide, 150, false, false, {10, 3, 160, 13}},
        {wide, -10, false, false, {10, 3, 0, 13}},
    };
    for (const FillCase& c : cases) {
        RECT fill = fillGauge(c.box, c.percent, c.reversed, c.vertical);
        SCOPED_TRACE(testing::Message() << c.percent << "% reversed " << c.reversed << " vertical " << c.vertical);
        EXPECT_EQ(fill.left, c.fill.left);
        EXPECT_EQ(fill.top, c.fill.top);
        EXPECT_EQ(fill.right, c.fill.right);
        EXPECT_EQ(fill.bottom, c.fill.bottom);
    }
}

// Both thresholds belong to the worse colour: 50 is already warning and 25 already critical. The
// warning level decides first, so with 20/40 a charge of 21 is normal although it lies below the
// critical 40.
TEST(Gauge, BatteryColourAtItsThresholds)
{
    struct Case {
        int32_t warn, critical, charge;
        COLORREF color;
    };
    const Case cases[] = {
        {50, 25, 100, normal}, {50, 25, 51, normal},   {50, 25, 50, warning},  {50, 25, 26, warning},
        {50, 25, 25, critical}, {50, 25, 0, critical}, {50, 25, -1, critical},
        // A warning level below the critical level leaves no warning band.
        {20, 40, 21, normal}, {20, 40, 20, critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.charge << "% at levels " << c.warn << "/" << c.critical);
        EXPECT_EQ(batteryColor(levels(c.warn, c.critical), c.charge), c.color);
    }
}

// Memory runs the other way, with high use being the bad end, and the critical level decides
// first: with 60/30, a use of 30.0 is critical without having reached 60. Use is not rounded, so
// 74.99 stays below 75.
TEST(Gauge, MemoryColourAtItsThresholds)
{
    struct Case {
        int32_t warn, critical;
        double used;
        COLORREF color;
    };
    const Case cases[] = {
        {50, 75, 49.9, normal},   {50, 75, 50.0, warning}, {50, 75, 74.99, warning},
        {50, 75, 75.0, critical}, {50, 75, 100.0, critical}, {50, 75, 0.0, normal},
        // A critical level below the warning level goes straight from normal to critical.
        {60, 30, 29.9, normal}, {60, 30, 30.0, critical}, {60, 30, 65.0, critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.used << "% at levels " << c.warn << "/" << c.critical);
        // The battery levels have no part in this rule, so zeros will do; the snapshot supplies
        // the colours.
        EXPECT_EQ(memoryColor(levels(0, 0), c.used, c.warn, c.critical), c.color);
    }
}

}  // namespace

// Against colours whose better text colour is plain to see, the gauges' default colours among them.
TEST(Gauge, TextOverAFillIsBlackOrWhiteWhicheverStandsOut)
{
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    struct Case {
        COLORREF fill;
        COLORREF text;
    };
    // The channels do not weigh the same: full red takes black text while full blue takes white.
    // Among the greys the change lies between 96 and 192, and for pure green between 100 and 160.
    const Case cases[] = {
        {RGB(0, 255, 0), black},     {RGB(0, 176, 0), black},   {normal, black},          {warning, black},
        {RGB(255, 255, 0), black},   {RGB(255, 255, 255), black}, {RGB(192, 192, 192), black},
        {RGB(255, 0, 0), black},     {critical, white},         {RGB(128, 0, 0), white},  {RGB(0, 0, 255), white},
        {RGB(0, 100, 0), white},     {RGB(0, 0, 0), white},     {RGB(96, 96, 96), white}, {RGB(128, 0, 128), white},
    };
    // A COLORREF keeps red in its lowest byte, so RGB(200, 0, 0) is printed as 0xc8 when a case
    // fails.
    for (const Case& c : cases)
        EXPECT_EQ(textColorOver(c.fill), c.text) << std::hex << "fill 0x" << c.fill;
}
