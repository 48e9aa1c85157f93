// Test fixture of the collection tests: a fresh device, the item's four locks and its own registry key.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "control.h"
#include "collect/snapshot.h"

typedef std::map<std::wstring, int> WriteCounts;

class ItemKeyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The key as the installation leaves it: present and empty. false when it could not be made.
bool createItemKey();
void deleteItemKey();
bool itemKeyExists();

// Stored straight into the key, bypassing the device's counts.
void storeDword(const WCHAR* name, uint32_t value);
void storeBytes(const WCHAR* name, DWORD type, const void* data, DWORD size);
void storeText(const WCHAR* name, const WCHAR* text);
void removeValue(const WCHAR* name);

struct StoredBytes {
    bool present;
    DWORD type;
    std::vector<uint8_t> bytes;
};
StoredBytes readStored(const WCHAR* name);
uint32_t readDword(const WCHAR* name);
double readDouble(const WCHAR* name);

// Every value name with the number of writes the device counted since its counts were last reset.
WriteCounts registryWrites();

// A key that an earlier lifetime of the item has used: every value present, none at its first-run value.
// Its "Current Ticks" is usedTicks; the load finds no restart while the tick count is at or above it.
const uint32_t usedTicks = 900000;
void storeUsedSettings();
// The names of the key's 39 values.
std::vector<const WCHAR*> itemValueNames();

// Device ticks and local time: 2026-03-07 14:05:00 at the given tick count.
void setDeviceClock(uint32_t ticks);
SYSTEMTIME deviceClockTime();

bool sameTime(const SYSTEMTIME& a, const SYSTEMTIME& b);
