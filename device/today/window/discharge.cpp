// The discharge model's steps: when the next one falls due and which way it goes.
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
    struct Point {
        int level;
        unsigned millivolts;
    };
    const Point curve[] = {{0, 3300}, {5, 3500}, {10, 3600}, {20, 3680}, {50, 3760}, {80, 3870}, {100, 4000}};
    level = level < 0 ? 0 : level > 100 ? 100 : level;
    size_t at = 1;
    while (curve[at].level < level)
        ++at;
    const Point& low = curve[at - 1];
    const Point& high = curve[at];
    return low.millivolts + (high.millivolts - low.millivolts) * unsigned(level - low.level) /
                                unsigned(high.level - low.level);
}

BYTE batteryFlag(int level, bool charging)
{
    if (charging)
        return BATTERY_FLAG_CHARGING;
    if (level < criticalBatteryBelow)
        return BATTERY_FLAG_CRITICAL;
    return level < lowBatteryBelow ? BATTERY_FLAG_LOW : BATTERY_FLAG_HIGH;
}
