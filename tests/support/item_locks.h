// The item's lock table as the simulated device's lock checker learns it.
#pragma once

// The item's lock table handed to the device's lock checker, which then holds the locks to it and names them
// in its reports.
void declareItemLockRules();
