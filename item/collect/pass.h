// The collection pass: copy the live snapshot, sample everything, publish, repaint what changed.
#pragma once
#include <windows.h>

void collectionPass(HWND window, bool clearFlags);
