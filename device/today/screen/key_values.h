// The item's registry key as the Today screen's installation leaves it, and its values as the registry holds
// them. The calls are ones the device does not count, so they reach the key past its counts and faults.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

extern const WCHAR itemKey[];  // under HKEY_LOCAL_MACHINE

// One value of the key: its name, type and every byte.
struct KeyValue {
    std::wstring name;
    DWORD type;
    std::vector<uint8_t> bytes;
};

// Deletes the key and creates it again without values, as the installation leaves it. false when it could not
// be made.
bool emptyItemKey();
void removeItemKey();
bool itemKeyExists();
// Every value of the key, in the order the registry enumerates them; none without the key.
std::vector<KeyValue> keyValues();
