// The memory-division drag: press and move handlers, and the release that moves the division.
#include "drag.h"
#include "hits.h"
#include "taps.h"
#include "../collect/memory.h"
#include "../state/state.h"
#include "../platform/device.h"

namespace {

const int dragReach = 4;

// Looks the entry point up in "coredll.dll", loaded for this use only, and hands it to call; nothing is
// called when the library or the entry point is missing.
template <typename Function, typename Call>
void withCoreFunction(const char* name, Call call)
{
    HMODULE core = LoadLibraryW(L"coredll.dll");
    if (!core)
        return;
    auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(core, name)));
    if (function)
        call(function);
    FreeLibrary(core);
}

void moveDivision(double fraction)
{
    DWORD storePages = 0, ramPages = 0, pageSize = 0;
    BOOL read = FALSE;
    withCoreFunction<GetSystemMemoryDivisionFn>("GetSystemMemoryDivision", [&](GetSystemMemoryDivisionFn get) {
        read = get(&storePages, &ramPages, &pageSize);
    });
    if (!read)
        return;
    uint32_t pages = storagePagesFor(storePages + ramPages, fraction);
    // What the device makes of the request shows in the measurement that follows.
    withCoreFunction<SetSystemMemoryDivisionFn>("SetSystemMemoryDivision",
                                                [&](SetSystemMemoryDivisionFn set) { set(pages); });
}

void repaintGauges(HWND window)
{
    InvalidateRect(window, &tapCopy->storageDirtyRect, TRUE);
    InvalidateRect(window, &tapCopy->programDirtyRect, TRUE);
}

// The marker follows the stylus: the point goes into both snapshots and both gauges are repainted.
void placeMarker(HWND window, StylusPoint point)
{
    tapCopy->dragX = point.x;
    tapCopy->dragY = point.y;
    repaintGauges(window);
    changeLiveSnapshot([point](StatusSnapshot& live) {
        live.dragX = point.x;
        live.dragY = point.y;
    });
}

}  // namespace

RECT dragBand(const StatusSnapshot& snapshot)
{
    LONG edge = snapshot.storageGaugeRect.right;
    return {edge - dragReach, snapshot.memoryHitRect.top, edge + dragReach, snapshot.memoryHitRect.bottom};
}

bool divisionFraction(const StatusSnapshot& snapshot, double& fraction)
{
    double left = snapshot.storageGaugeRect.left;
    double span = snapshot.programGaugeRect.right - left;
    if (!(span > 0.0))
        return false;
    double share = (snapshot.dragX - left) / span;
    fraction = share < 0.0 ? 0.0 : share > 1.0 ? 1.0 : share;
    return true;
}

uint32_t storagePagesFor(uint32_t totalPages, double fraction)
{
    double target = double(totalPages) * fraction;
    uint32_t pages = uint32_t(target);
    if (target - pages > 0.5)
        ++pages;
    return pages;
}

void finishDrag(HWND window)
{
    double fraction;
    if (divisionFraction(*tapCopy, fraction))
        moveDivision(fraction);
    dragMoved = 0;
    dragActive = 0;
    if (sampleMemory(tapCopy))
        publishSnapshot(tapCopy);
    repaintGauges(window);
}

void dropMarker(HWND window)
{
    bool shown = dragActive;
    dragActive = 0;
    if (shown)
        repaintGauges(window);
}

// Both handlers hold collectLock, as the release does, so that a running pass cannot publish the marker's
// old position over the new one. Neither acts when sent while a release holds a box open: they would refill
// the tapCopy that the release still works on.
void onStylusPress(HWND window, LPARAM point)
{
    if (releaseHolding)
        return;
    StylusPoint at = stylusPoint(point);
    lockCollect();
    takeSnapshot(tapCopy);
    if (tapCopy->showMemoryInfo && contains(dragBand(*tapCopy), at)) {
        dragActive = 1;
        dragMoved = 0;
        placeMarker(window, at);
    }
    unlockCollect();
}

void onStylusMove(HWND window, LPARAM point)
{
    // Most moves belong to no drag; they need not wait for a running pass.
    if (!dragActive || releaseHolding)
        return;
    lockCollect();
    takeSnapshot(tapCopy);
    if (tapCopy->showMemoryInfo) {
        dragMoved = 1;
        placeMarker(window, stylusPoint(point));
    }
    unlockCollect();
}
