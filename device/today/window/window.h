// The window front end of the Today-screen host: the framed Today screen and the device panel on the
// display, the mouse as the stylus, and commands typed on standard input.
#pragma once
#include <string>
#include "script/script.h"

// Shows the windows, runs the script (when one is named), then hands over to the person until the window
// is closed or `quit`; returns the exit status (2 without a usable display).
int runWindow(const std::wstring& script, bool trace);
// Runs a command line as if typed: at once, or after the command that runs and any open box or dialog of
// the item, except those that address the open box or dialog.
void submitLine(const std::wstring& line);
// The commands of the window's clock and battery, and the end of a run.
extern const Command windowCommands[];
