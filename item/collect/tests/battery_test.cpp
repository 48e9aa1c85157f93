// Battery sampling: levels and colours, the measurement states, the statistics, their saves and the estimate.
#include <vector>
#include "fixture.h"
#include "collect/battery.h"
#include "collect/store.h"

namespace {

// Tick counts are milliseconds: a case that runs 60 s calls the sampler with intervalStart + 60 *
// 1000.
const uint32_t intervalStart = 10000000;  // tick count at which the running measurement interval began
// Differs from intervalStart and from the tick counts the level cases sample at, so a recharge
// start left alone can be told from one reset to the current tick.
const uint32_t rechargeStart = 5000000;
// A COLORREF keeps red in its low byte, then green, then blue. Yellow is therefore the red and
// green bytes together, 0x0000FFFF.
const COLORREF green = 0x0000FF00, yellow = 0x0000FFFF, red = 0x000000FF;

// Sets what the device will report at the next sample; the snapshot itself is not touched. The
// defaults give a full backup battery and 4000 mV, so a test names just the figures it varies. The
// flags decide a level only where the percentage is 255.
void setPower(BYTE acLine, BYTE level, BYTE flag = 1, BYTE backupLevel = 100, BYTE backupFlag = 1,
              DWORD millivolts = 4000)
{
    // The braces fill DevicePower by position, so this list has to keep the order of its fields.
    // Most of them are bytes, and two swapped ones would still compile.
    DevicePower power = {acLine, level, flag, backupLevel, backupFlag, millivolts};
    deviceSetPower(&power);
}

// Builds the expected counterpart of registryWrites(). Comparing the two whole makes a missing
// write, an extra value and a value written twice all fail, while the order of the writes plays no
// part.
WriteCounts writesOf(const std::vector<const WCHAR*>& names)
{
    WriteCounts writes;
    for (const WCHAR* name : names)
        writes[name] += 1;
    return writes;
}

class Battery : public ItemKeyTest {
protected:
    StatusSnapshot snapshot = {};

    void SetUp() override
    {
        ItemKeyTest::SetUp();
        startFresh();
    }

    // A fresh key with the settings of a first run, and some statistics already gathered.
    void startFresh()
    {
        // ASSERT_TRUE returns from the function it stands in, so startFresh has to return void.
        // When it fails during SetUp, googletest does not run the test body.
        ASSERT_TRUE(emptyItemKey());
        snapshot = {};
        // Loading from an emptied key takes the first-run path, which also writes the defaults.
        // The statistics below are then set in memory and not in the key, so a later loadStore
        // does not bring them back.
        loadStore(&snapshot, 0);
        // The all-time figures (300 s over 3 points), the charge figures (200 s over 2) and the
        // last drop all stand at 100 s per percent, and none is zero. Both an addition and a reset
        // to zero therefore show.
        snapshot.tppTotalSum = 300.0;
        snapshot.tppTotalCount = 3;
        snapshot.tppChargeSum = 200.0;
        snapshot.tppChargeCount = 2;
        snapshot.tppLastMeasSecs = 100;
        snapshot.measureStartTicks = intervalStart;
        snapshot.measurePriorSecs = 0;
        snapshot.rechargeStartTicks = rechargeStart;
        // Not zero, so that a recharge reset, which sets it to 0, can be seen.
        snapshot.rechargePriorSecs = 50;
        // Has to come last: it drops the writes made by the load, so that registryWrites()
        // afterwards holds those of the sampled pass alone.
        deviceResetCounts();
    }

    // Sets the level the next sample compares against. With the same level in setPower the pass
    // sees no change; with a lower one it sees a drop of the difference.
    void setLevel(int32_t level)
    {
        snapshot.lastPercent = snapshot.mainPercent = level;
    }

    // Called before a pass so that a flag found set afterwards was raised by that pass and not by
    // an earlier one.
    void clearFlags()
    {
        snapshot.mainChanged = snapshot.backupChanged = snapshot.voltageChanged = snapshot.remainingChanged = 0;
    }
};

const WCHAR* const ticks = L"BatEstRemainTime Ticks";
const WCHAR* const prior = L"BatEstRemainTime Prior Secs";
const WCHAR* const valid = L"Bat Valid Meas";
const WCHAR* const percent = L"Current Battery Percent";
const WCHAR* const minimum = L"Minimum Bat Lvl Increment";
const WCHAR* const profile = L"Bat Level Profile";
// The nine writes of a drop that counts when the step size is already known. "Bat Valid Meas" and
// "Minimum Bat Lvl Increment" are absent because both keep their value there. It must stay defined
// above levelCases, whose initialiser copies it.
const std::vector<const WCHAR*> counted = {L"Bat TPP Total nbData", L"Bat TPP Charge nbData",
                                           L"Bat TPP Last Meas Secs", L"Bat TPP Total Sum",
                                           L"Bat TPP Charge Sum", profile, ticks, prior, percent};

// One pass from a level and a measurement state: what it leaves and what it writes.
const struct LevelCase {
    const char* what;
    int32_t lastPercent;
    // Nonzero while an interval that began at a real drop is running. The first drop merely sets
    // it, since nobody knows how long the level before had already lasted.
    uint8_t measureValid;
    // The smallest drop seen so far, 100 standing for none yet. From 100 a drop of two points
    // lowers it to 2 and counts, whereas with 1 already learned the same drop is discarded.
    int32_t minLevelStep;
    // When set, a drop faster than 20 s per percent is discarded and ends the measurement: 19 s
    // fails, 20 s counts. When clear, even 5 s counts.
    uint8_t ignoreUnrealDrain;
    // When set, a rise to 99 % resets the recharge time and the charge statistics as external
    // power does. A rise to 98 % does not.
    uint8_t resetOnFullCharge;
    BYTE level;
    BYTE acLine;
    uint32_t seconds;  // since the interval began
    uint8_t validAfter;
    int32_t minLevelStepAfter;
    // Seconds of the whole drop, added to the all-time and the charge sum alike. The matching
    // count grows by the points dropped, so 300 s over two points adds 300 and 2.
    double addedSecs;
    uint32_t addedPoints;
    // Seconds per point of the last counted drop, 300 / 2 = 150 in the two-point case. It stays at
    // the 100 of startFresh where nothing is counted.
    uint32_t lastMeasSecs;
    bool rechargeReset;
    // The charge sum and count go to zero while the all-time figures keep their values.
    bool chargeReset;
    bool intervalRestarted;
    std::vector<const WCHAR*> writes;
} levelCases[] = {
    {"first drop only starts a measurement", 80, 0, 100, 1, 0, 79, 0, 60,
     1, 1, 0, 0, 100, false, false, true, {minimum, valid, ticks, prior, percent}},
    {"two steps at once are discarded", 80, 1, 1, 1, 0, 78, 0, 600,
     0, 1, 0, 0, 100, false, false, true, {valid, ticks, prior, percent}},
    {"19 s per percent is too fast", 80, 1, 1, 1, 0, 79, 0, 19,
     0, 1, 0, 0, 100, false, false, true, {valid, ticks, prior, percent}},
    {"20 s per percent counts", 80, 1, 1, 1, 0, 79, 0, 20,
     1, 1, 20, 1, 20, false, false, true, counted},
    {"5 s counts without the drain filter", 80, 1, 1, 0, 0, 79, 0, 5,
     1, 1, 5, 1, 5, false, false, true, counted},
    {"a first step of two points counts both", 80, 1, 100, 1, 0, 78, 0, 300,
     1, 2, 300, 2, 150, false, false, true,
     {minimum, L"Bat TPP Total nbData", L"Bat TPP Charge nbData", L"Bat TPP Last Meas Secs",
      L"Bat TPP Total Sum", L"Bat TPP Charge Sum", profile, ticks, prior, percent}},
    {"a rise abandons the measurement", 80, 1, 1, 1, 0, 81, 0, 60,
     0, 1, 0, 0, 100, false, false, true, {ticks, prior, valid, percent}},
    {"a rise without a measurement is only remembered", 80, 0, 1, 1, 0, 81, 0, 60,
     0, 1, 0, 0, 100, false, false, false, {percent}},
    {"external power abandons and resets", 80, 1, 1, 1, 0, 80, 1, 60,
     0, 1, 0, 0, 100, true, true, true,
     {L"Battery Initial Ticks", L"Battery prior seconds", ticks, prior, valid, L"Bat TPP Charge nbData",
      L"Bat TPP Charge Sum"}},
    {"a rise to 98 is no full charge", 97, 0, 1, 1, 1, 98, 0, 60,
     0, 1, 0, 0, 100, false, false, false, {percent}},
    {"a rise to 99 is a full charge", 98, 0, 1, 1, 1, 99, 0, 60,
     0, 1, 0, 0, 100, true, true, false,
     {L"Battery Initial Ticks", L"Battery prior seconds", L"Bat TPP Charge nbData", L"Bat TPP Charge Sum",
      percent}},
    {"a rise to 99 resets nothing unless asked", 98, 0, 1, 1, 0, 99, 0, 60,
     0, 1, 0, 0, 100, false, false, false, {percent}},
    {"a held level saves nothing", 80, 1, 1, 1, 0, 80, 0, 60,
     1, 1, 0, 0, 100, false, false, false, {}},
};

TEST_F(Battery, MeasurementStatesFollowTheLevel)
{
    for (const LevelCase& pass : levelCases) {
        // Sampling changes both the snapshot and the key, so each case needs a new start before
        // its own state is laid over it.
        startFresh();
        setLevel(pass.lastPercent);
        snapshot.measureValid = pass.measureValid;
        snapshot.minLevelStep = pass.minLevelStep;
        snapshot.ignoreUnrealDrain = pass.ignoreUnrealDrain;
        snapshot.resetOnFullCharge = pass.resetOnFullCharge;
        setPower(pass.acLine, pass.level);
        uint32_t now = intervalStart + pass.seconds * 1000;
        sampleBattery(&snapshot, now);

        EXPECT_EQ(snapshot.mainPercent, pass.level) << pass.what;
        EXPECT_EQ(snapshot.lastPercent, pass.level) << pass.what;
        EXPECT_EQ(snapshot.measureValid, pass.validAfter) << pass.what;
        EXPECT_EQ(snapshot.minLevelStep, pass.minLevelStepAfter) << pass.what;
        // Exact comparison of doubles is fine here because the sums are small whole numbers, which
        // a double holds exactly.
        EXPECT_EQ(snapshot.tppTotalSum, 300.0 + pass.addedSecs) << pass.what;
        EXPECT_EQ(snapshot.tppTotalCount, 3 + pass.addedPoints) << pass.what;
        EXPECT_EQ(snapshot.tppChargeSum, pass.chargeReset ? 0.0 : 200.0 + pass.addedSecs) << pass.what;
        EXPECT_EQ(snapshot.tppChargeCount, pass.chargeReset ? 0 : 2 + pass.addedPoints) << pass.what;
        EXPECT_EQ(snapshot.tppLastMeasSecs, pass.lastMeasSecs) << pass.what;
        EXPECT_EQ(snapshot.rechargeStartTicks, pass.rechargeReset ? now : rechargeStart) << pass.what;
        EXPECT_EQ(snapshot.rechargePriorSecs, pass.rechargeReset ? 0u : 50u) << pass.what;
        EXPECT_EQ(snapshot.measureStartTicks, pass.intervalRestarted ? now : intervalStart) << pass.what;
        // Compares the complete set of writes, so a value saved without need fails as well. The
        // held level expects an empty set.
        EXPECT_EQ(registryWrites(), writesOf(pass.writes)) << pass.what;
    }
}

// Worked case: drops of one point every 120 s from a first run; the last interval began at the drop to 6 %
// and 5 % is seen 120 s later.
TEST_F(Battery, CountedDropsFeedTheAverageEstimate)
{
    snapshot = {};
    // Loads the first-run key again, which puts the counts back to zero in place of the figures
    // from startFresh. The totals checked below then come from these four passes alone.
    loadStore(&snapshot, 0);
    setLevel(9);
    uint32_t now = intervalStart;
    // The drop to 8 starts the measurement; those to 7, 6 and 5 each count 120 s for one point,
    // giving 360 s over 3 points.
    for (BYTE level : {8, 7, 6, 5}) {
        setPower(0, level);
        sampleBattery(&snapshot, now);
        now += 120000;
    }

    // These checks read the registry and not the snapshot, so they show that the figures were
    // saved. The loop left now 120 s past the last drop, which is why the interval start is now -
    // 120000.
    EXPECT_EQ(storedDouble(L"Bat TPP Total Sum"), 360.0);
    EXPECT_EQ(storedDword(L"Bat TPP Total nbData"), 3u);
    EXPECT_EQ(storedDouble(L"Bat TPP Charge Sum"), 360.0);
    EXPECT_EQ(storedDword(L"Bat TPP Charge nbData"), 3u);
    EXPECT_EQ(storedDword(L"Bat TPP Last Meas Secs"), 120u);
    EXPECT_EQ(storedDword(L"Bat Valid Meas"), 1u);
    EXPECT_EQ(storedDword(L"Minimum Bat Lvl Increment"), 1u);
    EXPECT_EQ(storedDword(L"Current Battery Percent"), 5u);
    EXPECT_EQ(storedDword(L"BatEstRemainTime Ticks"), now - 120000);

    clearFlags();
    sampleBattery(&snapshot, now - 60000);  // 60 s after the drop to 5 %: 5 × 120 − 60 = 540 s
    EXPECT_EQ(snapshot.remainingHours, 0);
    EXPECT_EQ(snapshot.remainingMinutes, 9);
    EXPECT_EQ(snapshot.remainingChanged, 1);
}

TEST_F(Battery, UnknownLevelComesFromTheBatteryFlag)
{
    // 255 is the system's mark for an unknown percentage, and then the flag picks 100, 50 or 25. A
    // known percentage wins over its flag, as 37 with flag 2 shows, and 0 is a real level and not
    // a missing one.
    const struct {
        BYTE percent;
        BYTE flag;
        int32_t level;
    } cases[] = {{255, 1, 100}, {255, 2, 50}, {255, 4, 25}, {255, 8, 25}, {255, 0, 25}, {37, 2, 37}, {0, 1, 0}};
    for (const auto& reading : cases) {
        setPower(0, reading.percent, reading.flag, reading.percent, reading.flag);
        sampleBattery(&snapshot, intervalStart);
        EXPECT_EQ(snapshot.mainPercent, reading.level) << int(reading.percent) << " flag " << int(reading.flag);
        EXPECT_EQ(snapshot.backupPercent, reading.level) << int(reading.percent) << " flag " << int(reading.flag);
    }
}

TEST_F(Battery, LevelAtAThresholdTakesTheWorseColour)
{
    // Each threshold belongs to the colour below it: 51 is still green and 50 is yellow, 26 is
    // still yellow and 25 is red.
    const struct {
        BYTE level;
        COLORREF color;
    } cases[] = {{100, green}, {51, green}, {50, yellow}, {26, yellow}, {25, red}, {0, red}};
    for (const auto& reading : cases) {
        setPower(0, reading.level, 1, reading.level, 1);
        sampleBattery(&snapshot, intervalStart);
        EXPECT_EQ(snapshot.mainColor, reading.color) << int(reading.level);
        EXPECT_EQ(snapshot.backupColor, reading.color) << int(reading.level);
    }
}

TEST_F(Battery, VoltageRepaintsAtTwoDecimals)
{
    snapshot.showVoltage = 1;
    // The comparison cuts after two decimals and does not round: 3.909 V still shows as 3.90 and
    // leaves the flag clear, while rounding would have given 3.91. The snapshot keeps the full
    // value in either case.
    const struct {
        DWORD millivolts;
        bool changed;
    } readings[] = {{3901, true}, {3909, false}, {3910, true}, {3910, false}};
    for (const auto& reading : readings) {
        clearFlags();
        setPower(0, 100, 1, 100, 1, reading.millivolts);
        sampleBattery(&snapshot, intervalStart);
        EXPECT_DOUBLE_EQ(snapshot.batteryVolts, reading.millivolts * 0.001) << reading.millivolts;
        EXPECT_EQ(snapshot.voltageChanged, reading.changed) << reading.millivolts;
    }
}

TEST_F(Battery, HiddenFiguresAreNotSampled)
{
    setLevel(60);
    // Unlike the 40 the device will report, so a backup level sampled despite the hidden row would
    // show.
    snapshot.backupPercent = 90;
    snapshot.showBackupBattery = 0;
    setPower(0, 60, 1, 40, 1, 3800);
    sampleBattery(&snapshot, intervalStart);
    EXPECT_EQ(snapshot.backupPercent, 90);
    EXPECT_EQ(snapshot.backupChanged, 0);
    EXPECT_EQ(snapshot.batteryVolts, 0.0) << "the voltage is off in the first-run settings";
    EXPECT_EQ(snapshot.voltageChanged, 0);
}

// With the battery row hidden from the start, a level the device reports is never compared.
TEST_F(Battery, HiddenBatteryRowLeavesTheStatisticsStill)
{
    // The row has to be hidden in the key before the load. The stored 60 against the reported 40
    // would otherwise be a drop of 20 points, with its writes.
    storeKey(usedKey().dword(L"Show Battery Info", 0).dword(L"Current Battery Percent", 60));
    StatusSnapshot loaded = {};
    loadStore(&loaded, usedTicks);
    deviceResetCounts();
    setPower(0, 40);
    sampleBattery(&loaded, usedTicks + 60000);
    EXPECT_EQ(loaded.mainPercent, 60);
    EXPECT_EQ(loaded.lastPercent, 60);
    EXPECT_EQ(loaded.tppTotalCount, 30u);
    EXPECT_EQ(deviceRegistryWrites(nullptr), 0);
}

TEST_F(Battery, EstimateFollowsTheChosenBasis)
{
    const struct {
        const char* what;
        int32_t timeCalcType;
        BYTE acLine;
        // Zero here gives an estimate of 0:00 on whatever basis, even where a last drop or charge
        // figures exist.
        uint32_t totalCount;
        uint32_t chargeCount;
        int32_t level;
        uint32_t seconds;  // of the running interval
        int32_t hours;
        int32_t minutes;
    } cases[] = {
        {"last drop", 0, 0, 3, 2, 50, 60, 1, 14},                 // 50 × 90 − 60
        {"current charge", 1, 0, 3, 2, 50, 60, 0, 40},            // 50 × 50 − 60
        {"all time", 2, 0, 3, 2, 50, 60, 1, 39},                  // 50 × 120 − 60
        {"an unknown basis is all time", 7, 0, 3, 2, 50, 60, 1, 39},
        {"no charge figures fall back to all time", 1, 0, 3, 0, 50, 60, 1, 39},
        {"on external power nothing is subtracted", 2, 1, 3, 2, 50, 60, 1, 40},
        {"external power clears the charge average", 1, 1, 3, 2, 50, 60, 1, 40},
        {"last drop on external power", 0, 1, 3, 2, 50, 60, 1, 15},
        {"nothing counted, last drop", 0, 0, 0, 2, 50, 60, 0, 0},
        {"nothing counted, current charge", 1, 0, 0, 2, 50, 60, 0, 0},
        {"nothing counted, all time", 2, 0, 0, 2, 50, 60, 0, 0},
        {"time run out while the level lasts: a minute", 2, 0, 3, 2, 1, 600, 0, 1},  // 1 × 120 − 600 < 0
        {"a level that lasts long: the level below", 2, 0, 3, 2, 50, 600, 1, 38},  // 49 × 120
        {"learned levels without a profile: the current charge", 3, 0, 3, 2, 50, 60, 0, 40},
        {"nothing counted, learned levels", 3, 0, 0, 2, 50, 60, 0, 0},
    };
    for (const auto& pass : cases) {
        snapshot.timeCalcType = pass.timeCalcType;
        // Gives every basis its own rate: 360 / 3 = 120 s per percent for all time, 100 / 2 = 50
        // for the charge and 90 for the last drop. The expected time thus tells which one was
        // used.
        snapshot.tppTotalSum = 360.0;
        snapshot.tppTotalCount = pass.totalCount;
        snapshot.tppChargeSum = pass.chargeCount ? 100.0 : 0.0;
        snapshot.tppChargeCount = pass.chargeCount;
        snapshot.tppLastMeasSecs = 90;
        snapshot.minLevelStep = 1;
        snapshot.measureValid = 0;
        snapshot.measureStartTicks = intervalStart;
        snapshot.measurePriorSecs = 0;
        // No valid result is -1, so the cases that expect 0:00 fail if the pass leaves the fields
        // alone.
        snapshot.remainingHours = snapshot.remainingMinutes = -1;
        // The same level goes to the snapshot and the device, so the pass counts no drop and the
        // statistics set above stay as they are, apart from the charge figures that external power
        // clears.
        setLevel(pass.level);
        setPower(pass.acLine, BYTE(pass.level));
        sampleBattery(&snapshot, intervalStart + pass.seconds * 1000);
        EXPECT_EQ(snapshot.remainingHours, pass.hours) << pass.what;
        EXPECT_EQ(snapshot.remainingMinutes, pass.minutes) << pass.what;
    }
}

TEST_F(Battery, FailedPowerCallKeepsTheFiguresAndCountsDown)
{
    setLevel(50);
    // 360 / 3 = 120 s per percent, so the first pass gives 50 × 120 − 60 = 5940 s, or 1:39. The
    // charge figures of startFresh, at 100 s, would give 1:22.
    snapshot.tppTotalSum = 360.0;
    snapshot.tppTotalCount = 3;
    setPower(0, 50);
    sampleBattery(&snapshot, intervalStart + 60000);
    EXPECT_EQ(snapshot.remainingHours, 1);
    EXPECT_EQ(snapshot.remainingMinutes, 39);

    // The device now reports external power and 40 %, but the failing call hides both. The pass
    // has to go on from the old 50 % on battery and just let the time run.
    setPower(1, 40);
    deviceSetFault(L"GetSystemPowerStatusEx2", nullptr, faultOnce);
    deviceResetCounts();
    sampleBattery(&snapshot, intervalStart + 110000);  // 6000 − 110 = 5890 s
    EXPECT_EQ(snapshot.mainPercent, 50);
    EXPECT_EQ(snapshot.onExternalPower, 0);
    EXPECT_EQ(snapshot.remainingHours, 1);
    EXPECT_EQ(snapshot.remainingMinutes, 38);
    EXPECT_EQ(deviceRegistryWrites(nullptr), 0);

    // The fault was used up by the pass before, so this one reads the device again and takes over
    // the level and the power line together.
    sampleBattery(&snapshot, intervalStart + 720000);
    EXPECT_EQ(snapshot.mainPercent, 40);
    EXPECT_EQ(snapshot.onExternalPower, 1);
}

// Only level changes write, except that every pass on external power rewrites four values and the
// unplugging starts the interval afresh.
TEST_F(Battery, ExternalPowerRewritesOnEveryPass)
{
    setLevel(70);
    // The measurement state is 0 after a first-run load, so there is none to abandon. That is why
    // its three values, written in the external power case of levelCases, are missing here.
    const WriteCounts online = writesOf(
        {L"Battery Initial Ticks", L"Battery prior seconds", L"Bat TPP Charge nbData", L"Bat TPP Charge Sum"});
    const WriteCounts unplugged = writesOf({L"BatEstRemainTime Ticks", L"BatEstRemainTime Prior Secs"});
    const struct {
        BYTE acLine;
        bool changed;
        WriteCounts writes;
    } passes[] = {{1, true, online}, {1, false, online}, {0, true, unplugged}, {0, false, {}}};
    uint32_t now = intervalStart;
    for (const auto& pass : passes) {
        clearFlags();
        deviceResetCounts();
        setPower(pass.acLine, 70);
        now += 5000;
        sampleBattery(&snapshot, now);
        EXPECT_EQ(snapshot.onExternalPower, pass.acLine);
        EXPECT_EQ(snapshot.mainChanged, pass.changed) << "line " << int(pass.acLine);
        EXPECT_EQ(registryWrites(), pass.writes) << "line " << int(pass.acLine);
    }
    // The last pass on external power was the second of four, 10 s before the final now. The two
    // passes on battery leave the recharge start alone.
    EXPECT_EQ(storedDword(L"Battery Initial Ticks"), now - 10000);
}

// The interval of a measurement runs on across a soft reset through the carried seconds.
TEST_F(Battery, ElapsedTimeIsCarriedAcrossASoftReset)
{
    // The key was saved 600 s into the interval (3600000 − 3000000 ticks). The average is 3600 / 3
    // = 1200 s per percent, so 50 % stands for 60000 s.
    storeKey(usedKey()
                 .dword(L"Current Ticks", 3600000)
                 .dword(L"BatEstRemainTime Ticks", 3000000)
                 .dword(L"BatEstRemainTime Prior Secs", 0)
                 .dword(L"Time Calc Type", 2)
                 .dword(L"Current Battery Percent", 50)
                 .dword(L"Bat TPP Total nbData", 3)
                 .real(L"Bat TPP Total Sum", 3600.0));
    // A clock below the stored "Current Ticks" is what shows that the device restarted. The 60 s
    // since then are added to the 600 s carried over.
    setDeviceClock(60000);
    StatusSnapshot loaded = {};
    loadStore(&loaded, 60000);
    setPower(0, 50);
    sampleBattery(&loaded, 60000);  // 60000 − (600 + 60) = 59340 s
    EXPECT_EQ(loaded.remainingHours, 16);
    EXPECT_EQ(loaded.remainingMinutes, 29);
}

// Hours on the charger are no battery time: after unplugging, the estimate counts down from the unplugging
// and not from the last drop before the charge, whatever the basis.
TEST_F(Battery, UnpluggingStartsTheCountdown)
{
    snapshot.timeCalcType = 2;
    snapshot.tppTotalSum = 3600.0;  // 1200 s per percent
    snapshot.tppTotalCount = 3;
    // A measurement is running when the charger is plugged in, so the test also covers abandoning
    // it.
    snapshot.measureValid = 1;
    setLevel(50);
    setPower(1, 50);
    sampleBattery(&snapshot, intervalStart + 60000);  // plugged in a minute after the last drop
    setPower(1, 60);
    sampleBattery(&snapshot, intervalStart + 3660000);  // an hour later, charged to 60 %
    setPower(0, 60);
    sampleBattery(&snapshot, intervalStart + 3720000);  // unplugged a minute after that
    // Counting from the last drop would take off 3720 s as well and show 18:58.
    EXPECT_EQ(snapshot.remainingHours, 20);              // 60 × 1200 = 72000 s
    EXPECT_EQ(snapshot.remainingMinutes, 0);
    EXPECT_EQ(storedDword(L"BatEstRemainTime Ticks"), intervalStart + 3720000);
    EXPECT_EQ(storedDword(L"BatEstRemainTime Prior Secs"), 0u);

    sampleBattery(&snapshot, intervalStart + 3720000 + 600000);  // 72000 − 600 s on battery
    EXPECT_EQ(snapshot.remainingHours, 19);
    EXPECT_EQ(snapshot.remainingMinutes, 50);
}

// Each counted drop teaches the level it ended and saves the profile; a charge that runs slower than the
// profile stretches the learned levels below, and the next charge starts with the profile alone.
TEST_F(Battery, CountedDropsTeachTheLevelProfile)
{
    snapshot = {};
    loadStore(&snapshot, 0);
    snapshot.timeCalcType = learnedBasis;
    setLevel(10);
    uint32_t now = intervalStart;
    for (BYTE level : {9, 8, 7, 6, 5}) {  // the first drop only starts the measurement
        setPower(0, level);
        sampleBattery(&snapshot, now);
        // Sets how long the level just reached will last: 9 and 8 take 120 s each, 7 and 6 take
        // 600 s each.
        now += level > 7 ? 120000 : 600000;
    }
    StoredValue stored = storedValue(profile);
    // 101 levels, 0 to 100, at two bytes each. The assertion stops the test before the lambda
    // below could index past a shorter value.
    ASSERT_EQ(stored.bytes.size(), 202u);
    // Puts a level's seconds together from two bytes, low byte first.
    auto levelOf = [&](int level) { return stored.bytes[2 * level] | stored.bytes[2 * level + 1] << 8; };
    // Indexed by level. Level 10 stays 0 because the drop that ended it merely started the
    // measurement, and 5 and below have not ended yet.
    const int expected[11] = {0, 0, 0, 0, 0, 0, 600, 600, 120, 120, 0};
    for (int level = 0; level <= 10; ++level)
        EXPECT_EQ(levelOf(level), expected[level]) << "level " << level;
    EXPECT_EQ(liveProfile.levelSecs[8], 120);

    // External power clears the charge statistics but not the learned profile. The 240 s drops
    // below therefore make up the whole average of the new charge.
    setPower(1, 10);  // a new charge, then the same levels half as fast
    sampleBattery(&snapshot, now);
    setPower(0, 10);
    sampleBattery(&snapshot, now += 1000);
    // The drop to 9 starts the measurement again; those to 8 and 7 count 240 s each, where the
    // profile had learned 120 s. The charge thus runs at twice the learned time.
    for (BYTE level : {9, 8, 7}) {
        setPower(0, level);
        sampleBattery(&snapshot, now);
        now += 240000;
    }
    // At 7 %, 240 s after the drop: twice the learned 7 and 6, the five levels below at this charge's 240 s.
    sampleBattery(&snapshot, now - 240000 + 60000);
    // 2400 + 1200 − 60 = 3540 s, which is 59 minutes.
    uint32_t left = 2 * (600 + 600) + 5 * 240 - 60;
    EXPECT_EQ(snapshot.remainingHours * 60 + snapshot.remainingMinutes, int32_t(left / 60));
    // Reads just the low byte of level 8, which is enough because 120 + (240 − 120) / 4 = 150 fits
    // in one byte.
    EXPECT_EQ(storedValue(profile).bytes[2 * 8], 150) << "120 moved a quarter of the way to 240";
}

}  // namespace
