// Bad stored values: every value of the key missing, of another type, shorter or longer than its size, and
// an unterminated start date. The load keeps its fallbacks and the item runs on with sane figures.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>
#include "fixture.h"
#include "collect/pass.h"
#include "collect/store.h"
#include "core/rows.h"
#include "state/state.h"

namespace {

// How the record keeps a value: a 4-byte field, a byte flag (nonzero stored is 1), a double, a SYSTEMTIME,
// or the start date (at most 19 characters up to its terminator).
enum Field { dword, flag, real, time, text };

// One row of the test's own copy of the key's layout. It has no type or size: storedSize and
// damage derive those from field.
struct Schema {
    const WCHAR* name;
    Field field;
    size_t offset;
};

// Written out separately from the store's table, so a wrong name, kind or offset on either side
// shows up as a mismatch. Values are found by name, so the order of the rows carries no meaning
// here.
const Schema schema[] = {
    {L"Current Ticks", dword, offsetof(StatusSnapshot, lastTicks)},
    {L"Battery Initial Ticks", dword, offsetof(StatusSnapshot, rechargeStartTicks)},
    {L"Battery prior seconds", dword, offsetof(StatusSnapshot, rechargePriorSecs)},
    {L"Total prior seconds", dword, offsetof(StatusSnapshot, totalPriorSecs)},
    {L"Memory Display Type", dword, offsetof(StatusSnapshot, memoryDisplayType)},
    {L"Show Backup Battery", flag, offsetof(StatusSnapshot, showBackupBattery)},
    {L"Show Battery Voltage", flag, offsetof(StatusSnapshot, showVoltage)},
    {L"Show Battery Info", flag, offsetof(StatusSnapshot, showBatteryInfo)},
    {L"Show Memory Info", flag, offsetof(StatusSnapshot, showMemoryInfo)},
    {L"Show Storage Info", flag, offsetof(StatusSnapshot, showStorageInfo)},
    {L"Show Up Time Info", flag, offsetof(StatusSnapshot, showUpTimeInfo)},
    {L"Show Battery Time", flag, offsetof(StatusSnapshot, showRechargeTime)},
    {L"Show Bat Remaining Time", flag, offsetof(StatusSnapshot, showRemainingTime)},
    {L"Time Calc Type", dword, offsetof(StatusSnapshot, timeCalcType)},
    {L"BatEstRemainTime Ticks", dword, offsetof(StatusSnapshot, measureStartTicks)},
    {L"BatEstRemainTime Prior Secs", dword, offsetof(StatusSnapshot, measurePriorSecs)},
    {L"Current Battery Percent", dword, offsetof(StatusSnapshot, lastPercent)},
    {L"Bat TPP Total nbData", dword, offsetof(StatusSnapshot, tppTotalCount)},
    {L"Bat TPP Charge nbData", dword, offsetof(StatusSnapshot, tppChargeCount)},
    {L"Bat TPP Last Meas Secs", dword, offsetof(StatusSnapshot, tppLastMeasSecs)},
    {L"Bat Valid Meas", flag, offsetof(StatusSnapshot, measureValid)},
    {L"Bat Yellow Level", dword, offsetof(StatusSnapshot, batteryWarnLevel)},
    {L"Bat Red Level", dword, offsetof(StatusSnapshot, batteryCriticalLevel)},
    {L"Mem Yellow Level", dword, offsetof(StatusSnapshot, storageWarnLevel)},
    {L"Mem Red Level", dword, offsetof(StatusSnapshot, storageCriticalLevel)},
    {L"Progmem Yellow Level", dword, offsetof(StatusSnapshot, programWarnLevel)},
    {L"Progmem Red Level", dword, offsetof(StatusSnapshot, programCriticalLevel)},
    {L"ResetBatTime", flag, offsetof(StatusSnapshot, resetOnFullCharge)},
    {L"Ignore Unreal Drain", flag, offsetof(StatusSnapshot, ignoreUnrealDrain)},
    {L"Normal Color", dword, offsetof(StatusSnapshot, normalColor)},
    {L"Warning Color", dword, offsetof(StatusSnapshot, warningColor)},
    {L"Critical Color", dword, offsetof(StatusSnapshot, criticalColor)},
    {L"Minimum Bat Lvl Increment", dword, offsetof(StatusSnapshot, minLevelStep)},
    {L"Up Since Init Tics", dword, offsetof(StatusSnapshot, upCounterStartTicks)},
    {L"Up Since Prior Secs", dword, offsetof(StatusSnapshot, upCounterPriorSecs)},
    {L"Bat TPP Total Sum", real, offsetof(StatusSnapshot, tppTotalSum)},
    {L"Bat TPP Charge Sum", real, offsetof(StatusSnapshot, tppChargeSum)},
    {L"Up Since Start TIme", time, offsetof(StatusSnapshot, upCounterStartTime)},
    {L"Start Date", text, offsetof(StatusSnapshot, startDateText)},
};
static_assert(sizeof schema / sizeof schema[0] == 39, "every value of the key");

// A sum's count: the load empties a sum whose count it reads as 0.
const Schema* countOf(const Schema& sum)
{
    // Offsets tell the two sums apart from the rest; any other value gets a null name, which the
    // loop below must test before wcscmp.
    const WCHAR* count = sum.offset == offsetof(StatusSnapshot, tppTotalSum)    ? L"Bat TPP Total nbData"
                         : sum.offset == offsetof(StatusSnapshot, tppChargeSum) ? L"Bat TPP Charge nbData"
                                                                                : nullptr;
    for (const Schema& value : schema)
        if (count && wcscmp(value.name, count) == 0)
            return &value;
    return nullptr;
}

// Size in the registry, not in the record: a flag is one byte in the record but a 4-byte REG_DWORD
// in the key, and the start date takes 30 characters of 2 bytes, 60 in all.
DWORD storedSize(Field field)
{
    switch (field) {
    case real:
        return sizeof(double);
    case time:
        return sizeof(SYSTEMTIME);
    case text:
        return startDateLength * sizeof(WCHAR);
    case dword:
    case flag:
        break;
    }
    return sizeof(DWORD);
}

// The bytes a field holds, widened to the stored form for flags (0 or 1 as a DWORD).
std::basic_string<uint8_t> storedForm(const StatusSnapshot& snapshot, const Schema& value)
{
    const uint8_t* field = reinterpret_cast<const uint8_t*>(&snapshot) + value.offset;
    if (value.field == flag) {
        // Only the one byte is read; copying four from the field would take in its neighbours.
        uint32_t number = *field;
        return {reinterpret_cast<const uint8_t*>(&number), sizeof number};
    }
    return {field, storedSize(value.field)};
}

// What the record makes of stored bytes.
std::basic_string<uint8_t> kept(const Schema& value, std::basic_string<uint8_t> bytes)
{
    // Any nonzero number becomes 1, as in the load, so bytes such as 02 00 00 00 compare equal to
    // a field holding 1. The bytes must be at least four.
    if (value.field == flag) {
        uint32_t number = 0;
        memcpy(&number, bytes.data(), sizeof number);
        number = number != 0;
        return {reinterpret_cast<const uint8_t*>(&number), sizeof number};
    }
    if (value.field == text) {
        const WCHAR* stored = reinterpret_cast<const WCHAR*>(bytes.data());
        WCHAR text[startDateLength] = {};
        for (int i = 0; i < 19 && stored[i]; ++i)
            text[i] = stored[i];
        return {reinterpret_cast<const uint8_t*>(text), sizeof text};
    }
    return bytes;
}

// The order must match damageNames, which is indexed by these values.
enum Damage { missing, otherType, shorter, longer, unterminated };
const char* const damageNames[] = {"missing", "of another type", "shorter", "longer", "unterminated"};

// Holds two reference records, one from a first run and one from an undamaged used key. Each
// damaged load is compared with them field by field.
class BadInput : public PassTest {
protected:
    StatusSnapshot firstRun = {};
    StatusSnapshot used = {};
    // Tick count of both reference loads. Tick fields fall back to the time of the load, so every
    // damaged load has to run at this same count to be comparable.
    uint32_t loadTicks = now;

    void SetUp() override
    {
        PassTest::SetUp();
        // Must come before storeKey, since afterwards the key has settings and the load would no
        // longer give first-run values.
        loadStore(&firstRun, now);
        storeKey(usedKey());
        loadStore(&used, now);
    }

    // Stores the used key with the value damaged; returns the bytes the load should keep for it.
    std::basic_string<uint8_t> damage(const Schema& value, Damage how)
    {
        KeyValues key = usedKey();
        // A copy, not a reference: the key is changed below while good's type is still needed.
        const KeyValue good = *key.find(value.name);
        std::basic_string<uint8_t> bytes(good.bytes.begin(), good.bytes.end());
        std::basic_string<uint8_t> loaded = bytes;
        std::basic_string<uint8_t> fallback = storedForm(firstRun, value);
        DWORD size = storedSize(value.field);
        switch (how) {
        case missing:
            key.remove(value.name);
            loaded = fallback;
            break;
        // The bytes stay the same and only the type changes. The load reads values without asking
        // for their type, so it still takes these bytes; only Current Ticks has its type checked,
        // and there the test expects a first run instead.
        case otherType:
            key.set(value.name, value.field == real || value.field == time ? REG_DWORD : REG_BINARY, bytes.data(),
                    size);
            break;
        case shorter:
            key.set(value.name, good.type, bytes.data(), size - 1);
            // The load reads over a buffer that already holds the field's current value, so the
            // missing last byte keeps its first-run content. For a 16-byte SYSTEMTIME, 15 bytes
            // come from the key and the high byte of the milliseconds from the first run.
            loaded = fallback.replace(0, size - 1, bytes, 0, size - 1);
            break;
        case longer:
            // Two bytes too many make the query answer ERROR_MORE_DATA. That counts as an answer,
            // so the field keeps its fallback and the key is not marked unread.
            bytes.resize(size + 2, 0x41);
            key.set(value.name, good.type, bytes.data(), size + 2);
            loaded = fallback;
            break;
        case unterminated:
            // Text follows the stored part too: the registry counts a terminator it finds just past a text.
            bytes.assign(size + 2, 0);
            // Fills the low byte of each of 31 characters, A to Z and then A to E. Only the first
            // 30 are stored, and kept cuts those to the 19 letters A to S.
            for (DWORD i = 0; i < size + 2; i += 2)
                bytes[i] = uint8_t('A' + i / 2 % 26);
            key.set(value.name, good.type, bytes.data(), size);
            loaded = bytes.substr(0, size);
            break;
        }
        storeKey(key);
        return loaded;
    }

    // A first pass, the answer, and passes while time goes on: figures a user could read.
    void runItem(const std::string& what)
    {
        firstPass();
        for (int i = 0; i < 3; ++i)
            nextPass(window, true);
        ASSERT_NE(liveSnapshot, nullptr) << what;
        const StatusSnapshot& shown = *liveSnapshot;
        int rows = rowCount(shown);
        EXPECT_TRUE(rows >= 1 && rows <= 5) << what;
        EXPECT_EQ(shown.mainPercent, 100) << what;
        const int32_t* counters[][2] = {
            {&shown.rechargeHours, &shown.rechargeMinutes},   {&shown.remainingHours, &shown.remainingMinutes},
            {&shown.softResetHours, &shown.softResetMinutes}, {&shown.sinceStartHours, &shown.sinceStartMinutes},
            {&shown.upCounterHours, &shown.upCounterMinutes},
        };
        for (const auto& counter : counters)
            EXPECT_TRUE(*counter[0] >= 0 && *counter[1] >= 0 && *counter[1] < 60) << what;
        // Milliseconds to whole hours, then to the minutes left over: 7384000 ms is 7384 s, giving
        // 2 hours and 3 minutes. No stored value may enter this figure.
        EXPECT_EQ(shown.softResetHours, int32_t(now / 1000 / 3600)) << what << ": the tick count alone";
        EXPECT_EQ(shown.softResetMinutes, int32_t(now / 1000 / 60 % 60)) << what;
        // The bounded count stays within the field even if the terminator were lost.
        EXPECT_LT(wcsnlen(shown.startDateText, startDateLength), size_t(20)) << what;
        // Saves are dropped while keyUnread is set, so an up-to-date value here also shows that
        // the damage was not taken for an unreadable key.
        EXPECT_EQ(storedDword(L"Current Ticks"), now) << what << ": the item goes on saving";
    }
};

// Each round damages one value, loads, compares all 39 fields and the number of writes, then
// damages the key again and runs passes on it. One bad value must not disturb the others.
TEST_F(BadInput, EveryValueDamagedKeepsTheFallbacksAndTheItemRuns)
{
    for (const Schema& value : schema) {
        for (Damage how : {missing, otherType, shorter, longer, unterminated}) {
            // The start date gets only the unterminated damage, and the other 38 values get only
            // the other four kinds.
            if ((how == unterminated) != (value.field == text))
                continue;
            std::string what = std::string(damageNames[how]) + " " +
                               std::string(value.name, value.name + wcslen(value.name));
            // Brings the clock back to the reference loads' time after the passes of the previous
            // round.
            now = loadTicks;
            setDeviceClock(now);
            std::basic_string<uint8_t> expected = kept(value, damage(value, how));
            // Without a REG_DWORD Current Ticks the load takes the key for one without settings
            // and writes all first-run values over it. A short or long one still has the right
            // type and does not cause this.
            bool firstRunStart = value.offset == offsetof(StatusSnapshot, lastTicks) &&
                                 (how == missing || how == otherType);
            // Comes after damage has stored the key, so that the count checked below covers the
            // load alone.
            deviceResetCounts();
            StatusSnapshot loaded = {};
            loadStore(&loaded, now);
            for (const Schema& other : schema) {
                const StatusSnapshot& reference = firstRunStart ? firstRun : used;
                // After a first run even the damaged value is expected as in firstRun, because the
                // load has just rewritten it.
                std::basic_string<uint8_t> want =
                    &other == &value && !firstRunStart ? expected : kept(other, storedForm(reference, other));
                // A count that loads as 0, as a missing or overlong one does, empties its sum:
                // eight zero bytes are the double 0.0, although the sum itself was stored
                // undamaged.
                if (countOf(other) == &value && expected == std::basic_string<uint8_t>(4, 0))
                    want.assign(sizeof(double), 0);
                EXPECT_EQ(kept(other, storedForm(loaded, other)), want)
                    << what << ": " << std::string(other.name, other.name + wcslen(other.name));
            }
            // A first run writes each of the 39 values once; any other load must leave the key
            // alone, with no restart carry-over saved either.
            EXPECT_EQ(deviceRegistryWrites(nullptr), firstRunStart ? 39 : 0) << what;
            // A first-run load has repaired the key by now, so the damage is stored again for the
            // passes to meet it.
            damage(value, how);
            runItem(what);
        }
    }
}

}  // namespace
