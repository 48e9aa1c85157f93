// Placeholder until up-time accounting is built.
#include "uptime.h"
void updateUpTime(StatusSnapshot*, uint32_t) {}
