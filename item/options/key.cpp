// The dialog's open-to-close sequences on the item's registry key.
#include "pages.h"
#include "../collect/store.h"
#include "../host/state.h"

// The item's locks exist only while itemAlive is set; the dialog shown without the item runs without them.
ItemKey openItemKey()
{
    ItemKey key = {};
    key.locked = itemAlive;
    if (key.locked)
        EnterCriticalSection(&registryLock);
    key.opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKeyPath, 0, 0, &key.handle) == ERROR_SUCCESS;
    return key;
}

uint32_t readValue(const ItemKey& key, const WCHAR* name, uint32_t missing)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (!key.opened ||
        RegQueryValueExW(key.handle, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return missing;
    return value;
}

void writeValue(const ItemKey& key, const WCHAR* name, DWORD type, const void* data, DWORD size)
{
    if (key.opened)
        RegSetValueExW(key.handle, name, 0, type, static_cast<const BYTE*>(data), size);
}

void closeItemKey(const ItemKey& key)
{
    if (key.opened)
        RegCloseKey(key.handle);
    if (key.locked)
        LeaveCriticalSection(&registryLock);
}
