// The memory-division drag: its geometry, and the release that hands the new division to the device.
#pragma once
#include <windows.h>
#include <cstdint>
#include "../core/snapshot.h"

// 4 pixels either side of the storage gauge's right edge, over the height of the memory row.
RECT dragBand(const StatusSnapshot& snapshot);
// The share of all memory pages that dragX gives to storage, clamped to 0..1. False when the gauges span no
// width, so that no share can be read from the point.
bool divisionFraction(const StatusSnapshot& snapshot, double& fraction);
// totalPages × fraction, rounded to whole pages; a remainder of exactly one half rounds down.
uint32_t storagePagesFor(uint32_t totalPages, double fraction);

// The release of a moved drag, inside the release handler: moves the division, measures memory at once,
// publishes tapCopy and repaints both gauges.
void finishDrag(HWND window);
// Any other release ends the drag; while one was armed both gauges are repainted, so the marker goes.
void dropMarker(HWND window);
