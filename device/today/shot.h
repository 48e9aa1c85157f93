// Screenshots of a window as PNG files.
#pragma once
#include <windows.h>
#include <string>

// Writes the window's client area as a 24-bit PNG into a file the script names; returns an error text that
// names the file as the user knows it, empty on success.
std::wstring saveWindowPng(HWND window, const std::wstring& name);
