// The panel's discharge model: when its steps fall due, which way they go and where they stop, and the voltage
// and flag the battery shows at each level, held against the lab's cell table and cell.py.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "discharge_expected.h"
#include "window/discharge.h"

namespace {

const uint64_t minute = 60 * 1000;
const uint64_t hour = 60 * minute;

DischargeModel running(unsigned ratePerHour, bool uneven = false)
{
    return {true, ratePerHour, uneven, 0, 0, false};
}

// Lets time pass in chunks of the given size and returns the level at the end.
int levelAfter(DischargeModel& model, uint64_t span, uint64_t chunk, int level, bool charging)
{
    for (uint64_t passed = 0; passed < span; passed += chunk)
        level = passDischargeTime(model, chunk, level, charging);
    return level;
}

struct StepCase {
    const char* name;
    bool running;
    unsigned rate;
    int level;
    bool charging;
    uint64_t interval;  // UINT64_MAX: no step comes
    int stepped;
};

TEST(DischargeTest, FirstStepFallsDueAfterOneIntervalOfTheRate)
{
    const StepCase cases[] = {
        {"steady on battery", true, 10, 50, false, 6 * minute, 49},
        {"fast on battery", true, 60, 50, false, minute, 49},
        {"on external power at twice the rate", true, 10, 50, true, 3 * minute, 51},
        {"stopped", false, 10, 50, false, UINT64_MAX, 50},
        {"empty on battery", true, 10, 0, false, UINT64_MAX, 0},
        {"full on external power", true, 10, 100, true, UINT64_MAX, 100},
        {"level unknown", true, 10, 255, false, UINT64_MAX, 255},
    };
    for (const StepCase& c : cases) {
        DischargeModel model = {c.running, c.rate, false, 0, 0, false};
        EXPECT_EQ(dischargeTimeToStep(model, c.level, c.charging), c.interval) << c.name;
        if (c.interval == UINT64_MAX) {
            EXPECT_EQ(levelAfter(model, 10 * hour, minute, c.level, c.charging), c.level) << c.name;
            continue;
        }
        EXPECT_EQ(passDischargeTime(model, c.interval - 1, c.level, c.charging), c.level) << c.name;
        EXPECT_EQ(passDischargeTime(model, 1, c.level, c.charging), c.stepped) << c.name;
    }
}

TEST(DischargeTest, ChunksLargerThanAnIntervalStopAtTheStep)
{
    DischargeModel model = running(10);
    EXPECT_EQ(passDischargeTime(model, hour, 80, false), 79);
    EXPECT_EQ(model.clock, 6 * minute);
}

TEST(DischargeTest, AnHourAtTheRateLosesTheRateAndChargingStopsWhenFull)
{
    DischargeModel model = running(10);
    EXPECT_EQ(levelAfter(model, hour, 1000, 80, false), 70);
    EXPECT_EQ(levelAfter(model, 10 * hour, 1000, 95, true), 100);
}

TEST(DischargeTest, PluggingInStartsTheNextStepAfresh)
{
    DischargeModel model = running(10);
    EXPECT_EQ(passDischargeTime(model, 5 * minute, 50, false), 50);
    EXPECT_EQ(dischargeTimeToStep(model, 50, true), 3 * minute);
    EXPECT_EQ(passDischargeTime(model, 3 * minute, 50, true), 51);
}

TEST(DischargeTest, UnevenDrainsFasterWhenBusyAndKeepsTheAverageRate)
{
    DischargeModel busy = running(10, true);
    int afterBusy = levelAfter(busy, dischargeStretch, 1000, 100, false);
    DischargeModel idle = running(10, true);
    idle.clock = dischargeStretch;
    int afterIdle = levelAfter(idle, dischargeStretch, 1000, 100, false);
    EXPECT_GT(100 - afterBusy, 3 * (100 - afterIdle));

    DischargeModel uneven = running(10, true);
    int lost = 100 - levelAfter(uneven, 8 * hour, 1000, 100, false);
    EXPECT_GE(lost, 72);
    EXPECT_LE(lost, 88);
}

// The voltage falls with the level and never rises on the way down: steeply near empty, slowly on the plateau.
// Its ends are the lab cell's: 4.103 V full (the fit's 4.1029 V; the device itself starts at 4.000 V until the
// first step) and 2.654 V at no charge left.
TEST(DischargeTest, TheCellsVoltageFallsWithTheLevel)
{
    EXPECT_EQ(cellMillivolts(100), 4103u);
    EXPECT_EQ(cellMillivolts(0), 2654u);
    for (int level = 1; level <= 100; ++level)
        EXPECT_LT(cellMillivolts(level - 1), cellMillivolts(level)) << level << " %";
    EXPECT_GT(cellMillivolts(10) - cellMillivolts(0), 2 * (cellMillivolts(50) - cellMillivolts(40)))
        << "no steeper near empty than on the plateau";
    EXPECT_EQ(cellMillivolts(150), cellMillivolts(100));
    EXPECT_EQ(cellMillivolts(-3), cellMillivolts(0));
}

// The curve the build wrote holds every "soc" record of the lab's table, in its order, with the same figures.
TEST(DischargeTest, TheCurveIsTheLabsCellTable)
{
    FILE* file = _wfopen(CELL_TABLE, L"r");
    ASSERT_NE(file, nullptr) << "cannot open the cell table";
    size_t read = 0;
    char line[512];
    while (fgets(line, sizeof line, file)) {
        int percent;
        char volts[32];
        if (sscanf(line, " soc %d %31s", &percent, volts) != 2)
            continue;
        ASSERT_LT(read, cellCurvePoints) << "the table has more points than the curve";
        EXPECT_EQ(cellCurve[read].percent, percent) << "point " << read;
        EXPECT_EQ(cellCurve[read].openVolts, strtod(volts, nullptr)) << "point " << read;
        ++read;
    }
    fclose(file);
    EXPECT_EQ(read, cellCurvePoints) << "the curve has points the table does not";
}

// At every level the panel shows the voltage the lab's cell.py gives for that state of charge, to the
// millivolt's rounding.
TEST(DischargeTest, TheVoltageIsTheLabsAtEveryLevel)
{
    for (int level = 0; level <= 100; ++level)
        EXPECT_NEAR(double(cellMillivolts(level)), labMillivolts[level], 0.5) << level << " %";
}

TEST(DischargeTest, FlagsFollowTheLevelAndExternalPower)
{
    struct Case {
        int level;
        bool charging;
        BYTE flag;
    };
    const Case cases[] = {{100, false, 1}, {20, false, 1}, {19, false, 2}, {5, false, 2},
                          {4, false, 4},   {0, false, 4},  {3, true, 8},   {100, true, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(batteryFlag(c.level, c.charging), c.flag) << c.level << " %, charging " << c.charging;
}

}  // namespace
