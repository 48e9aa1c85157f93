// The options dialog behind export ordinal 241, on template 500.
#pragma once
#include <windows.h>

extern "C" INT_PTR WINAPI CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
