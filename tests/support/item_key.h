// The item's registry key as the tests set it up and read it back.
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>

// Deletes the key and creates it again without values, as the installation leaves it. false when it could not
// be made.
bool emptyItemKey();
void removeItemKey();
bool itemKeyExists();

// Stored straight into the key, bypassing the device's counts and faults.
void storeValue(const WCHAR* name, DWORD type, const void* data, DWORD size);
void storeDword(const WCHAR* name, uint32_t value);
void storeText(const WCHAR* name, const WCHAR* text);
void removeValue(const WCHAR* name);

// Read straight from the key, as stored: the type and every byte.
struct StoredValue {
    bool present;
    DWORD type;
    std::vector<uint8_t> bytes;
    // The first four bytes, zero-filled when there are fewer.
    uint32_t dword() const;
    bool allZero() const;
};
StoredValue storedValue(const WCHAR* name);
// A number and a double as the item stores them; the type and size are checked too.
uint32_t storedDword(const WCHAR* name);
double storedDouble(const WCHAR* name);
