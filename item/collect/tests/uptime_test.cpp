// Up-time accounting: the helpers, the four counters of a pass and the carry-over across a soft reset.
#include <initializer_list>
#include "fixture.h"
#include "collect/store.h"
#include "collect/uptime.h"
#include "core/counters.h"

namespace {

const uint32_t hour = 3600000;
const uint32_t minute = 60000;

class UpTime : public ItemKeyTest {
protected:
    StatusSnapshot snapshot = {};
};

TEST_F(UpTime, PassComputesTheFourCountersAndSavesTheTickCount)
{
    snapshot.rechargePriorSecs = 600;      // 10 minutes from earlier boots
    snapshot.rechargeStartTicks = 1 * hour;
    snapshot.totalPriorSecs = 100 * 3600;  // 100 hours
    snapshot.upCounterPriorSecs = 30;
    snapshot.upCounterStartTicks = 2 * hour + 3 * minute;
    uint32_t now = 2 * hour + 3 * minute + 4000;  // 2:03:04 after the soft reset
    updateUpTime(&snapshot, now);

    EXPECT_EQ(snapshot.softResetHours, 2);
    EXPECT_EQ(snapshot.softResetMinutes, 3);
    EXPECT_EQ(snapshot.rechargeHours, 1);
    EXPECT_EQ(snapshot.rechargeMinutes, 13);
    EXPECT_EQ(snapshot.sinceStartHours, 102);
    EXPECT_EQ(snapshot.sinceStartMinutes, 3);
    EXPECT_EQ(snapshot.upCounterHours, 0);
    EXPECT_EQ(snapshot.upCounterMinutes, 0);  // 34 seconds
    EXPECT_EQ(snapshot.lastTicks, now);
    EXPECT_EQ(storedDword(L"Current Ticks"), now);
    EXPECT_EQ(registryWrites(), (WriteCounts{{L"Current Ticks", 1}}));

    EXPECT_EQ(snapshot.softResetChanged, 1);
    EXPECT_EQ(snapshot.rechargeChanged, 1);
    EXPECT_EQ(snapshot.upCounterChanged, 0) << "0:00 is no change from the zeroed record";
}

TEST_F(UpTime, FlagsRiseOnlyWhenTheShownMinutesChange)
{
    updateUpTime(&snapshot, 5 * minute + 10000);
    snapshot.softResetChanged = snapshot.rechargeChanged = snapshot.upCounterChanged = 0;

    const struct {
        uint32_t now;
        bool changed;
    } passes[] = {{5 * minute + 40000, false}, {6 * minute, true}, {6 * minute + 59000, false}};
    for (const auto& pass : passes) {
        updateUpTime(&snapshot, pass.now);
        EXPECT_EQ(snapshot.softResetChanged, pass.changed) << pass.now;
        EXPECT_EQ(snapshot.rechargeChanged, pass.changed) << pass.now;
        EXPECT_EQ(snapshot.upCounterChanged, pass.changed) << pass.now;
        snapshot.softResetChanged = snapshot.rechargeChanged = snapshot.upCounterChanged = 0;
    }
}

TEST_F(UpTime, SinceStartCounterRaisesNoFlag)
{
    snapshot.softResetHours = snapshot.softResetMinutes = 0;
    snapshot.rechargeStartTicks = snapshot.upCounterStartTicks = 0;
    snapshot.totalPriorSecs = 7 * 3600;
    updateUpTime(&snapshot, 1000);  // every counter but since-start stays at 0:00
    EXPECT_EQ(snapshot.sinceStartHours, 7);
    for (uint8_t flag : {snapshot.backupChanged, snapshot.mainChanged, snapshot.voltageChanged,
                         snapshot.rechargeChanged, snapshot.storageChanged, snapshot.programChanged,
                         snapshot.cardsChanged, snapshot.softResetChanged, snapshot.upCounterChanged,
                         snapshot.remainingChanged})
        EXPECT_EQ(flag, 0);
}

// The running item across wraps of the tick count: 60 days with a pass each day from tick 1000, then a soft
// reset. Every counter moves by exactly the days (the since-start one may drop under a second per wrap), and
// after the load the time since the soft reset is the tick count again.
TEST_F(UpTime, CountersRunAcrossWrapsAndCarryOverAfterASoftReset)
{
    const uint32_t day = 86400000;
    snapshot.rechargeStartTicks = snapshot.upCounterStartTicks = snapshot.measureStartTicks = 1000;
    snapshot.lastTicks = 1000;
    KeyValues key;
    for (const WCHAR* start : {L"Current Ticks", L"Battery Initial Ticks", L"BatEstRemainTime Ticks", L"Up Since Init Tics"})
        key.dword(start, 1000);
    for (const WCHAR* prior : {L"Battery prior seconds", L"BatEstRemainTime Prior Secs", L"Up Since Prior Secs",
                               L"Total prior seconds"})
        key.dword(prior, 0);
    storeKey(key);
    startUpTime();
    uint64_t clock = 1000;  // device milliseconds since the soft reset
    int folds = 0;
    for (int days = 1; days <= 60; ++days) {
        clock += day;
        deviceResetCounts();
        updateUpTime(&snapshot, uint32_t(clock));
        WriteCounts writes = registryWrites();
        folds += writes.size() > 1;
        EXPECT_EQ(writes[L"Current Ticks"], 1) << days;
        EXPECT_EQ(snapshot.rechargeHours, days * 24) << days;
        EXPECT_EQ(snapshot.upCounterHours, days * 24) << days;
        EXPECT_EQ(snapshot.softResetHours, days * 24) << days;
        EXPECT_EQ(snapshot.sinceStartHours * 60 + snapshot.sinceStartMinutes, days * 24 * 60) << days;
        EXPECT_EQ(runningSeconds(snapshot.measurePriorSecs, snapshot.measureStartTicks, uint32_t(clock)),
                  uint32_t(days) * 86400)
            << days;
        // What the key says at this pass, by the carry-over's own arithmetic.
        uint32_t ticks = storedDword(L"Current Ticks");
        EXPECT_EQ(storedDword(L"Battery prior seconds") + (ticks - storedDword(L"Battery Initial Ticks")) / 1000,
                  uint32_t(days) * 86400)
            << days;
        EXPECT_LT(ticks - snapshot.upCounterStartTicks, halfTickRange) << days;
    }
    EXPECT_EQ(clock >> 32, 1u) << "one wrap";
    EXPECT_EQ(folds, 60 * 86400 / (foldTicks / 1000) + 1) << "a pass now and then folds, and the wrap's pass";

    // Soft reset 2 s after the last pass: the load carries the previous boot up to that pass.
    setDeviceClock(2000);
    StatusSnapshot loaded = {};
    loadStore(&loaded, 2000);
    const uint32_t ran = 60 * 86400;
    EXPECT_EQ(loaded.rechargePriorSecs, ran);
    EXPECT_EQ(loaded.upCounterPriorSecs, ran);
    EXPECT_EQ(loaded.measurePriorSecs, ran);
    EXPECT_GE(loaded.totalPriorSecs, ran - 1);
    EXPECT_LE(loaded.totalPriorSecs, ran);
    startUpTime();
    updateUpTime(&loaded, 2000);
    EXPECT_EQ(loaded.rechargeHours, 60 * 24);
    EXPECT_EQ(loaded.upCounterHours, 60 * 24);
    EXPECT_EQ(loaded.sinceStartHours, 60 * 24);
    EXPECT_EQ(loaded.softResetHours, 0);
    EXPECT_EQ(loaded.softResetMinutes, 0);
}

// Passes further apart than the fold: the unsigned differences cover up to 2^32 - 1 ms between two passes,
// a wrap among them. Beyond that nothing tells the time that passed.
TEST_F(UpTime, PassesUpToTheWholeTickRangeApartCountTheirTime)
{
    const struct {
        uint32_t from;
        uint32_t gap;
    } cases[] = {{0, 0x7FFFFFFFu}, {0, 0xFFFFFFFFu}, {3000000000u, 0xFFFFFFFFu}, {5000, foldTicks - 1}};
    for (const auto& gap : cases) {
        StatusSnapshot counters = {};
        counters.rechargeStartTicks = counters.upCounterStartTicks = counters.measureStartTicks = gap.from;
        counters.lastTicks = gap.from;
        counters.totalPriorSecs = 100;
        startUpTime();
        updateUpTime(&counters, gap.from + gap.gap);
        uint32_t seconds = gap.gap / 1000;
        int32_t hours, minutes;
        splitSeconds(seconds, hours, minutes);
        EXPECT_EQ(counters.rechargeHours, hours) << gap.from << " + " << gap.gap;
        EXPECT_EQ(counters.upCounterHours * 60 + counters.upCounterMinutes, hours * 60 + minutes) << gap.gap;
        splitSeconds(uint32_t((uint64_t(gap.from) + gap.gap) / 1000), hours, minutes);
        EXPECT_EQ(counters.softResetHours * 60 + counters.softResetMinutes, hours * 60 + minutes) << gap.gap;
        // A wrap's carry drops under a second, which may show as a minute less.
        uint32_t sinceStart = uint32_t(counters.sinceStartHours) * 60 + uint32_t(counters.sinceStartMinutes);
        uint32_t expected = (100 + uint32_t((uint64_t(gap.from) + gap.gap) / 1000)) / 60;
        EXPECT_TRUE(sinceStart == expected || sinceStart + 1 == expected) << gap.from << " + " << gap.gap;
    }
}

// The load moves the previous boot's time into the carried seconds when the tick count restarted.
TEST_F(UpTime, LoadCarriesThePreviousBootAcrossARestart)
{
    const struct {
        const char* what;
        uint32_t storedTicks;
        uint32_t now;
        bool restart;
    } cases[] = {
        {"soft reset after an hour", 1 * hour, 2000, true},
        {"tick count wrapped", 4294000000u, 5000, true},
        {"same boot", 1 * hour, 1 * hour + 5000, false},
        {"no time since the last pass", 1 * hour, 1 * hour, false},
    };
    for (const auto& load : cases) {
        // As a running item leaves them: each start tick at most an interval's fold behind the stored ticks.
        uint32_t rechargeStart = load.storedTicks - 50 * minute, measureStart = load.storedTicks - 40 * minute,
                 upStart = load.storedTicks - 30 * minute;
        storeKey(usedKey()
                     .dword(L"Current Ticks", load.storedTicks)
                     .dword(L"Battery Initial Ticks", rechargeStart)
                     .dword(L"Battery prior seconds", 100)
                     .dword(L"Total prior seconds", 5000)
                     .dword(L"BatEstRemainTime Ticks", measureStart)
                     .dword(L"BatEstRemainTime Prior Secs", 40)
                     .dword(L"Up Since Init Tics", upStart)
                     .dword(L"Up Since Prior Secs", 7));
        deviceResetCounts();
        setDeviceClock(load.now);

        StatusSnapshot loaded = {};
        loadStore(&loaded, load.now);

        uint32_t ran = load.restart ? load.storedTicks : 0;
        uint32_t recharge = load.restart ? 100 + (ran - rechargeStart) / 1000 : 100;
        uint32_t measure = load.restart ? 40 + (ran - measureStart) / 1000 : 40;
        uint32_t up = load.restart ? 7 + (ran - upStart) / 1000 : 7;
        uint32_t total = 5000 + ran / 1000;
        const struct {
            const WCHAR* name;
            uint32_t inRecord;
            uint32_t expected;
        } values[] = {
            {L"Battery Initial Ticks", loaded.rechargeStartTicks, load.restart ? 0 : rechargeStart},
            {L"Battery prior seconds", loaded.rechargePriorSecs, recharge},
            {L"Total prior seconds", loaded.totalPriorSecs, total},
            {L"BatEstRemainTime Prior Secs", loaded.measurePriorSecs, measure},
            {L"BatEstRemainTime Ticks", loaded.measureStartTicks, load.restart ? 0 : measureStart},
            {L"Up Since Init Tics", loaded.upCounterStartTicks, load.restart ? 0 : upStart},
            {L"Up Since Prior Secs", loaded.upCounterPriorSecs, up},
        };
        WriteCounts expectedWrites;
        for (const auto& value : values) {
            EXPECT_EQ(value.inRecord, value.expected) << load.what << ": " << value.name;
            EXPECT_EQ(storedDword(value.name), value.expected) << load.what << ": " << value.name;
            if (load.restart)
                expectedWrites[value.name] = 1;
        }
        EXPECT_EQ(registryWrites(), expectedWrites) << load.what;
    }
}

// A pass whose "Current Ticks" write failed may still have saved a start tick of its own, 13 s after the
// stored ticks; a soft reset before the next pass then finds each start ahead of the ticks it carries up to.
// Counted as unsigned differences, the three counters would each gain (2^32 - 13,000) / 1000 s, 49.7 days.
TEST_F(UpTime, StartTicksAheadOfTheStoredTicksCarryNothing)
{
    const uint32_t stored = 4294954296u, ahead = stored + 13000;  // the start ticks wrapped round to 296
    KeyValues key = usedKey().dword(L"Current Ticks", stored).dword(L"Total prior seconds", 0);
    for (const WCHAR* start : {L"Battery Initial Ticks", L"BatEstRemainTime Ticks", L"Up Since Init Tics"})
        key.dword(start, ahead);
    for (const WCHAR* prior : {L"Battery prior seconds", L"BatEstRemainTime Prior Secs", L"Up Since Prior Secs"})
        key.dword(prior, 0);
    storeKey(key);
    setDeviceClock(2000);
    StatusSnapshot loaded = {};
    loadStore(&loaded, 2000);
    for (const WCHAR* prior : {L"Battery prior seconds", L"BatEstRemainTime Prior Secs", L"Up Since Prior Secs"})
        EXPECT_EQ(storedDword(prior), 0u) << prior;
    EXPECT_EQ(storedDword(L"Total prior seconds"), stored / 1000) << "the boot itself ran to the stored ticks";
    EXPECT_EQ(loaded.rechargePriorSecs + loaded.measurePriorSecs + loaded.upCounterPriorSecs, 0u);
}

// The worked case: an hour of the previous boot, the recharge base at its tenth minute, 100 s carried.
TEST_F(UpTime, SoftResetCarriesFiftyMinutesSinceTheRecharge)
{
    storeKey(usedKey()
                 .dword(L"Current Ticks", 1 * hour)
                 .dword(L"Battery Initial Ticks", 10 * minute)
                 .dword(L"Battery prior seconds", 100)
                 .dword(L"Total prior seconds", 0));
    setDeviceClock(3000);
    StatusSnapshot loaded = {};
    loadStore(&loaded, 3000);
    EXPECT_EQ(storedDword(L"Battery prior seconds"), 100u + 50 * 60);
    EXPECT_EQ(storedDword(L"Battery Initial Ticks"), 0u);
    EXPECT_EQ(storedDword(L"Total prior seconds"), 3600u);
}

}  // namespace
