// Placeholder until memory sampling is built.
#include "memory.h"
void sampleMemory(StatusSnapshot*) {}
void sampleCards(StatusSnapshot*) {}
