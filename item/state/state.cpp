// Definitions of the item's module-level state and the whole-record copy protocol.
#include "state.h"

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

CRITICAL_SECTION collectLock;
CRITICAL_SECTION snapshotLock;
CRITICAL_SECTION registryLock;
CRITICAL_SECTION paintLock;

// A paint can run inside a stylus release's message box, which holds collectLock.
const LockRule lockRules[lockRuleCount] = {
    {&collectLock, L"collectLock", L"whole read-modify-publish cycles on liveSnapshot", 0, {}},
    {&paintLock, L"paintLock", L"a paint", 1, {&collectLock}},
    {&registryLock, L"registryLock", L"each open, read or write, close sequence on the item's key", 1, {&collectLock}},
    {&snapshotLock, L"snapshotLock", L"every read and write of liveSnapshot", 2, {&collectLock, &paintLock}},
};

StatusSnapshot* liveSnapshot;
StatusSnapshot* paintCopy;
StatusSnapshot* tapCopy;
StatusSnapshot* collectorCopy;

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
    if (snapshot)
        HeapFree(GetProcessHeap(), 0, snapshot);
}

void takeSnapshot(StatusSnapshot* copy)
{
    EnterCriticalSection(&snapshotLock);
    *copy = *liveSnapshot;
    LeaveCriticalSection(&snapshotLock);
}

void publishSnapshot(const StatusSnapshot* copy)
{
    EnterCriticalSection(&snapshotLock);
    *liveSnapshot = *copy;
    LeaveCriticalSection(&snapshotLock);
}
