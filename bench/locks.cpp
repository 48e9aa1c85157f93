// snapshotLock holds timed at the lock calls themselves; the item's code is not changed to be watched.
#include "locks.h"
#include <windows.h>
#include <algorithm>
#include "imports.h"
#include "timing.h"
#include "state/state.h"

// Times how long snapshotLock is held and keeps the longest hold per party and action.
// SnapshotLockWatch puts enterWatched and leaveWatched into the import slots, and they forward to
// the original functions. Holds gather in longestInAction until endAction moves them into samples,
// which longestHolds returns.
const char* const partyNames[partyCount] = {"collection pass", "refresh query", "paint",
                                            "first paint of an item's life", "stylus tap", "one record copy"};
const char* const partyBriefs[partyCount] = {"pass", "query", "paint", "first paint", "tap", "copy"};

namespace {

void(WINAPI* originalEnter)(CRITICAL_SECTION*);
void(WINAPI* originalLeave)(CRITICAL_SECTION*);

DWORD uiThread;
Party uiParty = queryParty;
// Written only by the lock's holder, so the lock itself keeps them consistent.
int depth;
double heldSince;
double longestInAction[partyCount];
std::vector<double> samples[partyCount];

Party holdingParty()
{
    return GetCurrentThreadId() == uiThread ? uiParty : passParty;
}

void WINAPI enterWatched(CRITICAL_SECTION* lock)
{
    // The clock is read after the lock is obtained, so time spent waiting for it is not counted.
    originalEnter(lock);
    // Nested enters only raise depth; the hold runs from the outermost enter to the matching
    // leave.
    if (lock == &snapshotLock && depth++ == 0)
        heldSince = microsecondsNow();
}

void WINAPI leaveWatched(CRITICAL_SECTION* lock)
{
    if (lock == &snapshotLock && --depth == 0) {
        // Measured before the lock is released, because heldSince and depth belong to its holder.
        // The party is the one current at release.
        double& longest = longestInAction[holdingParty()];
        longest = std::max(longest, microsecondsNow() - heldSince);
    }
    originalLeave(lock);
}

}  // namespace

SnapshotLockWatch::SnapshotLockWatch()
{
    uiThread = GetCurrentThreadId();
    originalEnter = reinterpret_cast<void(WINAPI*)(CRITICAL_SECTION*)>(
        replaceImport("EnterCriticalSection", reinterpret_cast<void*>(enterWatched)));
    originalLeave = reinterpret_cast<void(WINAPI*)(CRITICAL_SECTION*)>(
        replaceImport("LeaveCriticalSection", reinterpret_cast<void*>(leaveWatched)));
}

SnapshotLockWatch::~SnapshotLockWatch()
{
    replaceImport("EnterCriticalSection", reinterpret_cast<void*>(originalEnter));
    replaceImport("LeaveCriticalSection", reinterpret_cast<void*>(originalLeave));
}

void setUiParty(Party party)
{
    uiParty = party;
}

void endAction()
{
    for (int party = 0; party < partyCount; ++party) {
        // A party without a hold in this action adds no sample, so zeros do not pull its figures
        // down.
        if (longestInAction[party] > 0.0)
            samples[party].push_back(longestInAction[party]);
        longestInAction[party] = 0.0;
    }
}

const std::vector<double>& longestHolds(Party party)
{
    return samples[party];
}
