// The discharge model's steps: when the next one falls due and which way it goes; the voltage at a level.
#include "discharge.h"

namespace {

const uint64_t hour = 3600 * 1000;

// The level one step on, or -1 when the battery can go no further that way (255 means unknown).
int steppedLevel(int level, bool charging)
{
    if (level > 100)
        return -1;
    if (charging)
        return level < 100 ? level + 1 : -1;
    return level > 0 ? level - 1 : -1;
}

uint64_t stepInterval(const DischargeModel& model, bool charging)
{
    if (charging)
        return hour / (model.ratePerHour * chargeRateFactor);
    uint64_t steady = hour / model.ratePerHour;
    if (!model.uneven)
        return steady;
    bool busy = (model.clock / dischargeStretch) % 2 == 0;
    return busy ? steady * 2 / 3 : steady * 2;
}

}  // namespace

uint64_t dischargeTimeToStep(DischargeModel& model, int level, bool charging)
{
    if (!model.running || model.ratePerHour == 0 || steppedLevel(level, charging) < 0) {
        model.nextStep = 0;
        return UINT64_MAX;
    }
    // A change of direction (external power plugged in or out) starts the next step afresh.
    if (model.nextStep == 0 || model.stepCharges != charging) {
        model.nextStep = model.clock + stepInterval(model, charging);
        model.stepCharges = charging;
    }
    return model.nextStep - model.clock;
}

int passDischargeTime(DischargeModel& model, uint64_t milliseconds, int level, bool charging)
{
    uint64_t untilStep = dischargeTimeToStep(model, level, charging);
    if (untilStep == UINT64_MAX)
        return level;
    if (milliseconds < untilStep) {
        model.clock += milliseconds;
        return level;
    }
    model.clock = model.nextStep;
    model.nextStep = 0;
    return steppedLevel(level, charging);
}

unsigned cellMillivolts(int level)
{
    size_t at = 1;
    while (at + 1 < cellCurvePoints && cellCurve[at].percent < level)
        ++at;
    const CellPoint& low = cellCurve[at - 1];
    const CellPoint& high = cellCurve[at];
    double share = double(level - low.percent) / (high.percent - low.percent);
    share = share < 0 ? 0 : share > 1 ? 1 : share;
    return unsigned(1000 * (low.openVolts + (high.openVolts - low.openVolts) * share) + 0.5);
}

BYTE batteryFlag(int level, bool charging)
{
    if (charging)
        return BATTERY_FLAG_CHARGING;
    if (level < criticalBatteryBelow)
        return BATTERY_FLAG_CRITICAL;
    return level < lowBatteryBelow ? BATTERY_FLAG_LOW : BATTERY_FLAG_HIGH;
}
