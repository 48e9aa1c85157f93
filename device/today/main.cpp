// today.exe [--keep] [--settings-only] [--plugins FOLDER] [--cwd FOLDER] SCRIPT|-: the Today screen running one
// scenario script.
#include <objbase.h>
#include "boxes.h"
#include "dialogs.h"
#include "control.h"
#include "host.h"
#include "registration.h"
#include "script.h"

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
    int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    text.assign(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), &text[0], length);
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
    std::wstring scriptName;
    for (int i = 1; i < argc; ++i) {
        std::wstring word = argv[i];
        if (word == L"--keep")
            keep = true;
        else if (word == L"--settings-only")
            host.settingsOnly = true;
        else if (word == L"--cwd" && i + 1 < argc)
            host.callerFolder = argv[++i];
        else if (word == L"--plugins" && i + 1 < argc)
            host.pluginFolder = argv[++i];
        else if (scriptName.empty())
            scriptName = word;
        else
            scriptName.clear(), i = argc;
    }
    if (scriptName.empty()) {
        printEvent(L"use: today [--keep] [--settings-only] [--plugins FOLDER] [--cwd FOLDER] SCRIPT|-");
        return 2;
    }
    std::wstring script;
    if (!readScript(scriptName, script)) {
        printEvent(L"cannot read " + scriptName);
        return 2;
    }

    WCHAR module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    host.hostFolder = folderOf(module);
    host.pluginFolder = host.pluginFolder.empty() ? host.hostFolder : hostPath(host.pluginFolder);
    host.pluginPath = host.pluginFolder + L"\\Kelvandrix.dll";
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
    if (!loadItem()) {
        printEvent(L"cannot load the plug-in");
        return 2;
    }
    int status = runScript(script);
    unloadItem();
    return status;
}
