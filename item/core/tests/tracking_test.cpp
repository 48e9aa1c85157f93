// Change tracking: the new value is always stored; a flag rises only when the shown figure changes.
#include <gtest/gtest.h>
#include "core/tracking.h"

namespace {

// Runs the three set-if-changed helpers over tables of old and new values, starting each case with
// a lowered flag, then checks what was stored and whether the flag rose.
TEST(SetDoubleIfChanged, ComparesTruncatedDecimalsAndStoresTheExactValue)
{
    // At 2 decimals 3.901 and 3.909 both truncate to 390, so no flag; 3.910 gives 391. Truncation
    // goes toward zero, so -0.05 and 0.05 at 1 decimal both give 0.
    const struct {
        double from;
        double to;
        int decimals;
        bool raised;
    } cases[] = {
        {3.901, 3.909, 2, false}, {3.909, 3.910, 2, true}, {-0.05, 0.05, 1, false}, {10.04, 10.06, 1, false},
        {10.04, 10.15, 1, true},  {0.0, 0.0, 1, false},    {99.99, 100.0, 1, true}, {-1.25, -1.21, 1, false},
        {-1.25, -1.31, 1, true},  {5.0, 5.9, 0, false},    {5.9, 6.0, 0, true},
    };
    for (const auto& change : cases) {
        double field = change.from;
        uint8_t flag = 0;
        setDoubleIfChanged(field, change.to, change.decimals, flag);
        EXPECT_EQ(field, change.to) << change.from << " to " << change.to;
        EXPECT_EQ(flag, change.raised) << change.from << " to " << change.to;
    }
}

TEST(SetIfChanged, RaisesOnAnyDifferenceAndNeverClears)
{
    const struct {
        int32_t from;
        int32_t to;
        bool raised;
    } cases[] = {{0, 0, false}, {0, 1, true}, {-5, 5, true}, {7, 7, false}};
    for (const auto& change : cases) {
        int32_t field = change.from;
        uint8_t flag = 0;
        setIfChanged(field, change.to, flag);
        EXPECT_EQ(field, change.to);
        EXPECT_EQ(flag, change.raised) << change.from << " to " << change.to;
        // The field already holds the new value here, so this call finds no difference and must
        // leave the flag alone.
        flag = 1;
        setIfChanged(field, change.to, flag);
        EXPECT_EQ(flag, 1) << "a raised flag stays raised";
    }
}

TEST(SetByteIfChanged, ComparesTheLowByte)
{
    // 257 keeps 1 as its low byte and so equals a stored 1, while 256 becomes 0 and counts as a
    // change.
    const struct {
        uint8_t from;
        int32_t to;
        uint8_t stored;
        bool raised;
    } cases[] = {{0, 1, 1, true}, {1, 1, 1, false}, {1, 257, 1, false}, {1, 256, 0, true}};
    for (const auto& change : cases) {
        uint8_t field = change.from;
        uint8_t flag = 0;
        setByteIfChanged(field, change.to, flag);
        EXPECT_EQ(field, change.stored) << change.to;
        EXPECT_EQ(flag, change.raised) << change.to;
    }
}

}  // namespace
