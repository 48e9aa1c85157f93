// The device panel: a top-level window of its own, not owned by the Today screen, so that it stays usable
// while the item's dialog disables the screen. Each control turns into a script command.
#pragma once
#include <windows.h>
#include <string>

// Creates the panel with its top left corner at the given point of the display, and shows it. From then on
// its controls follow the device, the clock and the open dialog, and each change of one is a command line
// handed to submit, as if typed.
void createPanel(int left, int top, void (*submit)(const std::wstring& line));
