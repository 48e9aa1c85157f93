// Test fixture of the collection tests: a fresh device, the item's state as its entry makes it, and its own
// registry key.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "control.h"
#include "item_key.h"
#include "item_state.h"
#include "core/snapshot.h"

typedef std::map<std::wstring, int> WriteCounts;

class ItemKeyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Every value name with the number of writes the device counted since its counts were last reset.
WriteCounts registryWrites();

// Device ticks and local time: 2026-03-07 14:05:00 at the given tick count.
void setDeviceClock(uint32_t ticks);
SYSTEMTIME deviceClockTime();

bool sameTime(const SYSTEMTIME& a, const SYSTEMTIME& b);

// The state a collection pass needs, with an item window, at a tick count past the used key's one.
class PassTest : public ItemKeyTest {
protected:
    HWND window = nullptr;
    uint32_t now = usedTicks + 5000;

    void SetUp() override;
    void TearDown() override;
    // A new start of the item: its first pass loads the key, and the query is answered.
    void firstPass();
    // The first pass, answered, and one pass that repaints and clears what the first one raised.
    void settle();
    // One second of device time, then a pass.
    void nextPass(HWND target, bool clearFlags);
};
