// The layout of a paint: measure with the paint's device context, lay the rows out into the paint's copy,
// and write the same layout into liveSnapshot for taps, the drag and the collector.
#pragma once
#include <windows.h>
#include "../core/snapshot.h"

// dc has the item's font selected. The copy is the paint's own; liveSnapshot is written under snapshotLock.
void layOutForPaint(HDC dc, const RECT& client, StatusSnapshot& copy);
