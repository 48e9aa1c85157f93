// The Today-screen host: its windows, the loaded item, and what the script commands share.
#pragma once
#include <windows.h>
#include <string>
#include "../../../item/platform/today.h"

struct Host {
    HWND todayWindow;     // the Today screen; the item is its child
    HWND otherWindow;     // stands for another program in front
    bool todayInFront;
    HMODULE plugin;
    HWND itemWindow;
    TODAYLISTITEM record;
    std::wstring pluginPath;   // the built plug-in, loaded unless the registration names another
    std::wstring hostFolder;   // where today.exe and the simulated device's DLLs live
    std::wstring pluginFolder; // where the plug-in and setup.dll come from: the host's folder or a release
    std::wstring callerFolder; // where the script was started, for relative file names
    bool settingsOnly;         // load the plug-in for its settings only, without calling ordinal 240
    bool reloadRequested;      // the installer's reload signal reached the Today screen
    bool windowMode;           // a framed Today screen on the display, with the device panel beside it
    bool personDrives;         // boxes and dialogs without a queued answer wait for the person
    bool quitRequested;        // `quit`, or the person closed the window
};

extern Host host;

// One event a line on standard output.
void printEvent(const std::wstring& line);
// Quotes a text as the event log writes it: "...", with \n, \" and \\ escaped.
std::wstring quoted(const std::wstring& text);
// UTF-8 bytes as wide text.
std::wstring fromUtf8(const std::string& bytes);
// A window's text, as GetWindowTextW gives it.
std::wstring windowText(HWND window);
// A file name from a script: Unix paths go through Wine's Z: drive, relative ones start at the caller's folder.
std::wstring hostPath(const std::wstring& name);
// A path of the prefix as the user knows it: one through Wine's Z: drive as the machine's path.
std::wstring userPath(const std::wstring& path);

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
