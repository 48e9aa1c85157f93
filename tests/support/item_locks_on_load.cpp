// Linked into the test build's Kelvandrix.dll only: each load declares the item's locks to the simulated
// device, so that every host and test that loads it is checked against the item's own rules. The release
// exports nothing for this and carries no lock table.
#include "item_locks.h"

namespace {

const bool declared = (declareItemLockRules(), true);

}  // namespace
