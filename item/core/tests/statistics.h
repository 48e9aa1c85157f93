// The statistics that the estimate tests and the remaining-time box share.
#pragma once
#include "core/snapshot.h"

// 360 s over 3 points (120 s per percent) in all, 200 s over 2 this charge (100 s), 90 s at the last drop; at
// 50 %, 60 s into the running interval: 20 s carried over and 40.999 s since its start, whole seconds only.
inline StatusSnapshot statistics()
{
    StatusSnapshot s = {};
    s.mainPercent = 50;
    s.tppTotalSum = 360.0;
    s.tppTotalCount = 3;
    s.tppChargeSum = 200.0;
    s.tppChargeCount = 2;
    s.tppLastMeasSecs = 90;
    s.measurePriorSecs = 20;
    s.measureStartTicks = 1000000;
    s.lastTicks = 1040999;
    return s;
}
