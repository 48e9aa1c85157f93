// How long each party holds snapshotLock, watched through the program's import slots while a watch lives.
#pragma once
#include <vector>

// copyParty is the benchmark's own copy of the record, the floor of the others.
enum Party { passParty, queryParty, paintParty, firstPaintParty, tapParty, copyParty, partyCount };

extern const char* const partyNames[partyCount];
extern const char* const partyBriefs[partyCount];  // the same, short

// While it lives, every hold of snapshotLock is timed and put down to the party that holds it: the
// collector and poll threads are the collection pass, this thread is what setUiParty last said.
struct SnapshotLockWatch {
    SnapshotLockWatch();
    ~SnapshotLockWatch();
    SnapshotLockWatch(const SnapshotLockWatch&) = delete;
    SnapshotLockWatch& operator=(const SnapshotLockWatch&) = delete;
};

void setUiParty(Party party);
// Ends an action: each party's longest hold within it joins that party's samples.
void endAction();
// Microseconds: each party's longest hold per action, one sample per action it took part in.
const std::vector<double>& longestHolds(Party party);
