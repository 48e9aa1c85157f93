// What the simulated device holds open for the process: handles (events, threads, registry keys) and drawing
// objects, so that a test can tell that nothing was left alive.
#pragma once
#include "control.h"

struct OpenCounts {
    int handles;
    int gdi;
    bool operator==(const OpenCounts& other) const { return handles == other.handles && gdi == other.gdi; }
};

inline OpenCounts openCounts()
{
    return {deviceHandlesAlive(), deviceGdiObjectsAlive()};
}
