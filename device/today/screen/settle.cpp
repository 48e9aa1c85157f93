// Settling: the host's way of knowing that every pass and repaint a command caused has completed.
#include "settle.h"
#include "control.h"

// Alternates between serving this thread's messages and checking the device's busy threads, until
// both are quiet or the time is up.
void (*afterEachMessage)();

void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (afterEachMessage)
            afterEachMessage();
    }
}

bool settleDevice(DWORD boundMilliseconds)
{
    ULONGLONG deadline = GetTickCount64() + boundMilliseconds;
    HANDLE activity = deviceActivityEvent();
    for (;;) {
        pumpMessages();
        if (deviceBusyThreads() == 0) {
            // A thread may post a message just before it rests, and handling that may wake a
            // thread, so both are checked again.
            pumpMessages();
            if (deviceBusyThreads() == 0)
                return true;
        }
        ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        MsgWaitForMultipleObjects(1, &activity, FALSE, DWORD(deadline - now < 20 ? deadline - now : 20), QS_ALLINPUT);
    }
}
