// The texts the item shows: figures, the up counter and the memory label.
#pragma once
#include <windows.h>
#include <cstdint>
#include "../core/snapshot.h"

// Every formatter writes a zero-terminated text of at most length characters, the terminator included.
void formatFigure(WCHAR* text, int length, double figure);
// The counter, then the time and date of its last reset; "Today" when that was on now's calendar date.
void formatUpCounter(WCHAR* text, int length, const StatusSnapshot& snapshot, const SYSTEMTIME& now);

// What the memory and card figures show for one memoryDisplayType: free, used or total.
struct MemoryFigures {
    const WCHAR* shortLabel;  // while the item has one row
    const WCHAR* longLabel;
    double StatusSnapshot::*storage;
    double StatusSnapshot::*program;
    double (StatusSnapshot::*cards)[maxCards];
};
const MemoryFigures& memoryFigures(int32_t displayType);
