// Gauge fills and the colour rules of the battery and memory gauges.
#include "gauge.h"
#include "tracking.h"
#include <cmath>

RECT fillGauge(const RECT& box, int32_t percent, bool reversed, bool vertical)
{
    RECT fill = box;
    double extent = vertical ? double(box.bottom - box.top) : double(box.right - box.left);
    // This order of operations is part of the contract: 29 % of 100 pixels fills 28.
    int32_t filled = truncateToInt32((double(percent) * 0.01) * extent);
    if (vertical) {
        if (reversed)
            fill.bottom = box.top + filled;
        else
            fill.top = box.bottom - filled;
    } else {
        if (reversed)
            fill.left = box.right - filled;
        else
            fill.right = box.left + filled;
    }
    return fill;
}

COLORREF batteryColor(const StatusSnapshot& snapshot, int32_t charge)
{
    if (charge > snapshot.batteryWarnLevel)
        return snapshot.normalColor;
    if (charge > snapshot.batteryCriticalLevel)
        return snapshot.warningColor;
    return snapshot.criticalColor;
}

COLORREF memoryColor(const StatusSnapshot& snapshot, double usedPercent, int32_t warnLevel, int32_t criticalLevel)
{
    if (usedPercent >= double(criticalLevel))
        return snapshot.criticalColor;
    if (usedPercent >= double(warnLevel))
        return snapshot.warningColor;
    return snapshot.normalColor;
}

namespace {

double linearLight(BYTE channel)
{
    double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

}  // namespace

// Black's contrast is (L + 0.05) / 0.05 and white's 1.05 / (L + 0.05); they are equal where
// (L + 0.05)^2 = 0.0525.
COLORREF textColorOver(COLORREF fill)
{
    double luminance = 0.2126 * linearLight(GetRValue(fill)) + 0.7152 * linearLight(GetGValue(fill)) +
                       0.0722 * linearLight(GetBValue(fill));
    return (luminance + 0.05) * (luminance + 0.05) > 0.0525 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}
