// Definitions of the item's module-level state and the copy protocol: whole records out, figures or layout in.
#include "state.h"
#include <cstring>

// Holds the item's shared state and moves whole records between the live snapshot and the private
// copies. Parties work on their own copy and hold snapshotLock only for the copying. Writes are
// split by byte range: one publish skips the layout ranges, the other writes nothing else, so
// neither overwrites the other's part. The locks must be initialized and liveSnapshot allocated
// before any of these copies run.
HINSTANCE itemInstance;
HWND itemWindow;

Flag firstQueryPending;
Flag settingsChanged;
Flag passRunning;
Flag snapshotCreated;
Flag itemAlive;
Flag dragActive;
Flag dragMoved;
Flag stopping;
Flag keyUnread;

CRITICAL_SECTION collectLock;
CRITICAL_SECTION snapshotLock;
CRITICAL_SECTION registryLock;
CRITICAL_SECTION paintLock;

StatusSnapshot* liveSnapshot;
StatusSnapshot* paintCopy;
StatusSnapshot* tapCopy;
StatusSnapshot* collectorCopy;
LevelProfile liveProfile;

HANDLE stopEvent;
HANDLE doneEvent;
DWORD collectorThreadId;

int32_t rowTextHeight;
WCHAR textBuffer[textBufferLength];

bool releaseHolding;
bool teardownPending;

StatusSnapshot* newSnapshot()
{
    return static_cast<StatusSnapshot*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(StatusSnapshot)));
}

void freeSnapshot(StatusSnapshot* snapshot)
{
    // Null is accepted, so a failed allocation can be passed here; the caller's pointer is left
    // unchanged.
    if (snapshot)
        HeapFree(GetProcessHeap(), 0, snapshot);
}

void lockCollect()
{
    EnterCriticalSection(&collectLock);
}

void unlockCollect()
{
    LeaveCriticalSection(&collectLock);
}

void lockSnapshot()
{
    EnterCriticalSection(&snapshotLock);
}

void unlockSnapshot()
{
    LeaveCriticalSection(&snapshotLock);
}

void takeSnapshot(StatusSnapshot* copy)
{
    lockSnapshot();
    *copy = *liveSnapshot;
    unlockSnapshot();
}

namespace {

void copyRange(const StatusSnapshot& from, StatusSnapshot& to, size_t begin, size_t end)
{
    memcpy(reinterpret_cast<char*>(&to) + begin, reinterpret_cast<const char*>(&from) + begin, end - begin);
}

}  // namespace

void publishSnapshot(const StatusSnapshot* copy)
{
    lockSnapshot();
    size_t begin = 0;
    // Copies the gaps around the layout ranges. With ranges 100 to 140 and 200 to 220, it copies 0
    // to 100, 140 to 200, then 220 to the end. The ranges must be ascending and disjoint, or the
    // unsigned length in copyRange would wrap.
    for (const SnapshotRange& layout : layoutRanges) {
        copyRange(*copy, *liveSnapshot, begin, layout.begin);
        begin = layout.end;
    }
    copyRange(*copy, *liveSnapshot, begin, sizeof(StatusSnapshot));
    unlockSnapshot();
}

void publishLayout(const StatusSnapshot& laidOut)
{
    lockSnapshot();
    for (const SnapshotRange& layout : layoutRanges)
        copyRange(laidOut, *liveSnapshot, layout.begin, layout.end);
    unlockSnapshot();
}

LevelProfile takeProfile()
{
    lockSnapshot();
    // Copied to a local inside the hold, so the caller gets a profile no publish can change
    // halfway.
    LevelProfile profile = liveProfile;
    unlockSnapshot();
    return profile;
}

void publishProfile(const LevelProfile& profile)
{
    lockSnapshot();
    liveProfile = profile;
    unlockSnapshot();
}
