// Painting the item from its own copy of the live snapshot.
#pragma once
#include <windows.h>

void paintItem(HWND window);
