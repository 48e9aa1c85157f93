// The item's registry key: settings, battery statistics and the counters that survive a soft reset.
#pragma once
#include <windows.h>
#include <cstdint>
#include "snapshot.h"

extern const WCHAR itemKeyPath[];  // under HKEY_LOCAL_MACHINE

struct RegistryValue {
    const WCHAR* name;
    DWORD type;
    const void* data;
    DWORD size;
};

RegistryValue dwordValue(const WCHAR* name, const uint32_t& value);
RegistryValue binaryValue(const WCHAR* name, const void* data, DWORD size);

// Fills a new snapshot from the key, writing the first-run values into a key without settings, then applies
// the restart carry-over. now is the tick count of the pass.
void loadStore(StatusSnapshot* snapshot, uint32_t now);

// One open-set-close sequence on the key, under registryLock unless the caller runs outside the item.
void saveValues(const RegistryValue* values, int count, bool lockRegistry = true);

template <int count>
void saveValues(const RegistryValue (&values)[count], bool lockRegistry = true)
{
    saveValues(values, count, lockRegistry);
}
