// The battery of the device panel: on battery the main level falls one point at a time at a chosen rate, on
// external power it rises until full. Plain logic on device milliseconds; the pacing applies its steps.
#pragma once
#include <cstdint>
#include <windows.h>

struct DischargeModel {
    bool running;
    unsigned ratePerHour;  // points lost per hour of device time on battery
    bool uneven;           // busy stretches at 1.5 times the rate alternate with idle ones at half of it
    uint64_t clock;        // device milliseconds the model has seen while running
    uint64_t nextStep;     // clock of the scheduled step; 0 when none is scheduled
    bool stepCharges;      // the scheduled step raises the level
};

const uint64_t dischargeStretch = 20 * 60 * 1000;  // length of a busy or an idle stretch
const unsigned chargeRateFactor = 2;                // external power fills at twice the discharge rate

// Device milliseconds from now until the next step; UINT64_MAX when none will come (the model stopped, the
// level unknown, empty on battery or full on external power). Schedules the step when none is.
uint64_t dischargeTimeToStep(DischargeModel& model, int level, bool charging);
// Moves the model's clock on by milliseconds, no further than its next step; returns the level after a step
// that fell due, else the level unchanged.
int passDischargeTime(DischargeModel& model, uint64_t milliseconds, int level, bool charging);

// The lab's lithium-cobalt-oxide cell at whole percents of charge (accuracy/cell.table, from which the build
// writes this table): its open-circuit voltage, rising with the charge.
struct CellPoint {
    int percent;
    double openVolts;
};
extern const CellPoint cellCurve[];
extern const size_t cellCurvePoints;

// The main cell's voltage at a level, in millivolts: the open-circuit curve, the level taken as the state of
// charge, linear between the table's points and held at its ends. The discharge model has a rate and no
// power, so there is no load to take off it.
unsigned cellMillivolts(int level);

const int lowBatteryBelow = 20;      // percent: the device reports Low below this level
const int criticalBatteryBelow = 5;  // and Critical below this one

// The main battery's flag as the device reports it: Charging on external power, else High, Low or Critical by
// the level.
BYTE batteryFlag(int level, bool charging);
