// The poll thread and the collector thread.
#include "workers.h"
#include <initializer_list>
#include "../state/state.h"
#include "../collect/pass.h"

namespace {

// Two threads run collection passes, one on a timer, the other at start and then for each request
// posted to its queue. startWorkers has to come before requestPass, which needs the collector's
// thread id, and stopEvent must be set before waitForWorkers, which waits for both threads to end.
const DWORD pollInterval = 5000;

HANDLE pollThreadHandle;
HANDLE collectorThreadHandle;

DWORD WINAPI pollThread(void* parameter)
{
    HWND window = static_cast<HWND>(parameter);
    for (;;) {
        // The timeout doubles as the timer, so a set stopEvent ends the wait at once.
        if (WaitForSingleObject(stopEvent, pollInterval) == WAIT_OBJECT_0)
            return 1;
        // Only while the Today screen is not in front: then the host sends no refresh queries.
        if (!passRunning && !IsChild(GetForegroundWindow(), window))
            collectionPass(nullptr, false);
    }
}

DWORD WINAPI collectorThread(void* parameter)
{
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue must exist before a request is posted
    collectionPass(static_cast<HWND>(parameter), true);
    setUntilSet(doneEvent);
    for (;;) {
        DWORD woken = MsgWaitForMultipleObjectsEx(1, &stopEvent, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0)
            return 1;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_USER)
                continue;
            collectionPass(reinterpret_cast<HWND>(message.wParam), true);
            // A first query whose first pass could not start the item waits for this one.
            if (settingsChanged || firstQueryPending)
                setUntilSet(doneEvent);
        }
    }
}

}  // namespace

bool startWorkers(HWND window)
{
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, L"Stop REZ Thread Event");
    pollThreadHandle = stopEvent ? CreateThread(nullptr, 0, pollThread, window, 0, nullptr) : nullptr;
    doneEvent = pollThreadHandle ? CreateEventW(nullptr, FALSE, FALSE, L"Done Gather Data Event") : nullptr;
    collectorThreadHandle = doneEvent ? CreateThread(nullptr, 0, collectorThread, window, 0, &collectorThreadId)
                                      : nullptr;
    if (collectorThreadHandle)
        return true;
    setUntilSet(stopEvent);
    waitForWorkers();
    for (HANDLE* event : {&stopEvent, &doneEvent}) {
        if (*event)
            CloseHandle(*event);
        *event = nullptr;
    }
    return false;
}

bool workersStarted()
{
    return collectorThreadHandle != nullptr;
}

void setUntilSet(HANDLE event)
{
    while (event && !SetEvent(event)) {
    }
}

bool requestPass(HWND window)
{
    return PostThreadMessageW(collectorThreadId, WM_USER, reinterpret_cast<WPARAM>(window), 0);
}

void waitForWorkers()
{
    for (HANDLE* thread : {&pollThreadHandle, &collectorThreadHandle}) {
        if (*thread) {
            waitServingSentMessages(*thread);
            CloseHandle(*thread);
            *thread = nullptr;
        }
    }
}

// A wait that fails is waited again: nothing that follows may run before the object is signalled.
void waitServingSentMessages(HANDLE object)
{
    while (MsgWaitForMultipleObjectsEx(1, &object, INFINITE, QS_SENDMESSAGE, 0) != WAIT_OBJECT_0) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
