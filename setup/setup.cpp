// The installer's hooks: move the loaded plug-in aside, ask the Today screen to reload, warn that an upgrade
// needs a soft reset, put the earlier version back when an upgrade's files failed, and clean up the moved files
// and the item's registry key.
#include <type_traits>
#include "setup.h"

namespace {

const WCHAR installedPath[] = L"\\Windows\\Kelvandrix.dll";
const WCHAR upgradedPath[] = L"\\Windows\\Kelvandrix_pre30.dll";
const WCHAR removedPath[] = L"\\Windows\\Kelvandrix_remove30.dll";
const WCHAR itemKey[] = L"Software\\Microsoft\\Today\\items\\Kelvandrix";

// The desktop is the shell that holds the Today screen; this setting change makes it reload its items.
const WPARAM todayReloadItems = 0xF2;

void reloadToday()
{
    SendMessageW(GetDesktopWindow(), WM_WININICHANGE, todayReloadItems, 0);
}

bool fileExists(const WCHAR* path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// Results of the file and registry calls are not examined: whatever is left (missing, still loaded) the next hook
// tries again, and the installer is never asked to cancel. The one rule kept over every path: the moved-aside
// earlier version is deleted only once a copy stands at the plug-in's path, so a failed upgrade keeps an item.
extern "C" {

// The DLL's entry point: the hooks need nothing set up when it is loaded.
BOOL WINAPI DllMain(HINSTANCE, DWORD, void*)
{
    return TRUE;
}

// A loaded earlier version cannot be overwritten, but it can be renamed: free its path for the new file.
InstallInitCode WINAPI Install_Init(HWND installer, BOOL /* first call */, BOOL earlierVersion,
                                    const WCHAR* /* folder */)
{
    if (!earlierVersion)
        return codeINSTALL_INIT_CONTINUE;
    // With the plug-in's path empty (an earlier upgrade failed), the moved-aside copy is the only one left.
    if (fileExists(installedPath)) {
        DeleteFileW(upgradedPath);
        MoveFileW(installedPath, upgradedPath);
    }
    reloadToday();
    MessageBoxW(installer,
                L"Since this is an upgrade, the new version will not take effect until you do a soft reset after "
                L"installation.",
                L"Soft-reset to apply Upgrade", MB_OK | MB_ICONWARNING);
    return codeINSTALL_INIT_CONTINUE;
}

// Files that failed, or a package without the plug-in, leave its path empty or holding who knows what: the
// earlier version goes back to it whenever it is free (a move onto an existing file fails), before the Today
// screen reloads, and stays aside otherwise.
InstallExitCode WINAPI Install_Exit(HWND /* installer */, const WCHAR* /* folder */, WORD, WORD failedFiles, WORD,
                                    WORD, WORD)
{
    MoveFileW(upgradedPath, installedPath);
    reloadToday();
    if (!failedFiles && fileExists(installedPath))
        DeleteFileW(upgradedPath);
    return codeINSTALL_EXIT_DONE;
}

UninstallInitCode WINAPI Uninstall_Init(HWND /* installer */, const WCHAR* /* folder */)
{
    DeleteFileW(removedPath);
    MoveFileW(installedPath, removedPath);
    reloadToday();
    return codeUNINSTALL_INIT_CONTINUE;
}

// The item's key holds values only, so a plain key deletion removes it whole.
UninstallExitCode WINAPI Uninstall_Exit(HWND /* installer */)
{
    reloadToday();
    DeleteFileW(upgradedPath);
    DeleteFileW(removedPath);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, itemKey);
    return codeUNINSTALL_EXIT_DONE;
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&Install_Init), InstallInitFn>);
static_assert(std::is_same_v<decltype(&Install_Exit), InstallExitFn>);
static_assert(std::is_same_v<decltype(&Uninstall_Init), UninstallInitFn>);
static_assert(std::is_same_v<decltype(&Uninstall_Exit), UninstallExitFn>);
