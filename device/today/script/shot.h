// Screenshots of a window as PNG files.
#pragma once
#include <windows.h>
#include <string>

// The error text for a screenshot's file name that does not end in .png; empty for one that does.
std::wstring badPngName(const std::wstring& name);
// Writes the window's client area as a 24-bit PNG into a file the script names and prints "wrote PATH"; returns
// an error text that names the file as the user knows it, empty on success.
std::wstring saveWindowPng(HWND window, const std::wstring& name);
