// The registry store: first run, load, fallbacks, short and long values, and saves.
#include <cstring>
#include <cwchar>
#include <vector>
#include "fixture.h"
#include "collect/store.h"
#include "state/state.h"

namespace {

// The fixture sets the device clock to this count and also passes it to the load, so a value
// expected to be the load's own tick count can be compared with this one constant.
const uint32_t loadTicks = 1000000;  // at or above usedTicks: no restart

// Fields of different widths and signs are read through one signature, each widened to the
// uint32_t a REG_DWORD holds. The lambdas in the table capture nothing, which is what lets them
// convert to a plain function pointer.
typedef uint32_t (*FieldReader)(const StatusSnapshot&);

// Ties a registry value to the record field it loads into, so that one loop can check the record
// and the key against the same number.
struct NumberValue {
    const WCHAR* name;
    // Serves as the expected value both after a first run and when the key cannot be read.
    uint32_t firstRun;
    FieldReader field;
};

// The 35 REG_DWORD values and their first-run values; loadTicks stands for the tick count of the load.
const NumberValue numberValues[] = {
    {L"Current Ticks", loadTicks, [](const StatusSnapshot& s) -> uint32_t { return s.lastTicks; }},
    {L"Battery Initial Ticks", loadTicks, [](const StatusSnapshot& s) -> uint32_t { return s.rechargeStartTicks; }},
    {L"Battery prior seconds", 0, [](const StatusSnapshot& s) -> uint32_t { return s.rechargePriorSecs; }},
    {L"Total prior seconds", 0, [](const StatusSnapshot& s) -> uint32_t { return s.totalPriorSecs; }},
    {L"Memory Display Type", 0, [](const StatusSnapshot& s) -> uint32_t { return s.memoryDisplayType; }},
    {L"Show Backup Battery", 1, [](const StatusSnapshot& s) -> uint32_t { return s.showBackupBattery; }},
    {L"Show Battery Voltage", 0, [](const StatusSnapshot& s) -> uint32_t { return s.showVoltage; }},
    {L"Show Battery Info", 1, [](const StatusSnapshot& s) -> uint32_t { return s.showBatteryInfo; }},
    {L"Show Memory Info", 1, [](const StatusSnapshot& s) -> uint32_t { return s.showMemoryInfo; }},
    {L"Show Storage Info", 1, [](const StatusSnapshot& s) -> uint32_t { return s.showStorageInfo; }},
    {L"Show Up Time Info", 1, [](const StatusSnapshot& s) -> uint32_t { return s.showUpTimeInfo; }},
    {L"Show Battery Time", 1, [](const StatusSnapshot& s) -> uint32_t { return s.showRechargeTime; }},
    {L"Show Bat Remaining Time", 1, [](const StatusSnapshot& s) -> uint32_t { return s.showRemainingTime; }},
    {L"Time Calc Type", 2, [](const StatusSnapshot& s) -> uint32_t { return s.timeCalcType; }},
    {L"BatEstRemainTime Ticks", 0, [](const StatusSnapshot& s) -> uint32_t { return s.measureStartTicks; }},
    {L"BatEstRemainTime Prior Secs", 0, [](const StatusSnapshot& s) -> uint32_t { return s.measurePriorSecs; }},
    {L"Current Battery Percent", 0, [](const StatusSnapshot& s) -> uint32_t { return s.lastPercent; }},
    {L"Bat TPP Total nbData", 0, [](const StatusSnapshot& s) -> uint32_t { return s.tppTotalCount; }},
    {L"Bat TPP Charge nbData", 0, [](const StatusSnapshot& s) -> uint32_t { return s.tppChargeCount; }},
    {L"Bat TPP Last Meas Secs", 0, [](const StatusSnapshot& s) -> uint32_t { return s.tppLastMeasSecs; }},
    {L"Bat Valid Meas", 0, [](const StatusSnapshot& s) -> uint32_t { return s.measureValid; }},
    {L"Bat Yellow Level", 50, [](const StatusSnapshot& s) -> uint32_t { return s.batteryWarnLevel; }},
    {L"Bat Red Level", 25, [](const StatusSnapshot& s) -> uint32_t { return s.batteryCriticalLevel; }},
    {L"Mem Yellow Level", 75, [](const StatusSnapshot& s) -> uint32_t { return s.storageWarnLevel; }},
    {L"Mem Red Level", 90, [](const StatusSnapshot& s) -> uint32_t { return s.storageCriticalLevel; }},
    {L"Progmem Yellow Level", 50, [](const StatusSnapshot& s) -> uint32_t { return s.programWarnLevel; }},
    {L"Progmem Red Level", 75, [](const StatusSnapshot& s) -> uint32_t { return s.programCriticalLevel; }},
    {L"ResetBatTime", 0, [](const StatusSnapshot& s) -> uint32_t { return s.resetOnFullCharge; }},
    {L"Ignore Unreal Drain", 1, [](const StatusSnapshot& s) -> uint32_t { return s.ignoreUnrealDrain; }},
    {L"Normal Color", 0x0000FF00, [](const StatusSnapshot& s) -> uint32_t { return s.normalColor; }},
    {L"Warning Color", 0x0000FFFF, [](const StatusSnapshot& s) -> uint32_t { return s.warningColor; }},
    {L"Critical Color", 0x000000FF, [](const StatusSnapshot& s) -> uint32_t { return s.criticalColor; }},
    {L"Minimum Bat Lvl Increment", 100, [](const StatusSnapshot& s) -> uint32_t { return s.minLevelStep; }},
    {L"Up Since Init Tics", loadTicks, [](const StatusSnapshot& s) -> uint32_t { return s.upCounterStartTicks; }},
    {L"Up Since Prior Secs", 0, [](const StatusSnapshot& s) -> uint32_t { return s.upCounterPriorSecs; }},
};

// The values that are no REG_DWORD: two doubles, a SYSTEMTIME and a text. They need typed checks
// of their own and are listed here for the write counts; with the 35 numbers they make 39 names.
const WCHAR* const otherValues[] = {L"Bat TPP Total Sum", L"Bat TPP Charge Sum", L"Up Since Start TIme",
                                    L"Start Date"};

// The date that setDeviceClock sets, as the start date text spells it. At 13 characters it is
// below the limit of nineteen, so it is expected whole.
const WCHAR today[] = L"March 7, 2026";

// Finds a row by exact, case-sensitive name. A name outside numberValues, such as "Start Date",
// gives null, and the tests dereference the result directly, so their tables may name only numbers
// from that list.
const NumberValue* numberValue(const WCHAR* name)
{
    for (const NumberValue& value : numberValues)
        if (wcscmp(value.name, name) == 0)
            return &value;
    return nullptr;
}

// Each test stores a key, calls load() and compares the record with what the key held. The record
// belongs to the fixture object, which googletest makes anew for each test.
class Store : public ItemKeyTest {
protected:
    StatusSnapshot snapshot = {};

    // The base class prepares the device and the key first; the clock is set after it, so that
    // loadTicks is the count in force when the test starts.
    void SetUp() override
    {
        ItemKeyTest::SetUp();
        setDeviceClock(loadTicks);
    }

    // Clears the record before loading, because several tests load repeatedly in a loop and a
    // field left over from the previous case could pass for a loaded one. Globals such as
    // liveProfile and keyUnread are not cleared here; what they hold afterwards is the load's
    // doing.
    void load()
    {
        snapshot = {};
        loadStore(&snapshot, loadTicks);
    }

    // The record and the key both hold every first-run value, each written once.
    void expectFirstRun()
    {
        // Record and key are compared separately: a load could fill the record correctly and still
        // store a different number, or the other way round.
        for (const NumberValue& value : numberValues) {
            EXPECT_EQ(value.field(snapshot), value.firstRun) << value.name;
            EXPECT_EQ(storedDword(value.name), value.firstRun) << value.name;
        }
        EXPECT_EQ(snapshot.tppTotalSum, 0.0);
        EXPECT_EQ(snapshot.tppChargeSum, 0.0);
        EXPECT_EQ(storedDouble(L"Bat TPP Total Sum"), 0.0);
        EXPECT_EQ(storedDouble(L"Bat TPP Charge Sum"), 0.0);

        // The start time has no constant to compare with; it is the device's local time at the
        // load, which must reach both the record and the key.
        EXPECT_TRUE(sameTime(snapshot.upCounterStartTime, deviceClockTime()));
        StoredValue startTime = storedValue(L"Up Since Start TIme");
        EXPECT_EQ(startTime.type, DWORD(REG_BINARY));
        // The size is asserted before the copy, since memcpy would read past a shorter value. A
        // failed assertion returns from this function only, not from the test that called it.
        ASSERT_EQ(startTime.bytes.size(), sizeof(SYSTEMTIME));
        SYSTEMTIME storedTime;
        memcpy(&storedTime, startTime.bytes.data(), sizeof storedTime);
        EXPECT_TRUE(sameTime(storedTime, deviceClockTime()));

        EXPECT_STREQ(snapshot.startDateText, today);
        StoredValue startDate = storedValue(L"Start Date");
        EXPECT_EQ(startDate.type, DWORD(REG_SZ));
        // The date is stored at a fixed size, 30 characters of two bytes, whatever the length of
        // the text. The assertion also guards the 60-byte comparison below.
        ASSERT_EQ(startDate.bytes.size(), 60u);
        WCHAR expectedDate[30] = {};
        wcscpy(expectedDate, today);
        EXPECT_EQ(memcmp(startDate.bytes.data(), expectedDate, 60), 0) << "the text, its terminator, zero fill";

        // The whole map is compared, so a value written twice, one not written and one written
        // under an unexpected name all fail. This holds only if the counts were reset after any
        // key the test itself stored.
        WriteCounts expected;
        for (const NumberValue& value : numberValues)
            expected[value.name] = 1;
        for (const WCHAR* name : otherValues)
            expected[name] = 1;
        EXPECT_EQ(registryWrites(), expected);
    }
};

TEST_F(Store, EmptyKeyReceivesEveryFirstRunValue)
{
    load();
    expectFirstRun();
}

TEST_F(Store, CurrentTicksOfAnotherTypeMakesAFirstRunThatOverwritesTheStatistics)
{
    // The digits would make a plausible tick count; it is the text type alone that makes the load
    // treat the key as never used. All the other values are present and usable, and still get
    // overwritten.
    storeKey(usedKey().text(L"Current Ticks", L"900000"));
    // Drops the counts of the setup, so that the exact count of one write per value describes the
    // load alone.
    deviceResetCounts();
    load();
    expectFirstRun();
}

TEST_F(Store, StoredSettingsAreLoadedAndNothingIsWritten)
{
    storeKey(usedKey());
    deviceResetCounts();
    load();
    // Most of these numbers differ from the first-run ones, so a load that fell back to defaults
    // would show up: 30 for the total count instead of 0, 15 for the red level instead of 25.
    const struct {
        const WCHAR* name;
        uint32_t loaded;  // nonzero flags load as 1
    } expected[] = {
        {L"Current Ticks", usedTicks},      {L"Battery prior seconds", 1234},  {L"Memory Display Type", 2},
        {L"Show Backup Battery", 0},        {L"Show Battery Voltage", 1},      {L"Show Battery Info", 1},
        {L"Show Memory Info", 0},           {L"Show Up Time Info", 1},         {L"Show Bat Remaining Time", 1},
        {L"Time Calc Type", 1},             {L"Current Battery Percent", 64},  {L"Bat TPP Total nbData", 30},
        {L"Bat Valid Meas", 1},             {L"Bat Red Level", 15},            {L"ResetBatTime", 1},
        {L"Ignore Unreal Drain", 0},        {L"Critical Color", 0x00778899},   {L"Minimum Bat Lvl Increment", 2},
        {L"Up Since Init Tics", 450000},    {L"Up Since Prior Secs", 777},
    };
    for (const auto& value : expected)
        EXPECT_EQ(numberValue(value.name)->field(snapshot), value.loaded) << value.name;
    EXPECT_EQ(snapshot.tppTotalSum, 3000.0);
    EXPECT_EQ(snapshot.tppChargeSum, 1000.0);
    // SYSTEMTIME puts the day of the week before the day: year 2025, month 12, weekday 3, day 24,
    // then 18:30:15.
    SYSTEMTIME startTime = {2025, 12, 3, 24, 18, 30, 15, 0};
    EXPECT_TRUE(sameTime(snapshot.upCounterStartTime, startTime));
    EXPECT_STREQ(snapshot.startDateText, L"June 2, 2024");
    EXPECT_EQ(snapshot.mainPercent, 64) << "the level starts at the level last stored";
    // A null name counts the writes to all values together.
    EXPECT_EQ(deviceRegistryWrites(nullptr), 0);
}

// A value that cannot be read takes its first-run value, and nothing is written back for it.
TEST_F(Store, MissingValuesFallBackToTheirFirstRunValues)
{
    // The fallbacks are written out again as numbers. "Up Since Init Tics" is the one that depends
    // on the moment: without a stored count, the counter starts at the ticks of the load.
    const struct {
        const WCHAR* name;
        uint32_t fallback;
    } cases[] = {
        {L"Ignore Unreal Drain", 1},
        {L"Normal Color", 0x0000FF00},
        {L"Warning Color", 0x0000FFFF},
        {L"Critical Color", 0x000000FF},
        {L"Minimum Bat Lvl Increment", 100},
        {L"Up Since Init Tics", loadTicks},
        {L"Up Since Prior Secs", 0},
        {L"Current Battery Percent", 0},
        {L"Bat Valid Meas", 0},
        {L"Show Battery Time", 1},
        {L"Bat Yellow Level", 50},
        {L"Time Calc Type", 2},
    };
    for (const auto& missing : cases) {
        // Each case starts from the complete used key and lacks one value only, so the count of 30
        // checked below shows that the gap did not turn the load into a first run.
        storeKey(usedKey().remove(missing.name));
        deviceResetCounts();
        load();
        EXPECT_EQ(numberValue(missing.name)->field(snapshot), missing.fallback) << missing.name;
        EXPECT_EQ(snapshot.tppTotalCount, 30u) << "the other values load as stored, " << missing.name;
        EXPECT_EQ(deviceRegistryWrites(nullptr), 0) << missing.name;
    }
}

TEST_F(Store, MissingStartTimeIsTheMomentOfTheLoad)
{
    // Only the time goes missing. The seconds counted before it stay as stored, 777, so losing the
    // start time does not reset the counter.
    storeKey(usedKey().remove(L"Up Since Start TIme"));
    load();
    EXPECT_TRUE(sameTime(snapshot.upCounterStartTime, deviceClockTime()));
    EXPECT_EQ(snapshot.upCounterPriorSecs, 777u);
}

// A stored value shorter than its buffer lies over the first-run value; a longer one is a failed read.
TEST_F(Store, ShortValuesLieOverTheFirstRunValueAndLongOnesFail)
{
    // Its first six bytes, laid over the load's time, still make a time: May 2025, a Tuesday.
    const uint8_t pattern[20] = {0xE9, 0x07, 0x05, 0x00, 0x02, 0x00, 0x77, 0x88, 0x99, 0xAA,
                                 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5};
    // Read once, as the device's clock is the base that the short time is laid over and also the
    // full fallback for the time that is too long.
    SYSTEMTIME now = deviceClockTime();
    SYSTEMTIME shortTime = now;
    // Six bytes cover year, month and weekday, low byte first: E9 07 is 2025, 05 00 is May and 02
    // 00 is Tuesday. The day, 7, and the time of day remain those of the load.
    memcpy(&shortTime, pattern, 6);
    uint32_t shortColor = 0x0000FF00;
    // The lowest byte is replaced: 0x0000FF00 becomes 0x0000FFE9.
    memcpy(&shortColor, pattern, 1);
    double shortSum = 0.0;
    // Only the low half of the double is replaced, the high half staying 0. The result is a tiny
    // number but not 0.0, so it can be told from the first-run value.
    memcpy(&shortSum, pattern, 4);
    const double zero = 0.0;
    // A size below expectedSize is a short value and expects the mixed bytes; a size above it is a
    // long one and expects the untouched first-run value. The offset lets one loop reach fields of
    // different types.
    const struct {
        const WCHAR* name;
        DWORD size;
        const void* expected;
        size_t expectedSize;
        size_t offset;
    } cases[] = {
        {L"Normal Color", 1, &shortColor, 4, offsetof(StatusSnapshot, normalColor)},
        {L"Bat TPP Total Sum", 4, &shortSum, 8, offsetof(StatusSnapshot, tppTotalSum)},
        {L"Up Since Start TIme", 6, &shortTime, 16, offsetof(StatusSnapshot, upCounterStartTime)},
        {L"Warning Color", 5, &numberValue(L"Warning Color")->firstRun, 4, offsetof(StatusSnapshot, warningColor)},
        {L"Bat TPP Charge Sum", 12, &zero, 8, offsetof(StatusSnapshot, tppChargeSum)},
        {L"Up Since Start TIme", 20, &now, 16, offsetof(StatusSnapshot, upCounterStartTime)},
    };
    for (const auto& value : cases) {
        // All are stored as REG_BINARY, even the colors, so these cases also show that for such
        // values the size decides and not the type.
        storeKey(usedKey().set(value.name, REG_BINARY, pattern, value.size));
        load();
        const uint8_t* field = reinterpret_cast<const uint8_t*>(&snapshot) + value.offset;
        // Bytes are compared, not numbers, so that the same check fits a color, a double and a
        // time.
        EXPECT_EQ(memcmp(field, value.expected, value.expectedSize), 0) << value.name << " of " << value.size
                                                                         << " bytes";
    }
}

TEST_F(Store, StartDateOfAnyLengthUpToItsBufferIsKeptToNineteenCharacters)
{
    // The buffer takes 60 bytes, and two limits apply in turn. A text of 29 characters with its
    // terminator fills it exactly and is then cut to nineteen; one of 30 needs 62 bytes, fails as
    // a read and gives the load's date. The 58-byte case is 29 characters without a terminator.
    const struct {
        const WCHAR* stored;
        DWORD bytes;  // 0: the text and its terminator
        const WCHAR* kept;
    } cases[] = {
        {L"May 1, 2020", 0, L"May 1, 2020"},
        {L"ABCD", 8, L"ABCD"},  // no terminator stored
        {L"September 30, 2026 and more text", 58, L"September 30, 2026 "},
        {L"29 characters of a start date", 0, L"29 characters of a "},
        {L"30 characters of a start date!", 0, today},  // 62 bytes: longer than the buffer
    };
    for (const auto& value : cases) {
        // The terminator is counted in, and characters become bytes: "May 1, 2020" has 11
        // characters and is stored as 24 bytes.
        DWORD bytes = value.bytes ? value.bytes : DWORD((wcslen(value.stored) + 1) * sizeof(WCHAR));
        storeKey(usedKey().set(L"Start Date", REG_SZ, value.stored, bytes));
        load();
        EXPECT_STREQ(snapshot.startDateText, value.kept) << value.stored;
        // Begins at the terminator and runs to the end of the field, so characters copied beyond
        // the kept text would be found even though a string comparison stops before them.
        for (int i = int(wcslen(value.kept)); i < startDateLength; ++i)
            EXPECT_EQ(snapshot.startDateText[i], 0) << value.stored << " at " << i;
    }
}

// The installation creates the key; without it, or without access, the item runs on first-run values.
TEST_F(Store, UnreachableKeyGivesFirstRunValuesAndIsNeverCreated)
{
    const struct {
        const char* what;
        bool keyPresent;
        const WCHAR* fault;
    } cases[] = {
        {"no key", false, nullptr},
        {"failed open", true, L"RegOpenKeyExW"},
        {"failed queries", true, L"RegQueryValueExW"},
    };
    for (const auto& unreachable : cases) {
        // Removed in every case, so that the case without a key does not find the one stored for
        // another case.
        removeItemKey();
        if (unreachable.keyPresent)
            storeKey(usedKey());
        deviceResetCounts();
        // The fault has no target and lasts, so all calls of that function fail during the load,
        // not just the first.
        if (unreachable.fault)
            deviceSetFault(unreachable.fault, nullptr, faultAlways);
        load();
        // Both are switched off, whichever was set, before the key is looked at again and before
        // the next case stores its own.
        deviceSetFault(L"RegOpenKeyExW", nullptr, faultOff);
        deviceSetFault(L"RegQueryValueExW", nullptr, faultOff);
        for (const NumberValue& value : numberValues)
            EXPECT_EQ(value.field(snapshot), value.firstRun) << unreachable.what << ": " << value.name;
        EXPECT_STREQ(snapshot.startDateText, today) << unreachable.what;
        // Shows both directions: an absent key was not created by the load, and a present one was
        // not removed.
        EXPECT_EQ(itemKeyExists(), unreachable.keyPresent) << unreachable.what;
        if (!unreachable.fault || wcscmp(unreachable.fault, L"RegOpenKeyExW") == 0) {
            EXPECT_EQ(deviceRegistryWrites(nullptr), 0) << unreachable.what;
        }
    }
}

// Stored values that the item cannot run on load as missing ones: a sum beside a count of 0 (what a clearing
// leaves when the sum's write failed), a smallest step below one point, a start time that is no time.
TEST_F(Store, UnusableValuesLoadAsMissing)
{
    // The same time as the used key holds, so the cases that do not touch the start time expect it
    // unchanged.
    const SYSTEMTIME stored = {2025, 12, 3, 24, 18, 30, 15, 0};
    // Each case changes one thing in the used key, and the other columns show that the rest still
    // loads. The two sums are judged apart: a total count of 0 drops the total of 3000 but keeps
    // the charge sum of 1000, while a count of 1 is enough to keep a sum. A step stored as
    // uint32_t(-4) reads as -4 and gives 100.
    const struct {
        const char* what;
        KeyValues key;
        double totalSum, chargeSum;
        int32_t minLevelStep;
        SYSTEMTIME startTime;  // wYear 0: the moment of the load
    } cases[] = {
        {"total sum without its count", usedKey().dword(L"Bat TPP Total nbData", 0), 0.0, 1000.0, 2, stored},
        {"charge sum without its count", usedKey().dword(L"Bat TPP Charge nbData", 0), 3000.0, 0.0, 2, stored},
        {"both counts 0", usedKey().dword(L"Bat TPP Total nbData", 0).dword(L"Bat TPP Charge nbData", 0), 0.0, 0.0,
         2, stored},
        {"sums with counts", usedKey().dword(L"Bat TPP Total nbData", 1).dword(L"Bat TPP Charge nbData", 1), 3000.0,
         1000.0, 2, stored},
        {"smallest step 0", usedKey().dword(L"Minimum Bat Lvl Increment", 0), 3000.0, 1000.0, 100, stored},
        {"smallest step below 0", usedKey().dword(L"Minimum Bat Lvl Increment", uint32_t(-4)), 3000.0, 1000.0, 100,
         stored},
        {"smallest step 1", usedKey().dword(L"Minimum Bat Lvl Increment", 1), 3000.0, 1000.0, 1, stored},
        {"start time all zero", usedKey().time(L"Up Since Start TIme", SYSTEMTIME{}), 3000.0, 1000.0, 2, {}},
        {"start time month 13", usedKey().time(L"Up Since Start TIme", {2025, 13, 3, 24, 18, 30, 15, 0}), 3000.0,
         1000.0, 2, {}},
        {"start time 29 February 2025", usedKey().time(L"Up Since Start TIme", {2025, 2, 6, 29, 8, 0, 0, 0}),
         3000.0, 1000.0, 2, {}},
        {"start time 31 April", usedKey().time(L"Up Since Start TIme", {2025, 4, 4, 31, 8, 0, 0, 0}), 3000.0,
         1000.0, 2, {}},
        {"start time at hour 24", usedKey().time(L"Up Since Start TIme", {2025, 12, 3, 24, 24, 0, 0, 0}), 3000.0,
         1000.0, 2, {}},
        {"start time at second 60", usedKey().time(L"Up Since Start TIme", {2025, 12, 3, 24, 8, 0, 60, 0}), 3000.0,
         1000.0, 2, {}},
        {"start time 29 February 2024", usedKey().time(L"Up Since Start TIme", {2024, 2, 4, 29, 23, 59, 59, 999}),
         3000.0, 1000.0, 2, {2024, 2, 4, 29, 23, 59, 59, 999}},
    };
    for (const auto& test : cases) {
        storeKey(test.key);
        deviceResetCounts();
        load();
        EXPECT_EQ(snapshot.tppTotalSum, test.totalSum) << test.what;
        EXPECT_EQ(snapshot.tppChargeSum, test.chargeSum) << test.what;
        EXPECT_EQ(snapshot.minLevelStep, test.minLevelStep) << test.what;
        // A year of 0 marks the cases where the stored time is rejected. 29 February shows the
        // calendar check: it is refused for 2025 and kept for 2024, a leap year, down to its last
        // millisecond.
        SYSTEMTIME expected = test.startTime.wYear ? test.startTime : deviceClockTime();
        EXPECT_TRUE(sameTime(snapshot.upCounterStartTime, expected)) << test.what;
        EXPECT_EQ(deviceRegistryWrites(nullptr), 0) << test.what << ": nothing is written back";
    }
}

// A load that could not read the key writes nothing, and the item saves nothing after it, until a later load
// reads the key: then the stored values win over what the item ran on meanwhile.
TEST_F(Store, AFailedLoadWritesNothingUntilALaterLoadReadsTheKey)
{
    // A null target fails the open itself; a name fails only the query of that value. The last two
    // cases fail after the key was opened, so one unreadable value is enough to hold back all
    // saves.
    const struct {
        const char* what;
        const WCHAR* call;
        const WCHAR* target;
    } cases[] = {
        {"failed open", L"RegOpenKeyExW", nullptr},
        {"failed type query", L"RegQueryValueExW", L"Current Ticks"},
        {"failed read of a count", L"RegQueryValueExW", L"Bat TPP Total nbData"},
        {"failed read of the start date", L"RegQueryValueExW", L"Start Date"},
    };
    for (const auto& test : cases) {
        storeKey(usedKey());
        deviceResetCounts();
        // The fault strikes once, so the retry further down meets a registry that works again.
        ASSERT_TRUE(deviceSetFault(test.call, test.target, faultOnce));
        load();
        deviceSetFault(test.call, test.target, faultOff);
        EXPECT_TRUE(keyUnread) << test.what;
        // Without the block, this save would replace the stored count of 30 by 1, a number taken
        // from a record that never saw the key.
        saveValues({dwordValue(ValueId::batTppTotalNbData, 1), dwordValue(ValueId::currentTicks, loadTicks)});
        EXPECT_EQ(deviceRegistryWrites(nullptr), 0) << test.what << ": neither the load nor a save writes";

        // Stands for what the item gathered while running on first-run values; the retry must
        // replace it by the stored 30 and 40.
        snapshot.tppTotalCount = 1;
        snapshot.batteryWarnLevel = 99;
        retryLoad(&snapshot, loadTicks + 2000);
        EXPECT_FALSE(keyUnread) << test.what;
        EXPECT_EQ(snapshot.tppTotalCount, 30u) << test.what << ": the stored count wins";
        EXPECT_EQ(snapshot.batteryWarnLevel, 40) << test.what;
        EXPECT_STREQ(snapshot.startDateText, L"June 2, 2024") << test.what;
        EXPECT_EQ(deviceRegistryWrites(nullptr), 0) << test.what;
        saveValues({dwordValue(ValueId::currentTicks, loadTicks + 2000)});
        EXPECT_EQ(storedDword(L"Current Ticks"), loadTicks + 2000) << test.what << ": saves go on";

        deviceResetCounts();
        // With keyUnread cleared, a retry returns without even opening the key. Callers can
        // therefore call it repeatedly without losing what the record has gathered since.
        retryLoad(&snapshot, loadTicks + 4000);
        EXPECT_EQ(deviceCalls(L"RegOpenKeyExW"), 0) << test.what << ": a loaded key is not loaded again";
    }
}

// A key of an earlier version has no profile: it loads with every value kept as it stands, nothing written,
// and learns from nothing.
TEST_F(Store, AKeyOfAnEarlierVersionLoadsAndKeepsEveryValue)
{
    // Kept as a copy, since it is the reference that every value in the registry is compared with
    // after the load.
    const KeyValues earlier = usedKey();
    storeKey(earlier);
    // liveProfile is global and outlives a record, so a load that finds no profile has to empty it
    // rather than leave it alone.
    liveProfile.levelSecs[50] = 999;  // what an item before this one in the process learned
    deviceResetCounts();
    load();
    EXPECT_FALSE(keyUnread);
    EXPECT_EQ(deviceRegistryWrites(nullptr), 0);
    // Type and bytes are both compared, which would also catch a value rewritten in another form
    // with the same meaning.
    for (const KeyValue& value : earlier.values) {
        StoredValue stored = storedValue(value.name.c_str());
        EXPECT_EQ(stored.type, value.type) << testing::PrintToString(value.name);
        EXPECT_EQ(stored.bytes, value.bytes) << testing::PrintToString(value.name);
    }
    EXPECT_FALSE(storedValue(L"Bat Level Profile").present) << "not written by a load";
    for (int level = 0; level < profileLevels; ++level)
        EXPECT_EQ(liveProfile.levelSecs[level], 0) << "level " << level;
    EXPECT_EQ(snapshot.tppTotalCount, 30u);
    EXPECT_EQ(snapshot.timeCalcType, 1);
}

// The profile as stored when it has its size; empty otherwise, and only a failed read leaves the key unread.
TEST_F(Store, TheLevelProfileLoadsWholeOrEmpty)
{
    // Two bytes for each level from 0 to 100, low byte first, so level n starts at byte 2n. At
    // level 37, 0x58 and 0x02 make 88 + 512 = 600.
    std::vector<uint8_t> learned(202, 0);
    learned[2 * 37] = 0x58;  // 600 s at level 37
    learned[2 * 37 + 1] = 0x02;
    learned[2 * 100] = 0xFF;  // 65535 s at level 100
    learned[2 * 100 + 1] = 0xFF;
    // 201 and 204 bytes. Unlike the colors and sums, a short profile is not laid over the default
    // but dropped whole.
    std::vector<uint8_t> shorter(learned.begin(), learned.end() - 1);
    std::vector<uint8_t> longer(learned);
    longer.push_back(0);
    longer.push_back(0);
    // A wrong size and a failed read both leave the profile empty, but they differ in unread: a
    // wrong size is an answer, and the item may save again, while a failed read may hide a good
    // profile that a save could overwrite.
    const struct {
        const char* what;
        KeyValues key;
        const WCHAR* failing;  // a read that fails once, or null
        bool loaded;
        bool unread;
    } cases[] = {
        {"as stored", usedKey().set(L"Bat Level Profile", REG_BINARY, learned.data(), learned.size()), nullptr,
         true, false},
        {"of another type: its bytes",
         usedKey().set(L"Bat Level Profile", REG_DWORD, learned.data(), learned.size()), nullptr, true, false},
        {"a byte short", usedKey().set(L"Bat Level Profile", REG_BINARY, shorter.data(), shorter.size()), nullptr,
         false, false},
        {"two bytes long", usedKey().set(L"Bat Level Profile", REG_BINARY, longer.data(), longer.size()), nullptr,
         false, false},
        {"a read that fails", usedKey().set(L"Bat Level Profile", REG_BINARY, learned.data(), learned.size()),
         L"Bat Level Profile", false, true},
        {"a first run learns from nothing",
         usedKey().text(L"Current Ticks", L"900000").set(L"Bat Level Profile", REG_BINARY, learned.data(),
                                                         learned.size()),
         nullptr, false, false},
    };
    for (const auto& test : cases) {
        storeKey(test.key);
        if (test.failing)
            ASSERT_TRUE(deviceSetFault(L"RegQueryValueExW", test.failing, faultOnce));
        // The cases share liveProfile, so one that expects 0 after a case that loaded 600 also
        // shows that the load clears what was there.
        load();
        deviceSetFault(L"RegQueryValueExW", test.failing, faultOff);
        EXPECT_EQ(liveProfile.levelSecs[37], test.loaded ? 600 : 0) << test.what;
        EXPECT_EQ(liveProfile.levelSecs[100], test.loaded ? 65535 : 0) << test.what;
        // The neighbor of level 37 has to stay 0, which would reveal a profile read one level off.
        EXPECT_EQ(liveProfile.levelSecs[36], 0) << test.what;
        EXPECT_EQ(bool(keyUnread), test.unread) << test.what;
        if (test.unread) {
            // The fault was for one call, so the stored profile is found intact, which shows that
            // the failed load did not replace it.
            retryLoad(&snapshot, loadTicks + 2000);
            EXPECT_EQ(liveProfile.levelSecs[37], 600) << test.what << ": the next load reads it";
        }
    }
}

TEST_F(Store, SavesUseEachValuesTypeAndSize)
{
    // One value of each stored form: a double, a flag, a level, a time and a text. The bare number
    // for the ticks goes through dwordValue, which needs no record.
    snapshot.tppTotalSum = 1234.5;
    snapshot.showVoltage = 1;
    snapshot.batteryWarnLevel = 47;
    snapshot.upCounterStartTime = deviceClockTime();
    wcscpy(snapshot.startDateText, L"June 2, 2024");
    saveValues({fieldValue(snapshot, ValueId::batTppTotalSum), fieldValue(snapshot, ValueId::showBatteryVoltage),
                fieldValue(snapshot, ValueId::batYellowLevel), fieldValue(snapshot, ValueId::upSinceStartTime),
                fieldValue(snapshot, ValueId::startDate), dwordValue(ValueId::currentTicks, 77)});
    EXPECT_EQ(storedDouble(L"Bat TPP Total Sum"), 1234.5);
    EXPECT_EQ(storedDword(L"Show Battery Voltage"), 1u);
    EXPECT_EQ(storedDword(L"Bat Yellow Level"), 47u);
    EXPECT_EQ(storedDword(L"Current Ticks"), 77u);
    StoredValue startTime = storedValue(L"Up Since Start TIme");
    EXPECT_EQ(startTime.type, DWORD(REG_BINARY));
    EXPECT_EQ(startTime.bytes.size(), 16u);
    StoredValue startDate = storedValue(L"Start Date");
    EXPECT_EQ(startDate.type, DWORD(REG_SZ));
    // "June 2, 2024" with its terminator needs only 26 bytes; the save still writes the full
    // buffer, as a first run does.
    EXPECT_EQ(startDate.bytes.size(), 60u);
    EXPECT_STREQ(reinterpret_cast<const WCHAR*>(startDate.bytes.data()), L"June 2, 2024");
    EXPECT_EQ(deviceRegistryWrites(nullptr), 6) << "one write for each value";
}

// The save has to run on a thread of its own: the held registry call blocks its caller, and a
// critical section lets its owner enter again, so a try from the same thread would succeed and
// prove nothing.
DWORD WINAPI saveOneValue(void*)
{
    saveValues({dwordValue(ValueId::currentTicks, 5)});
    return 0;
}

// A save holds registryLock from the open to the close.
TEST_F(Store, SaveHoldsTheRegistryLock)
{
    // Armed before the thread starts, or the save could be over before there was anything to hold.
    ASSERT_TRUE(deviceHoldCall(L"RegSetValueExW"));
    HANDLE saver = CreateThread(nullptr, 0, saveOneValue, nullptr, 0, nullptr);
    ASSERT_TRUE(deviceWaitForHeldCall(30000)) << "the save never reached the registry";
    // The saver now stands inside its write. If it owns the lock, this try fails at once instead
    // of waiting.
    bool lockFree = TryEnterCriticalSection(&registryLock);
    // A lock that was obtained must be given back, or the saver could wait for it forever and the
    // wait below would not end.
    if (lockFree)
        LeaveCriticalSection(&registryLock);
    // Must come before the wait, which has no time limit: the saver cannot finish while its call
    // is held.
    deviceReleaseHeldCall();
    WaitForSingleObject(saver, INFINITE);
    CloseHandle(saver);
    EXPECT_FALSE(lockFree);
    // The held write was only delayed, not dropped: the value arrives once the call is released.
    EXPECT_EQ(storedDword(L"Current Ticks"), 5u);
}

}  // namespace
