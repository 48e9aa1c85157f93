// The item's registry key for the tests: a fresh key before each test, and the stored values read back.
#include "itemkey.h"
#include <cstring>

namespace {

// Each function here opens the one key at this path under HKEY_LOCAL_MACHINE for itself, with just
// the access it needs, and closes it before returning, so no handle is shared between calls. A
// test empties the key, stores values and reads them back. The key has to exist before storeValue
// runs, because that opens it and never creates it.
const WCHAR keyPath[] = L"Software\\Microsoft\\Today\\Items\\Kelvandrix";

}  // namespace

void removeItemKey()
{
    // The result is ignored, so removing a key that is already gone does no harm.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, keyPath);
}

void emptyItemKey()
{
    removeItemKey();
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        RegCloseKey(key);
}

bool itemKeyExists()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void storeValue(const WCHAR* name, DWORD type, const void* data, DWORD size)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void storeDword(const WCHAR* name, uint32_t value)
{
    storeValue(name, REG_DWORD, &value, sizeof value);
}

uint32_t StoredValue::dword() const
{
    uint32_t value = 0;
    // Copies at most four bytes over a zeroed number: a stored value of two bytes fills the low
    // half and leaves the rest zero.
    memcpy(&value, bytes, size < sizeof value ? size : sizeof value);
    return value;
}

bool StoredValue::allZero() const
{
    for (DWORD i = 0; i < size; ++i)
        if (bytes[i])
            return false;
    return true;
}

StoredValue storedValue(const WCHAR* name)
{
    StoredValue value = {};
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return value;
    // Goes in as the buffer's capacity and comes back as the number of bytes stored.
    value.size = sizeof value.bytes;
    value.present = RegQueryValueExW(key, name, nullptr, &value.type, value.bytes, &value.size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return value;
}
