// Memory, storage and storage-card sampling.
#pragma once
#include <windows.h>
#include "snapshot.h"
#include "../platform/device.h"

// Stores the nine memory figures and the two memory colours from one reading of the platform.
void applyMemoryFigures(StatusSnapshot* snapshot, const MEMORYSTATUS& memory, const STORE_INFORMATION& store);
// Reads the memory status and the store; false when either reading failed, which leaves the figures as
// they were.
bool readMemoryStatus(MEMORYSTATUS* memory, STORE_INFORMATION* store);
// Pass steps: the memory row and the storage cards.
void sampleMemory(StatusSnapshot* snapshot);
void sampleCards(StatusSnapshot* snapshot);
