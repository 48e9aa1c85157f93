// The item's registry key: settings, battery statistics and the counters that survive a soft reset.
#pragma once
#include <windows.h>
#include <cstdint>
#include "../core/snapshot.h"

extern const WCHAR itemKeyPath[];  // under HKEY_LOCAL_MACHINE

// One value to set. A REG_DWORD carries its number here (data null), so a value may outlive its source.
struct RegistryValue {
    const WCHAR* name;
    DWORD type;
    const void* data;
    DWORD size;
    DWORD number;
};

RegistryValue dwordValue(const WCHAR* name, uint32_t value);
RegistryValue binaryValue(const WCHAR* name, const void* data, DWORD size);
// The value behind a record field, by the value's name, with the type and size that every writer uses; the
// data of binary and text values stays in the record. An unknown name gives a value that is not set.
RegistryValue fieldValue(const StatusSnapshot& snapshot, const WCHAR* name);

// Fills a new snapshot from the key, writing the first-run values into a key without settings, then applies
// the restart carry-over. now is the tick count of the pass. The level starts at the level last stored, so
// that a battery row hidden from the start sees no false level change.
void loadStore(StatusSnapshot* snapshot, uint32_t now);

// Opens the key as the item does (it never creates it); null when it cannot be opened.
HKEY openItemKey();
// Sets each value through an open key; nothing when the key is null.
void setValues(HKEY key, const RegistryValue* values, int count);

template <int count>
void setValues(HKEY key, const RegistryValue (&values)[count])
{
    setValues(key, values, count);
}

// One open-set-close sequence on the key, under registryLock unless the caller runs outside the item.
void saveValues(const RegistryValue* values, int count, bool lockRegistry = true);

template <int count>
void saveValues(const RegistryValue (&values)[count], bool lockRegistry = true)
{
    saveValues(values, count, lockRegistry);
}
