// today.exe [--keep] [--settings-only] [--cwd FOLDER] SCRIPT|-: the Today screen running one scenario script.
// today.exe --window [--keep] [--cwd FOLDER] [SCRIPT]: the Today screen in a window on the display, with the
// device panel; SCRIPT runs first, then the person and standard input drive it.
#include <objbase.h>
#include "boxes.h"
#include "dialogs.h"
#include "control.h"
#include "host.h"
#include "registration.h"
#include "script.h"
#include "window.h"

namespace {


void printLaunch(const WCHAR* path, const WCHAR* arguments)
{
    printEvent(L"launch " + quoted(path) + L" " + quoted(arguments));
}

bool readScript(const std::wstring& name, std::wstring& text)
{
    HANDLE file = name == L"-" ? GetStdHandle(STD_INPUT_HANDLE)
                               : CreateFileW(hostPath(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::string bytes;
    char buffer[4096];
    DWORD read;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    if (name != L"-")
        CloseHandle(file);
    text = fromUtf8(bytes);
    return true;
}

std::wstring folderOf(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L"\\/"));
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    bool keep = false;
    bool badArguments = false;
    std::wstring scriptName;
    for (int i = 1; i < argc; ++i) {
        std::wstring word = argv[i];
        if (word == L"--keep")
            keep = true;
        else if (word == L"--window")
            host.windowMode = true;
        else if (word == L"--settings-only")
            host.settingsOnly = true;
        else if (word == L"--cwd" && i + 1 < argc)
            host.callerFolder = argv[++i];
        else if (scriptName.empty())
            scriptName = word;
        else
            badArguments = true;
    }
    // The window's standard input carries typed commands, so its script is a file.
    badArguments |= host.windowMode ? host.settingsOnly || scriptName == L"-" : scriptName.empty();
    if (badArguments) {
        printEvent(L"use: today [--keep] [--settings-only] [--cwd FOLDER] SCRIPT|-, or today --window [--keep] "
                   L"[--cwd FOLDER] [SCRIPT]");
        return 2;
    }
    std::wstring script;
    if (!scriptName.empty() && !readScript(scriptName, script)) {
        printEvent(L"cannot read " + scriptName);
        return 2;
    }

    WCHAR module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    host.hostFolder = folderOf(module);
    host.pluginPath = host.hostFolder + L"\\Kelvandrix.dll";
    // Paths that begin with "\" then resolve inside the prefix, never on the machine's own file system.
    WCHAR windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    SetCurrentDirectoryW(std::wstring(windows, 3).c_str());
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    if (!keep) {
        createItemKey();
        for (const WCHAR* file : pluginFiles)
            DeleteFileW(file);
    }
    deviceSetLaunchHook(printLaunch);
    createTodayWindows();
    watchBoxes(onDialogActivated);
    if (host.windowMode)
        return runWindow(script);
    if (!loadItem()) {
        printEvent(L"cannot load the plug-in");
        return 2;
    }
    int status = runScript(script);
    unloadItem();
    return status;
}
