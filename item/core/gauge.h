// Gauge fills and the colour rules of the battery and memory gauges.
#pragma once
#include <windows.h>
#include <cstdint>
#include "snapshot.h"

RECT fillGauge(const RECT& box, int32_t percent, bool reversed, bool vertical);
COLORREF batteryColor(const StatusSnapshot& snapshot, int32_t charge);
COLORREF memoryColor(const StatusSnapshot& snapshot, double usedPercent, int32_t warnLevel, int32_t criticalLevel);
// Black or white, whichever stands out more against a fill of that colour, by the fill's relative luminance
// (sRGB, its curve taken as a square): black over a light green or yellow, white over a dark red or blue.
COLORREF textColorOver(COLORREF fill);
