// The registry store: the schema of the item's key, its first-run values, the load and the saves.
#include "store.h"
#include <algorithm>
#include <cstddef>
#include <cstring>
#include "../core/counters.h"
#include "../platform/text.h"
#include "../state/state.h"

// Keeps the item's settings and counters in one registry key, driven by a table that ties a
// value's name, type and size to a field offset in StatusSnapshot. loadStore fills the record with
// first-run values, writes them out if the key holds no settings, reads the stored values over
// them and then carries the counters over a restart. Saves run the other way: RegistryValue
// records are built by dwordValue, binaryValue or fieldValue, and saveValues opens the key, writes
// them and closes it, under registryLock if asked. A new value needs an identifier, a table row at
// that identifier's index and a raised storedValueCount.
const WCHAR itemKeyPath[] = L"Software\\Microsoft\\Today\\Items\\Kelvandrix";

namespace {

// How a value is kept: number and ticks are 4-byte fields (ticks start at the load's tick count), a flag is a
// byte field stored as 0 or 1, real a double, time a SYSTEMTIME, text the start date.
enum class Kind : uint8_t { number, ticks, flag, real, time, text };

// One row of the schema: how a value is named, kept, read and written, and the field that holds it. Narrow
// fields, packed without padding, keep the table small in the plug-in: every type, size, first-run value (the
// colours' included) and offset fits the width given, which the compiler holds the table to.
struct __attribute__((packed)) ValueSchema {
    ValueId id;
    const char* name;  // ASCII, widened for the registry: the wide texts would take twice the room
    Kind kind;
    uint8_t type;
    uint8_t size;       // what every read and write passes
    uint16_t firstRun;  // number and flag kinds; ticks start at now, the rest at zero, the local time or today
    uint16_t fallback;  // what the options dialog shows for a value it cannot read
    uint16_t offset;    // of the field in StatusSnapshot
};

// Indexed by identifier, so in the order of the first run's writes.
constexpr ValueSchema keySchema[] = {
    {ValueId::currentTicks, "Current Ticks", Kind::ticks, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, lastTicks)},
    {ValueId::batteryInitialTicks, "Battery Initial Ticks", Kind::ticks, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, rechargeStartTicks)},
    {ValueId::batteryPriorSeconds, "Battery prior seconds", Kind::number, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, rechargePriorSecs)},
    {ValueId::totalPriorSeconds, "Total prior seconds", Kind::number, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, totalPriorSecs)},
    {ValueId::memoryDisplayType, "Memory Display Type", Kind::number, REG_DWORD, 4, memoryFree, memoryFree,
     offsetof(StatusSnapshot, memoryDisplayType)},
    {ValueId::showBackupBattery, "Show Backup Battery", Kind::flag, REG_DWORD, 4, 1, 1,
     offsetof(StatusSnapshot, showBackupBattery)},
    {ValueId::showBatteryVoltage, "Show Battery Voltage", Kind::flag, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, showVoltage)},
    {ValueId::showBatteryInfo, "Show Battery Info", Kind::flag, REG_DWORD, 4, 1, 1,
     offsetof(StatusSnapshot, showBatteryInfo)},
    {ValueId::showMemoryInfo, "Show Memory Info", Kind::flag, REG_DWORD, 4, 1, 1,
     offsetof(StatusSnapshot, showMemoryInfo)},
    {ValueId::showStorageInfo, "Show Storage Info", Kind::flag, REG_DWORD, 4, 1, 1,
     offsetof(StatusSnapshot, showStorageInfo)},
    {ValueId::showUpTimeInfo, "Show Up Time Info", Kind::flag, REG_DWORD, 4, 1, 1,
     offsetof(StatusSnapshot, showUpTimeInfo)},
    {ValueId::showBatteryTime, "Show Battery Time", Kind::flag, REG_DWORD, 4, 1, 1,
     offsetof(StatusSnapshot, showRechargeTime)},
    {ValueId::showBatRemainingTime, "Show Bat Remaining Time", Kind::flag, REG_DWORD, 4, 1, 1,
     offsetof(StatusSnapshot, showRemainingTime)},
    {ValueId::timeCalcType, "Time Calc Type", Kind::number, REG_DWORD, 4, allTimeBasis, allTimeBasis,
     offsetof(StatusSnapshot, timeCalcType)},
    {ValueId::batEstRemainTimeTicks, "BatEstRemainTime Ticks", Kind::number, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, measureStartTicks)},
    {ValueId::batEstRemainTimePriorSecs, "BatEstRemainTime Prior Secs", Kind::number, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, measurePriorSecs)},
    {ValueId::currentBatteryPercent, "Current Battery Percent", Kind::number, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, lastPercent)},
    {ValueId::batTppTotalNbData, "Bat TPP Total nbData", Kind::number, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, tppTotalCount)},
    {ValueId::batTppChargeNbData, "Bat TPP Charge nbData", Kind::number, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, tppChargeCount)},
    {ValueId::batTppLastMeasSecs, "Bat TPP Last Meas Secs", Kind::number, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, tppLastMeasSecs)},
    {ValueId::batValidMeas, "Bat Valid Meas", Kind::flag, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, measureValid)},
    {ValueId::batYellowLevel, "Bat Yellow Level", Kind::number, REG_DWORD, 4, 50, 50,
     offsetof(StatusSnapshot, batteryWarnLevel)},
    {ValueId::batRedLevel, "Bat Red Level", Kind::number, REG_DWORD, 4, 25, 25,
     offsetof(StatusSnapshot, batteryCriticalLevel)},
    {ValueId::memYellowLevel, "Mem Yellow Level", Kind::number, REG_DWORD, 4, 75, 75,
     offsetof(StatusSnapshot, storageWarnLevel)},
    {ValueId::memRedLevel, "Mem Red Level", Kind::number, REG_DWORD, 4, 90, 90,
     offsetof(StatusSnapshot, storageCriticalLevel)},
    {ValueId::progmemYellowLevel, "Progmem Yellow Level", Kind::number, REG_DWORD, 4, 50, 50,
     offsetof(StatusSnapshot, programWarnLevel)},
    {ValueId::progmemRedLevel, "Progmem Red Level", Kind::number, REG_DWORD, 4, 75, 75,
     offsetof(StatusSnapshot, programCriticalLevel)},
    {ValueId::resetBatTime, "ResetBatTime", Kind::flag, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, resetOnFullCharge)},
    {ValueId::ignoreUnrealDrain, "Ignore Unreal Drain", Kind::flag, REG_DWORD, 4, 1, 0,
     offsetof(StatusSnapshot, ignoreUnrealDrain)},
    {ValueId::normalColor, "Normal Color", Kind::number, REG_DWORD, 4, 0x0000FF00, 0x0000FF00,
     offsetof(StatusSnapshot, normalColor)},
    {ValueId::warningColor, "Warning Color", Kind::number, REG_DWORD, 4, 0x0000FFFF, 0x0000FFFF,
     offsetof(StatusSnapshot, warningColor)},
    {ValueId::criticalColor, "Critical Color", Kind::number, REG_DWORD, 4, 0x000000FF, 0x000000FF,
     offsetof(StatusSnapshot, criticalColor)},
    {ValueId::minimumBatLvlIncrement, "Minimum Bat Lvl Increment", Kind::number, REG_DWORD, 4, 100, 100,
     offsetof(StatusSnapshot, minLevelStep)},
    {ValueId::upSinceInitTics, "Up Since Init Tics", Kind::ticks, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, upCounterStartTicks)},
    {ValueId::upSincePriorSecs, "Up Since Prior Secs", Kind::number, REG_DWORD, 4, 0, 0,
     offsetof(StatusSnapshot, upCounterPriorSecs)},
    {ValueId::batTppTotalSum, "Bat TPP Total Sum", Kind::real, REG_BINARY, 8, 0, 0,
     offsetof(StatusSnapshot, tppTotalSum)},
    {ValueId::batTppChargeSum, "Bat TPP Charge Sum", Kind::real, REG_BINARY, 8, 0, 0,
     offsetof(StatusSnapshot, tppChargeSum)},
    {ValueId::upSinceStartTime, "Up Since Start TIme", Kind::time, REG_BINARY, 16, 0, 0,
     offsetof(StatusSnapshot, upCounterStartTime)},
    {ValueId::startDate, "Start Date", Kind::text, REG_SZ, 60, 0, 0,
     offsetof(StatusSnapshot, startDateText)},
};

const int valueCount = sizeof keySchema / sizeof keySchema[0];
static_assert(valueCount == storedValueCount, "the key holds 39 values");

constexpr bool indexedByIdentifier()
{
    for (int i = 0; i < valueCount; ++i)
        if (int(keySchema[i].id) != i)
            return false;
    return true;
}
static_assert(indexedByIdentifier(), "each value stands at its identifier's place");

constexpr bool namesFit()
{
    for (const ValueSchema& value : keySchema) {
        int length = 0;
        for (; value.name[length]; ++length)
            if (static_cast<unsigned char>(value.name[length]) > 0x7F)
                return false;
        if (length >= valueNameLength)
            return false;
    }
    return true;
}
static_assert(namesFit(), "each name is ASCII, so widening it gives the registry's name, and fits a ValueName");

const DWORD startDateBytes = startDateLength * sizeof(WCHAR);  // 60
const int startDateKept = 19;  // characters of "Start Date" that the record keeps
const DWORD largestValue = startDateBytes;
static_assert(keySchema[int(ValueId::startDate)].size == startDateBytes &&
                  keySchema[int(ValueId::batTppTotalSum)].size == sizeof(double) &&
                  keySchema[int(ValueId::upSinceStartTime)].size == sizeof(SYSTEMTIME),
              "the stored sizes are the fields' sizes");

const ValueSchema& valueOf(ValueId id)
{
    return keySchema[int(id)];
}

// A number travels inside the value; any other value points at its bytes.
const void* bytesOf(const RegistryValue& value)
{
    // For a number the result points into the argument itself, so it is valid no longer than that
    // RegistryValue lives.
    return value.data ? value.data : &value.number;
}

uint8_t* fieldOf(StatusSnapshot* snapshot, const ValueSchema& value)
{
    return reinterpret_cast<uint8_t*>(snapshot) + value.offset;
}

const uint8_t* fieldOf(const StatusSnapshot& snapshot, const ValueSchema& value)
{
    return reinterpret_cast<const uint8_t*>(&snapshot) + value.offset;
}

RegistryValue encode(const StatusSnapshot& snapshot, const ValueSchema& value)
{
    const uint8_t* field = fieldOf(snapshot, value);
    uint32_t number = 0;
    switch (value.kind) {
    case Kind::flag:
        number = *field != 0;
        break;
    case Kind::number:
    case Kind::ticks:
        memcpy(&number, field, sizeof number);
        break;
    case Kind::real:
    case Kind::time:
    case Kind::text:
        return {value.id, value.type, field, value.size, 0};
    }
    return {value.id, value.type, nullptr, value.size, number};
}

// The record keeps the text up to its stored end or terminator, at most 19 characters, zero-filled.
void keepStartDate(WCHAR* field, const uint8_t* bytes, DWORD size)
{
    // The zeroed copy supplies a terminator when the stored bytes end without one.
    WCHAR text[startDateLength] = {};
    memcpy(text, bytes, std::min(size, startDateBytes));
    // A full 60-byte value holds 30 characters and is cut to 19; 8 bytes give 4 characters, and an
    // odd last byte is dropped by the division.
    int length = std::min<int>(size / sizeof(WCHAR), startDateKept);
    // Clearing the whole field first leaves the text terminated and removes the tail of a longer
    // earlier text.
    std::fill(field, field + startDateLength, WCHAR(0));
    for (int i = 0; i < length && text[i]; ++i)
        field[i] = text[i];
}

// The number of a REG_DWORD value into its field; false for a value of another kind.
bool decodeNumber(StatusSnapshot* snapshot, const ValueSchema& value, uint32_t number)
{
    uint8_t* field = fieldOf(snapshot, value);
    switch (value.kind) {
    case Kind::number:
    case Kind::ticks:
        memcpy(field, &number, sizeof number);
        return true;
    case Kind::flag:
        *field = number != 0;
        return true;
    case Kind::real:
    case Kind::time:
    case Kind::text:
        break;
    }
    return false;
}

void decode(StatusSnapshot* snapshot, const ValueSchema& value, const uint8_t* bytes, DWORD size)
{
    uint32_t number;
    memcpy(&number, bytes, sizeof number);
    if (decodeNumber(snapshot, value, number))
        return;
    uint8_t* field = fieldOf(snapshot, value);
    switch (value.kind) {
    case Kind::number:
    case Kind::ticks:
    case Kind::flag:
        break;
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
    for (const ValueSchema& value : keySchema) {
        uint8_t* field = fieldOf(snapshot, value);
        switch (value.kind) {
        case Kind::number: {
            uint32_t number = value.firstRun;  // the field's 4 bytes, wider than the table's
            memcpy(field, &number, sizeof number);
            break;
        }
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
            formatText(today, startDateLength, L"%ls %d, %d", monthName(localTime.wMonth), localTime.wDay,
                       localTime.wYear);
            keepStartDate(reinterpret_cast<WCHAR*>(field), reinterpret_cast<const uint8_t*>(today), startDateBytes);
            break;
        }
        }
    }
}

// Bytes of a stored value laid over the record's current value. A value that is missing or longer than its
// buffer leaves the field as it is; false for any other failed read, which says nothing about the key.
bool readValue(HKEY key, StatusSnapshot* snapshot, const ValueSchema& value)
{
    RegistryValue current = encode(*snapshot, value);
    uint8_t buffer[largestValue];
    memcpy(buffer, bytesOf(current), current.size);
    DWORD size = current.size;
    LONG status = RegQueryValueExW(key, valueName(value.id).text, nullptr, nullptr, buffer, &size);
    if (status == ERROR_SUCCESS)
        decode(snapshot, value, buffer, std::min(size, current.size));
    return queryAnswered(status);
}

bool readAll(HKEY key, StatusSnapshot* snapshot)
{
    int order[valueCount];
    for (int i = 0; i < valueCount; ++i)
        order[i] = i;
    // The load reads the up counter's start time ahead of the two sums that the first run writes before it.
    int sums = int(ValueId::batTppTotalSum);
    int startTime = int(ValueId::upSinceStartTime);
    std::rotate(order + sums, order + startTime, order + startTime + 1);
    bool allRead = true;
    for (int index : order)
        allRead = readValue(key, snapshot, keySchema[index]) && allRead;
    return allRead;
}

void writeAll(HKEY key, const StatusSnapshot& snapshot)
{
    RegistryValue values[valueCount];
    for (int i = 0; i < valueCount; ++i)
        values[i] = encode(snapshot, keySchema[i]);
    setValues(key, values);
}

// The counters of the previous boot, carried over after a restart, saved while the load holds the key open.
void applyRestartCarryOver(StatusSnapshot* snapshot, uint32_t now, uint32_t storedTicks, HKEY key)
{
    // Without a carry-over the counters are as they were loaded, and nothing needs writing.
    if (!carryOverRestart(*snapshot, now, storedTicks))
        return;
    // These values are saved together because the carried-over prior seconds and the new starting
    // ticks belong to one another; keeping one without the other would count a stretch of time
    // twice or lose it.
    setValues(key, {fieldValue(*snapshot, ValueId::batteryInitialTicks),
                    fieldValue(*snapshot, ValueId::batteryPriorSeconds),
                    fieldValue(*snapshot, ValueId::totalPriorSeconds),
                    fieldValue(*snapshot, ValueId::batEstRemainTimePriorSecs),
                    fieldValue(*snapshot, ValueId::batEstRemainTimeTicks),
                    fieldValue(*snapshot, ValueId::upSinceInitTics),
                    fieldValue(*snapshot, ValueId::upSincePriorSecs)});
}

bool isValidTime(const SYSTEMTIME& time)
{
    static const uint8_t monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (time.wYear < 1601 || time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1 ||
        time.wDay > monthDays[time.wMonth - 1] || time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 ||
        time.wMilliseconds > 999)
        return false;
    bool leap = (time.wYear % 4 == 0 && time.wYear % 100 != 0) || time.wYear % 400 == 0;
    return time.wMonth != 2 || time.wDay < 29 || leap;
}

// A sum without its count is what a clearing leaves when the sum's write failed after the count's: empty.
void dropStrayTotal(double& sum, uint32_t count)
{
    if (count == 0)
        sum = 0.0;
}

// Stored values that the item cannot run on are read as missing ones.
void refuseUnusable(StatusSnapshot* snapshot)
{
    dropStrayTotal(snapshot->tppTotalSum, snapshot->tppTotalCount);
    dropStrayTotal(snapshot->tppChargeSum, snapshot->tppChargeCount);
    // No drop is smaller than one point: below it, no drop would ever count.
    if (snapshot->minLevelStep < 1)
        snapshot->minLevelStep = int32_t(valueOf(ValueId::minimumBatLvlIncrement).fallback);
    if (!isValidTime(snapshot->upCounterStartTime))
        GetLocalTime(&snapshot->upCounterStartTime);
}

// The profile as stored, or empty when it is missing or of another size; false for any other failed read.
bool readProfile(HKEY key, LevelProfile& profile)
{
    DWORD size = sizeof profile.levelSecs;
    LONG status = RegQueryValueExW(key, valueName(ValueId::batLevelProfile).text, nullptr, nullptr,
                                   reinterpret_cast<BYTE*>(profile.levelSecs), &size);
    if (status != ERROR_SUCCESS || size != sizeof profile.levelSecs)
        profile = {};
    return queryAnswered(status);
}

enum class KeyContent { settings, none, unreadable };

// Only a "Current Ticks" that is missing or of another type makes a first run; a failed query is no answer.
KeyContent contentOf(HKEY key)
{
    if (!key)
        return KeyContent::unreadable;
    DWORD type = REG_NONE;
    LONG status = RegQueryValueExW(key, valueName(ValueId::currentTicks).text, nullptr, &type, nullptr, nullptr);
    if (status == ERROR_SUCCESS)
        return type == REG_DWORD ? KeyContent::settings : KeyContent::none;
    return status == ERROR_FILE_NOT_FOUND ? KeyContent::none : KeyContent::unreadable;
}

// Reads the key over the record. A load that could not read all of it leaves the key untouched and says so
// in keyUnread: the item then saves nothing, since its fallbacks would overwrite what the key holds.
// A first run learns from nothing, whatever profile an earlier key left.
void loadKey(StatusSnapshot* snapshot, LevelProfile& profile, uint32_t now)
{
    HKEY key = openItemKey();
    KeyContent content = contentOf(key);
    if (content == KeyContent::none)
        writeAll(key, *snapshot);
    profile = {};
    bool allRead = key && readAll(key, snapshot);
    bool profileRead = !key || content == KeyContent::none || readProfile(key, profile);
    refuseUnusable(snapshot);
    keyUnread = content == KeyContent::unreadable || !allRead || !profileRead;
    // No level is sampled before the first pass; a hidden battery row must not see a false change.
    snapshot->mainPercent = snapshot->lastPercent;
    if (!keyUnread)
        applyRestartCarryOver(snapshot, now, snapshot->lastTicks, key);
    if (key)
        RegCloseKey(key);
}

}  // namespace

bool queryAnswered(LONG status)
{
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND || status == ERROR_MORE_DATA;
}

RegistryValue dwordValue(ValueId id, uint32_t value)
{
    return {id, REG_DWORD, nullptr, sizeof(DWORD), value};
}

RegistryValue binaryValue(ValueId id, const void* data)
{
    return {id, REG_BINARY, data, valueOf(id).size, 0};
}

RegistryValue fieldValue(const StatusSnapshot& snapshot, ValueId id)
{
    return encode(snapshot, valueOf(id));
}

RegistryValue profileValue(const LevelProfile& profile)
{
    return {ValueId::batLevelProfile, REG_BINARY, profile.levelSecs, sizeof profile.levelSecs, 0};
}

ValueName valueName(ValueId id)
{
    ValueName name;
    widenText(name.text, id == ValueId::batLevelProfile ? "Bat Level Profile" : valueOf(id).name);
    return name;
}

// The fallback can differ from the first-run value: ignoreUnrealDrain starts as 1 on a first run
// but falls back to 0.
uint32_t fallbackOf(ValueId id)
{
    return valueOf(id).fallback;
}

// Follows the same rules as a load, so a flag is reduced to 0 or 1 here too.
void takeNumber(StatusSnapshot& snapshot, ValueId id, uint32_t number)
{
    decodeNumber(&snapshot, valueOf(id), number);
}

void loadStore(StatusSnapshot* snapshot, uint32_t now)
{
    SYSTEMTIME localTime;
    GetLocalTime(&localTime);
    // Every field starts at its first-run value: what a first run writes, and what a failed read leaves.
    setFirstRunValues(snapshot, now, localTime);
    LevelProfile profile;
    loadKey(snapshot, profile, now);
    publishProfile(profile);
}

void retryLoad(StatusSnapshot* snapshot, uint32_t now)
{
    if (!keyUnread)
        return;
    // The options dialog may be writing the key meanwhile.
    LevelProfile profile;
    EnterCriticalSection(&registryLock);
    loadKey(snapshot, profile, now);
    LeaveCriticalSection(&registryLock);
    publishProfile(profile);
}

// Opens an existing key and never creates one; null means that it could not be opened. The caller
// closes the key it receives.
HKEY openItemKey()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKeyPath, 0, 0, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool setValues(HKEY key, const RegistryValue* values, int count)
{
    if (!key)
        return false;
    bool allSet = true;
    for (int i = 0; i < count; ++i) {
        const RegistryValue& value = values[i];
        allSet = RegSetValueExW(key, valueName(value.id).text, 0, value.type, static_cast<const BYTE*>(bytesOf(value)),
                                value.size) == ERROR_SUCCESS &&
                 allSet;
    }
    return allSet;
}

void saveValues(const RegistryValue* values, int count)
{
    if (keyUnread)
        return;
    EnterCriticalSection(&registryLock);
    HKEY key = openItemKey();
    setValues(key, values, count);
    if (key)
        RegCloseKey(key);
    LeaveCriticalSection(&registryLock);
}
