// The plug-in exports its lock table by name; the checker learns the names and rules from it.
#include "item_locks.h"
#include "control.h"
#include "../../../item/state/state.h"

bool declareItemLocks(HMODULE plugin)
{
    auto* rules = reinterpret_cast<const LockRule*>(GetProcAddress(plugin, "lockRules"));
    if (!rules)
        return false;
    for (int index = 0; index < lockRuleCount; ++index)
        deviceDeclareLock(rules[index].lock, rules[index].name, rules[index].mayBeHeld, rules[index].mayBeHeldCount);
    return true;
}
