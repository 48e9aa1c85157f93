// The Today-screen host: its windows, the loaded item, and what the script commands share.
#pragma once
#include <windows.h>
#include <string>
#include "output.h"
#include "stand_in.h"

struct Host {
    HWND todayWindow;     // the Today screen; the item is its child
    HWND otherWindow;     // stands for another program in front
    bool todayInFront;
    TodayItem item;            // the loaded plug-in (its module), its window and record
    std::wstring pluginPath;   // the built plug-in, loaded unless the registration names another
    std::wstring hostFolder;   // where today.exe and the simulated device's DLLs live
    std::wstring pluginFolder; // where the plug-in and setup.dll come from: the host's folder or a release
    bool settingsOnly;         // load the plug-in for its settings only, without calling ordinal 240
    bool reloadRequested;      // the installer's reload signal reached the Today screen
    bool windowMode;           // a framed Today screen on the display, with the device panel beside it
    bool personDrives;         // boxes and dialogs without a queued answer wait for the person
    bool quitRequested;        // `quit`, or the person closed the window
};

extern Host host;

// GetProcAddress gives a generic pointer; going through void (*)() says the conversion is meant.
template <typename Hook>
Hook findHook(HMODULE module, const char* name)
{
    return reinterpret_cast<Hook>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

void createTodayWindows();
// Loads the plug-in that the registration names (or the built one) and asks it for its window.
bool loadItem();
// Tears the item down as the Today screen does: clear cache, destroy its window, free the library.
void unloadItem();
// One refresh query; prints the height when the item wrote one, then waits for what it caused.
void queryItem();
// Prints each failure of the device's lock checks not printed yet, as an event.
void printLockFailures();
// Prints what the device counted: with calls, each registry value written and each repaint asked for, then
// the GDI objects and handles still alive.
void printCounts(bool calls);
// Waits until the item's threads rest and its repaints are done; a bound that passes fails the run.
void settle();
