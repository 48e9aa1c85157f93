// The Today screen's side of an item, as the host, the benchmark and the tests play it: the Today window and
// the look it answers, and the item loaded, queried, sized, repainted, tapped and ended as the shell does.
#pragma once
#include <windows.h>
#include "../../../item/platform/today.h"

const int itemWidth = 240;  // the Today screen's width, which every item fills

// What the Today window answers the item about its look. Without answers its DefWindowProc's 0 makes every
// colour black and draws no watermark.
struct TodayLook {
    bool answers;  // TODAYM_GETCOLOR and TODAYM_DRAWWATERMARK
    COLORREF text;
    COLORREF otherColours;
    COLORREF watermark;  // filled into the box the item asks for, unless paintWatermark paints it
    // The watermark of a box whose left edge lies offsetX pixels from the Today window's.
    void (*paintWatermark)(HDC dc, const RECT& box, int offsetX) = nullptr;
};

// For a Today window's procedure: whether the message asks about the look, and then its answer.
bool answerLook(const TodayLook& look, HWND today, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer);
// A plain Today window (a popup, shown or hidden) that answers one look; each window made so answers the last
// look given.
HWND createTodayWindow(const TodayLook& look, const WCHAR* title, int width, int height, bool shown);
// Destroys a window createTodayWindow made; the class goes with the last of them.
void destroyTodayWindow(HWND today);

// The item as the Today screen holds it: its module, its window in the Today window, and their record.
struct TodayItem {
    HMODULE module;
    HWND today;
    HWND window;
    TODAYLISTITEM record;
    bool ownsModule;  // closing the item frees the module (a library loaded for it)
    bool ownsToday;   // closing the item destroys the Today window (one made for it alone)
};

// Ordinal 240 of the item's library, the entry; ordinal 241, the options dialog's procedure. Null when the
// library exports none.
InitializeCustomItemFn itemEntry(HMODULE module);
DLGPROC optionsProcedure(HMODULE module);
// Fills the record as the Today screen does (the switch given by enabled) and asks the entry for the item's
// window in today; returns the window, null when the entry made none.
HWND initializeItem(TodayItem& item, InitializeCustomItemFn entry, HMODULE module, HWND today, bool enabled = true);

// The refresh query and the clear cache, as the Today screen sends them.
LRESULT sendQuery(const TodayItem& item);
LRESULT sendClearCache(const TodayItem& item);
// The item's window, or the Today window around it, at the top left with the item's width and this height.
void sizeItem(const TodayItem& item, int height);
void sizeToday(const TodayItem& item, int height);
// The whole item invalidated, background included, and painted now.
void repaintItem(const TodayItem& item);
// The stylus at a point of the item: pressed, moved while pressed, or lifted.
void stylusDown(const TodayItem& item, POINT at);
void stylusMove(const TodayItem& item, POINT to);
void stylusUp(const TodayItem& item, POINT at);
// Ends the item as the Today screen does after the clear cache: destroys its window (the device then checks
// that the item left no lock held), then what the item owns; the record is left empty.
void closeItem(TodayItem& item);
