// The registry store: the schema of the item's key, its first-run values, the load and the saves.
#include "store.h"
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include "../core/counters.h"
#include "../state/state.h"

const WCHAR itemKeyPath[] = L"Software\\Microsoft\\Today\\Items\\Kelvandrix";

namespace {

// How a value is kept: number and ticks are 4-byte fields (ticks start at the load's tick count), a flag is a
// byte field stored as 0 or 1, real a double, time a SYSTEMTIME, text the start date.
enum class Kind : uint8_t { number, ticks, flag, real, time, text };

struct StoredValue {
    const WCHAR* name;
    Kind kind;
    size_t offset;  // of the field in StatusSnapshot
    uint32_t firstRun;  // number and flag kinds
};

// In the order of the first run's writes.
const StoredValue storedValues[] = {
    {L"Current Ticks", Kind::ticks, offsetof(StatusSnapshot, lastTicks), 0},
    {L"Battery Initial Ticks", Kind::ticks, offsetof(StatusSnapshot, rechargeStartTicks), 0},
    {L"Battery prior seconds", Kind::number, offsetof(StatusSnapshot, rechargePriorSecs), 0},
    {L"Total prior seconds", Kind::number, offsetof(StatusSnapshot, totalPriorSecs), 0},
    {L"Memory Display Type", Kind::number, offsetof(StatusSnapshot, memoryDisplayType), 0},
    {L"Show Backup Battery", Kind::flag, offsetof(StatusSnapshot, showBackupBattery), 1},
    {L"Show Battery Voltage", Kind::flag, offsetof(StatusSnapshot, showVoltage), 0},
    {L"Show Battery Info", Kind::flag, offsetof(StatusSnapshot, showBatteryInfo), 1},
    {L"Show Memory Info", Kind::flag, offsetof(StatusSnapshot, showMemoryInfo), 1},
    {L"Show Storage Info", Kind::flag, offsetof(StatusSnapshot, showStorageInfo), 1},
    {L"Show Up Time Info", Kind::flag, offsetof(StatusSnapshot, showUpTimeInfo), 1},
    {L"Show Battery Time", Kind::flag, offsetof(StatusSnapshot, showRechargeTime), 1},
    {L"Show Bat Remaining Time", Kind::flag, offsetof(StatusSnapshot, showRemainingTime), 1},
    {L"Time Calc Type", Kind::number, offsetof(StatusSnapshot, timeCalcType), 2},
    {L"BatEstRemainTime Ticks", Kind::number, offsetof(StatusSnapshot, measureStartTicks), 0},
    {L"BatEstRemainTime Prior Secs", Kind::number, offsetof(StatusSnapshot, measurePriorSecs), 0},
    {L"Current Battery Percent", Kind::number, offsetof(StatusSnapshot, lastPercent), 0},
    {L"Bat TPP Total nbData", Kind::number, offsetof(StatusSnapshot, tppTotalCount), 0},
    {L"Bat TPP Charge nbData", Kind::number, offsetof(StatusSnapshot, tppChargeCount), 0},
    {L"Bat TPP Last Meas Secs", Kind::number, offsetof(StatusSnapshot, tppLastMeasSecs), 0},
    {L"Bat Valid Meas", Kind::flag, offsetof(StatusSnapshot, measureValid), 0},
    {L"Bat Yellow Level", Kind::number, offsetof(StatusSnapshot, batteryWarnLevel), 50},
    {L"Bat Red Level", Kind::number, offsetof(StatusSnapshot, batteryCriticalLevel), 25},
    {L"Mem Yellow Level", Kind::number, offsetof(StatusSnapshot, storageWarnLevel), 75},
    {L"Mem Red Level", Kind::number, offsetof(StatusSnapshot, storageCriticalLevel), 90},
    {L"Progmem Yellow Level", Kind::number, offsetof(StatusSnapshot, programWarnLevel), 50},
    {L"Progmem Red Level", Kind::number, offsetof(StatusSnapshot, programCriticalLevel), 75},
    {L"ResetBatTime", Kind::flag, offsetof(StatusSnapshot, resetOnFullCharge), 0},
    {L"Ignore Unreal Drain", Kind::flag, offsetof(StatusSnapshot, ignoreUnrealDrain), 1},
    {L"Normal Color", Kind::number, offsetof(StatusSnapshot, normalColor), 0x0000FF00},
    {L"Warning Color", Kind::number, offsetof(StatusSnapshot, warningColor), 0x0000FFFF},
    {L"Critical Color", Kind::number, offsetof(StatusSnapshot, criticalColor), 0x000000FF},
    {L"Minimum Bat Lvl Increment", Kind::number, offsetof(StatusSnapshot, minLevelStep), 100},
    {L"Up Since Init Tics", Kind::ticks, offsetof(StatusSnapshot, upCounterStartTicks), 0},
    {L"Up Since Prior Secs", Kind::number, offsetof(StatusSnapshot, upCounterPriorSecs), 0},
    {L"Bat TPP Total Sum", Kind::real, offsetof(StatusSnapshot, tppTotalSum), 0},
    {L"Bat TPP Charge Sum", Kind::real, offsetof(StatusSnapshot, tppChargeSum), 0},
    {L"Up Since Start TIme", Kind::time, offsetof(StatusSnapshot, upCounterStartTime), 0},
    {L"Start Date", Kind::text, offsetof(StatusSnapshot, startDateText), 0},
};

const int valueCount = sizeof storedValues / sizeof storedValues[0];
static_assert(valueCount == 39, "the key holds 39 values");

const DWORD startDateBytes = startDateLength * sizeof(WCHAR);  // 60
const int startDateKept = 19;  // characters of "Start Date" that the record keeps
const DWORD largestValue = startDateBytes;

int indexOf(const WCHAR* name)
{
    for (int i = 0; i < valueCount; ++i)
        if (wcscmp(storedValues[i].name, name) == 0)
            return i;
    return -1;
}

// A number travels inside the value; any other value points at its bytes.
const void* bytesOf(const RegistryValue& value)
{
    return value.data ? value.data : &value.number;
}

uint8_t* fieldOf(StatusSnapshot* snapshot, const StoredValue& value)
{
    return reinterpret_cast<uint8_t*>(snapshot) + value.offset;
}

const uint8_t* fieldOf(const StatusSnapshot& snapshot, const StoredValue& value)
{
    return reinterpret_cast<const uint8_t*>(&snapshot) + value.offset;
}

RegistryValue encode(const StatusSnapshot& snapshot, const StoredValue& value)
{
    const uint8_t* field = fieldOf(snapshot, value);
    switch (value.kind) {
    case Kind::flag:
        return dwordValue(value.name, *field != 0);
    case Kind::real:
        return binaryValue(value.name, field, sizeof(double));
    case Kind::time:
        return binaryValue(value.name, field, sizeof(SYSTEMTIME));
    case Kind::text:
        return {value.name, REG_SZ, field, startDateBytes, 0};
    case Kind::number:
    case Kind::ticks:
        break;
    }
    uint32_t number;
    memcpy(&number, field, sizeof number);
    return dwordValue(value.name, number);
}

// The record keeps the text up to its stored end or terminator, at most 19 characters, zero-filled.
void keepStartDate(WCHAR* field, const uint8_t* bytes, DWORD size)
{
    WCHAR text[startDateLength] = {};
    memcpy(text, bytes, std::min(size, startDateBytes));
    int length = std::min<int>(size / sizeof(WCHAR), startDateKept);
    std::fill(field, field + startDateLength, WCHAR(0));
    for (int i = 0; i < length && text[i]; ++i)
        field[i] = text[i];
}

void decode(StatusSnapshot* snapshot, const StoredValue& value, const uint8_t* bytes, DWORD size)
{
    uint8_t* field = fieldOf(snapshot, value);
    switch (value.kind) {
    case Kind::number:
    case Kind::ticks:
        memcpy(field, bytes, sizeof(uint32_t));
        break;
    case Kind::flag: {
        uint32_t number;
        memcpy(&number, bytes, sizeof number);
        *field = number != 0;
        break;
    }
    case Kind::real:
        memcpy(field, bytes, sizeof(double));
        break;
    case Kind::time:
        memcpy(field, bytes, sizeof(SYSTEMTIME));
        break;
    case Kind::text:
        keepStartDate(reinterpret_cast<WCHAR*>(field), bytes, size);
        break;
    }
}

void setFirstRunValues(StatusSnapshot* snapshot, uint32_t now, const SYSTEMTIME& localTime)
{
    for (const StoredValue& value : storedValues) {
        uint8_t* field = fieldOf(snapshot, value);
        switch (value.kind) {
        case Kind::number:
            memcpy(field, &value.firstRun, sizeof value.firstRun);
            break;
        case Kind::ticks:
            memcpy(field, &now, sizeof now);
            break;
        case Kind::flag:
            *field = uint8_t(value.firstRun);
            break;
        case Kind::real: {
            double zero = 0.0;
            memcpy(field, &zero, sizeof zero);
            break;
        }
        case Kind::time:
            memcpy(field, &localTime, sizeof localTime);
            break;
        case Kind::text: {
            WCHAR today[startDateLength] = {};
            swprintf(today, startDateLength, L"%ls %d, %d", monthName(localTime.wMonth), localTime.wDay,
                     localTime.wYear);
            keepStartDate(reinterpret_cast<WCHAR*>(field), reinterpret_cast<const uint8_t*>(today), startDateBytes);
            break;
        }
        }
    }
}

// Bytes of a stored value laid over the record's current (first-run) value; a failed read or a value longer
// than its buffer leaves the field as it is.
void readValue(HKEY key, StatusSnapshot* snapshot, const StoredValue& value)
{
    RegistryValue current = encode(*snapshot, value);
    uint8_t buffer[largestValue];
    memcpy(buffer, bytesOf(current), current.size);
    DWORD size = current.size;
    if (RegQueryValueExW(key, value.name, nullptr, nullptr, buffer, &size) == ERROR_SUCCESS)
        decode(snapshot, value, buffer, std::min(size, current.size));
}

void readAll(HKEY key, StatusSnapshot* snapshot)
{
    int order[valueCount];
    for (int i = 0; i < valueCount; ++i)
        order[i] = i;
    // The load reads the up counter's start time ahead of the two sums that the first run writes before it.
    int sums = indexOf(L"Bat TPP Total Sum");
    int startTime = indexOf(L"Up Since Start TIme");
    std::rotate(order + sums, order + startTime, order + startTime + 1);
    for (int index : order)
        readValue(key, snapshot, storedValues[index]);
}

void writeAll(HKEY key, const StatusSnapshot& snapshot)
{
    RegistryValue values[valueCount];
    for (int i = 0; i < valueCount; ++i)
        values[i] = encode(snapshot, storedValues[i]);
    setValues(key, values);
}

// The counters of the previous boot, carried over after a restart, saved while the load holds the key open.
void applyRestartCarryOver(StatusSnapshot* snapshot, uint32_t now, uint32_t storedTicks, HKEY key)
{
    if (!carryOverRestart(*snapshot, now, storedTicks))
        return;
    setValues(key, {fieldValue(*snapshot, L"Battery Initial Ticks"), fieldValue(*snapshot, L"Battery prior seconds"),
                    fieldValue(*snapshot, L"Total prior seconds"),
                    fieldValue(*snapshot, L"BatEstRemainTime Prior Secs"),
                    fieldValue(*snapshot, L"BatEstRemainTime Ticks"), fieldValue(*snapshot, L"Up Since Init Tics"),
                    fieldValue(*snapshot, L"Up Since Prior Secs")});
}

bool holdsSettings(HKEY key)
{
    DWORD type = REG_NONE;
    return key && RegQueryValueExW(key, L"Current Ticks", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
           type == REG_DWORD;
}

}  // namespace

RegistryValue dwordValue(const WCHAR* name, uint32_t value)
{
    return {name, REG_DWORD, nullptr, sizeof(DWORD), value};
}

RegistryValue binaryValue(const WCHAR* name, const void* data, DWORD size)
{
    return {name, REG_BINARY, data, size, 0};
}

RegistryValue fieldValue(const StatusSnapshot& snapshot, const WCHAR* name)
{
    int index = indexOf(name);
    if (index < 0)
        return {nullptr, REG_NONE, nullptr, 0, 0};
    return encode(snapshot, storedValues[index]);
}

void loadStore(StatusSnapshot* snapshot, uint32_t now)
{
    SYSTEMTIME localTime;
    GetLocalTime(&localTime);
    // Every field starts at its first-run value: what a first run writes, and what a failed read leaves.
    setFirstRunValues(snapshot, now, localTime);
    HKEY key = openItemKey();
    if (!holdsSettings(key))
        writeAll(key, *snapshot);
    if (key)
        readAll(key, snapshot);
    // No level is sampled before the first pass; a hidden battery row must not see a false change.
    snapshot->mainPercent = snapshot->lastPercent;
    applyRestartCarryOver(snapshot, now, snapshot->lastTicks, key);
    if (key)
        RegCloseKey(key);
}

HKEY openItemKey()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKeyPath, 0, 0, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

void setValues(HKEY key, const RegistryValue* values, int count)
{
    if (!key)
        return;
    for (int i = 0; i < count; ++i) {
        const RegistryValue& value = values[i];
        if (!value.name)
            continue;
        RegSetValueExW(key, value.name, 0, value.type, static_cast<const BYTE*>(bytesOf(value)), value.size);
    }
}

void saveValues(const RegistryValue* values, int count, bool lockRegistry)
{
    if (lockRegistry)
        EnterCriticalSection(&registryLock);
    HKEY key = openItemKey();
    setValues(key, values, count);
    if (key)
        RegCloseKey(key);
    if (lockRegistry)
        LeaveCriticalSection(&registryLock);
}
