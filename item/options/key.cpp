// The dialog's reading of the item's registry key.
#include "pages.h"
#include "../state/state.h"

// The item's locks exist only while itemAlive is set; the dialog shown without the item runs without them.
DialogKey openDialogKey()
{
    DialogKey key = {};
    key.locked = itemAlive;
    if (key.locked)
        EnterCriticalSection(&registryLock);
    key.handle = openItemKey();
    key.opened = key.handle != nullptr;
    return key;
}

uint32_t readValue(const DialogKey& key, ValueId id)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (!key.opened || RegQueryValueExW(key.handle, valueName(id), nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                                        &size) != ERROR_SUCCESS)
        return fallbackOf(id);
    return value;
}

void closeDialogKey(const DialogKey& key)
{
    if (key.opened)
        RegCloseKey(key.handle);
    if (key.locked)
        LeaveCriticalSection(&registryLock);
}
