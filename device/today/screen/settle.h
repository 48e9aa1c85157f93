// Waiting for the item's threads to come to rest while serving this thread's messages.
#pragma once
#include <windows.h>

// Dispatches every queued message of this thread, paints included, and calls afterEachMessage (when set)
// after each of them.
void pumpMessages();
extern void (*afterEachMessage)();
// Returns once every thread the item started is waiting or has ended and this thread's queue is empty;
// false when that has not happened within the real-time bound.
bool settleDevice(DWORD boundMilliseconds = 30000);
