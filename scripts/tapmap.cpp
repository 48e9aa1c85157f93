// The tap map: every tap target's rectangle as the item lays it out, printed as the README's Markdown table.
// The device is in the state of the README's first scenario: a first start with one card, then three hours on
// battery with two drops of ten points, so that every figure of the default rows is shown.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include "control.h"
#include "key_values.h"
#include "settle.h"
#include "stand_in.h"
#include "state/state.h"

extern "C" HWND WINAPI InitializeCustomItem(TODAYLISTITEM* item, HWND parent);

namespace {

TodayItem item;

void settle()
{
    if (!settleDevice()) {
        fprintf(stderr, "tapmap: the item's threads did not come to rest\n");
        exit(3);
    }
}

void queryItem()
{
    if (sendQuery(item)) {
        sizeToday(item, int(item.record.cyp));
        sizeItem(item, int(item.record.cyp));
    }
    settle();
}

struct Target {
    const char* name;
    RECT StatusSnapshot::*rect;
    const char* tap;
};

// In the order the item tests them: where two overlap, the earlier wins.
const Target targets[] = {
    {"memory label (\"Free\")", &StatusSnapshot::memoryModeHitRect, "cycles the memory figures: Free, Used, Total"},
    {"time since recharge", &StatusSnapshot::rechargeHitRect, "\"Up Time Since Recharge\": Yes resets it"},
    {"backup battery gauge", &StatusSnapshot::backupHitRect, "\"Backup Battery\" box"},
    {"remaining time", &StatusSnapshot::remainingHitRect,
     "\"Remaining Bat Time\": the four estimates; Yes changes the basis"},
    {"main battery gauge and percent", &StatusSnapshot::mainBatteryHitRect, "\"Main Battery\" box"},
    {"memory row", &StatusSnapshot::memoryHitRect, "starts the control panel's memory page"},
    {"time since soft reset", &StatusSnapshot::softResetHitRect, "\"Up Time since Reset\" box"},
    {"up counter", &StatusSnapshot::upCounterHitRect, "\"Total Up Time\": Yes resets the counter"},
    {"item icon", &StatusSnapshot::itemIconRect, "opens the options dialog"},
};

void setMainLevel(BYTE percent)
{
    DevicePower power;
    deviceGetPower(&power);
    power.mainPercent = percent;
    deviceSetPower(&power);
}

void hoursPass(double hours)
{
    deviceLetTimePass(uint32_t(hours * 3600000), settle);
}

void printRow(const char* name, const RECT& rect, const char* tap)
{
    printf("| %s | %ld | %ld | %ld | %ld | %s |\n", name, rect.left, rect.top, rect.right, rect.bottom, tap);
}

}  // namespace

int main()
{
    HWND today = createTodayWindow({true, RGB(0, 0, 0), 0, RGB(255, 255, 255), nullptr}, L"Today", itemWidth, 19, true);
    deviceSetShellWindow(today);
    deviceSetForeground(today);
    deviceAddCard(L"SD Card", uint64_t(512) << 20, uint64_t(256) << 20);
    emptyItemKey();
    initializeItem(item, InitializeCustomItem, GetModuleHandleW(nullptr), today);
    queryItem();
    setMainLevel(90);
    queryItem();
    hoursPass(1.5);
    setMainLevel(80);
    queryItem();
    hoursPass(1.5);
    queryItem();
    UpdateWindow(item.window);
    settle();

    StatusSnapshot shown;
    takeSnapshot(&shown);
    printf("| target | left | top | right | bottom | a tap |\n|---|---|---|---|---|---|\n");
    for (const Target& target : targets)
        printRow(target.name, shown.*target.rect, target.tap);
    printRow("storage card row", shown.cardHitRect[0], "the card's box, captioned with its name");
    sendClearCache(item);
    closeItem(item);
    settle();
    emptyItemKey();
    return 0;
}
