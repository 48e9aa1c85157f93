// The item's registry key, emptied, removed and read whole.
#include "key_values.h"

// Removes, recreates, looks for and reads the item's key, opening it afresh for each task and
// keeping no handle between calls. Emptying is removal followed by creation.
void removeItemKey()
{
    // RegDeleteKeyW refuses a key that has subkeys, so the tree is cleared first.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, itemKey);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, itemKey);
}

bool emptyItemKey()
{
    removeItemKey();
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, itemKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool itemKeyExists()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::vector<KeyValue> keyValues()
{
    std::vector<KeyValue> values;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256];
        // RegEnumValueW replaces both sizes with the lengths it found, so they must be set to the
        // full capacity again for each value.
        DWORD nameLength = 256, type = 0;
        BYTE data[1024];
        DWORD size = sizeof data;
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        values.push_back({name, type, std::vector<uint8_t>(data, data + size)});
    }
    RegCloseKey(key);
    return values;
}
