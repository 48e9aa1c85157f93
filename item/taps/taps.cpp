// Placeholder until stylus handling is built.
#include "taps.h"
void onStylusPress(HWND, LPARAM) {}
void onStylusMove(HWND, LPARAM) {}
void onStylusRelease(HWND, LPARAM) {}
