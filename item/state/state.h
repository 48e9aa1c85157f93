// Module-level state of the item: one instance per loaded library, zero until the entry creates it.
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>
#include "../core/estimate.h"
#include "../core/snapshot.h"

typedef std::atomic<uint8_t> Flag;

extern HINSTANCE itemInstance;
extern HWND itemWindow;

extern Flag firstQueryPending;
extern Flag settingsChanged;
extern Flag passRunning;
extern Flag snapshotCreated;
extern Flag itemAlive;
extern Flag dragActive;
extern Flag dragMoved;
// Set while the item's last load could not read its key: the item saves nothing until a pass loads it.
extern Flag keyUnread;
// Set by teardown just before stopEvent, so that a pass can see it without a wait on the event.
extern Flag stopping;

extern CRITICAL_SECTION collectLock;
extern CRITICAL_SECTION snapshotLock;
extern CRITICAL_SECTION registryLock;
extern CRITICAL_SECTION paintLock;

// What each lock guards and which locks may be held while it is taken. One order holds for all:
// collectLock, paintLock, registryLock, snapshotLock, each taken only while holding locks before it in
// that order; registryLock and snapshotLock are never held together, and nothing is taken while
// snapshotLock is held. Not exported: the test build hands it to the simulated device's lock checker, and the
// release, which has no use for it, drops it at the link.
struct LockRule {
    CRITICAL_SECTION* lock;
    const WCHAR* name;
    const WCHAR* guards;
    int mayBeHeldCount;
    CRITICAL_SECTION* mayBeHeld[2];
};
const int lockRuleCount = 4;
extern const LockRule lockRules[lockRuleCount];

extern StatusSnapshot* liveSnapshot;
extern StatusSnapshot* paintCopy;
extern StatusSnapshot* tapCopy;
extern StatusSnapshot* collectorCopy;

// The learned level profile lives beside liveSnapshot, under snapshotLock as it does, so that the record keeps
// its size.
extern LevelProfile liveProfile;
LevelProfile takeProfile();
void publishProfile(const LevelProfile& profile);

extern HANDLE stopEvent;
extern HANDLE doneEvent;
extern DWORD collectorThreadId;

extern int32_t rowTextHeight;

const int textBufferLength = 500;
extern WCHAR textBuffer[textBufferLength];  // UI thread only

// Set by the UI thread while it holds collectLock for a stylus release (boxes and the dialog run inside it).
extern bool releaseHolding;
// A teardown that arrived while releaseHolding was set; the release handler completes it.
extern bool teardownPending;

// The holds of the two locks taken in many places: a call each, which keeps the plug-in small.
void lockCollect();
void unlockCollect();
void lockSnapshot();
void unlockSnapshot();

// A zero-filled record from the process heap, or null; the C++ allocator is kept out of the plug-in, since
// its runtime keeps memory that a freed library never gives back.
StatusSnapshot* newSnapshot();
void freeSnapshot(StatusSnapshot* snapshot);

// Copies liveSnapshot into a party's own copy under snapshotLock.
void takeSnapshot(StatusSnapshot* copy);
// Publishes a copy's figures and settings as liveSnapshot under snapshotLock: the whole record but the layout
// (layoutRanges), which only publishLayout writes.
void publishSnapshot(const StatusSnapshot* copy);
// As publishSnapshot; within the same hold, beforePublish(copy, live) first reads liveSnapshot, its layout
// above all, and may change the copy that is then published.
template <typename BeforePublish>
void publishSnapshot(StatusSnapshot* copy, BeforePublish beforePublish)
{
    lockSnapshot();
    beforePublish(*copy, static_cast<const StatusSnapshot&>(*liveSnapshot));
    publishSnapshot(copy);  // its holder enters snapshotLock again
    unlockSnapshot();
}
// Changes a few fields of liveSnapshot under snapshotLock, for the direct writes of the taps; never its layout.
template <typename Change>
void changeLiveSnapshot(Change change)
{
    lockSnapshot();
    change(*liveSnapshot);
    unlockSnapshot();
}
// The paint's one write: the layout a paint placed in its copy, into liveSnapshot under snapshotLock, in one
// hold, so that a reader never sees it half written.
void publishLayout(const StatusSnapshot& laidOut);
