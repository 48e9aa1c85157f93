// The item's registry key as the Today screen's installation leaves it, and its values as the registry holds
// them. Emptying the key takes calls the device does not stand in for; in a program that links the item's
// objects, opening it to look or read goes through the simulated device, as the item's own opens do.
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
