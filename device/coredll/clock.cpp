// Device time: the tick count, local time, timed waits that end on device time, and the started threads.
#include "device.h"

namespace {

// Units of 100 ns in one millisecond: a count of milliseconds is multiplied by it, so 5 ms become
// 50000 units.
const uint64_t millisecondsPer100ns = 10000;

// The clock only moves forward; the tick count and local time are offsets from it.
uint64_t clockMs;
// Added to the clock modulo 2^32, so a tick count behind the clock is held as a wrapped negative
// offset.
uint32_t tickOffset;
ULONGLONG localBase;  // local time at clock 0, in 100 ns units

// One timed wait in progress. It lives on the waiting thread's stack, so it must leave the list
// before that wait returns.
struct Waiter {
    DWORD threadId;
    HANDLE wake;
    uint64_t deadline;
    bool due;
};

// A thread started through ceCreateThread; it counts as busy while neither waiting nor ended.
struct Thread {
    DWORD id;
    bool waiting;
    bool ended;
};

std::vector<Waiter*> waiters;
std::vector<Thread> threads;
// Auto-reset: signals set before anyone waits merge into one, so whoever wakes on it must look at
// the busy count again.
HANDLE activity = CreateEventW(nullptr, FALSE, FALSE, nullptr);

ULONGLONG toUnits(const SYSTEMTIME* time)
{
    FILETIME file;
    SystemTimeToFileTime(time, &file);
    return (ULONGLONG(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

// The pointer points into the vector, so it holds only under the device lock. Ended records are
// passed over because the system may give their id to a new thread; a thread not started through
// ceCreateThread yields null.
Thread* findThread(DWORD id)
{
    for (Thread& thread : threads)
        if (thread.id == id && !thread.ended)
            return &thread;
    return nullptr;
}

// Marks the calling thread as waiting or running again; the caller holds the device lock.
void setWaiting(bool waiting)
{
    if (Thread* self = findThread(GetCurrentThreadId())) {
        self->waiting = waiting;
        if (waiting)
            SetEvent(activity);
    }
}

struct Start {
    LPTHREAD_START_ROUTINE routine;
    void* parameter;
};

DWORD WINAPI runThread(void* startRecord)
{
    // Copied and freed before the routine runs, so the record's life does not depend on how long
    // the thread lasts.
    Start start = *static_cast<Start*>(startRecord);
    delete static_cast<Start*>(startRecord);
    DWORD code = start.routine(start.parameter);
    lockDevice();
    // Looked up again after the routine, since records may have moved in the vector while it ran.
    if (Thread* self = findThread(GetCurrentThreadId()))
        self->ended = true;
    ++device.counts.threadExits[code];
    SetEvent(activity);
    unlockDevice();
    return code;
}

}  // namespace

void resetClock()
{
    lockDevice();
    clockMs = 0;
    tickOffset = 0;
    // The fields run year, month, weekday, day, hour; the conversion to units ignores the weekday.
    SYSTEMTIME start = {2026, 1, 4, 1, 9, 0, 0, 0};
    localBase = toUnits(&start);
    unlockDevice();
}

extern "C" {

DWORD WINAPI ceGetTickCount()
{
    lockDevice();
    // Cut to 32 bits, so the count wraps as the platform's does: clock 10 with offset 0xFFFFFFFA
    // gives 4.
    DWORD ticks = DWORD(clockMs + tickOffset);
    unlockDevice();
    return ticks;
}

void WINAPI ceGetLocalTime(SYSTEMTIME* time)
{
    lockDevice();
    ULONGLONG units = localBase + clockMs * millisecondsPer100ns;
    unlockDevice();
    FILETIME file = {DWORD(units), DWORD(units >> 32)};
    FileTimeToSystemTime(&file, time);
}

uint32_t deviceTicks()
{
    return ceGetTickCount();
}

void deviceSetTicks(uint32_t ticks)
{
    lockDevice();
    // Signed, so that a lower tick count moves the local time back. From 2000 to 5000 the
    // difference is 3000 ms, and the local time gains 30000000 units.
    int64_t moved = int64_t(ticks) - int64_t(uint32_t(clockMs + tickOffset));
    localBase += moved * int64_t(millisecondsPer100ns);
    tickOffset = ticks - uint32_t(clockMs);
    unlockDevice();
}

void deviceSoftReset()
{
    lockDevice();
    tickOffset = -uint32_t(clockMs);
    unlockDevice();
}

void deviceSetLocalTime(const SYSTEMTIME* time)
{
    lockDevice();
    // Takes off what the clock has already run, so that base plus clock gives exactly the time
    // asked for.
    localBase = toUnits(time) - clockMs * millisecondsPer100ns;
    unlockDevice();
}

void deviceLocalTime(SYSTEMTIME* time)
{
    ceGetLocalTime(time);
}

void deviceLetTimePass(uint32_t milliseconds, void (*settle)())
{
    lockDevice();
    uint64_t target = clockMs + milliseconds;
    for (;;) {
        // The earliest deadline is sought afresh each round, because a thread woken in the last
        // one may have begun a new wait. Going from 1000 to 1500 with deadlines 1200 and 1400, a
        // thread woken at 1200 that waits 100 ms more is served at 1300, before 1400.
        Waiter* next = nullptr;
        for (Waiter* waiter : waiters)
            if (!waiter->due && waiter->deadline <= target && (!next || waiter->deadline < next->deadline))
                next = waiter;
        if (!next)
            break;
        clockMs = next->deadline;
        // Wakes all waits that share this deadline in one step. The due mark keeps a waiter from
        // being chosen again before its thread has removed it.
        for (Waiter* waiter : waiters) {
            if (!waiter->due && waiter->deadline <= clockMs) {
                waiter->due = true;
                // Marked running here rather than by the thread itself, so settle() already finds
                // it busy although it may not have been scheduled yet.
                if (Thread* thread = findThread(waiter->threadId))
                    thread->waiting = false;
                SetEvent(waiter->wake);
            }
        }
        // The woken threads need the lock to leave their waits, so it must be free while settle()
        // runs.
        unlockDevice();
        settle();
        lockDevice();
    }
    clockMs = target;
    unlockDevice();
}

int deviceBusyThreads()
{
    lockDevice();
    int busy = 0;
    for (const Thread& thread : threads)
        busy += !thread.ended && !thread.waiting;
    unlockDevice();
    return busy;
}

HANDLE deviceActivityEvent()
{
    return activity;
}

int deviceRunningThreads()
{
    lockDevice();
    int running = 0;
    for (const Thread& thread : threads)
        running += !thread.ended;
    unlockDevice();
    return running;
}

int deviceThreadsEndedWith(DWORD exitCode)
{
    lockDevice();
    // Looked up with find, since indexing the map would add an entry for a code that no thread
    // ended with.
    auto found = device.counts.threadExits.find(exitCode);
    int ended = found == device.counts.threadExits.end() ? 0 : found->second;
    unlockDevice();
    return ended;
}

HANDLE WINAPI ceCreateThread(SECURITY_ATTRIBUTES* security, SIZE_T stack, LPTHREAD_START_ROUTINE routine,
                             void* parameter, DWORD flags, DWORD* id)
{
    if (callFails(L"CreateThread"))
        return failWith<HANDLE>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    // Registered before it runs, so it counts as busy from the start; its first wait marks it idle.
    lockDevice();
    DWORD threadId = 0;
    // Created suspended whatever the caller asked, so the thread cannot run before it is
    // registered and named.
    HANDLE thread = CreateThread(security, stack, runThread, new Start{routine, parameter},
                                 flags | CREATE_SUSPENDED, &threadId);
    if (thread) {
        // Records of ended threads are dropped only here, when another thread starts.
        threads.erase(std::remove_if(threads.begin(), threads.end(), [](const Thread& t) { return t.ended; }),
                      threads.end());
        threads.push_back({threadId, false, false});
        device.counts.handlesAlive.push_back(thread);
    }
    unlockDevice();
    if (thread)
        noteStartedThread(threadId);
    // A caller that asked for a suspended thread resumes it itself; until then it counts as busy.
    if (thread && !(flags & CREATE_SUSPENDED))
        ResumeThread(thread);
    if (id)
        *id = threadId;
    return thread;
}

DWORD WINAPI ceWaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    if (callFails(L"WaitForSingleObject"))
        return failWith(WAIT_FAILED, ERROR_INVALID_HANDLE);
    // A poll does not block, so the thread stays busy and no waiter is listed.
    if (milliseconds == 0)
        return WaitForSingleObject(handle, 0);
    lockDevice();
    setWaiting(true);
    if (milliseconds == INFINITE) {
        unlockDevice();
        DWORD result = WaitForSingleObject(handle, INFINITE);
        lockDevice();
        setWaiting(false);
        unlockDevice();
        return result;
    }
    Waiter waiter = {GetCurrentThreadId(), CreateEventW(nullptr, TRUE, FALSE, nullptr), clockMs + milliseconds,
                     false};
    waiters.push_back(&waiter);
    unlockDevice();
    // The handle comes first because the lowest signalled index is reported: if it and the
    // deadline are both ready, the wait succeeds rather than times out.
    HANDLE both[2] = {handle, waiter.wake};
    DWORD result = WaitForMultipleObjects(2, both, FALSE, INFINITE);
    lockDevice();
    waiters.erase(std::find(waiters.begin(), waiters.end(), &waiter));
    setWaiting(false);
    unlockDevice();
    CloseHandle(waiter.wake);
    return result == WAIT_OBJECT_0 + 1 ? WAIT_TIMEOUT : result;
}

DWORD WINAPI ceMsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wake,
                                           DWORD flags)
{
    if (callFails(L"MsgWaitForMultipleObjectsEx"))
        return failWith(WAIT_FAILED, ERROR_INVALID_HANDLE);
    // Checked and marked under the lock that cePostThreadMessageW posts under, so no request slips between.
    lockDevice();
    bool started = findThread(GetCurrentThreadId()) != nullptr;
    // The high word tells which messages are in the queue now. The platform's wait answers only to
    // input that is new since the queue was last checked, so a request already seen but left there
    // would not end it.
    if (started && (wake & QS_POSTMESSAGE) && HIWORD(GetQueueStatus(QS_POSTMESSAGE))) {
        unlockDevice();
        return WAIT_OBJECT_0 + count;
    }
    setWaiting(true);
    unlockDevice();
    DWORD result = MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wake, flags);
    lockDevice();
    setWaiting(false);
    unlockDevice();
    return result;
}

BOOL WINAPI cePostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (callFails(L"PostThreadMessageW"))
        return failWith(FALSE, ERROR_NOT_ENOUGH_QUOTA);
    lockDevice();
    BOOL posted = PostThreadMessageW(threadId, message, wParam, lParam);
    Thread* target = findThread(threadId);
    // The target counts as busy from the moment of the post, so a busy count taken before it wakes
    // does not miss the request.
    if (posted && target)
        target->waiting = false;
    unlockDevice();
    return posted;
}

}  // extern "C"
