// The item's registry key as the tests set it up and read it back.
#pragma once
#include <windows.h>
#include <cstdint>

// Deletes the key and creates it again without values, as the installation leaves it.
void emptyItemKey();
void removeItemKey();
bool itemKeyExists();

void storeValue(const WCHAR* name, DWORD type, const void* data, DWORD size);
void storeDword(const WCHAR* name, uint32_t value);

struct StoredValue {
    bool present;
    DWORD type;
    DWORD size;
    BYTE bytes[16];
    uint32_t dword() const;
    bool allZero() const;
};
StoredValue storedValue(const WCHAR* name);
