// The drag's geometry: the band that arms it, the share of memory read from the stylus, the page rounding.
#include <gtest/gtest.h>
#include "taps/drag.h"
#include "taps/hits.h"

namespace {

// Storage gauge from 60 to 100, program gauge from 99 to 160, memory row from y 13 to 26.
StatusSnapshot memoryRow()
{
    StatusSnapshot s = {};
    s.storageGaugeRect = {60, 16, 100, 26};
    s.programGaugeRect = {99, 16, 160, 26};
    s.memoryHitRect = {41, 13, 200, 26};
    return s;
}

TEST(DragBand, EightPixelsAroundTheStorageGaugesRightEdge)
{
    StatusSnapshot s = memoryRow();
    RECT band = dragBand(s);
    for (int x = 90; x <= 110; ++x)
        EXPECT_EQ(contains(band, {x, 20}), x >= 96 && x <= 103) << "x " << x;
    EXPECT_TRUE(contains(band, {100, 13}));
    EXPECT_FALSE(contains(band, {100, 12}));
    EXPECT_FALSE(contains(band, {100, 26}));
}

struct FractionCase {
    int32_t dragX;
    double fraction;
};

TEST(DivisionFraction, FromTheStorageGaugesLeftToTheProgramGaugesRight)
{
    const FractionCase cases[] = {
        {60, 0.0}, {85, 0.25}, {110, 0.5}, {160, 1.0},
        {59, 0.0}, {0, 0.0}, {-500, 0.0},  // left of the storage gauge
        {161, 1.0}, {239, 1.0},            // right of the program gauge
    };
    StatusSnapshot s = memoryRow();
    for (const FractionCase& c : cases) {
        s.dragX = c.dragX;
        double fraction = -1.0;
        ASSERT_TRUE(divisionFraction(s, fraction)) << "dragX " << c.dragX;
        EXPECT_DOUBLE_EQ(fraction, c.fraction) << "dragX " << c.dragX;
    }
}

TEST(DivisionFraction, NoShareWhenTheGaugesSpanNoWidth)
{
    StatusSnapshot s = memoryRow();
    s.dragX = 80;
    for (LONG right : {60L, 59L, -1000L}) {
        s.programGaugeRect.right = right;
        double fraction = -1.0;
        EXPECT_FALSE(divisionFraction(s, fraction)) << "program gauge ends at " << right;
    }
}

struct PagesCase {
    uint32_t totalPages;
    double fraction;
    uint32_t storagePages;
};

TEST(StoragePages, RoundsToTheNearestPageAndAHalfDown)
{
    const PagesCase cases[] = {
        {400, 0.25, 100},
        {201, 0.5, 100},            // 100.5: exactly one half rounds down
        {400, 100.51 / 400, 101},   // 100.51
        {400, 100.49 / 400, 100},
        {3, 0.5, 1},                // 1.5
        {7, 0.5, 3},                // 3.5
        {400, 0.0, 0},
        {400, 1.0, 400},
        {0xFFFFFFFFu, 1.0, 0xFFFFFFFFu},
        {0, 0.7, 0},
    };
    for (const PagesCase& c : cases)
        EXPECT_EQ(storagePagesFor(c.totalPages, c.fraction), c.storagePages)
            << c.totalPages << " pages at " << c.fraction;
}

}  // namespace
