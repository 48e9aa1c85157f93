// Script commands that play the device's CAB installer: the plug-in's package installed and removed through the
// hooks of setup.dll, and the plug-in's files in the prefix's \Windows.
#include "../../setup/setup.h"
#include "host.h"
#include "registration.h"
#include "script.h"

namespace {

const WCHAR installFolder[] = L"\\Windows";
const WCHAR* const installedPath = pluginFiles[0];

struct SetupHooks {
    HMODULE module;
    InstallInitFn installInit;
    InstallExitFn installExit;
    UninstallInitFn uninstallInit;
    UninstallExitFn uninstallExit;
};

// The installer loads the package's setup.dll for one run and frees it after.
bool loadSetup(SetupHooks& hooks)
{
    hooks.module = LoadLibraryW((host.hostFolder + L"\\setup.dll").c_str());
    if (!hooks.module)
        return false;
    hooks.installInit = findHook<InstallInitFn>(hooks.module, "Install_Init");
    hooks.installExit = findHook<InstallExitFn>(hooks.module, "Install_Exit");
    hooks.uninstallInit = findHook<UninstallInitFn>(hooks.module, "Uninstall_Init");
    hooks.uninstallExit = findHook<UninstallExitFn>(hooks.module, "Uninstall_Exit");
    if (hooks.installInit && hooks.installExit && hooks.uninstallInit && hooks.uninstallExit)
        return true;
    FreeLibrary(hooks.module);
    return false;
}

bool fileExists(const WCHAR* path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// Printed as the hook returns, after the events it caused.
void printHook(const std::wstring& call, int result)
{
    printEvent(L"hook " + call + L" -> " + std::to_wstring(result));
}

std::wstring flag(const wchar_t* name, BOOL value)
{
    return std::wstring(L" ") + name + L"=" + (value ? L"1" : L"0");
}

// Install_Init, the copy and the registration values, Install_Exit; the Today window owns the installer's boxes.
std::wstring install(const Arguments& words)
{
    std::vector<long long> flags;
    std::wstring error;
    if (!parseSettings(words, 0, {L"first", L"upgrade"}, flags, error) || flags[0] > 1 || flags[1] > 1)
        return badUse();
    SetupHooks hooks;
    if (!loadSetup(hooks))
        return L"cannot load setup.dll";
    BOOL firstCall = flags[0] != 0;
    BOOL earlierVersion = flags[1] == -1 ? fileExists(installedPath) : flags[1] == 1;
    InstallInitCode init = hooks.installInit(host.todayWindow, firstCall, earlierVersion, installFolder);
    printHook(L"Install_Init" + flag(L"first", firstCall) + flag(L"upgrade", earlierVersion), init);
    if (init == codeINSTALL_INIT_CONTINUE) {
        WORD failedFiles = 0;
        if (!CopyFileW(host.pluginPath.c_str(), installedPath, FALSE)) {
            printEvent(L"copy failed " + quoted(installedPath));
            failedFiles = 1;
        }
        WORD failedKeys = writeRegistrationValues(installedPath) ? 0 : 1;
        InstallExitCode exit = hooks.installExit(host.todayWindow, installFolder, 0, failedFiles, failedKeys, 0, 0);
        printHook(L"Install_Exit failedfiles=" + std::to_wstring(failedFiles) + L" failedkeys=" +
                      std::to_wstring(failedKeys),
                  exit);
    }
    FreeLibrary(hooks.module);
    return L"";
}

// Uninstall_Init, the removal of the package's file, Uninstall_Exit.
std::wstring uninstall(const Arguments& words)
{
    if (!words.empty())
        return badUse();
    SetupHooks hooks;
    if (!loadSetup(hooks))
        return L"cannot load setup.dll";
    UninstallInitCode init = hooks.uninstallInit(host.todayWindow, installFolder);
    printHook(L"Uninstall_Init", init);
    if (init == codeUNINSTALL_INIT_CONTINUE) {
        // A file that is still loaded cannot be deleted; it stays.
        if (fileExists(installedPath) && !DeleteFileW(installedPath))
            printEvent(L"remove failed " + quoted(installedPath));
        printHook(L"Uninstall_Exit", hooks.uninstallExit(host.todayWindow));
    }
    FreeLibrary(hooks.module);
    return L"";
}

std::wstring files(const Arguments& words)
{
    if (!words.empty())
        return badUse();
    bool any = false;
    for (const WCHAR* path : pluginFiles)
        if (fileExists(path)) {
            printEvent(L"file " + quoted(path));
            any = true;
        }
    if (!any)
        printEvent(L"files none");
    return L"";
}

}  // namespace

const Command installCommands[] = {
    {L"install", install, L"[first=0|1] [upgrade=0|1]"},
    {L"uninstall", uninstall, L""},
    {L"files", files, L""},
    {nullptr, nullptr, nullptr},
};
