// The tap targets: test order, overlaps, show flags, cards and the point taken from a message.
#include <gtest/gtest.h>
#include "taps/hits.h"

namespace {

// A made-up item of two rows where the regions overlap as the real layout's do: the memory label lies over the
// memory row, the recharge text over the main battery's area.
StatusSnapshot allShown()
{
    StatusSnapshot s = {};
    s.showBatteryInfo = s.showRechargeTime = s.showBackupBattery = s.showRemainingTime = 1;
    s.showMemoryInfo = s.showStorageInfo = s.showUpTimeInfo = 1;
    s.itemIconRect = {0, 0, 20, 18};
    s.backupHitRect = {41, 0, 51, 13};
    s.mainBatteryHitRect = {51, 0, 180, 13};
    s.rechargeHitRect = {150, 0, 185, 13};
    s.remainingHitRect = {185, 0, 230, 13};
    s.memoryHitRect = {0, 13, 230, 26};
    s.memoryModeHitRect = {2, 16, 28, 26};
    s.softResetHitRect = {41, 26, 72, 39};
    s.upCounterHitRect = {72, 26, 230, 39};
    s.cardCount = 4;
    for (int card = 0; card < maxCards; ++card)
        s.cardHitRect[card] = {41 + 40 * card, 39, 81 + 40 * card, 52};
    return s;
}

struct PointCase {
    int x, y;
    TapTarget target;
    int card;
};

TEST(HitTest, EachPointFindsTheFirstTargetInTestOrder)
{
    const PointCase cases[] = {
        {10, 20, memoryModeTarget, 0},   // label over the memory row
        {100, 20, memoryTarget, 0},
        {160, 5, rechargeTarget, 0},     // recharge over the main battery area
        {100, 5, mainBatteryTarget, 0},
        {45, 5, backupTarget, 0},
        {200, 5, remainingTarget, 0},
        {50, 30, softResetTarget, 0},
        {72, 30, upCounterTarget, 0},    // left edge belongs to the rectangle
        {10, 5, itemIconTarget, 0},
        {41, 39, cardTarget, 0},
        {80, 51, cardTarget, 0},         // last pixel of card 0
        {81, 45, cardTarget, 1},         // right edge of card 0 is card 1's left
        {130, 45, cardTarget, 2},
        {190, 45, cardTarget, 3},
        {210, 45, noTarget, 0},          // card 4 is past cardCount
        {230, 20, noTarget, 0},          // right edge of the memory row is outside
        {100, 52, noTarget, 0},          // bottom edge of the cards is outside
        {235, 5, noTarget, 0},
    };
    StatusSnapshot s = allShown();
    for (const PointCase& c : cases) {
        Hit hit = hitTest(s, {c.x, c.y});
        EXPECT_EQ(hit.target, c.target) << "point " << c.x << "," << c.y;
        if (c.target == cardTarget) {
            EXPECT_EQ(hit.card, c.card) << "point " << c.x << "," << c.y;
        }
    }
}

struct HiddenCase {
    const char* name;
    uint8_t StatusSnapshot::*flag;
    int x, y;
    TapTarget target;
};

TEST(HitTest, HiddenCategoriesAreNeverTested)
{
    // Each point lies in the hidden target's rectangle; the next shown target that holds it wins instead.
    const HiddenCase cases[] = {
        {"recharge time", &StatusSnapshot::showRechargeTime, 160, 5, mainBatteryTarget},
        {"backup battery", &StatusSnapshot::showBackupBattery, 45, 5, noTarget},
        {"remaining time", &StatusSnapshot::showRemainingTime, 200, 5, noTarget},
        {"battery row", &StatusSnapshot::showBatteryInfo, 160, 5, noTarget},
        {"battery row", &StatusSnapshot::showBatteryInfo, 45, 5, noTarget},
        {"battery row", &StatusSnapshot::showBatteryInfo, 200, 5, noTarget},
        {"memory row", &StatusSnapshot::showMemoryInfo, 100, 20, noTarget},
        {"memory row", &StatusSnapshot::showMemoryInfo, 10, 20, memoryModeTarget},  // the cards keep the label
        {"storage cards", &StatusSnapshot::showStorageInfo, 130, 45, noTarget},
        {"storage cards", &StatusSnapshot::showStorageInfo, 10, 20, memoryModeTarget},
        {"up time", &StatusSnapshot::showUpTimeInfo, 50, 30, noTarget},
        {"up time", &StatusSnapshot::showUpTimeInfo, 100, 30, noTarget},
    };
    for (const HiddenCase& c : cases) {
        StatusSnapshot s = allShown();
        s.*c.flag = 0;
        EXPECT_EQ(hitTest(s, {c.x, c.y}).target, c.target) << c.name << " hidden, point " << c.x << "," << c.y;
    }
}

TEST(HitTest, LabelGoesWithBothMemoryRowAndCards)
{
    StatusSnapshot s = allShown();
    s.showMemoryInfo = s.showStorageInfo = 0;
    EXPECT_EQ(hitTest(s, {10, 20}).target, noTarget);
}

TEST(HitTest, ItemIconOpensWhateverIsShown)
{
    for (int shown = 0; shown < 16; ++shown) {
        StatusSnapshot s = allShown();
        s.showBatteryInfo = shown & 1;
        s.showMemoryInfo = (shown >> 1) & 1;
        s.showStorageInfo = (shown >> 2) & 1;
        s.showUpTimeInfo = (shown >> 3) & 1;
        EXPECT_EQ(hitTest(s, {19, 0}).target, itemIconTarget) << "show flags " << shown;
    }
}

TEST(HitTest, CardCountBoundsTheCardsTested)
{
    StatusSnapshot s = allShown();
    const struct {
        int32_t count;
        TapTarget target;
    } cases[] = {{0, noTarget}, {-1, noTarget}, {2, noTarget}, {3, cardTarget}, {6, cardTarget}, {99, cardTarget}};
    for (const auto& c : cases) {
        s.cardCount = c.count;
        EXPECT_EQ(hitTest(s, {130, 45}).target, c.target) << "cardCount " << c.count;
    }
}

TEST(StylusPoint, BothHalvesAreUnsigned)
{
    const struct {
        WORD x, y;
    } cases[] = {{0, 0}, {5, 7}, {0x7FFF, 0x8000}, {0xFFFF, 0xFFFF}, {0x8001, 12}};
    for (const auto& c : cases) {
        StylusPoint point = stylusPoint(MAKELPARAM(c.x, c.y));
        EXPECT_EQ(point.x, int32_t(c.x));
        EXPECT_EQ(point.y, int32_t(c.y));
    }
}

}  // namespace
