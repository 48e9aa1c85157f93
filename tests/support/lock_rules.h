// For tests that link the item's objects: the item's own lock table handed to the device's lock checker, so
// that it holds the locks to their rules and names them in its reports.
#pragma once
#include "control.h"
#include "state/state.h"

inline void declareItemLockRules()
{
    for (const LockRule& rule : lockRules)
        deviceDeclareLock(rule.lock, rule.name, rule.mayBeHeld, rule.mayBeHeldCount);
}
