// Device calls failing once and from then on: the passes go on, each failure skips only what it feeds, and
// the figures come back with the call.
#include <cwchar>
#include <string>
#include "fixture.h"
#include "collect/pass.h"
#include "state/state.h"

namespace {

// Runs collection passes while one device call is made to fail, once or each time, and compares
// the live snapshot with a copy taken before the fault. A table pairs each call with the check
// that must hold while it fails. Every round goes through start(), the copy, changeDevice(), the
// fault, the passes, and a pass with the fault off that must bring everything up to date. Device,
// registry key and liveSnapshot are shared by all rounds, so start() has to rebuild them each
// time. A second test takes the key away instead of failing a call.
const double mb = 1024.0 * 1024.0;
const WCHAR cardName[] = L"Storage Card";
const WCHAR secondCard[] = L"CF Card";

// Device figures before and after the change that every case makes while its call fails.
const int levelBefore = 100, levelAfter = 80;
const DWORD storageUsedAfter = 6 << 20, programUsedAfter = 8 << 20;
// With 2 of 64 MB free the card is about 97% used, and with 8 MB free 87.5%, so a figure left over
// from before cannot pass for a fresh one.
const uint64_t cardTotal = 64 << 20, cardFreeBefore = 2 << 20, cardFreeAfter = 8 << 20;

// Reads the whole power record and writes it back with one field changed, so the other power
// figures stay as the device had them.
void setLevel(int level)
{
    DevicePower power;
    deviceGetPower(&power);
    power.mainPercent = BYTE(level);
    deviceSetPower(&power);
}

void changeDevice()
{
    setLevel(levelAfter);
    DeviceMemory memory;
    deviceGetMemory(&memory);
    memory.storageUsed = storageUsedAfter;
    memory.programUsed = programUsedAfter;
    deviceSetMemory(&memory);
    // The card is already present under this name, so this must change its sizes and not add a
    // third card; expectRecovered() still counts two.
    deviceAddCard(cardName, cardTotal, cardFreeAfter);
}

bool sameMemory(const StatusSnapshot& a, const StatusSnapshot& b)
{
    // Exact comparison of doubles is right here: a skipped sampling leaves the old values in place
    // and does not compute them again. The change flags are not part of the comparison.
    return a.storageFreeMB == b.storageFreeMB && a.storageUsedMB == b.storageUsedMB &&
           a.storageTotalMB == b.storageTotalMB && a.programFreeMB == b.programFreeMB &&
           a.programUsedMB == b.programUsedMB && a.programTotalMB == b.programTotalMB &&
           a.storageSharePercent == b.storageSharePercent && a.storageUsedPercent == b.storageUsedPercent &&
           a.programUsedPercent == b.programUsedPercent && a.storageColor == b.storageColor &&
           a.programColor == b.programColor;
}

typedef void (*FailedCheck)(const StatusSnapshot& before, const StatusSnapshot& after, const std::string& what);

void figuresGoOn(const StatusSnapshot&, const StatusSnapshot& after, const std::string& what)
{
    EXPECT_EQ(after.mainPercent, levelAfter) << what;
    EXPECT_EQ(after.storageUsedMB, storageUsedAfter / mb) << what;
    EXPECT_EQ(after.cardFreeMB[0], cardFreeAfter / mb) << what;
}

const struct {
    const WCHAR* call;
    // Limits the fault to one card by name; null for calls that are not made for a particular
    // card.
    const WCHAR* card;
    bool persists;  // the pass's "Current Ticks" reaches the key
    FailedCheck failed;
} cases[] = {
    {L"GetSystemPowerStatusEx2", nullptr, true,
     [](const StatusSnapshot& before, const StatusSnapshot& after, const std::string& what) {
         // The device already reports 80 at this point, so 100 shows that the old reading was
         // kept.
         EXPECT_EQ(after.mainPercent, levelBefore) << what;
         EXPECT_EQ(after.mainColor, before.mainColor) << what;
         EXPECT_EQ(after.batteryVolts, before.batteryVolts) << what;
         EXPECT_EQ(after.lastPercent, before.lastPercent) << what;
         EXPECT_GT(after.remainingHours, 0) << what << ": the estimate is recomputed from the kept figures";
         EXPECT_EQ(after.storageUsedMB, storageUsedAfter / mb) << what;
     }},
    {L"GetStoreInformation", nullptr, true,
     [](const StatusSnapshot& before, const StatusSnapshot& after, const std::string& what) {
         EXPECT_TRUE(sameMemory(before, after)) << what;
         EXPECT_EQ(after.storageChanged, 0) << what;
         EXPECT_EQ(after.programChanged, 0) << what;
         EXPECT_EQ(after.mainPercent, levelAfter) << what;
     }},
    {L"GlobalMemoryStatus", nullptr, true,
     [](const StatusSnapshot& before, const StatusSnapshot& after, const std::string& what) {
         // The storage figures must stay too, although the store query itself succeeds: one failed
         // reading holds back the whole memory group.
         EXPECT_TRUE(sameMemory(before, after)) << what;
         EXPECT_EQ(after.mainPercent, levelAfter) << what;
     }},
    {L"FindFirstFlashCard", nullptr, true,
     [](const StatusSnapshot&, const StatusSnapshot& after, const std::string& what) {
         EXPECT_EQ(after.cardCount, 0) << what;
         EXPECT_EQ(after.mainPercent, levelAfter) << what;
     }},
    {L"FindNextFlashCard", nullptr, true,
     [](const StatusSnapshot&, const StatusSnapshot& after, const std::string& what) {
         EXPECT_EQ(after.cardCount, 1) << what << ": the enumeration ends at the first card";
         EXPECT_STREQ(after.cardName[0], cardName) << what;
     }},
    {L"GetDiskFreeSpaceExW", cardName, true,
     [](const StatusSnapshot& before, const StatusSnapshot& after, const std::string& what) {
         // The card stays in the list even though its size cannot be read; only its figures drop
         // to zero.
         EXPECT_EQ(after.cardCount, 2) << what;
         EXPECT_EQ(after.cardFreeMB[0], 0.0) << what;
         EXPECT_EQ(after.cardTotalMB[0], 0.0) << what;
         EXPECT_EQ(after.cardUsedMB[0], 0.0) << what;
         EXPECT_EQ(after.cardUsedPercent[0], 0.0) << what;
         EXPECT_EQ(after.cardColor[0], before.cardColor[0]) << what << ": the colour is kept";
         EXPECT_EQ(after.cardTotalMB[1], 32.0) << what << ": the other card is measured";
     }},
    {L"RegOpenKeyExW", nullptr, false, figuresGoOn},
    {L"RegSetValueExW", nullptr, false, figuresGoOn},
    {L"RegQueryValueExW", nullptr, true, figuresGoOn},
};

class Faults : public PassTest {
protected:
    // A running item on a fresh key, with two cards (the first nearly full), an estimate's statistics and
    // the device back at its first figures.
    void start()
    {
        deviceReset();
        // The reset comes first, then the clock is set to the running tick count, which start()
        // does not wind back between rounds.
        setDeviceClock(now);
        ASSERT_TRUE(emptyItemKey());
        deviceAddCard(cardName, cardTotal, cardFreeBefore);
        deviceAddCard(secondCard, 32 << 20, 16 << 20);
        restartItemState();
        settle();
        // Set by hand after settle(), because the first pass loads the statistics from the key.
        // The pass below then computes an estimate from them, which the power case needs in order
        // to find remainingHours above zero.
        liveSnapshot->tppTotalSum = 3600.0;
        liveSnapshot->tppTotalCount = 1;
        nextPass(window, true);
    }

    void expectRecovered(const std::string& what)
    {
        const StatusSnapshot& shown = *liveSnapshot;
        EXPECT_EQ(shown.mainPercent, levelAfter) << what;
        EXPECT_EQ(shown.storageUsedMB, storageUsedAfter / mb) << what;
        EXPECT_EQ(shown.programUsedMB, programUsedAfter / mb) << what;
        // Storage and programs divide one 32 MB memory, so the sum holds wherever the division
        // lies.
        EXPECT_EQ(shown.storageTotalMB + shown.programTotalMB, 32.0) << what;
        EXPECT_EQ(shown.cardCount, 2) << what;
        EXPECT_EQ(shown.cardFreeMB[0], cardFreeAfter / mb) << what;
        EXPECT_EQ(shown.cardTotalMB[0], cardTotal / mb) << what;
        EXPECT_EQ(storedDword(L"Current Ticks"), now) << what;
    }
};

TEST_F(Faults, EachFailingCallSkipsOnlyWhatItFeedsAndRecovers)
{
    for (const auto& failing : cases) {
        for (int mode : {faultOnce, faultAlways}) {
            std::string what = std::string(failing.call, failing.call + wcslen(failing.call)) +
                               (mode == faultOnce ? " once" : " always");
            start();
            // A copy by value, since the passes below change what liveSnapshot shows.
            StatusSnapshot before = *liveSnapshot;
            uint32_t savedTicks = storedDword(L"Current Ticks");
            changeDevice();
            ASSERT_TRUE(deviceSetFault(failing.call, failing.card, mode)) << what;
            // A single fault is used up by the first pass, so a second one would already read the
            // new figures. With a lasting fault, three passes show that the kept values do not
            // drift.
            for (int pass = 0; pass < (mode == faultOnce ? 1 : 3); ++pass) {
                // Flags are not cleared, so one raised by mistake is still there for the check.
                nextPass(window, false);
                failing.failed(before, *liveSnapshot, what);
                // Each pass moves now on by 1000. If the save fails, the key still holds the count
                // from the end of start() while now is 1000, 2000 and 3000 past it.
                EXPECT_EQ(storedDword(L"Current Ticks"), failing.persists ? now : savedTicks) << what;
            }
            deviceSetFault(failing.call, failing.card, faultOff);
            nextPass(window, true);
            expectRecovered(what);
        }
    }
}

// The key removed while the item runs: the figures go on, and the item never creates the key again.
TEST_F(Faults, KeyRemovedWhileRunning)
{
    start();
    changeDevice();
    removeItemKey();
    for (int pass = 0; pass < 3; ++pass) {
        nextPass(window, true);
        // figuresGoOn() ignores its first argument, so the same snapshot can serve for both.
        figuresGoOn(*liveSnapshot, *liveSnapshot, "no key");
        EXPECT_FALSE(itemKeyExists());
    }
    // The count in memory goes on even though there was no key to save it to.
    EXPECT_EQ(liveSnapshot->lastTicks, now);
    ASSERT_TRUE(emptyItemKey());
    nextPass(window, true);
    EXPECT_EQ(storedDword(L"Current Ticks"), now) << "saves reach a key that is back";
}

}  // namespace
