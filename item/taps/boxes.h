// The texts of the information boxes.
#pragma once
#include <windows.h>
#include <cstdint>
#include "../core/estimate.h"
#include "../core/snapshot.h"

// Each writes a zero-terminated text of at most length characters, the terminator included.
void formatRechargeBox(WCHAR* text, int length, const StatusSnapshot& snapshot);
void formatBackupBox(WCHAR* text, int length, const StatusSnapshot& snapshot);
// The four estimates, the learned one from the profile beside the snapshot.
void formatRemainingBox(WCHAR* text, int length, const StatusSnapshot& snapshot, const LevelProfile& profile);
void formatMainBatteryBox(WCHAR* text, int length, const StatusSnapshot& snapshot);
void formatSoftResetBox(WCHAR* text, int length, const StatusSnapshot& snapshot);
// The up counter's start time and date in the user's locale, the time first.
void formatTotalUpTimeBox(WCHAR* text, int length, const StatusSnapshot& snapshot);
void formatCardBox(WCHAR* text, int length, const StatusSnapshot& snapshot, int card);
