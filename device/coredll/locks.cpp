// Lock order checking: every critical section the item enters and leaves passes the device, which keeps
// the locks each thread holds, learns the order pairs as they occur and reports what breaks them.
#include "device.h"
#include <cstdio>
#include <set>

namespace {

struct LockState {
    DWORD owner;
    int depth;
};

struct Declared {
    std::wstring name;
    bool ruled;  // mayBeHeld is a rule to hold the lock to
    std::vector<const CRITICAL_SECTION*> mayBeHeld;
};

typedef std::pair<std::wstring, std::wstring> OrderPair;  // (held, then taken)

struct LockChecks {
    std::map<const CRITICAL_SECTION*, LockState> lockStates;
    std::map<const CRITICAL_SECTION*, Declared> declaredLocks;
    std::map<DWORD, std::vector<const CRITICAL_SECTION*>> heldLocks;  // per thread, in taking order
    std::map<OrderPair, std::wstring> learnedOrder;                   // the thread that first showed a pair
    std::set<std::wstring> reported;
    std::vector<std::wstring> failures;
    std::map<DWORD, int> startedThreads;
    int startedCount;
    DWORD uiThread;
};

// Never destroyed: the program's own static destructors and the runtime's detach code still enter and
// delete critical sections after this library's statics would be gone.
LockChecks& checks = *new LockChecks();
std::map<const CRITICAL_SECTION*, LockState>& lockStates = checks.lockStates;
std::map<const CRITICAL_SECTION*, Declared>& declaredLocks = checks.declaredLocks;
std::map<DWORD, std::vector<const CRITICAL_SECTION*>>& heldLocks = checks.heldLocks;
std::map<OrderPair, std::wstring>& learnedOrder = checks.learnedOrder;
std::set<std::wstring>& reported = checks.reported;
std::vector<std::wstring>& failures = checks.failures;
std::map<DWORD, int>& startedThreads = checks.startedThreads;
int& startedCount = checks.startedCount;
DWORD& uiThread = checks.uiThread;

// Declared locks are known by name, so an order learned in one life of the item holds in the next.
std::wstring lockName(const CRITICAL_SECTION* lock)
{
    auto declared = declaredLocks.find(lock);
    if (declared != declaredLocks.end())
        return L"\"" + declared->second.name + L"\"";
    WCHAR name[40];
    swprintf(name, 40, L"lock at %p", static_cast<const void*>(lock));
    return name;
}

std::wstring threadName(DWORD id)
{
    if (id == uiThread)
        return L"the UI thread";
    auto started = startedThreads.find(id);
    if (started != startedThreads.end())
        return L"thread " + std::to_wstring(started->second);
    return L"thread id " + std::to_wstring(id);
}

// Each failure is kept once, however often it happens: an inversion or a broken rule once per pair of locks,
// whichever threads show it again.
void report(const std::wstring& failure, const std::wstring& kind = L"")
{
    if (reported.insert(kind.empty() ? failure : kind).second)
        failures.push_back(failure);
}

void checkTaking(const CRITICAL_SECTION* lock, DWORD self)
{
    std::wstring taken = lockName(lock);
    auto declared = declaredLocks.find(lock);
    for (const CRITICAL_SECTION* held : heldLocks[self]) {
        std::wstring holding = lockName(held);
        auto inverse = learnedOrder.find({taken, holding});
        if (inverse != learnedOrder.end())
            report(L"lock order: " + taken + L" taken while holding " + holding + L" on " + threadName(self) +
                   L", but " + holding + L" was taken while holding " + taken + L" on " + inverse->second,
                   L"order " + std::min(taken, holding) + L" " + std::max(taken, holding));
        learnedOrder.insert({{holding, taken}, threadName(self)});
        if (declared != declaredLocks.end() && declared->second.ruled) {
            const auto& allowed = declared->second.mayBeHeld;
            if (std::find(allowed.begin(), allowed.end(), held) == allowed.end())
                report(L"lock rule: " + taken + L" taken while holding " + holding + L" on " + threadName(self),
                       L"rule " + taken + L" " + holding);
        }
    }
}

void forgetUndeclared(const CRITICAL_SECTION* lock)
{
    if (declaredLocks.count(lock))
        return;
    std::wstring name = lockName(lock);
    for (auto it = learnedOrder.begin(); it != learnedOrder.end();)
        it = it->first.first == name || it->first.second == name ? learnedOrder.erase(it) : std::next(it);
}

void dropHeld(const CRITICAL_SECTION* lock, DWORD thread)
{
    auto& mine = heldLocks[thread];
    mine.erase(std::remove(mine.begin(), mine.end(), lock), mine.end());
}

// Called with the lock just taken: nobody else holds it, so a depth above 0 is the caller's own.
void holdTaken(const CRITICAL_SECTION* lock, DWORD self)
{
    lockDevice();
    LockState& taken = lockStates[lock];
    bool reentry = taken.depth > 0 && taken.owner == self;
    taken.owner = self;
    ++taken.depth;
    if (!reentry)
        heldLocks[self].push_back(lock);
    unlockDevice();
}

}  // namespace

void resetLockThreads()
{
    lockDevice();
    startedThreads.clear();
    startedCount = 0;
    unlockDevice();
}

void noteUiThread()
{
    uiThread = GetCurrentThreadId();
}

void noteStartedThread(DWORD id)
{
    lockDevice();
    startedThreads[id] = ++startedCount;
    unlockDevice();
}

extern "C" {

void deviceDeclareLock(const CRITICAL_SECTION* lock, const WCHAR* name, const CRITICAL_SECTION* const* mayBeHeld,
                       int mayBeHeldCount)
{
    lockDevice();
    Declared& declared = declaredLocks[lock];
    declared.name = name;
    declared.ruled = mayBeHeldCount >= 0;
    declared.mayBeHeld.assign(mayBeHeld, mayBeHeld + (mayBeHeldCount > 0 ? mayBeHeldCount : 0));
    unlockDevice();
}

BOOL deviceLockDeclared(const WCHAR* name)
{
    lockDevice();
    bool found = std::any_of(declaredLocks.begin(), declaredLocks.end(),
                             [name](const auto& declared) { return declared.second.name == name; });
    unlockDevice();
    return found;
}

void deviceResetLockChecks()
{
    lockDevice();
    declaredLocks.clear();
    learnedOrder.clear();
    reported.clear();
    failures.clear();
    unlockDevice();
}

int deviceCheckLocksReleased(const WCHAR* moment)
{
    lockDevice();
    int stillHeld = 0;
    for (const auto& entry : lockStates) {
        if (entry.second.depth == 0)
            continue;
        ++stillHeld;
        report(L"lock held: " + lockName(entry.first) + L" still held on " + threadName(entry.second.owner) +
               L" when " + moment);
    }
    unlockDevice();
    return stillHeld;
}

int deviceLockFailures()
{
    lockDevice();
    int count = int(failures.size());
    unlockDevice();
    return count;
}

BOOL deviceLockFailure(int index, WCHAR* text, int length)
{
    lockDevice();
    bool found = index >= 0 && size_t(index) < failures.size();
    if (found)
        lstrcpynW(text, failures[size_t(index)].c_str(), length);
    unlockDevice();
    return found;
}

void WINAPI ceInitializeCriticalSection(CRITICAL_SECTION* lock)
{
    InitializeCriticalSection(lock);
    lockDevice();
    lockStates[lock] = {0, 0};
    unlockDevice();
}

void WINAPI ceDeleteCriticalSection(CRITICAL_SECTION* lock)
{
    lockDevice();
    auto state = lockStates.find(lock);
    if (state != lockStates.end()) {
        if (state->second.depth > 0) {
            report(L"lock delete: " + lockName(lock) + L" deleted while held on " + threadName(state->second.owner));
            dropHeld(lock, state->second.owner);
        }
        lockStates.erase(state);
    }
    forgetUndeclared(lock);
    unlockDevice();
    DeleteCriticalSection(lock);
}

// The order is checked before the lock is waited for, so that an inversion is reported even when it
// deadlocks.
void WINAPI ceEnterCriticalSection(CRITICAL_SECTION* lock)
{
    DWORD self = GetCurrentThreadId();
    lockDevice();
    LockState& state = lockStates[lock];
    bool reentry = state.depth > 0 && state.owner == self;
    if (!reentry)
        checkTaking(lock, self);
    unlockDevice();
    EnterCriticalSection(lock);
    holdTaken(lock, self);
}

// A lock taken without waiting cannot deadlock, so its order is not checked; it is held like any other.
BOOL WINAPI ceTryEnterCriticalSection(CRITICAL_SECTION* lock)
{
    if (!TryEnterCriticalSection(lock))
        return FALSE;
    holdTaken(lock, GetCurrentThreadId());
    return TRUE;
}

// A release by a thread that does not hold the lock is reported and not passed on: it would break the lock.
void WINAPI ceLeaveCriticalSection(CRITICAL_SECTION* lock)
{
    DWORD self = GetCurrentThreadId();
    lockDevice();
    LockState& state = lockStates[lock];
    if (state.depth == 0 || state.owner != self) {
        report(L"lock release: " + lockName(lock) + L" released on " + threadName(self) +
               L", which does not hold it");
        unlockDevice();
        return;
    }
    if (--state.depth == 0) {
        state.owner = 0;
        dropHeld(lock, self);
    }
    unlockDevice();
    LeaveCriticalSection(lock);
}

}  // extern "C"
