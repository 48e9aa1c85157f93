// Test fixture of the collection tests: a fresh device, the item's four locks and its own registry key.
#include "fixture.h"
#include <cstring>
#include "collect/pass.h"
#include "collect/store.h"
#include "state/state.h"
#include "lock_rules.h"

void ItemKeyTest::SetUp()
{
    deviceReset();
    InitializeCriticalSection(&collectLock);
    InitializeCriticalSection(&snapshotLock);
    InitializeCriticalSection(&registryLock);
    InitializeCriticalSection(&paintLock);
    declareItemLockRules();
    ASSERT_TRUE(emptyItemKey());
}

void ItemKeyTest::TearDown()
{
    removeItemKey();
    DeleteCriticalSection(&collectLock);
    DeleteCriticalSection(&snapshotLock);
    DeleteCriticalSection(&registryLock);
    DeleteCriticalSection(&paintLock);
}

WriteCounts registryWrites()
{
    WriteCounts writes;
    WCHAR name[256];
    for (int i = 0; deviceRegistryWriteName(i, name, 256); ++i)
        writes[name] = deviceRegistryWrites(name);
    return writes;
}

namespace {

const struct {
    const WCHAR* name;
    uint32_t value;
} usedNumbers[] = {
    {L"Current Ticks", usedTicks},
    {L"Battery Initial Ticks", 300000},
    {L"Battery prior seconds", 1234},
    {L"Total prior seconds", 56789},
    {L"Memory Display Type", 2},
    {L"Show Backup Battery", 0},
    {L"Show Battery Voltage", 9},
    {L"Show Battery Info", 3},
    {L"Show Memory Info", 0},
    {L"Show Storage Info", 0},
    {L"Show Up Time Info", 5},
    {L"Show Battery Time", 0},
    {L"Show Bat Remaining Time", 2},
    {L"Time Calc Type", 1},
    {L"BatEstRemainTime Ticks", 600000},
    {L"BatEstRemainTime Prior Secs", 42},
    {L"Current Battery Percent", 64},
    {L"Bat TPP Total nbData", 30},
    {L"Bat TPP Charge nbData", 10},
    {L"Bat TPP Last Meas Secs", 95},
    {L"Bat Valid Meas", 1},
    {L"Bat Yellow Level", 40},
    {L"Bat Red Level", 15},
    {L"Mem Yellow Level", 70},
    {L"Mem Red Level", 85},
    {L"Progmem Yellow Level", 60},
    {L"Progmem Red Level", 80},
    {L"ResetBatTime", 1},
    {L"Ignore Unreal Drain", 0},
    {L"Normal Color", 0x00112233},
    {L"Warning Color", 0x00445566},
    {L"Critical Color", 0x00778899},
    {L"Minimum Bat Lvl Increment", 2},
    {L"Up Since Init Tics", 450000},
    {L"Up Since Prior Secs", 777},
};

const WCHAR* const binaryNames[] = {L"Bat TPP Total Sum", L"Bat TPP Charge Sum", L"Up Since Start TIme",
                                    L"Start Date"};

}  // namespace

std::vector<const WCHAR*> itemValueNames()
{
    std::vector<const WCHAR*> names;
    for (const auto& number : usedNumbers)
        names.push_back(number.name);
    names.insert(names.end(), std::begin(binaryNames), std::end(binaryNames));
    return names;
}

void storeUsedSettings()
{
    for (const auto& number : usedNumbers)
        storeDword(number.name, number.value);
    double totalSum = 3000.0, chargeSum = 1000.0;
    storeValue(L"Bat TPP Total Sum", REG_BINARY, &totalSum, sizeof totalSum);
    storeValue(L"Bat TPP Charge Sum", REG_BINARY, &chargeSum, sizeof chargeSum);
    SYSTEMTIME startTime = {2025, 12, 3, 24, 18, 30, 15, 0};
    storeValue(L"Up Since Start TIme", REG_BINARY, &startTime, sizeof startTime);
    WCHAR startDate[startDateLength] = L"June 2, 2024";
    storeValue(L"Start Date", REG_SZ, startDate, sizeof startDate);
}

SYSTEMTIME deviceClockTime()
{
    return {2026, 3, 6, 7, 14, 5, 0, 0};
}

void setDeviceClock(uint32_t ticks)
{
    deviceSetTicks(ticks);
    SYSTEMTIME time = deviceClockTime();
    deviceSetLocalTime(&time);
}

bool sameTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

void PassTest::SetUp()
{
    ItemKeyTest::SetUp();
    setDeviceClock(now);
    window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 80, nullptr, nullptr, nullptr, nullptr);
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    collectorCopy = newSnapshot();
    liveSnapshot = nullptr;
    snapshotCreated = 0;
    firstQueryPending = 1;
    settingsChanged = 0;
}

void PassTest::TearDown()
{
    freeSnapshot(liveSnapshot);
    liveSnapshot = nullptr;
    freeSnapshot(collectorCopy);
    collectorCopy = nullptr;
    CloseHandle(stopEvent);
    stopEvent = nullptr;
    DestroyWindow(window);
    ItemKeyTest::TearDown();
}

void PassTest::settle()
{
    collectionPass(window, true);
    firstQueryPending = 0;
    collectionPass(window, true);
    deviceResetCounts();
}

void PassTest::nextPass(HWND target, bool clearFlags)
{
    now += 1000;
    deviceSetTicks(now);
    deviceResetCounts();
    collectionPass(target, clearFlags);
}
