// Memory, storage and storage-card sampling.
#pragma once
#include <windows.h>
#include "../core/snapshot.h"
#include "../platform/device.h"

// Stores the nine memory figures and the two memory colours from one reading of the platform.
void applyMemoryFigures(StatusSnapshot* snapshot, const MEMORYSTATUS& memory, const STORE_INFORMATION& store);
// Pass steps: the memory row and the storage cards. sampleMemory is false when the memory status or the
// store could not be read, which leaves the figures as they were.
bool sampleMemory(StatusSnapshot* snapshot);
void sampleCards(StatusSnapshot* snapshot);
