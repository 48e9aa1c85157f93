// Floors: the bare platform calls that the item's work must make at the least, on the same simulated device.
#pragma once
#include <windows.h>
#include <vector>
#include "host.h"

// One pass's device calls: the tick count, "Current Ticks" saved (open, set, close), power status, memory
// status, object store, the card enumeration and each card's free space.
void passFloor();

// What the first refresh answer waits for: both events and threads made, the five icons, the key's raw reads
// (and on a first run its writes, with the first pass's save of the level), one pass's calls. The threads
// are left waiting; endFirstAnswerFloor stops them and frees what the floor made.
void firstAnswerFloor(const std::vector<KeyValue>& values, bool firstRun);
void endFirstAnswerFloor();
