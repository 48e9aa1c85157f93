// The Today screen as the benchmark plays it: the item's objects linked in, its windows, its key and its cards.
#pragma once
#include <windows.h>
#include <cstdint>
#include "key_values.h"
#include "stand_in.h"

struct BenchHost {
    HWND today;   // the item's parent, in front unless the other window is
    HWND other;   // another program
    TodayItem item;
    int height;   // the last height the item answered
};

extern BenchHost host;

void createHostWindows();
// Entry through ordinal 240's function; the item's module is this program, which carries its resources.
void loadItem();
// One refresh query, sized as the Today screen sizes the item, then settled; returns the query's result.
LRESULT queryItem();
// The query alone, as the host sends it.
LRESULT sendItemQuery();
// Sizes the Today screen and the item to the height the item last wrote.
void sizeToAnswer();
// Clear cache and window destruction, then settled.
void unloadItem();
// Waits until the item's threads rest and their repaints are done; a run that hangs ends the program.
void settle();
void bringToFront(HWND window);

// The item's key as the installation leaves it (present and empty); a key that cannot be made ends the program.
void emptyKey();
// Stored straight into the key, past the device's counts.
void storeDword(const WCHAR* name, DWORD value);

// The six storage cards that give the item two card rows.
extern const WCHAR* const cardNames[];
const int cardCount = 6;
void insertCards();

// A device at rest with every row and figure shown: cards in, the voltage switched on, the item running
// (a running item is unloaded first).
// The first run is at firstRunTicks; the up counter counts from the boot, so its minutes (like those of the
// time since soft reset) turn half a minute before those of the time since recharge.
const uint32_t firstRunTicks = 30000;
void startFullItem();
