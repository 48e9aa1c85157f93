// StatusSnapshot: the one record of settings, counters, figures, layout and change flags that the item's
// parts exchange.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

// Sizes every per-card array in the record, so changing it also changes the record size asserted
// at the end.
const int maxCards = 6;
const int cardNameLength = 260;
const int startDateLength = 30;

// What memoryDisplayType makes the memory and card figures show.
enum MemoryDisplayType : int32_t {
    memoryFree = 0,
    memoryUsed = 1,
    memoryTotal = 2,
};

// What timeCalcType chooses the estimate's seconds per percent from.
enum EstimateBasis : int32_t {
    lastDropBasis = 0,       // the last counted drop
    chargeAverageBasis = 1,  // the average of the current charge
    allTimeBasis = 2,        // the average of all counted drops
    learnedBasis = 3,        // how long each level lasted over the charges before, as fast as this charge runs
};
const int32_t estimateBasisCount = 4;

// Plain data without initialisers: a record must be cleared or filled before use, as the tests do
// with = {}. Field order and widths are part of the layout, so a field added, removed or resized
// moves those behind it.
struct StatusSnapshot {
    int32_t backupPercent;
    COLORREF backupColor;
    int32_t mainPercent;
    COLORREF mainColor;
    double batteryVolts;
    int32_t rechargeMinutes;
    int32_t rechargeHours;
    int32_t remainingMinutes;
    int32_t remainingHours;
    double programFreeMB;
    double programUsedMB;
    double programTotalMB;
    double storageFreeMB;
    double storageUsedMB;
    double storageTotalMB;
    COLORREF programColor;
    COLORREF storageColor;
    // A percentage of the pixels both memory gauges share: 37.5 of 136 pixels puts the division
    // after 51.
    double storageSharePercent;  // where the memory division lies
    double programUsedPercent;
    double storageUsedPercent;
    int32_t cardCount;
    double cardTotalMB[maxCards];
    double cardUsedPercent[maxCards];
    COLORREF cardColor[maxCards];
    double cardFreeMB[maxCards];
    double cardUsedMB[maxCards];
    WCHAR cardName[maxCards][cardNameLength];
    int32_t softResetMinutes;
    int32_t softResetHours;
    int32_t sinceStartMinutes;
    int32_t sinceStartHours;
    int32_t upCounterMinutes;
    int32_t upCounterHours;
    // Tick fields count milliseconds and the PriorSecs fields whole seconds, so a tick difference
    // is divided by 1000 before the two are added.
    uint32_t lastTicks;
    uint32_t rechargeStartTicks;
    uint32_t rechargePriorSecs;
    uint32_t totalPriorSecs;
    uint32_t upCounterPriorSecs;
    uint32_t upCounterStartTicks;
    SYSTEMTIME upCounterStartTime;
    int32_t memoryDisplayType;  // MemoryDisplayType
    uint8_t onExternalPower;
    RECT rechargeHitRect;
    RECT mainBatteryHitRect;
    RECT backupHitRect;
    RECT memoryHitRect;
    RECT cardHitRect[maxCards];
    RECT softResetHitRect;
    RECT upCounterHitRect;
    RECT memoryModeHitRect;
    RECT remainingHitRect;
    RECT itemIconRect;
    RECT voltageDirtyRect;
    RECT backupDirtyRect;
    RECT mainDirtyRect;
    RECT rechargeDirtyRect;
    RECT storageDirtyRect;
    RECT programDirtyRect;
    RECT cardsDirtyRect;
    RECT softResetDirtyRect;
    RECT upCounterDirtyRect;
    RECT remainingDirtyRect;
    RECT backupGaugeRect;
    RECT mainGaugeRect;
    RECT mainPercentTextRect;
    RECT voltageTextRect;
    RECT rechargeTextRect;
    RECT storageTotalTextRect;
    RECT storageGaugeRect;
    RECT programGaugeRect;
    RECT programTotalTextRect;
    RECT cardGaugeRect[maxCards];
    RECT cardTextRect[maxCards];
    RECT softResetTextRect;
    RECT upCounterTextRect;
    RECT remainingTextRect;
    HICON batteryRowIcon;
    HICON itemIcon;
    HICON memoryRowIcon;
    HICON cardRowIcon;
    HICON upTimeRowIcon;
    WCHAR startDateText[startDateLength];
    uint8_t showBackupBattery;
    uint8_t showVoltage;
    uint8_t showRechargeTime;
    uint8_t showRemainingTime;
    uint8_t showBatteryInfo;
    uint8_t showMemoryInfo;
    uint8_t showStorageInfo;
    uint8_t showUpTimeInfo;
    uint8_t resetOnFullCharge;
    uint8_t ignoreUnrealDrain;
    int32_t timeCalcType;  // EstimateBasis
    // The running interval lasts the carried seconds plus the ticks since its start: 30 s carried
    // and 1000 to 571000 ticks make 600 s.
    uint32_t measureStartTicks;
    uint32_t measurePriorSecs;
    int32_t lastPercent;
    // Seconds per percent are kept as sum and count, where the count is percentage points and not
    // drops: 600 s over a two-point drop adds 600 here and 2 to the count.
    double tppTotalSum;
    uint32_t tppTotalCount;
    double tppChargeSum;
    uint32_t tppChargeCount;
    // Seconds for one percent at the last counted drop, already divided by its points: 600 s over
    // two points leaves 300.
    uint32_t tppLastMeasSecs;
    uint8_t measureValid;
    int32_t backupGaugeWidth;
    int32_t mainGaugeWidth;
    int32_t percentTextWidth;  // 0 until the template widths are measured
    int32_t voltageTextWidth;
    int32_t rechargeTextWidth;
    int32_t remainingTextWidth;
    int32_t softResetTextWidth;
    int32_t upCounterTextWidth;
    // Battery levels are compared with the charge left, so a colour applies at or below its level;
    // the storage and program levels below are compared with the share used and apply at or above.
    int32_t batteryWarnLevel;
    int32_t batteryCriticalLevel;
    int32_t storageWarnLevel;
    int32_t storageCriticalLevel;
    int32_t programWarnLevel;
    int32_t programCriticalLevel;
    uint8_t backupChanged;
    uint8_t mainChanged;
    uint8_t voltageChanged;
    uint8_t rechargeChanged;
    uint8_t storageChanged;
    uint8_t programChanged;
    uint8_t cardsChanged;
    uint8_t softResetChanged;
    uint8_t upCounterChanged;
    uint8_t remainingChanged;
    int32_t dragX;
    int32_t dragY;
    // The smallest drop seen so far. A larger drop than this discards its interval instead of
    // being counted.
    int32_t minLevelStep;
    COLORREF normalColor;
    COLORREF warningColor;
    COLORREF criticalColor;
};

// The total holds with 4-byte handles; 8-byte ones would enlarge the five HICON fields and stop
// the build. Only the size is checked, so swapping two fields of the same type still compiles.
static_assert(sizeof(StatusSnapshot) == 4560, "StatusSnapshot keeps the device's 4560-byte layout");

// A run of the record's bytes, from begin to one past its end.
struct SnapshotRange {
    size_t begin;
    size_t end;
};

// The layout a paint places: every rectangle, and the widths from mainGaugeWidth to upCounterTextWidth. The
// paint alone writes these into liveSnapshot; a publish of a working copy leaves them as they are, so that
// no copy taken before a paint can put an older layout back.
const int layoutRangeCount = 2;
constexpr SnapshotRange layoutRanges[layoutRangeCount] = {
    {offsetof(StatusSnapshot, rechargeHitRect), offsetof(StatusSnapshot, remainingTextRect) + sizeof(RECT)},
    {offsetof(StatusSnapshot, mainGaugeWidth), offsetof(StatusSnapshot, upCounterTextWidth) + sizeof(int32_t)},
};
static_assert(layoutRanges[0].end - layoutRanges[0].begin == 49 * sizeof(RECT), "the layout places 49 rectangles");
static_assert(layoutRanges[1].end - layoutRanges[1].begin == 7 * sizeof(int32_t), "and 7 widths");
static_assert(layoutRanges[0].end <= layoutRanges[1].begin, "the ranges in record order");
