// Screenshots of a window as PNG files.
#pragma once
#include <windows.h>
#include <string>

// Writes the window's client area as a 24-bit PNG; returns an error text, empty on success.
std::wstring saveWindowPng(HWND window, const std::wstring& path);
