// Device services that desktop Windows lacks: power status, object store, storage cards, memory division.
#pragma once
#include <windows.h>

// Declares the records and C-linkage functions through which callers read battery state, object
// store size and storage cards, plus pointer types for the two memory division calls. Those two
// are not declared as functions, so a caller has to resolve them at run time before calling.
struct SYSTEM_POWER_STATUS_EX2 {
    BYTE ACLineStatus;
    BYTE BatteryFlag;
    BYTE BatteryLifePercent;
    BYTE Reserved1;
    DWORD BatteryLifeTime;
    DWORD BatteryFullLifeTime;
    BYTE Reserved2;
    BYTE BackupBatteryFlag;
    BYTE BackupBatteryLifePercent;
    BYTE Reserved3;
    DWORD BackupBatteryLifeTime;
    DWORD BackupBatteryFullLifeTime;
    DWORD BatteryVoltage;  // millivolts
    DWORD BatteryCurrent;
    DWORD BatteryAverageCurrent;
    DWORD BatteryAverageInterval;
    DWORD BatterymAHourConsumed;
    DWORD BatteryTemperature;
    DWORD BackupBatteryVoltage;
    BYTE BatteryChemistry;
};
// The members end at byte 53: 12 up to BatteryFullLifeTime, 12 more for the backup battery, 28 for
// seven DWORDs and one for the chemistry. DWORD alignment pads that to 56.
static_assert(sizeof(SYSTEM_POWER_STATUS_EX2) == 56, "the device's power record is 56 bytes");

const BYTE AC_LINE_ONLINE_STATUS = 1;

struct STORE_INFORMATION {
    DWORD dwStoreSize;
    DWORD dwFreeSize;
};

extern "C" {
DWORD WINAPI GetSystemPowerStatusEx2(SYSTEM_POWER_STATUS_EX2* status, DWORD length, BOOL update);
BOOL WINAPI GetStoreInformation(STORE_INFORMATION* info);
HANDLE WINAPI FindFirstFlashCard(WIN32_FIND_DATAW* data);
BOOL WINAPI FindNextFlashCard(HANDLE search, WIN32_FIND_DATAW* data);
}

// Looked up by name in "coredll.dll" at each use.
typedef BOOL(WINAPI* GetSystemMemoryDivisionFn)(DWORD* storePages, DWORD* ramPages, DWORD* pageSize);
typedef DWORD(WINAPI* SetSystemMemoryDivisionFn)(DWORD storePages);
