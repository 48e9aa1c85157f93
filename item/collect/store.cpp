// Placeholder until the store is built.
#include "store.h"
const WCHAR itemKeyPath[] = L"Software\\Microsoft\\Today\\Items\\Kelvandrix";
void loadStore(StatusSnapshot* snapshot, uint32_t) { snapshot->showBatteryInfo = 0; }
void saveValues(const RegistryValue*, int, bool) {}
