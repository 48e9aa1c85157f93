// The layout of a paint: measure with the paint's device context, lay the rows out into the paint's copy,
// and publish the same layout into liveSnapshot for taps, the drag and the collector. The item's one writer
// of the layout.
#pragma once
#include <windows.h>
#include "../core/snapshot.h"

// dc has the item's font selected. The copy is the paint's own. False, with nothing laid out or published,
// when a measurement could not be made.
bool layOutForPaint(HDC dc, const RECT& client, StatusSnapshot& copy);
