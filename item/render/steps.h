// The layout steps of a paint: measure with the paint's device context, then place the boxes into
// paintCopy and, under snapshotLock, the same values into liveSnapshot for taps and the collector.
#pragma once
#include <windows.h>
#include "../core/layout.h"

// Only while paintCopy's template widths are not measured yet.
void templateWidthsStep(HDC dc, const RECT& client);
void itemIconStep(const RECT& client);
void batteryStep(const RECT& client, RowSpan row);
void memoryStep(HDC dc, const RECT& client, RowSpan row);
// Returns the row of the last card, which is the next row down once the cards wrap.
RowSpan cardsStep(HDC dc, const RECT& client, RowSpan row);
void memoryLabelStep(const RECT& client);
void upTimeStep(const RECT& client, RowSpan row);
