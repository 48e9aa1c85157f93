// Memory, storage and storage-card sampling.
#include "memory.h"
#include <cwchar>
#include "../core/tracking.h"
#include "../core/gauge.h"

namespace {

// Turns the platform's memory, store and flash card readings into megabytes, percentages and
// colours in the snapshot. Figures go through a compare-and-store helper that is handed the change
// flag of the row to repaint. Cards are first enumerated into name slots, then measured by those
// names, so the names and the count must be in place before the space is sampled.
static_assert(sizeof(MEMORYSTATUS) == 32, "the device's memory record is 32 bytes");

const double bytesToMB = 1.0 / 1048576.0;
const WCHAR networkPrefix[] = L"NETWORK";
// Less one for the terminating null, which would otherwise limit the match to the exact name.
const size_t networkPrefixLength = sizeof networkPrefix / sizeof networkPrefix[0] - 1;

// part × 100 / whole, the product formed first; an empty whole gives 0.
double percentOf(double part, double whole)
{
    return whole == 0.0 ? 0.0 : part * 100.0 / whole;
}

double bytesOf(const ULARGE_INTEGER& count)
{
    // The high half counts units of 2^32 bytes: a high part of 1 and a low part of 0 are 4096 MB.
    return double(count.HighPart) * 4294967296.0 + double(count.LowPart);
}

// Network folders that the enumeration reports are no storage cards.
bool isNetworkFolder(const WCHAR* name)
{
    return _wcsnicmp(name, networkPrefix, networkPrefixLength) == 0;
}

// All four figures share one flag, so a change in any of them repaints the cards' area. The used
// space is derived here from the other two.
void storeCardFigures(StatusSnapshot* snapshot, int card, double usedPercent, double freeMB, double totalMB)
{
    uint8_t& flag = snapshot->cardsChanged;
    setDoubleIfChanged(snapshot->cardUsedPercent[card], usedPercent, 1, flag);
    setDoubleIfChanged(snapshot->cardFreeMB[card], freeMB, 1, flag);
    setDoubleIfChanged(snapshot->cardTotalMB[card], totalMB, 1, flag);
    setDoubleIfChanged(snapshot->cardUsedMB[card], totalMB - freeMB, 1, flag);
}

void sampleCardSpace(StatusSnapshot* snapshot, int card)
{
    ULARGE_INTEGER freeToCaller, total;
    // A card that cannot be read, perhaps just pulled out, shows zeros and keeps its earlier
    // colour.
    if (!GetDiskFreeSpaceExW(snapshot->cardName[card], &freeToCaller, &total, nullptr)) {
        storeCardFigures(snapshot, card, 0.0, 0.0, 0.0);
        return;
    }
    double totalMB = bytesOf(total) * bytesToMB;
    double freeMB = bytesOf(freeToCaller) * bytesToMB;
    // 50 MB free of 200 MB gives 100 - 25 = 75 percent. A total of zero gives 0 rather than a
    // division by zero.
    double usedPercent = totalMB == 0.0 ? 0.0 : 100.0 - freeMB / totalMB * 100.0;
    storeCardFigures(snapshot, card, usedPercent, freeMB, totalMB);
    snapshot->cardColor[card] =
        memoryColor(*snapshot, usedPercent, snapshot->storageWarnLevel, snapshot->storageCriticalLevel);
}

// Takes an enumerated folder into the next slot, cut to the slot's length, flagging the row when the slot held
// another name. Compared and copied in one walk, which spares the plug-in an import.
void takeCard(StatusSnapshot* snapshot, int card, const WCHAR* name)
{
    WCHAR* slot = snapshot->cardName[card];
    for (int at = 0;; ++at) {
        // The last slot position always gets the terminator. As the comparison is with the name
        // already cut, an overlong name does not flag the row again on each pass.
        WCHAR next = at < cardNameLength - 1 ? name[at] : L'\0';
        if (slot[at] != next) {
            slot[at] = next;
            snapshot->cardsChanged = 1;
        }
        if (!next)
            return;
    }
}

}  // namespace

void applyMemoryFigures(StatusSnapshot* snapshot, const MEMORYSTATUS& memory, const STORE_INFORMATION& store)
{
    DWORD size = store.dwStoreSize;
    DWORD storeFree = store.dwFreeSize;
    DWORD total = memory.dwTotalPhys;
    DWORD avail = memory.dwAvailPhys;
    DWORD storageUsed = size - storeFree;
    DWORD programUsed = total - avail;
    DWORD bothParts = size + total;

    uint8_t& storage = snapshot->storageChanged;
    uint8_t& program = snapshot->programChanged;
    // The store's share of both parts together: 32 MB of store beside 96 MB of program memory
    // gives 25 percent.
    setDoubleIfChanged(snapshot->storageSharePercent, percentOf(size, bothParts), 1, storage);
    setDoubleIfChanged(snapshot->storageUsedPercent, percentOf(storageUsed, size), 1, storage);
    setDoubleIfChanged(snapshot->programUsedPercent, percentOf(programUsed, total), 1, program);
    setDoubleIfChanged(snapshot->programFreeMB, avail * bytesToMB, 1, program);
    setDoubleIfChanged(snapshot->programUsedMB, programUsed * bytesToMB, 1, program);
    // The totals change when the memory division moves; they repaint the program figures.
    setDoubleIfChanged(snapshot->programTotalMB, total * bytesToMB, 1, program);
    setDoubleIfChanged(snapshot->storageFreeMB, storeFree * bytesToMB, 1, storage);
    setDoubleIfChanged(snapshot->storageUsedMB, storageUsed * bytesToMB, 1, storage);
    setDoubleIfChanged(snapshot->storageTotalMB, size * bytesToMB, 1, program);

    // The colours take their percentages from the snapshot, so they must follow the stores above.
    snapshot->programColor = memoryColor(*snapshot, snapshot->programUsedPercent, snapshot->programWarnLevel,
                                         snapshot->programCriticalLevel);
    snapshot->storageColor = memoryColor(*snapshot, snapshot->storageUsedPercent, snapshot->storageWarnLevel,
                                         snapshot->storageCriticalLevel);
}

bool sampleMemory(StatusSnapshot* snapshot)
{
    // The zero fill is what lets the check below recognise a record that was never filled in.
    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    STORE_INFORMATION store = {};
    // The memory status reports no failure; one that was not filled in shows no address space at all.
    if (!GetStoreInformation(&store) || memory.dwTotalVirtual == 0)
        return false;
    applyMemoryFigures(snapshot, memory, store);
    return true;
}

void sampleCards(StatusSnapshot* snapshot)
{
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFlashCard(&found);
    int cards = 0;
    if (search != INVALID_HANDLE_VALUE) {
        // The first entry came with the opening of the search, so the test stands at the end. A
        // skipped network folder uses no slot, and once the slots are full no further entry is
        // fetched.
        do {
            // Ensures a terminator before the name is read as a string.
            found.cFileName[MAX_PATH - 1] = 0;
            if (!isNetworkFolder(found.cFileName))
                takeCard(snapshot, cards++, found.cFileName);
        } while (cards < maxCards && FindNextFlashCard(search, &found));
        FindClose(search);
    }
    // Catches a removed last card: going from two cards to one leaves the first slot's name as it
    // was, so takeCard flags nothing.
    if (cards != snapshot->cardCount)
        snapshot->cardsChanged = 1;
    snapshot->cardCount = cards;
    for (int card = 0; card < snapshot->cardCount; ++card)
        sampleCardSpace(snapshot, card);
}
