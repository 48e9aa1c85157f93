// The real plug-in driven as the Today screen drives it, for tests that load Kelvandrix.dll.
#pragma once
#include <windows.h>
#include "platform/today.h"

struct RealItem {
    HMODULE module;
    HWND parent;  // stands for the Today screen: black text (its DefWindowProc answers 0), no watermark
    HWND window;
    TODAYLISTITEM record;
};

// An empty item key, as the installation leaves it before the item's first run.
void createEmptyItemKey();
void removeItemKey();

// Loads the library, makes the Today window (in front) and asks the entry for the item window.
RealItem loadRealItem();
// One refresh query; returns its answer once everything it caused has finished.
LRESULT queryRealItem(RealItem& item);
// Clear cache, destroy the windows, free the library, as the Today screen does.
void unloadRealItem(RealItem& item);
