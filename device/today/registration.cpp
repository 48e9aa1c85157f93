// The item's registration values: "DLL", "Enabled" and "Options".
#include "registration.h"
#include "host.h"

// Keeps the item's registration in one key: creating it deletes the old key and then writes the
// three values, with the plug-in's path taken from host, and the reader gets that path back.
const WCHAR itemKey[] = L"Software\\Microsoft\\Today\\Items\\Kelvandrix";

void writeRegistrationValues()
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, itemKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr))
        return;
    const std::wstring& path = host.pluginPath;
    // REG_SZ sizes are in bytes and include the terminating null, hence the added character.
    RegSetValueExW(key, L"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   DWORD((path.size() + 1) * sizeof(WCHAR)));
    DWORD one = 1;
    RegSetValueExW(key, L"Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegSetValueExW(key, L"Options", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
}

void createItemKey()
{
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, itemKey);
    writeRegistrationValues();
}

std::wstring registeredPluginPath()
{
    WCHAR path[MAX_PATH] = {};
    // One character is held back, so the zeroed array stays terminated.
    DWORD size = sizeof path - sizeof(WCHAR);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, itemKey, L"DLL", RRF_RT_REG_SZ, nullptr, path, &size))
        return L"";
    return path;
}
