// The item's registry key: settings, battery statistics and the counters that survive a soft reset.
#pragma once
#include <windows.h>
#include <cstdint>
#include "../core/estimate.h"
#include "../core/snapshot.h"

extern const WCHAR itemKeyPath[];  // under HKEY_LOCAL_MACHINE

// The key's values, named after them, in the order of the first run's writes.
enum class ValueId : uint8_t {
    currentTicks,
    batteryInitialTicks,
    batteryPriorSeconds,
    totalPriorSeconds,
    memoryDisplayType,
    showBackupBattery,
    showBatteryVoltage,
    showBatteryInfo,
    showMemoryInfo,
    showStorageInfo,
    showUpTimeInfo,
    showBatteryTime,
    showBatRemainingTime,
    timeCalcType,
    batEstRemainTimeTicks,
    batEstRemainTimePriorSecs,
    currentBatteryPercent,
    batTppTotalNbData,
    batTppChargeNbData,
    batTppLastMeasSecs,
    batValidMeas,
    batYellowLevel,
    batRedLevel,
    memYellowLevel,
    memRedLevel,
    progmemYellowLevel,
    progmemRedLevel,
    resetBatTime,
    ignoreUnrealDrain,
    normalColor,
    warningColor,
    criticalColor,
    minimumBatLvlIncrement,
    upSinceInitTics,
    upSincePriorSecs,
    batTppTotalSum,
    batTppChargeSum,
    upSinceStartTime,
    startDate,
    batLevelProfile,  // beside the 39: no first-run value, no place in the load's order
};
const int storedValueCount = 39;

// One value to set. A REG_DWORD carries its number here (data null), so a value may outlive its source.
struct RegistryValue {
    ValueId id;
    DWORD type;
    const void* data;
    DWORD size;
    DWORD number;
};

// A REG_DWORD value.
RegistryValue dwordValue(ValueId id, uint32_t value);
// A REG_BINARY value of its stored size, read from data.
RegistryValue binaryValue(ValueId id, const void* data);
// The value behind its record field, with the type and size that every writer uses; the data of binary and
// text values stays in the record.
RegistryValue fieldValue(const StatusSnapshot& snapshot, ValueId id);

// "Bat Level Profile", the stored part of the learned profile: beside the 39 values, never written by a first
// run, and read as empty when it is missing or of another size.
RegistryValue profileValue(const LevelProfile& profile);

// Room for the longest name, "BatEstRemainTime Prior Secs", and its terminator.
const int valueNameLength = 28;
struct ValueName {
    WCHAR text[valueNameLength];
};
// The value's name in the key.
ValueName valueName(ValueId id);
// What a reader outside the load (the options dialog) takes for a REG_DWORD value that the key does not hold.
uint32_t fallbackOf(ValueId id);
// Stores a REG_DWORD value's number into its record field as the load does: a flag as 0 or 1.
void takeNumber(StatusSnapshot& snapshot, ValueId id, uint32_t number);

// Fills a new snapshot from the key, writing the first-run values into a key without settings, then applies
// the restart carry-over. now is the tick count of the pass. The level starts at the level last stored, so
// that a battery row hidden from the start sees no false level change. A key that could not be read (a failed
// open or query) is left as it is: the snapshot keeps its first-run values where it found none, and keyUnread
// is set. The learned profile goes to liveProfile, empty after a first run.
void loadStore(StatusSnapshot* snapshot, uint32_t now);
// After a load that could not read the key, loads it again over the running snapshot and profile: what the
// key holds then wins. Nothing once a load has succeeded.
void retryLoad(StatusSnapshot* snapshot, uint32_t now);

// True when a query's status tells what the key holds: the value, no such value, or one too long for the
// buffer; false for a read that failed and tells nothing.
bool queryAnswered(LONG status);

// Opens the key as the item does (it never creates it); null when it cannot be opened.
HKEY openItemKey();
// Sets each value through an open key, a failed write not stopping the rest; nothing when the key is null.
// True when every value was set.
bool setValues(HKEY key, const RegistryValue* values, int count);

template <int count>
bool setValues(HKEY key, const RegistryValue (&values)[count])
{
    return setValues(key, values, count);
}

// The item's own save: one open-set-close sequence on the key under registryLock; nothing while keyUnread is
// set, since the values it would write may be stand-ins for what the key holds.
void saveValues(const RegistryValue* values, int count);

template <int count>
void saveValues(const RegistryValue (&values)[count])
{
    saveValues(values, count);
}
