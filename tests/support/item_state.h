// The item's module-level state and snapshot records for tests that link the item's objects: built as the
// entry, the first answer and the collector would build them, so that each test changes only what it is about.
#pragma once
#include <windows.h>
#include <cstdint>
#include "item_locks.h"
#include "state/state.h"

// A typical running item: every row shown, two cards, the gauges coloured by the item's own rules.
StatusSnapshot runningSnapshot(int32_t mainPercent = 80);
// Colours every gauge from its figure and the snapshot's levels and colours, as the collector does.
void colourGauges(StatusSnapshot& snapshot);

// The state the entry creates: the four locks, held by the device to the item's declared rules; the three
// working copies; the stop event; the item alive and its first query pending; no live snapshot yet.
void startItemState();
// The state as the first refresh answer leaves it, for an item whose state the entry or startItemState made
// (either has declared its locks to the device): liveSnapshot a copy of the given record, its first query
// answered, no new settings waiting.
void answerItemState(const StatusSnapshot& live);
// A new start of the item on the state that stays (locks, copies, stop event): no live snapshot, its first
// query pending.
void restartItemState();
// Frees, closes and deletes what startItemState and answerItemState made, and clears the flags.
void endItemState();
