// The time since the soft reset against the plain 64-bit count it stands for, (wraps * 2^32 + ticks) / 1000.
#include <gtest/gtest.h>
#include <random>
#include "core/counters.h"

namespace {

uint32_t wholeCount(uint32_t tickWraps, uint32_t now)
{
    return uint32_t(((uint64_t(tickWraps) << 32) + now) / 1000);
}

}  // namespace

TEST(SinceSoftResetSeconds, EqualsTheWholeCountAtTheEdges)
{
    struct Case {
        uint32_t wraps, now;
    };
    // Remainders that carry (a wrap's 296 ms and the ticks' own) and counts past 32 bits, which wrap as the
    // 64-bit count truncated does.
    const Case cases[] = {{0, 0},          {0, 999},         {0, 1000},       {0, 0xFFFFFFFF}, {1, 0},
                          {1, 703},        {1, 704},         {1, 0xFFFFFFFF}, {3, 111},        {999, 0xFFFFFFFF},
                          {1000, 0},       {1000, 999},      {1001, 703},     {1000000, 4294966295u},
                          {14510000, 999}, {0xFFFFFFFF, 0}, {0xFFFFFFFF, 0xFFFFFFFF}};
    for (const Case& c : cases)
        EXPECT_EQ(sinceSoftResetSeconds(c.wraps, c.now), wholeCount(c.wraps, c.now))
            << c.wraps << " wraps, " << c.now << " ms";
}

TEST(SinceSoftResetSeconds, EqualsTheWholeCountEverywhere)
{
    std::mt19937 random(30);
    for (int draw = 0; draw < 100000; ++draw) {
        uint32_t now = uint32_t(random());
        // Mostly the few wraps a device sees, then any at all.
        uint32_t wraps = draw % 2 ? uint32_t(random() % 64) : uint32_t(random());
        ASSERT_EQ(sinceSoftResetSeconds(wraps, now), wholeCount(wraps, now)) << wraps << " wraps, " << now << " ms";
    }
}
