// Placeholder until battery sampling is built.
#include "battery.h"
void sampleBattery(StatusSnapshot*, uint32_t) {}
