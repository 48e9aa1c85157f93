// The collection pass: copy the live snapshot, sample everything, repaint what changed, publish.
#pragma once
#include <windows.h>

void collectionPass(HWND window, bool clearFlags);
