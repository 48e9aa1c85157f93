// Memory, storage and card sampling: the figures, their change flags, the colours and the card list.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "control.h"
#include "collect/memory.h"

namespace {

// Checks how memory, storage and card readings become the figures, colours and change flags of a
// snapshot. Some tests hand made-up readings straight to applyMemoryFigures(); others set up the
// simulated device and let sampleMemory() or sampleCards() read it. Each test starts from
// freshSnapshot(), whose thresholds decide the expected colours. Where flags are checked after a
// second sampling, they are cleared first, so that a raised one belongs to that sampling.
const uint32_t MB = 1048576;
// A COLORREF holds red in its lowest byte, then green, then blue, so 0x0000FFFF is red plus green,
// which is yellow.
const COLORREF green = 0x0000FF00, yellow = 0x0000FFFF, red = 0x000000FF;

// The first-run thresholds and colours.
StatusSnapshot freshSnapshot()
{
    StatusSnapshot snapshot = {};
    // Storage and programs have different levels, so the same used share can give two colours: 75%
    // is a warning for storage but critical for programs.
    snapshot.storageWarnLevel = 75;
    snapshot.storageCriticalLevel = 90;
    snapshot.programWarnLevel = 50;
    snapshot.programCriticalLevel = 75;
    snapshot.normalColor = green;
    snapshot.warningColor = yellow;
    snapshot.criticalColor = red;
    return snapshot;
}

DWORD bytesOfMB(double megabytes)
{
    // The cast cuts off the fraction, so half a byte is added to round to the nearest one: 10.06
    // MB is 10548674.56 bytes and becomes 10548675.
    return DWORD(megabytes * MB + 0.5);
}

MEMORYSTATUS programMemory(DWORD total, DWORD avail)
{
    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof memory;
    memory.dwTotalPhys = total;
    memory.dwAvailPhys = avail;
    return memory;
}

void clearFlags(StatusSnapshot& snapshot)
{
    snapshot.storageChanged = snapshot.programChanged = snapshot.cardsChanged = 0;
}

TEST(MemoryFigures, NineFiguresFromOneReading)
{
    StatusSnapshot snapshot = freshSnapshot();
    // 12 of 16 MB of storage and 24 of 32 MB of programs are both 75% used, which gives yellow for
    // the one and red for the other. The storage share is 16 of 48 MB, a third.
    applyMemoryFigures(&snapshot, programMemory(32 * MB, 8 * MB), {16 * MB, 4 * MB});
    EXPECT_DOUBLE_EQ(snapshot.storageSharePercent, 16.0 * 100 / 48);
    EXPECT_DOUBLE_EQ(snapshot.storageUsedPercent, 75.0);
    EXPECT_DOUBLE_EQ(snapshot.programUsedPercent, 75.0);
    EXPECT_DOUBLE_EQ(snapshot.programFreeMB, 8.0);
    EXPECT_DOUBLE_EQ(snapshot.programUsedMB, 24.0);
    EXPECT_DOUBLE_EQ(snapshot.programTotalMB, 32.0);
    EXPECT_DOUBLE_EQ(snapshot.storageFreeMB, 4.0);
    EXPECT_DOUBLE_EQ(snapshot.storageUsedMB, 12.0);
    EXPECT_DOUBLE_EQ(snapshot.storageTotalMB, 16.0);
    EXPECT_EQ(snapshot.storageColor, yellow);
    EXPECT_EQ(snapshot.programColor, red);
    EXPECT_EQ(snapshot.storageChanged, 1);
    EXPECT_EQ(snapshot.programChanged, 1);
}

// A flag rises only when a figure changes in its first decimal; a moved division always repaints programs.
TEST(MemoryFigures, FlagsFollowTheShownPrecision)
{
    const STORE_INFORMATION store = {16 * MB, 4 * MB};
    // Each reading follows a first one of 10.04 MB free and 4 of 16 MB storage free. Going to
    // 10.06 raises nothing, although rounding to one decimal would turn 10.0 into 10.1. When
    // storage grows from 16 to 17 MB, its share goes from about 13.8% to 14.5%, so programs are
    // flagged with unchanged figures of their own. When storage only fills, the share stays and
    // programs stay quiet.
    const struct {
        const char* what;
        MEMORYSTATUS memory;
        STORE_INFORMATION store;
        bool storageChanged;
        bool programChanged;
    } cases[] = {
        {"same reading", programMemory(100 * MB, bytesOfMB(10.04)), store, false, false},
        {"free 10.04 to 10.06 MB", programMemory(100 * MB, bytesOfMB(10.06)), store, false, false},
        {"free 10.04 to 10.15 MB", programMemory(100 * MB, bytesOfMB(10.15)), store, false, true},
        {"storage grows, programs alike", programMemory(100 * MB, bytesOfMB(10.04)), {17 * MB, 5 * MB}, true,
         true},
        {"storage fills", programMemory(100 * MB, bytesOfMB(10.04)), {16 * MB, 3 * MB}, true, false},
    };
    for (const auto& reading : cases) {
        StatusSnapshot snapshot = freshSnapshot();
        applyMemoryFigures(&snapshot, programMemory(100 * MB, bytesOfMB(10.04)), store);
        // The first reading replaces zeros and raises both flags, which would hide what the second
        // one does.
        clearFlags(snapshot);
        applyMemoryFigures(&snapshot, reading.memory, reading.store);
        // The figure follows the reading exactly even when the change is too small to raise a
        // flag.
        EXPECT_DOUBLE_EQ(snapshot.programFreeMB, double(reading.memory.dwAvailPhys) / MB) << reading.what;
        EXPECT_EQ(snapshot.storageChanged, reading.storageChanged) << reading.what;
        EXPECT_EQ(snapshot.programChanged, reading.programChanged) << reading.what;
    }
}

TEST(MemoryFigures, UsedShareAtAThresholdTakesTheWorseColour)
{
    // A level counts as reached at its exact value: programs are green at 49.5 and yellow at 50.0,
    // storage is yellow at 89.5 and red at 90.0.
    const struct {
        double usedPercent;
        COLORREF program;
        COLORREF storage;
    } cases[] = {
        {0.0, green, green}, {49.5, green, green},  {50.0, yellow, green}, {74.5, yellow, green},
        {75.0, red, yellow}, {89.5, red, yellow},   {90.0, red, red},      {100.0, red, red},
    };
    for (const auto& usage : cases) {
        StatusSnapshot snapshot = freshSnapshot();
        // Out of 100 MB, one percent is one MB, and the half steps used here are whole numbers of
        // bytes, so no rounding blurs the thresholds.
        DWORD used = DWORD(usage.usedPercent * MB);  // of 100 MB
        applyMemoryFigures(&snapshot, programMemory(100 * MB, 100 * MB - used), {100 * MB, 100 * MB - used});
        EXPECT_EQ(snapshot.programColor, usage.program) << usage.usedPercent;
        EXPECT_EQ(snapshot.storageColor, usage.storage) << usage.usedPercent;
    }
}

TEST(MemoryFigures, EmptySizesGiveZeroPercent)
{
    StatusSnapshot snapshot = freshSnapshot();
    // A normal reading comes first, leaving programs at 75% and red. The zeros and the green below
    // must therefore come from the empty reading and not from the fresh snapshot.
    applyMemoryFigures(&snapshot, programMemory(32 * MB, 8 * MB), {16 * MB, 4 * MB});
    applyMemoryFigures(&snapshot, programMemory(0, 0), {0, 0});
    EXPECT_EQ(snapshot.storageSharePercent, 0.0);
    EXPECT_EQ(snapshot.storageUsedPercent, 0.0);
    EXPECT_EQ(snapshot.programUsedPercent, 0.0);
    EXPECT_EQ(snapshot.programColor, green);
}

TEST(SampleMemory, ReadsTheDeviceAndSkipsAFailedStoreQuery)
{
    deviceReset();
    StatusSnapshot snapshot = freshSnapshot();
    // 2048 pages of 4096 bytes make the 8 MB of storage. Less the 2 MB and 3 MB in use, 6 MB of
    // storage and 21 MB of programs are free.
    DeviceMemory memory = {8192, 2048, 4096, 2 * MB, 3 * MB};  // 8 MB storage, 24 MB programs
    deviceSetMemory(&memory);
    sampleMemory(&snapshot);
    EXPECT_DOUBLE_EQ(snapshot.storageTotalMB, 8.0);
    EXPECT_DOUBLE_EQ(snapshot.storageFreeMB, 6.0);
    EXPECT_DOUBLE_EQ(snapshot.programTotalMB, 24.0);
    EXPECT_DOUBLE_EQ(snapshot.programFreeMB, 21.0);
    EXPECT_DOUBLE_EQ(snapshot.storageSharePercent, 25.0);

    StatusSnapshot before = snapshot;
    clearFlags(before);
    snapshot = before;
    // The device changes before the query fails, so unchanged figures prove that the reading was
    // skipped.
    memory.storagePages = 4096;
    deviceSetMemory(&memory);
    deviceSetFault(L"GetStoreInformation", nullptr, faultOnce);
    sampleMemory(&snapshot);
    // Compares the whole structure, so a change in any other field would show as well.
    EXPECT_EQ(memcmp(&snapshot, &before, sizeof snapshot), 0) << "nothing changes, no flag rises";

    // The fault was good for one call, so the same change is now read: 4096 pages are 16 MB.
    sampleMemory(&snapshot);
    EXPECT_DOUBLE_EQ(snapshot.storageTotalMB, 16.0);
    EXPECT_EQ(snapshot.programChanged, 1);
}

std::vector<std::wstring> listedCards(const StatusSnapshot& snapshot)
{
    std::vector<std::wstring> names;
    for (int card = 0; card < snapshot.cardCount; ++card)
        names.push_back(snapshot.cardName[card]);
    return names;
}

void setCards(const std::vector<std::wstring>& names)
{
    // The reset drops the earlier cards, so the names given are the complete list.
    deviceReset();
    for (const std::wstring& name : names)
        deviceAddCard(name.c_str(), 64ull * MB, 32ull * MB);
}

TEST(SampleCards, ListsUpToSixCardsAndNoNetworkFolders)
{
    // A folder is left out when its name begins with "network" in any letter case, which covers
    // "NETWORKS" but neither "Netwo" nor "Net Work". It takes no slot: after "Network", all of C1
    // to C6 are still listed, while a seventh card is dropped.
    const struct {
        const char* what;
        std::vector<std::wstring> folders;
        std::vector<std::wstring> cards;
    } cases[] = {
        {"none", {}, {}},
        {"a card and the network", {L"Storage Card", L"Network"}, {L"Storage Card"}},
        {"network in lower case", {L"network share", L"SD Card"}, {L"SD Card"}},
        {"names only like network", {L"Netwo", L"NETWORKS", L"Net Work"}, {L"Netwo", L"Net Work"}},
        {"seven cards", {L"C1", L"C2", L"C3", L"C4", L"C5", L"C6", L"C7"}, {L"C1", L"C2", L"C3", L"C4", L"C5", L"C6"}},
        {"six cards after the network", {L"Network", L"C1", L"C2", L"C3", L"C4", L"C5", L"C6"},
         {L"C1", L"C2", L"C3", L"C4", L"C5", L"C6"}},
    };
    for (const auto& enumeration : cases) {
        setCards(enumeration.folders);
        StatusSnapshot snapshot = freshSnapshot();
        sampleCards(&snapshot);
        EXPECT_EQ(listedCards(snapshot), enumeration.cards) << enumeration.what;
        // The snapshot starts with no cards, so an empty list is no change.
        EXPECT_EQ(snapshot.cardsChanged, !enumeration.cards.empty()) << enumeration.what;
    }
}

TEST(SampleCards, ChangedNamesOrCountRepaintTheRow)
{
    const struct {
        const char* what;
        std::vector<std::wstring> folders;
        bool changed;
    } passes[] = {
        {"two cards", {L"A", L"B"}, true},
        {"the same cards", {L"A", L"B"}, false},
        {"swapped", {L"B", L"A"}, true},
        {"one removed", {L"B"}, true},
        {"none left", {}, true},
        {"still none", {}, false},
    };
    // One snapshot goes through all the passes and each is compared with the one before, so the
    // order of the table matters.
    StatusSnapshot snapshot = freshSnapshot();
    for (const auto& pass : passes) {
        setCards(pass.folders);
        clearFlags(snapshot);
        sampleCards(&snapshot);
        EXPECT_EQ(listedCards(snapshot), pass.folders) << pass.what;
        EXPECT_EQ(snapshot.cardsChanged, pass.changed) << pass.what;
    }
    // The swapped pass put "A" in the second slot; the later passes only lowered the count.
    // Readers must stop at cardCount.
    EXPECT_STREQ(snapshot.cardName[1], L"A") << "a slot beyond the count keeps its name";
}

TEST(SampleCards, FreeSpaceGivesTheFiguresAndColour)
{
    deviceReset();
    // 256.5 of 1024 MB free is about 74.95% used, just under the warning level, so the card stays
    // green.
    deviceAddCard(L"Storage Card", 1024ull * MB, 256ull * MB + MB / 2);
    deviceAddCard(L"Full Card", 100ull * MB, 10ull * MB);
    // 6 GB does not fit in 32 bits, so this card fails if a size is cut short on its way to the
    // figures.
    deviceAddCard(L"Big Card", 6ull << 30, 3ull << 30);
    // A total of zero must give 0% and the normal colour without a division by zero.
    deviceAddCard(L"Empty Card", 0, 0);
    StatusSnapshot snapshot = freshSnapshot();
    sampleCards(&snapshot);
    ASSERT_EQ(snapshot.cardCount, 4);
    const struct {
        double usedPercent;
        double freeMB;
        double totalMB;
        double usedMB;
        COLORREF color;
    } cards[] = {
        {100.0 - 256.5 / 1024.0 * 100.0, 256.5, 1024.0, 767.5, green},
        {90.0, 10.0, 100.0, 90.0, red},
        {50.0, 3072.0, 6144.0, 3072.0, green},
        {0.0, 0.0, 0.0, 0.0, green},
    };
    for (int card = 0; card < 4; ++card) {
        EXPECT_DOUBLE_EQ(snapshot.cardUsedPercent[card], cards[card].usedPercent) << card;
        EXPECT_DOUBLE_EQ(snapshot.cardFreeMB[card], cards[card].freeMB) << card;
        EXPECT_DOUBLE_EQ(snapshot.cardTotalMB[card], cards[card].totalMB) << card;
        EXPECT_DOUBLE_EQ(snapshot.cardUsedMB[card], cards[card].usedMB) << card;
        EXPECT_EQ(snapshot.cardColor[card], cards[card].color) << card;
    }
}

TEST(SampleCards, FailedQueriesShowZeroAndKeepTheColour)
{
    deviceReset();
    deviceAddCard(L"A", 100ull * MB, 50ull * MB);
    deviceAddCard(L"B", 100ull * MB, 5ull * MB);
    StatusSnapshot snapshot = freshSnapshot();
    sampleCards(&snapshot);
    // B is 95% used. Red is made sure of here because the check after the fault relies on it.
    ASSERT_EQ(snapshot.cardColor[1], red);

    clearFlags(snapshot);
    deviceSetFault(L"GetDiskFreeSpaceExW", L"B", faultOnce);
    sampleCards(&snapshot);
    EXPECT_DOUBLE_EQ(snapshot.cardTotalMB[0], 100.0);
    for (double figure : {snapshot.cardUsedPercent[1], snapshot.cardFreeMB[1], snapshot.cardTotalMB[1],
                          snapshot.cardUsedMB[1]})
        EXPECT_EQ(figure, 0.0);
    // Zero percent used would give green, so red shows that the colour was not worked out again.
    EXPECT_EQ(snapshot.cardColor[1], red);
    EXPECT_EQ(snapshot.cardsChanged, 1);

    clearFlags(snapshot);
    // A list that cannot be started reads as no cards, so the count falls from two to zero and the
    // row is flagged.
    deviceSetFault(L"FindFirstFlashCard", nullptr, faultOnce);
    sampleCards(&snapshot);
    EXPECT_EQ(snapshot.cardCount, 0);
    EXPECT_EQ(snapshot.cardsChanged, 1);
}

}  // namespace
