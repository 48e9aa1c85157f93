// Test fixture of the collection tests: a fresh device, the item's four locks and its own registry key.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "control.h"
#include "item_key.h"
#include "core/snapshot.h"

typedef std::map<std::wstring, int> WriteCounts;

class ItemKeyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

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

// The state a collection pass needs (item window, stop event, working copy, first-query flags), at a tick
// count past the used settings' one.
class PassTest : public ItemKeyTest {
protected:
    HWND window = nullptr;
    uint32_t now = usedTicks + 5000;

    void SetUp() override;
    void TearDown() override;
    // The first pass, answered, and one pass that repaints and clears what the first one raised.
    void settle();
    // One second of device time, then a pass.
    void nextPass(HWND target, bool clearFlags);
};
