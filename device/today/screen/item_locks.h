// The item's declared lock rules handed to the device's lock checker.
#pragma once
#include <windows.h>

// Declares each lock of the loaded plug-in's exported table, with the locks that may be held while it is
// taken; false when the plug-in exports none.
bool declareItemLocks(HMODULE plugin);
