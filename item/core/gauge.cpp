// Gauge fills and the colour rules of the battery and memory gauges.
#include "gauge.h"
#include "tracking.h"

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

// Relative luminance with the sRGB curve taken as a square, in units of 1/(10000 * 255^2): black stands out
// more where its contrast (L + 0.05) / 0.05 beats white's 1.05 / (L + 0.05), that is above L = 0.1791.
COLORREF textColorOver(COLORREF fill)
{
    uint32_t red = GetRValue(fill), green = GetGValue(fill), blue = GetBValue(fill);
    uint32_t luminance = 2126 * red * red + 7152 * green * green + 722 * blue * blue;
    return luminance > 116479283 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}
