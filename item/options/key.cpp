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

bool readValue(const DialogKey& key, ValueId id, uint32_t* value)
{
    DWORD number = 0;
    DWORD size = sizeof number;
    LONG status = key.opened ? RegQueryValueExW(key.handle, valueName(id).text, nullptr, nullptr,
                                                reinterpret_cast<BYTE*>(&number), &size)
                             : ERROR_INVALID_HANDLE;
    *value = status == ERROR_SUCCESS ? number : fallbackOf(id);
    // A value missing from the key, or too long to be a number, has nothing there to lose.
    return queryAnswered(status);
}

void closeDialogKey(const DialogKey& key)
{
    if (key.opened)
        RegCloseKey(key.handle);
    if (key.locked)
        LeaveCriticalSection(&registryLock);
}
