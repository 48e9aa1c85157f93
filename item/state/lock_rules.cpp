// The item's lock table, in an object of its own: nothing in the item reads it, so the release, whose link drops
// what nothing uses, carries none of it; the test build hands it to the simulated device's lock checker.
#include "state.h"

// A paint can run inside a stylus release's message box, which holds collectLock.
const LockRule lockRules[lockRuleCount] = {
    {&collectLock, L"collectLock", L"whole read-modify-publish cycles on liveSnapshot", 0, {}},
    {&paintLock, L"paintLock", L"a paint", 1, {&collectLock}},
    {&registryLock, L"registryLock", L"each open, read or write, close sequence on the item's key", 1, {&collectLock}},
    {&snapshotLock, L"snapshotLock", L"every read and write of liveSnapshot", 2, {&collectLock, &paintLock}},
};
