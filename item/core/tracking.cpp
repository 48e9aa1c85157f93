// Set-if-changed helpers through which every figure of a pass is stored.
#include "tracking.h"
#include <limits>

// Stores new figures in their fields and raises the caller's flag on a difference, never lowering
// it; doubles are compared as scaled, truncated integers.
int32_t truncateToInt32(double value)
{
    // Written as a negation so that NaN, which fails every ordered comparison, enters this branch
    // too.
    if (!(value > std::numeric_limits<int32_t>::min()))
        return value != value ? 0 : std::numeric_limits<int32_t>::min();
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

void setIfChanged(int32_t& field, int32_t value, uint8_t& flag)
{
    if (field != value) {
        field = value;
        flag = 1;
    }
}

void setByteIfChanged(uint8_t& field, int32_t value, uint8_t& flag)
{
    uint8_t low = uint8_t(value);
    if (field != low) {
        field = low;
        flag = 1;
    }
}

void setDoubleIfChanged(double& field, double value, int decimals, uint8_t& flag)
{
    // Exact powers of ten by multiplication, without the runtime's pow.
    double scale = 1.0;
    for (int place = 0; place < decimals; ++place)
        scale *= 10.0;
    int32_t newTruncated = truncateToInt32(value * scale);
    int32_t oldTruncated = truncateToInt32(field * scale);
    if (field != value)
        field = value;
    if (newTruncated != oldTruncated)
        flag = 1;
}
