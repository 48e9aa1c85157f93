// Battery sampling, the seconds-per-percent statistics and the remaining-time estimate.
#include "battery.h"
#include <initializer_list>
#include "store.h"
#include "../core/counters.h"
#include "../core/estimate.h"
#include "../core/gauge.h"
#include "../core/tracking.h"
#include "../platform/device.h"
#include "../state/state.h"

namespace {

// Follows the battery from pass to pass: a reading gives the current level, which is compared with
// the level kept from the last pass to tell a drop from a rise. Drops feed the statistics and the
// level profile; rises and external power restart the measurement. Most steps read fields that a
// later step overwrites, so their order matters. The remaining time is worked out last, from the
// snapshot and the profile, and changed values go to the registry as they arise.
const BYTE unknownLevel = 255;
const BYTE highFlag = 1;
const BYTE lowFlag = 2;
// A rise that ends at 99 or more counts as a full charge; 100 need not be reached.
const int32_t fullCharge = 99;

// Without a reading the battery flag gives a rough level: high, low, or anything else.
int32_t levelOf(BYTE percent, BYTE flag)
{
    if (percent != unknownLevel)
        return percent;
    // The flag is compared whole, not bit by bit, so a critical battery (4) falls through to 25.
    if (flag == highFlag)
        return 100;
    if (flag == lowFlag)
        return 50;
    return 25;
}

void sampleLevels(StatusSnapshot* snapshot, const SYSTEM_POWER_STATUS_EX2& power)
{
    int32_t main = levelOf(power.BatteryLifePercent, power.BatteryFlag);
    snapshot->mainColor = batteryColor(*snapshot, main);
    setIfChanged(snapshot->mainPercent, main, snapshot->mainChanged);
    // The reading is in millivolts: 4103 becomes 4.103 V.
    if (snapshot->showVoltage)
        setDoubleIfChanged(snapshot->batteryVolts, double(power.BatteryVoltage) * 0.001, 2, snapshot->voltageChanged);
    if (snapshot->showBackupBattery) {
        int32_t backup = levelOf(power.BackupBatteryLifePercent, power.BackupBatteryFlag);
        snapshot->backupColor = batteryColor(*snapshot, backup);
        setIfChanged(snapshot->backupPercent, backup, snapshot->backupChanged);
    }
}

// Starts the time since the recharge at zero: no seconds carried over, counting from now. Both
// values are saved together, so that a stored start never stands beside the old carried seconds.
void resetSinceRecharge(StatusSnapshot* snapshot, uint32_t now)
{
    snapshot->rechargePriorSecs = 0;
    snapshot->rechargeStartTicks = now;
    saveValues(
        {fieldValue(*snapshot, ValueId::batteryInitialTicks), fieldValue(*snapshot, ValueId::batteryPriorSeconds)});
}

// All the values a level drop changed are saved while the key stays open.
void saveDrop(StatusSnapshot* snapshot, LevelProfile& profile, uint32_t now)
{
    // Comes before any fieldValue below, which reads the snapshot as this call leaves it.
    DropOutcome outcome = countDrop(*snapshot, now);
    // Nine is the most one drop can need: 1 for the smallest step, 5 for the statistics, 1 for the
    // profile and 2 for the estimate's start. An uncounted drop needs at most 4. A further save
    // here needs a larger array.
    RegistryValue saves[9];
    int count = 0;
    if (outcome.smallestStepLowered)
        saves[count++] = fieldValue(*snapshot, ValueId::minimumBatLvlIncrement);
    if (outcome.result == dropCounted) {
        for (ValueId id : {ValueId::batTppTotalNbData, ValueId::batTppChargeNbData, ValueId::batTppLastMeasSecs,
                           ValueId::batTppTotalSum, ValueId::batTppChargeSum})
            saves[count++] = fieldValue(*snapshot, id);
        // Needs the level before the drop, so lastPercent may only be moved on after saveDrop.
        if (learnDrop(profile, snapshot->lastPercent, snapshot->mainPercent, snapshot->tppLastMeasSecs))
            saves[count++] = profileValue(profile);
    } else {
        saves[count++] = fieldValue(*snapshot, ValueId::batValidMeas);
    }
    saves[count++] = fieldValue(*snapshot, ValueId::batEstRemainTimeTicks);
    saves[count++] = fieldValue(*snapshot, ValueId::batEstRemainTimePriorSecs);
    saveValues(&saves[0], count);
}

// The measurement starts again now; an invalidated one may no longer be counted either. Its values go out in
// one save.
void restartMeasurement(StatusSnapshot* snapshot, uint32_t now, bool invalidated)
{
    snapshot->measurePriorSecs = 0;
    snapshot->measureStartTicks = now;
    RegistryValue saves[3] = {fieldValue(*snapshot, ValueId::batEstRemainTimeTicks),
                              fieldValue(*snapshot, ValueId::batEstRemainTimePriorSecs)};
    int count = 2;
    if (invalidated) {
        snapshot->measureValid = 0;
        saves[count++] = fieldValue(*snapshot, ValueId::batValidMeas);
    }
    saveValues(&saves[0], count);
}

void followPowerLine(StatusSnapshot* snapshot, const SYSTEM_POWER_STATUS_EX2& power, uint32_t now)
{
    // Any other status, an unknown one included, counts as running on battery.
    bool online = power.ACLineStatus == AC_LINE_ONLINE_STATUS;
    // Must be read before the next line overwrites the previous pass's state.
    bool unplugged = snapshot->onExternalPower && !online;
    setByteIfChanged(snapshot->onExternalPower, online, snapshot->mainChanged);
    // Repeated on each pass with external power, so the time since the recharge starts at the last
    // such pass, not at the plugging in.
    if (online)
        resetSinceRecharge(snapshot, now);
    // Time on external power is not spent from the battery: the estimate counts down from the unplugging,
    // not from the last drop before the charge.
    if (unplugged)
        restartMeasurement(snapshot, now, false);
}

void followLevel(StatusSnapshot* snapshot, LevelProfile& profile, uint32_t now)
{
    bool rise = snapshot->mainPercent > snapshot->lastPercent;
    // With the option on, 98 to 99 resets and so does 99 to 100, while 97 to 98 does not.
    bool fullChargeReset = snapshot->resetOnFullCharge && rise && snapshot->mainPercent >= fullCharge;
    if (fullChargeReset)
        resetSinceRecharge(snapshot, now);

    // The restart clears measureValid, so a long charge does not save the same restart on every
    // pass.
    if ((rise || snapshot->onExternalPower) && snapshot->measureValid)
        restartMeasurement(snapshot, now, true);

    if (snapshot->mainPercent < snapshot->lastPercent)
        saveDrop(snapshot, profile, now);

    // Comes after saveDrop, so that a drop seen on external power leaves nothing in the sums of
    // the next charge.
    if (snapshot->onExternalPower || fullChargeReset) {
        snapshot->tppChargeSum = 0.0;
        snapshot->tppChargeCount = 0;
        restartCharge(profile);
        saveValues(
            {fieldValue(*snapshot, ValueId::batTppChargeNbData), fieldValue(*snapshot, ValueId::batTppChargeSum)});
    }

    // Last, because every comparison above needs the previous level. From here on the next pass
    // measures its change against this one.
    if (snapshot->mainPercent != snapshot->lastPercent) {
        snapshot->lastPercent = snapshot->mainPercent;
        saveValues({fieldValue(*snapshot, ValueId::currentBatteryPercent)});
    }
}

void keepStatistics(StatusSnapshot* snapshot, LevelProfile& profile, const SYSTEM_POWER_STATUS_EX2& power,
                    uint32_t now)
{
    // With the battery row hidden, mainPercent keeps its old value and followLevel sees no new
    // change, but the power line is still followed.
    if (snapshot->showBatteryInfo)
        sampleLevels(snapshot, power);
    followPowerLine(snapshot, power, now);
    followLevel(snapshot, profile, now);
}

void estimateRemaining(StatusSnapshot* snapshot, const LevelProfile& profile, uint32_t now)
{
    uint32_t seconds = uint32_t(remainingSeconds(*snapshot, profile, snapshot->timeCalcType, now, rowEstimate));
    storeCounter(seconds, snapshot->remainingHours, snapshot->remainingMinutes, snapshot->remainingChanged);
}

}  // namespace

void sampleBattery(StatusSnapshot* snapshot, uint32_t now)
{
    // The pass holds collectLock, as every other writer of the profile does: the copy stays current.
    LevelProfile profile = takeProfile();
    SYSTEM_POWER_STATUS_EX2 power = {};
    // TRUE asks the driver for a fresh reading instead of the cached one.
    if (GetSystemPowerStatusEx2(&power, sizeof power, TRUE)) {
        keepStatistics(snapshot, profile, power, now);
        publishProfile(profile);
    }
    // Also runs after a failed reading: the time has moved on, and the estimate is then made from
    // the figures already held.
    estimateRemaining(snapshot, profile, now);
}
