// Where a stylus point lands: the point from a message, and the tap target it hits.
#pragma once
#include <windows.h>
#include <cstdint>
#include "../core/snapshot.h"

struct StylusPoint {
    int32_t x;
    int32_t y;
};

// x from the low and y from the high 16 bits, both unsigned.
StylusPoint stylusPoint(LPARAM point);
// left <= x < right and top <= y < bottom.
bool contains(const RECT& rect, StylusPoint point);

enum TapTarget {
    noTarget,
    memoryModeTarget,
    rechargeTarget,
    backupTarget,
    remainingTarget,
    mainBatteryTarget,
    memoryTarget,
    softResetTarget,
    upCounterTarget,
    itemIconTarget,
    cardTarget,
};

struct Hit {
    TapTarget target;
    int card;  // for cardTarget
};

// The first target, in test order, whose category is shown and whose rectangle holds the point.
Hit hitTest(const StatusSnapshot& snapshot, StylusPoint point);
