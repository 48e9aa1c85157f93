// The item's lock table handed to the simulated device's lock checker.
#include "item_locks.h"
#include "control.h"
#include "state/state.h"

void declareItemLockRules()
{
    for (const LockRule& rule : lockRules)
        deviceDeclareLock(rule.lock, rule.name, rule.mayBeHeld, rule.mayBeHeldCount);
}
