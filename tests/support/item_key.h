// The item's registry key as the tests set it up and read it back.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>
#include "key_values.h"

// Values of the key as a table that tests start from (usedKey(), or an empty one), change by name and store in
// one call. Setting a value the table does not hold adds it at the end.
struct KeyValues {
    std::vector<KeyValue> values;

    KeyValues& set(const WCHAR* name, DWORD type, const void* data, size_t size);
    KeyValues& dword(const WCHAR* name, uint32_t value);
    KeyValues& real(const WCHAR* name, double value);  // eight bytes of REG_BINARY, as the sums are kept
    KeyValues& time(const WCHAR* name, const SYSTEMTIME& time);
    KeyValues& text(const WCHAR* name, const WCHAR* text);  // the text and its terminator
    KeyValues& remove(const WCHAR* name);
    const KeyValue* find(const WCHAR* name) const;  // null when it holds no such value
    std::vector<std::wstring> names() const;
};

// A key that an earlier lifetime of the item has used: all 39 values, in the order the first run writes them,
// none at its first-run value. Its "Current Ticks" is usedTicks; the load finds no restart while the tick
// count is at or above it.
const uint32_t usedTicks = 900000;
KeyValues usedKey();
// The names of the key's 39 values, in the order the first run writes them.
std::vector<std::wstring> itemValueNames();

// Makes the key anew holding exactly these values, bypassing the device's counts and faults.
void storeKey(const KeyValues& values);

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
