// Every use of a device call failed in turn: each write of the first run, each read of the load, each call
// of a pass. The item goes on, loses only what that call feeds, and leaves no key, handle or drawing object
// open.
#include <cstring>
#include <string>
#include "fixture.h"
#include "open_counts.h"
#include "collect/pass.h"
#include "collect/store.h"
#include "state/state.h"

namespace {

const WCHAR cardName[] = L"Storage Card";
const WCHAR secondCard[] = L"CF Card";

std::string narrow(const WCHAR* text)
{
    return std::string(text, text + wcslen(text));
}

// Every value of the item's key as the two records hold it, read through the store's own table, so that a
// value added to the key is compared too; the figures measured later are not.
testing::AssertionResult sameStored(const StatusSnapshot& a, const StatusSnapshot& b)
{
    for (int index = 0; index < storedValueCount; ++index) {
        ValueId id = ValueId(index);
        RegistryValue one = fieldValue(a, id), other = fieldValue(b, id);
        bool same = one.data ? memcmp(one.data, other.data, one.size) == 0 : one.number == other.number;
        if (!same)
            return testing::AssertionFailure() << "\"" << narrow(valueName(id).text) << "\" differs";
    }
    return testing::AssertionSuccess();
}

// The figures a pass measures, each as a number, those of the first cards cards included.
std::vector<double> passFigures(const StatusSnapshot& s, int cards)
{
    std::vector<double> figures = {double(s.backupPercent), double(s.backupColor), double(s.mainPercent),
                                   double(s.mainColor), s.batteryVolts, double(s.remainingHours),
                                   double(s.remainingMinutes), s.programFreeMB, s.programUsedMB, s.programTotalMB,
                                   s.storageFreeMB, s.storageUsedMB, s.storageTotalMB, double(s.programColor),
                                   double(s.storageColor), s.storageSharePercent, s.programUsedPercent,
                                   s.storageUsedPercent};
    for (int card = 0; card < cards; ++card)
        figures.insert(figures.end(), {s.cardTotalMB[card], s.cardUsedPercent[card], double(s.cardColor[card]),
                                       s.cardFreeMB[card], s.cardUsedMB[card]});
    return figures;
}

// The battery drops a point and 10 mV, both memories fill by a megabyte, the cards by more.
void changeDevice()
{
    DevicePower power;
    deviceGetPower(&power);
    power.mainPercent = BYTE(power.mainPercent - 1);
    power.millivolts -= 10;
    deviceSetPower(&power);
    DeviceMemory memory;
    deviceGetMemory(&memory);
    memory.storageUsed += 1 << 20;
    memory.programUsed += 1 << 20;
    deviceSetMemory(&memory);
    deviceAddCard(cardName, 64 << 20, 30 << 20);
    deviceAddCard(secondCard, 32 << 20, 12 << 20);
}

// A pass with a call failing against the same pass without it: every figure is the new one, the old one or
// zero, and a failed step of the card enumeration ends the list there.
void expectFiguresOfAFailedPass(const StatusSnapshot& failing, const StatusSnapshot& before,
                                const StatusSnapshot& changed, const std::string& what)
{
    int cards = failing.cardCount;
    EXPECT_LE(cards, changed.cardCount) << what;
    std::vector<double> failed = passFigures(failing, cards), updated = passFigures(changed, cards),
                        old = passFigures(before, cards);
    for (size_t i = 0; i < failed.size(); ++i)
        EXPECT_TRUE(failed[i] == updated[i] || failed[i] == old[i] || failed[i] == 0.0)
            << what << ": figure " << i << " is " << failed[i] << ", neither " << updated[i] << " nor " << old[i];
}

class FaultWalk : public PassTest {
protected:
    void TearDown() override
    {
        deviceReset();
        PassTest::TearDown();
    }
};

// The first run writes 39 values; with the Nth failing the rest are stored, only that value is missing
// (unless the same pass wrote it again), and the next start loads the same settings as after a whole first
// run.
TEST_F(FaultWalk, EachFirstRunWriteFailedInTurn)
{
    firstPass();
    ASSERT_NE(liveSnapshot, nullptr);
    StatusSnapshot reference = *liveSnapshot;
    firstPass();
    ASSERT_TRUE(sameStored(*liveSnapshot, reference)) << "a whole first run loads as it was written";
    std::vector<std::wstring> names = itemValueNames();
    ASSERT_EQ(names.size(), 39u);

    for (size_t nth = 1; nth <= names.size(); ++nth) {
        std::string what = "write " + std::to_string(nth) + " (" + narrow(names[nth - 1].c_str()) + ") failing";
        ASSERT_TRUE(emptyItemKey());
        deviceResetCounts();
        OpenCounts before = openCounts();
        ASSERT_TRUE(deviceSetFaultAt(L"RegSetValueExW", nullptr, faultNth, DWORD(nth)));
        firstPass();
        ASSERT_NE(liveSnapshot, nullptr) << what;
        EXPECT_TRUE(sameStored(*liveSnapshot, reference)) << what << ": the settings in memory are the first run's";
        for (const std::wstring& name : names) {
            bool failedOnlyWrite = name == names[nth - 1] && deviceRegistryWrites(name.c_str()) == 1;
            EXPECT_EQ(storedValue(name.c_str()).present, !failedOnlyWrite) << what << ": " << narrow(name.c_str());
        }
        EXPECT_TRUE(openCounts() == before) << what << ": no key, handle or drawing object left open";

        firstPass();
        EXPECT_TRUE(sameStored(*liveSnapshot, reference)) << what << ": the next start finds the first run's settings";
    }
}

// A read that fails leaves its value where a missing one would be (whose fallbacks the store's own tests
// check), for every value and for the type query of "Current Ticks", which comes before its read and no longer
// makes a first run: the whole key is read as it stands. Nothing is written while the load stands failed, and
// the next pass loads the key again and runs as a start at that moment would.
TEST_F(FaultWalk, EachLoadReadFailedInTurn)
{
    const uint32_t start = now;
    storeKey(usedKey());
    firstPass();
    StatusSnapshot intact = *liveSnapshot;
    ASSERT_EQ(deviceCalls(L"RegQueryValueExW"), 41) << "the type of \"Current Ticks\", every value, then the level profile";
    now = start + 1000;
    setDeviceClock(now);
    storeKey(usedKey());
    deviceResetCounts();
    firstPass();
    StatusSnapshot startedLater = *liveSnapshot;
    WriteCounts laterWrites = registryWrites();

    std::vector<std::pair<std::wstring, DWORD>> reads;
    for (const std::wstring& name : itemValueNames())
        reads.push_back({name, 1});
    reads.push_back({L"Current Ticks", 2});
    reads.push_back({L"Bat Level Profile", 1});
    for (const auto& read : reads) {
        const WCHAR* name = read.first.c_str();
        std::string what = "read " + std::to_string(read.second) + " of " + narrow(name) + " failing";
        now = start;
        setDeviceClock(now);
        bool typeQuery = read.first == L"Current Ticks" && read.second == 1;
        StatusSnapshot expected = intact;
        if (read.second == 1 && !typeQuery) {
            storeKey(usedKey().remove(name));
            firstPass();
            expected = *liveSnapshot;
        }
        storeKey(usedKey());
        deviceResetCounts();
        OpenCounts before = openCounts();
        ASSERT_TRUE(deviceSetFaultAt(L"RegQueryValueExW", name, faultNth, read.second));
        firstPass();
        deviceSetFault(L"RegQueryValueExW", name, faultOff);
        EXPECT_EQ(deviceCalls(L"RegQueryValueExW"), 41) << what << ": the load reads on after the failure";
        EXPECT_TRUE(sameStored(*liveSnapshot, expected)) << what;
        EXPECT_EQ(deviceRegistryWrites(nullptr), 0) << what << ": nothing is written over the key";
        EXPECT_TRUE(openCounts() == before) << what << ": no key left open";

        nextPass(window, true);
        EXPECT_TRUE(sameStored(*liveSnapshot, startedLater)) << what << ": the next pass loads the key";
        EXPECT_EQ(registryWrites(), laterWrites) << what;
        EXPECT_TRUE(openCounts() == before) << what << ": no key left open after the next load";
    }
}

// Each use of each call a pass makes, failed in turn while the battery, memory and cards change: every
// figure is the new one, the old one or zero (a failed card enumeration step ends the list), nothing is left
// open, and the next pass (at the same tick count) shows the new figures.
TEST_F(FaultWalk, EachCallOfAPassFailedInTurn)
{
    deviceAddCard(cardName, 64 << 20, 32 << 20);
    deviceAddCard(secondCard, 32 << 20, 16 << 20);
    storeKey(usedKey().dword(L"Show Memory Info", 1).dword(L"Show Storage Info", 1).dword(L"Show Battery Voltage", 1));
    firstPass();
    nextPass(window, true);

    int walked = 0;
    for (int index = 0; deviceFaultableCall(index); ++index) {
        const WCHAR* call = deviceFaultableCall(index);
        nextPass(window, true);
        int uses = deviceCalls(call);
        for (int nth = 1; nth <= uses; ++nth, ++walked) {
            std::string what = narrow(call) + " use " + std::to_string(nth) + " of " + std::to_string(uses);
            StatusSnapshot before = *liveSnapshot;
            DevicePower power;
            deviceGetPower(&power);
            DeviceMemory memory;
            deviceGetMemory(&memory);
            changeDevice();
            nextPass(window, true);
            StatusSnapshot changed = *liveSnapshot;

            // The same pass again from the same record, device and time, with the call failing.
            *liveSnapshot = before;
            now -= 1000;
            OpenCounts open = openCounts();
            ASSERT_TRUE(deviceSetFaultAt(call, nullptr, faultNth, DWORD(nth))) << what;
            nextPass(window, true);
            deviceSetFault(call, nullptr, faultOff);
            EXPECT_TRUE(openCounts() == open || deviceCallReleases(call)) << what << ": nothing left open";
            expectFiguresOfAFailedPass(*liveSnapshot, before, changed, what);
            now -= 1000;
            nextPass(window, true);
            EXPECT_EQ(liveSnapshot->cardCount, changed.cardCount) << what;
            EXPECT_EQ(passFigures(*liveSnapshot, changed.cardCount), passFigures(changed, changed.cardCount))
                << what << ": the next pass shows the new figures";
            deviceSetPower(&power);
            deviceSetMemory(&memory);
            deviceAddCard(cardName, 64 << 20, 32 << 20);
            deviceAddCard(secondCard, 32 << 20, 16 << 20);
            nextPass(window, true);
        }
    }
    EXPECT_GE(walked, 10) << "the pass's calls: power, memory, store, cards, their space, the registry";
}

}  // namespace
