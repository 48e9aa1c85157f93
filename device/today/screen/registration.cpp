// The item's registration values: "DLL", "Enabled" and "Options".
#include "registration.h"
#include "host.h"

// Writes and reads the item's registration: a fresh key is made by deleting the old one and
// writing the values for host's plug-in path, which must therefore be set first.
bool writeRegistrationValues(const std::wstring& pluginPath)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, itemKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr))
        return false;
    // The size counts bytes, terminating null included.
    RegSetValueExW(key, L"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(pluginPath.c_str()),
                   DWORD((pluginPath.size() + 1) * sizeof(WCHAR)));
    DWORD one = 1;
    RegSetValueExW(key, L"Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegSetValueExW(key, L"Options", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    return true;
}

void createItemKey()
{
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, itemKey);
    writeRegistrationValues(host.pluginPath);
}

std::wstring registeredPluginPath()
{
    WCHAR path[MAX_PATH] = {};
    // The last character is withheld from the call, so the zeroed array stays terminated.
    DWORD size = sizeof path - sizeof(WCHAR);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, itemKey, L"DLL", RRF_RT_REG_SZ, nullptr, path, &size))
        return L"";
    return path;
}
