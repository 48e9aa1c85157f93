// Script commands that play the device's CAB installer: the plug-in's package, built in or read from a CAB,
// installed and removed through the hooks of setup.dll, and the plug-in's files in the prefix's \Windows.
#include <algorithm>
#include "../../../setup/setup.h"
#include "control.h"
#include "installer/cabinet.h"
#include "screen/host.h"
#include "screen/registration.h"
#include "commands.h"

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
bool loadSetup(const std::wstring& path, SetupHooks& hooks)
{
    hooks.module = LoadLibraryW(path.c_str());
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

std::wstring builtSetupPath()
{
    return host.pluginFolder + L"\\setup.dll";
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

// What one installation puts on the device: files copied from source to target, and registry values (the
// manifest's, or the registration values when it comes without a manifest).
struct Package {
    std::vector<std::pair<std::wstring, std::wstring>> files;
    const std::vector<ManifestValue>* values;
};

// The device's object store holds the installed files: a file larger than its free bytes cannot be copied.
DWORD freeStoreBytes()
{
    DeviceMemory memory;
    deviceGetMemory(&memory);
    DWORD size = memory.storagePages * memory.pageSize;
    return size - std::min(memory.storageUsed, size);
}

bool copyFile(const std::wstring& source, const std::wstring& target)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &attributes) ||
        attributes.nFileSizeHigh || attributes.nFileSizeLow > freeStoreBytes())
        return false;
    return CopyFileW(source.c_str(), target.c_str(), FALSE);
}

// Writes the manifest's values; returns the number of keys that could not be opened or created.
WORD writeValues(const std::vector<ManifestValue>& values)
{
    WORD failedKeys = 0;
    for (const ManifestValue& value : values) {
        HKEY key;
        if (RegCreateKeyExW(value.root, value.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)) {
            ++failedKeys;
            continue;
        }
        if (!value.keepExisting || RegQueryValueExW(key, value.name.c_str(), nullptr, nullptr, nullptr, nullptr))
            RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(), DWORD(value.data.size()));
        RegCloseKey(key);
    }
    return failedKeys;
}

// Install_Init, the copies and the registry values, Install_Exit, with the hooks loaded (and freed here); the
// Today window owns the installer's boxes. As on the device, the registry values are written only when every
// file is in place: a registration naming a file that failed would leave the Today screen without an item.
void installPackage(const Package& package, SetupHooks& hooks, const std::vector<long long>& flags)
{
    BOOL firstCall = flags[0] != 0;
    BOOL earlierVersion = flags[1] == -1 ? fileExists(installedPath) : flags[1] == 1;
    InstallInitCode init = hooks.installInit(host.todayWindow, firstCall, earlierVersion, installFolder);
    printHook(L"Install_Init" + flag(L"first", firstCall) + flag(L"upgrade", earlierVersion), init);
    if (init == codeINSTALL_INIT_CONTINUE) {
        WORD failedFiles = 0;
        for (const auto& file : package.files)
            if (!copyFile(file.first, file.second)) {
                printEvent(L"copy failed " + quoted(file.second));
                ++failedFiles;
            }
        WORD failedKeys = 0;
        if (!failedFiles)
            failedKeys = package.values ? writeValues(*package.values) : writeRegistrationValues(installedPath) ? 0 : 1;
        InstallExitCode exit = hooks.installExit(host.todayWindow, installFolder, 0, failedFiles, failedKeys, 0, 0);
        printHook(L"Install_Exit failedfiles=" + std::to_wstring(failedFiles) + L" failedkeys=" +
                      std::to_wstring(failedKeys),
                  exit);
    }
    FreeLibrary(hooks.module);
}

// The built plug-in and setup.dll, or the package of a CAB: its manifest's files and values, its own hook.
// A cabinet that cannot be read whole, whose manifest is bad or whose hook is not a setup DLL gives one event and
// changes nothing.
std::wstring install(const Arguments& words)
{
    bool fromCabinet = !words.empty() && words[0].find(L'=') == std::wstring::npos;
    std::vector<long long> flags;
    std::wstring error;
    if (!parseSettings(words, fromCabinet ? 1 : 0, {L"first", L"upgrade"}, flags, error) || flags[0] > 1 ||
        flags[1] > 1)
        return badUse();
    SetupHooks hooks;
    if (!fromCabinet) {
        if (!loadSetup(builtSetupPath(), hooks))
            return L"cannot load setup.dll";
        installPackage({{{host.pluginPath, installedPath}}, nullptr}, hooks, flags);
        return L"";
    }
    Cabinet cabinet;
    std::wstring fault;
    if (openCabinet(hostPath(words[0]), cabinet, fault) && !loadSetup(cabinet.files[setupHookNumber], hooks)) {
        closeCabinet(cabinet);
        fault = L"the setup hook (.999) lacks the installer's hooks";
    }
    if (!fault.empty()) {
        printEvent(L"bad cabinet " + quoted(words[0]) + L": " + fault);
        return L"";
    }
    Package package{{}, &cabinet.manifest.values};
    for (const ManifestFile& file : cabinet.manifest.files)
        package.files.push_back({cabinet.files[file.number], file.folder + L"\\" + file.name});
    installPackage(package, hooks, flags);
    closeCabinet(cabinet);
    return L"";
}

// Uninstall_Init, the removal of the package's file, Uninstall_Exit.
std::wstring uninstall(const Arguments& words)
{
    if (!words.empty())
        return badUse();
    SetupHooks hooks;
    if (!loadSetup(builtSetupPath(), hooks))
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
    {L"install", install, L"[FILE.cab] [first=0|1] [upgrade=0|1]"},
    {L"uninstall", uninstall, L""},
    {L"files", files, L""},
    {nullptr, nullptr, nullptr},
};
