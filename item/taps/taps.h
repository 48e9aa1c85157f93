// Stylus handling: the memory-division drag and the tap targets.
#pragma once
#include <windows.h>

void onStylusPress(HWND window, LPARAM point);
void onStylusMove(HWND window, LPARAM point);
void onStylusRelease(HWND window, LPARAM point);
