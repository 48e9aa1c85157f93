// Control interface of the simulated device: what the Today-screen host and the tests set, move and read.
#pragma once
#include <windows.h>
#include <cstdint>

extern "C" {

// Puts every part of the device back to its state at start and clears the counts.
void deviceReset();

// The tick count moves only when told. Setting it moves the local time by the same difference.
uint32_t deviceTicks();
void deviceSetTicks(uint32_t ticks);
// Restarts the tick count at 0; the local time does not move.
void deviceSoftReset();
void deviceSetLocalTime(const SYSTEMTIME* time);
void deviceLocalTime(SYSTEMTIME* time);

// Lets device time pass, event by event: whenever a thread's timed wait falls due inside the span, the
// clock stops at its deadline, the thread is woken and settle() runs before the clock moves on.
void deviceLetTimePass(uint32_t milliseconds, void (*settle)());
// Threads started through CreateThread that are neither blocked in a wait nor ended.
int deviceBusyThreads();
// Signalled whenever a started thread begins to wait or ends, so a waiter need not poll.
HANDLE deviceActivityEvent();
// Threads started through CreateThread that have not ended.
int deviceRunningThreads();
// Threads that ended with the given exit code since the last deviceResetCounts.
int deviceThreadsEndedWith(DWORD exitCode);

// Holds the next call of the named platform function (any call that can be made to fail) until
// deviceReleaseHeldCall, so that a test can act while the caller is inside it.
BOOL deviceHoldCall(const WCHAR* call);
// Waits in real time, at most boundMilliseconds, until the held call has been reached.
BOOL deviceWaitForHeldCall(DWORD boundMilliseconds);
void deviceReleaseHeldCall();

struct DevicePower {
    BYTE acLine;          // 0 offline, 1 online
    BYTE mainPercent;     // 255 unknown
    BYTE mainFlag;
    BYTE backupPercent;   // 255 unknown
    BYTE backupFlag;
    DWORD millivolts;
};
void deviceGetPower(DevicePower* power);
void deviceSetPower(const DevicePower* power);

// RAM in pages, divided between storage and programs; used bytes per part.
struct DeviceMemory {
    DWORD totalPages;
    DWORD storagePages;
    DWORD pageSize;
    DWORD storageUsed;
    DWORD programUsed;
};
void deviceGetMemory(DeviceMemory* memory);
void deviceSetMemory(const DeviceMemory* memory);

// Storage cards in enumeration order; adding a name that exists updates its sizes.
void deviceAddCard(const WCHAR* name, uint64_t totalBytes, uint64_t freeBytes);
BOOL deviceRemoveCard(const WCHAR* name);
// The card at index in enumeration order; FALSE past the last.
BOOL deviceCardAt(int index, WCHAR* name, int length, uint64_t* totalBytes, uint64_t* freeBytes);

enum DeviceFaultMode { faultOff, faultOnce, faultAlways, faultNth, faultAfter };
// Makes a platform call fail once, always, or no longer. target narrows the switch to one card of
// GetDiskFreeSpaceExW or one value name of RegQueryValueExW and RegSetValueExW (null: every use). Returns
// FALSE for a call that cannot be made to fail.
BOOL deviceSetFault(const WCHAR* call, const WCHAR* target, int mode);
// The same with a count: faultNth fails only the count-th use from now, faultAfter every use after it.
// Uses are counted per switch, among those its target matches. Counted switches add to those of the same
// call and target; once, always and off replace them all.
BOOL deviceSetFaultAt(const WCHAR* call, const WCHAR* target, int mode, DWORD count);
// Uses of a call that can be made to fail, failed or not, since the last deviceResetCounts.
int deviceCalls(const WCHAR* call);
// The calls that can be made to fail, by index from 0; null past the last.
const WCHAR* deviceFaultableCall(int index);

// The shell's window: what GetDesktopWindow returns (null: Wine's own desktop).
void deviceSetShellWindow(HWND window);
// What GetForegroundWindow returns.
void deviceSetForeground(HWND window);

// Called for every process the device is asked to start; nothing is started.
typedef void (*DeviceLaunchHook)(const WCHAR* path, const WCHAR* arguments);
void deviceSetLaunchHook(DeviceLaunchHook hook);

// Counts of wrapped calls since the last deviceResetCounts.
void deviceResetCounts();
int deviceRegistryWrites(const WCHAR* valueName);  // null: all values
int deviceRegistryWriteName(int index, WCHAR* name, int length);  // FALSE past the last name
int deviceInvalidations();
BOOL deviceInvalidation(int index, RECT* rect, BOOL* whole);
int deviceGdiObjectsAlive();
int deviceGdiObjectsCreated();
int deviceHandlesAlive();

// The texts of the last paint that ended (BeginPaint to EndPaint), in drawing order; measurements
// (DT_CALCRECT) are not drawn and not kept.
enum { deviceDrawnTextLength = 512 };
struct DeviceDrawnText {
    WCHAR text[deviceDrawnTextLength];
    RECT box;
    COLORREF color;  // the device context's text colour when it was drawn
    UINT format;     // the DrawTextW format flags
};
int deviceDrawnTexts();
BOOL deviceDrawnText(int index, DeviceDrawnText* drawn);

// Lock order checking. Every critical section entered and left through the device is watched: a lock
// taken while holding another after the reverse order was seen (on any thread), a lock taken while holding
// one its declared rule does not allow, a release by a thread that does not hold it (not passed on), a
// lock deleted while held, and a lock still held at deviceCheckLocksReleased are failures. Each distinct
// failure is kept once, names both locks and the threads, and stays until deviceResetLockChecks; threads are
// "the UI thread" (the one that loaded the device), "thread N" (the Nth started through CreateThread since
// the last deviceReset) or "thread id N".
// Names a lock; mayBeHeld lists the locks that may be held while it is taken (mayBeHeldCount < 0: no rule).
void deviceDeclareLock(const CRITICAL_SECTION* lock, const WCHAR* name, const CRITICAL_SECTION* const* mayBeHeld,
                       int mayBeHeldCount);
// Whether a lock of that name has been declared since the last deviceResetLockChecks.
BOOL deviceLockDeclared(const WCHAR* name);
// Reports each lock still held, "when MOMENT"; returns how many are.
int deviceCheckLocksReleased(const WCHAR* moment);
int deviceLockFailures();
BOOL deviceLockFailure(int index, WCHAR* text, int length);  // FALSE past the last failure
// Forgets the failures, the declarations and the orders learned.
void deviceResetLockChecks();
}
