// The stylus release: the end of a memory-division drag, or a tap on one of the item's targets.
#include "actions.h"
#include "drag.h"
#include "taps.h"
#include "../state/state.h"

// collectLock is held for the whole release, boxes and the options dialog included, so that no pass runs
// meanwhile and none overwrites what the actions store.
void onStylusRelease(HWND window, LPARAM point)
{
    // A release sent while a box of an earlier release is open would reuse tapCopy under it.
    if (releaseHolding)
        return;
    lockCollect();
    releaseHolding = true;
    takeSnapshot(tapCopy);
    if (dragActive && dragMoved && tapCopy->showMemoryInfo) {
        finishDrag(window);
    } else {
        // A press on the drag handle lifted without moving is a tap.
        dropMarker(window);
        runTarget(window, hitTest(*tapCopy, stylusPoint(point)));
    }
    unlockCollect();
    releaseHolding = false;
}
