// The simulated device as the plug-in sees it: its clock, timed waits, memory, cards and failure switches.
#include <gtest/gtest.h>
#include <vector>
#include "control.h"
#include "../../../item/platform/device.h"

namespace {

// Drives the simulated device through the ordinary Windows calls and checks their answers against
// what the control functions set up. Every test starts from deviceReset, so expected ticks, counts
// and thread numbers are absolute values counted from there. Time moves when a test moves it, and
// helper threads are run to their end or brought to rest before results are read. The lock tests
// also clear the lock checks themselves, since declarations are kept by the address of locks that
// live on a test's stack.
class Device : public ::testing::Test {
protected:
    void SetUp() override { deviceReset(); }
};

// A FILETIME counts units of 100 ns, 600000000 to the minute. The division drops the started
// minute, so times compare only to the whole minute.
ULONGLONG minutesOf(const SYSTEMTIME& time)
{
    FILETIME file;
    SystemTimeToFileTime(&time, &file);
    return ((ULONGLONG(file.dwHighDateTime) << 32) | file.dwLowDateTime) / 600000000ull;
}

TEST_F(Device, StartsAsDocumented)
{
    EXPECT_EQ(GetTickCount(), 0u);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2026);
    EXPECT_EQ(now.wMonth, 1);
    EXPECT_EQ(now.wDay, 1);
    EXPECT_EQ(now.wHour, 9);
    EXPECT_EQ(now.wMinute, 0);
    SYSTEM_POWER_STATUS_EX2 power;
    ASSERT_EQ(GetSystemPowerStatusEx2(&power, sizeof power, TRUE), sizeof power);
    EXPECT_EQ(power.ACLineStatus, 0);
    EXPECT_EQ(power.BatteryLifePercent, 100);
    EXPECT_EQ(power.BackupBatteryLifePercent, 100);
    EXPECT_EQ(power.BatteryVoltage, 4000u);
    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    STORE_INFORMATION store;
    ASSERT_TRUE(GetStoreInformation(&store));
    EXPECT_EQ(memory.dwTotalPhys, 16u << 20);
    // 4 MB of each 16 MB half are in use from the start.
    EXPECT_EQ(memory.dwAvailPhys, 12u << 20);
    EXPECT_EQ(store.dwStoreSize, 16u << 20);
    EXPECT_EQ(store.dwFreeSize, 12u << 20);
    WIN32_FIND_DATAW card;
    // With no card the search fails at once, so there is nothing to close.
    EXPECT_EQ(FindFirstFlashCard(&card), INVALID_HANDLE_VALUE);
}

TEST_F(Device, LocalTimeMovesWithTheTicksButNotAtASoftReset)
{
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    deviceSetTicks(0xFFFFF000u);
    EXPECT_EQ(GetTickCount(), 0xFFFFF000u);
    GetLocalTime(&after);
    // 0xFFFFF000 ms are 71582 whole minutes and 43.2 seconds; both sides drop the rest.
    EXPECT_EQ(minutesOf(after) - minutesOf(before), 0xFFFFF000ull / 60000);

    // 0xFFFFF000 + 0x2000 = 0x100001000, of which 32 bits keep 0x1000 = 4096. No thread is waiting
    // here, so the callback has nothing to do.
    deviceLetTimePass(8192, [] {});
    EXPECT_EQ(GetTickCount(), 4096u) << "the tick count wraps at 2^32";
    // Read again after the wrap, so that the last comparison covers the soft reset alone: the
    // ticks return to 0 while the local time stays.
    GetLocalTime(&before);
    deviceSoftReset();
    EXPECT_EQ(GetTickCount(), 0u);
    GetLocalTime(&after);
    EXPECT_EQ(minutesOf(after), minutesOf(before));
}

// Shared by the test and its thread, so it must outlive the thread. The test never sets stop,
// which leaves a timeout as the expected end of each wait; a slot of wokenAt stays 0 until its
// wait has ended.
struct Wake {
    HANDLE stop;
    DWORD wokenAt[3];
};

// Exit code 1 means that all three waits timed out; 2 means that one ended in another way, and the
// slots after it stay unwritten.
DWORD WINAPI waitThreeTimes(void* parameter)
{
    Wake* wake = static_cast<Wake*>(parameter);
    for (DWORD& at : wake->wokenAt) {
        if (WaitForSingleObject(wake->stop, 5000) != WAIT_TIMEOUT)
            return 2;
        at = GetTickCount();
    }
    return 1;
}

// The waits follow each other without a gap, so their deadlines are 5000, 10000 and 15000. Letting
// 12000 pass reaches the first two, and 3000 more land exactly on the third.
TEST_F(Device, TimedWaitsEndExactlyAtTheirDeviceDeadline)
{
    Wake wake = {CreateEventW(nullptr, TRUE, FALSE, nullptr), {}};
    HANDLE thread = CreateThread(nullptr, 0, waitThreeTimes, &wake, 0, nullptr);
    // Looks at the busy count again after each wait, because a signal of activity does not by
    // itself say that every thread is at rest.
    auto rest = [] {
        while (deviceBusyThreads() > 0)
            WaitForSingleObject(deviceActivityEvent(), 20);
    };
    // The thread must be in its first wait while the ticks are still 0; if time moved earlier, its
    // deadline would be counted from a later tick.
    rest();
    deviceLetTimePass(12000, rest);
    EXPECT_EQ(wake.wokenAt[0], 5000u);
    EXPECT_EQ(wake.wokenAt[1], 10000u);
    EXPECT_EQ(GetTickCount(), 12000u);
    deviceLetTimePass(3000, rest);
    EXPECT_EQ(wake.wokenAt[2], 15000u);
    // The exit code is final only once the thread has ended; before that GetExitCodeThread answers
    // STILL_ACTIVE.
    WaitForSingleObject(thread, INFINITE);
    DWORD code;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(deviceThreadsEndedWith(1), 1);
    CloseHandle(thread);
    CloseHandle(wake.stop);
}

// The division calls are looked up by name, as the plug-in does.
template <typename Function>
Function coredllFunction(const char* name)
{
    // A name that is not exported gives null, which the caller has to check before calling.
    // Nothing verifies that the Function type matches the export.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"coredll.dll"), name)));
}

TEST_F(Device, MemoryDivisionMovesStoragePagesAndFreeNeverGoesNegative)
{
    // The locals carry the names of the calls, so the lines below go through the pointers that
    // were looked up.
    auto SetSystemMemoryDivision = coredllFunction<SetSystemMemoryDivisionFn>("SetSystemMemoryDivision");
    auto GetSystemMemoryDivision = coredllFunction<GetSystemMemoryDivisionFn>("GetSystemMemoryDivision");
    ASSERT_TRUE(SetSystemMemoryDivision && GetSystemMemoryDivision);
    // 400 pages with 100 for storage, and 500 pages' worth of data recorded as stored: more than
    // fits, which is why the free size must read 0 and not wrap.
    DeviceMemory memory = {400, 100, 4096, 500 * 4096, 0};
    deviceSetMemory(&memory);
    STORE_INFORMATION store;
    ASSERT_TRUE(GetStoreInformation(&store));
    EXPECT_EQ(store.dwStoreSize, 100u * 4096);
    EXPECT_EQ(store.dwFreeSize, 0u);
    EXPECT_EQ(SetSystemMemoryDivision(250), 0u);
    DWORD storePages, ramPages, pageSize;
    ASSERT_TRUE(GetSystemMemoryDivision(&storePages, &ramPages, &pageSize));
    EXPECT_EQ(storePages, 250u);
    EXPECT_EQ(ramPages, 150u);
    EXPECT_EQ(pageSize, 4096u);
    EXPECT_EQ(SetSystemMemoryDivision(401), 3u) << "more pages than the device has";
    MEMORYSTATUS status = {};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    // Still the 150 pages left by the division at 250, so the refused 401 changed nothing.
    EXPECT_EQ(status.dwTotalPhys, 150u * 4096);
}

TEST_F(Device, CardsEnumerateInOrderWithTheirSpace)
{
    deviceAddCard(L"Storage Card", 1 << 30, 1 << 28);
    deviceAddCard(L"Network", 100, 50);
    deviceAddCard(L"Storage Card2", 2000, 10);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFlashCard(&found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The first call already delivers a card, so the names start with it and the loop adds only
    // the later ones.
    std::wstring names = found.cFileName;
    while (FindNextFlashCard(search, &found))
        names += std::wstring(L"|") + found.cFileName;
    EXPECT_TRUE(FindClose(search));
    EXPECT_EQ(names, L"Storage Card|Network|Storage Card2");
    ULARGE_INTEGER freeBytes, total;
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"Storage Card", &freeBytes, &total, nullptr));
    EXPECT_EQ(total.QuadPart, 1ull << 30);
    EXPECT_EQ(freeBytes.QuadPart, 1ull << 28);
    // The second removal finds no such card any more and says so.
    EXPECT_TRUE(deviceRemoveCard(L"Network"));
    EXPECT_FALSE(deviceRemoveCard(L"Network"));
}

TEST_F(Device, FailureSwitchesOnceAlwaysAndOff)
{
    STORE_INFORMATION store;
    ASSERT_TRUE(deviceSetFault(L"GetStoreInformation", nullptr, faultOnce));
    // A once switch is used up by the use it fails, so the next call succeeds without switching
    // anything off.
    EXPECT_FALSE(GetStoreInformation(&store));
    EXPECT_TRUE(GetStoreInformation(&store));
    ASSERT_TRUE(deviceSetFault(L"GetStoreInformation", nullptr, faultAlways));
    EXPECT_FALSE(GetStoreInformation(&store));
    EXPECT_FALSE(GetStoreInformation(&store));
    // Off removes the switches set for this call and target; an always switch would otherwise go
    // on failing.
    ASSERT_TRUE(deviceSetFault(L"GetStoreInformation", nullptr, faultOff));
    EXPECT_TRUE(GetStoreInformation(&store));
    // Sleep is not in the table of calls that can fail, so the switch is refused instead of
    // silently doing nothing.
    EXPECT_FALSE(deviceSetFault(L"Sleep", nullptr, faultOnce));

    deviceAddCard(L"A", 100, 10);
    deviceAddCard(L"B", 100, 20);
    // The target narrows the switch to one card: a use for A does not match it.
    ASSERT_TRUE(deviceSetFault(L"GetDiskFreeSpaceExW", L"B", faultAlways));
    ULARGE_INTEGER freeBytes, total;
    EXPECT_TRUE(GetDiskFreeSpaceExW(L"A", &freeBytes, &total, nullptr));
    EXPECT_FALSE(GetDiskFreeSpaceExW(L"B", &freeBytes, &total, nullptr));
}

TEST_F(Device, CountsWhatIsCreatedAndWhatIsLeft)
{
    // Handles are compared with the number alive before, since others may be open already; the GDI
    // counts are expected to start from 0.
    int handles = deviceHandlesAlive();
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(deviceHandlesAlive(), handles + 1);
    EXPECT_EQ(deviceGdiObjectsAlive(), 1);
    CloseHandle(event);
    DeleteObject(brush);
    EXPECT_EQ(deviceHandlesAlive(), handles);
    EXPECT_EQ(deviceGdiObjectsAlive(), 0);
    // Deleting the brush lowers the number alive but not the number created.
    EXPECT_EQ(deviceGdiObjectsCreated(), 1);
}

}  // namespace

// Paints one window: a measurement, then the given texts in black on white, each with its own flags.
struct PaintedText {
    // Must end with a null character, as paintTexts measures its length.
    const WCHAR* text;
    RECT box;
    COLORREF color;
    UINT format;
};

// The whole list is drawn between one BeginPaint and its EndPaint, so it counts as one paint; a
// second call is a new paint that replaces the first.
void paintTexts(HWND window, const std::vector<PaintedText>& texts)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT measured = {0, 0, 0, 10};
    // DT_CALCRECT only computes the rectangle and draws nothing, so this text must not appear
    // among the drawn ones.
    DrawTextW(dc, L"measured", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    for (const PaintedText& text : texts) {
        SetTextColor(dc, text.color);
        // DrawTextW takes a rectangle it may write to, while the list is const.
        RECT box = text.box;
        DrawTextW(dc, text.text, lstrlenW(text.text), &box, text.format);
    }
    EndPaint(window, &paint);
}

TEST_F(Device, KeepsTheTextsOfTheLastWholePaint)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 40, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(window);
    paintTexts(window, {{L"first", {0, 0, 50, 10}, RGB(0, 0, 0), DT_SINGLELINE}});
    paintTexts(window, {{L"12.0", {41, 14, 60, 25}, RGB(0x12, 0x34, 0x56), DT_SINGLELINE | DT_VCENTER | DT_RIGHT},
                        {L"Free", {2, 16, 28, 26}, RGB(0, 0, 0), DT_SINGLELINE | DT_VCENTER | DT_CENTER}});
    // A context from GetDC belongs to no paint, so what is drawn through it must leave the kept
    // texts alone.
    HDC screen = GetDC(window);
    RECT outside = {0, 0, 50, 10};
    DrawTextW(screen, L"outside a paint", -1, &outside, DT_SINGLELINE);
    ReleaseDC(window, screen);

    ASSERT_EQ(deviceDrawnTexts(), 2) << "the earlier paint, the measurement and the text outside a paint are gone";
    DeviceDrawnText drawn;
    ASSERT_TRUE(deviceDrawnText(0, &drawn));
    EXPECT_STREQ(drawn.text, L"12.0");
    EXPECT_EQ(drawn.box.left, 41);
    EXPECT_EQ(drawn.box.top, 14);
    EXPECT_EQ(drawn.box.right, 60);
    EXPECT_EQ(drawn.box.bottom, 25);
    EXPECT_EQ(drawn.color, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(drawn.format, UINT(DT_SINGLELINE | DT_VCENTER | DT_RIGHT));
    ASSERT_TRUE(deviceDrawnText(1, &drawn));
    EXPECT_STREQ(drawn.text, L"Free");
    // Two texts were kept, so index 2 is the first one past the end.
    EXPECT_FALSE(deviceDrawnText(2, &drawn));
    DestroyWindow(window);

    deviceReset();
    EXPECT_EQ(deviceDrawnTexts(), 0);
}

TEST_F(Device, FailsTheNthUseOrEveryUseAfterIt)
{
    STORE_INFORMATION store;
    // One entry for each use, true where the call succeeded, so a whole run can be compared with
    // its expected pattern.
    auto uses = [&store](int count) {
        std::vector<bool> results;
        for (int use = 0; use < count; ++use)
            results.push_back(GetStoreInformation(&store) != FALSE);
        return results;
    };
    // A use before the switch is set: if the switch counted it, the failure below would come at
    // the second place and not the third.
    GetStoreInformation(&store);
    ASSERT_TRUE(deviceSetFaultAt(L"GetStoreInformation", nullptr, faultNth, 3));
    EXPECT_EQ(uses(5), (std::vector<bool>{true, true, false, true, true})) << "counted from the switch";
    // The Nth switch was removed when it fired, so only this one acts: its uses 1 and 2 pass, and
    // from use 3 on the count of 2 is exceeded.
    ASSERT_TRUE(deviceSetFaultAt(L"GetStoreInformation", nullptr, faultAfter, 2));
    EXPECT_EQ(uses(4), (std::vector<bool>{true, true, false, false}));
    // Counted switches add to those already set, so the one after 2 is still there; this one fails
    // from its first use, as 1 > 0.
    ASSERT_TRUE(deviceSetFaultAt(L"GetStoreInformation", nullptr, faultAfter, 0));
    EXPECT_EQ(uses(2), (std::vector<bool>{false, false})) << "after 0 is always";
    // One call to off clears both counted switches.
    ASSERT_TRUE(deviceSetFault(L"GetStoreInformation", nullptr, faultOff));
    EXPECT_EQ(uses(1), (std::vector<bool>{true}));
    // 1 before the switch, then 5, 4, 2 and 1 uses.
    EXPECT_EQ(deviceCalls(L"GetStoreInformation"), 13) << "every use counts, failed or not";
    EXPECT_FALSE(deviceSetFaultAt(L"GetStoreInformation", nullptr, faultNth, 0)) << "there is no 0th use";
    EXPECT_FALSE(deviceSetFault(L"GetStoreInformation", nullptr, faultNth)) << "a count needs deviceSetFaultAt";
    deviceResetCounts();
    EXPECT_EQ(deviceCalls(L"GetStoreInformation"), 0);
}

TEST_F(Device, NarrowsRegistryFailuresToOneValueName)
{
    const WCHAR key[] = L"Software\\KelvandrixDeviceTest";
    HKEY opened;
    // Creating a key is not among the calls that can fail, so the setup is not touched by the
    // switches.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr), 0);
    DWORD value = 7;
    auto write = [&](const WCHAR* name) {
        return RegSetValueExW(opened, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof value);
    };
    auto read = [&](const WCHAR* name) {
        DWORD size = sizeof value;
        return RegQueryValueExW(opened, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    };
    ASSERT_TRUE(deviceSetFault(L"RegSetValueExW", L"Bat Red Level", faultOnce));
    EXPECT_EQ(write(L"Bat Yellow Level"), 0);
    EXPECT_NE(write(L"Bat Red Level"), 0);
    EXPECT_EQ(write(L"Bat Red Level"), 0) << "used up";
    // Only reads of the red level advance this switch: the first passes, the yellow one between is
    // ignored, and the next red one is the second and fails.
    ASSERT_TRUE(deviceSetFaultAt(L"RegQueryValueExW", L"Bat Red Level", faultNth, 2));
    EXPECT_EQ(read(L"Bat Red Level"), 0);
    EXPECT_EQ(read(L"Bat Yellow Level"), 0) << "another name is not counted";
    EXPECT_NE(read(L"Bat Red Level"), 0);
    // The count of calls takes in every value name, unlike the count kept by the switch.
    EXPECT_EQ(deviceCalls(L"RegQueryValueExW"), 3);
    RegCloseKey(opened);
    RegDeleteKeyW(HKEY_CURRENT_USER, key);
}

// Which lock is outer is the caller's choice, so the same two locks in swapped places give the
// inverse order.
struct LockPair {
    CRITICAL_SECTION* outer;
    CRITICAL_SECTION* inner;
};

// Taking inner while outer is held is what teaches the device the pair (outer, inner).
DWORD WINAPI takeNested(void* pair)
{
    auto* locks = static_cast<LockPair*>(pair);
    EnterCriticalSection(locks->outer);
    EnterCriticalSection(locks->inner);
    LeaveCriticalSection(locks->inner);
    LeaveCriticalSection(locks->outer);
    return 0;
}

// Leaves a lock that its thread never entered; the device reports this and keeps it from the real
// lock.
DWORD WINAPI releaseOnly(void* lock)
{
    LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(lock));
    return 0;
}

// Waits for the thread to end, so the threads never overlap: opposite lock orders cannot deadlock,
// and the threads are numbered in the order of these calls.
void runThread(LPTHREAD_START_ROUTINE routine, void* parameter)
{
    HANDLE thread = CreateThread(nullptr, 0, routine, parameter, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

// Reads from index 0 until the device has no further failure, so the texts come in the order they
// were reported; each is cut to 1023 characters.
std::vector<std::wstring> lockFailures()
{
    std::vector<std::wstring> failures;
    WCHAR failure[1024];
    for (int index = 0; deviceLockFailure(index, failure, 1024); ++index)
        failures.push_back(failure);
    return failures;
}

TEST_F(Device, LockChecksReportAnInversionWithBothLocksAndBothThreads)
{
    deviceResetLockChecks();
    CRITICAL_SECTION first, second;
    InitializeCriticalSection(&first);
    InitializeCriticalSection(&second);
    // A count of -1 gives the lock a name but no rule, so only the order of taking is checked
    // here.
    deviceDeclareLock(&first, L"firstLock", nullptr, -1);
    deviceDeclareLock(&second, L"secondLock", nullptr, -1);
    LockPair inOrder = {&first, &second};
    LockPair inverted = {&second, &first};
    runThread(takeNested, &inOrder);
    runThread(takeNested, &inOrder);
    EXPECT_TRUE(lockFailures().empty()) << "one order, however often, is no failure";

    // These are threads 3 and 4. Thread 3 reports the inversion against thread 1, which showed the
    // pair first; thread 4 repeats it and adds nothing, as an inversion is kept once per pair of
    // locks.
    runThread(takeNested, &inverted);
    runThread(takeNested, &inverted);
    EXPECT_EQ(lockFailures(), std::vector<std::wstring>{
                                  L"lock order: \"firstLock\" taken while holding \"secondLock\" on thread 3, but "
                                  L"\"secondLock\" was taken while holding \"firstLock\" on thread 1"})
        << "reported once, naming both locks and both threads";

    // Entered twice and left once, the lock is still held at depth 1 when thread 5 tries to
    // release it. That release is refused, so the check still finds one lock held.
    EnterCriticalSection(&first);
    EnterCriticalSection(&first);
    LeaveCriticalSection(&first);
    runThread(releaseOnly, &first);
    EXPECT_EQ(deviceCheckLocksReleased(L"the item window is destroyed"), 1);
    LeaveCriticalSection(&first);
    EXPECT_EQ(deviceCheckLocksReleased(L"the item window is destroyed"), 0) << "the holder's own release counts";
    EnterCriticalSection(&second);
    // Deleting a held lock is reported and also takes it off this thread's list, so later locks
    // are not checked against one that is gone.
    DeleteCriticalSection(&second);
    DeleteCriticalSection(&first);
    std::vector<std::wstring> failures = lockFailures();
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[1], L"lock release: \"firstLock\" released on thread 5, which does not hold it");
    EXPECT_EQ(failures[2], L"lock held: \"firstLock\" still held on the UI thread when the item window is destroyed");
    EXPECT_EQ(failures[3], L"lock delete: \"secondLock\" deleted while held on the UI thread");
    deviceResetLockChecks();
    EXPECT_EQ(deviceLockFailures(), 0);
}

TEST_F(Device, LockChecksHoldEachLockToItsDeclaredRule)
{
    deviceResetLockChecks();
    CRITICAL_SECTION outer, inner, undeclared;
    for (CRITICAL_SECTION* lock : {&outer, &inner, &undeclared})
        InitializeCriticalSection(lock);
    // The locks that may be held while innerLock is taken; any other one breaks its rule.
    const CRITICAL_SECTION* underInner[] = {&outer};
    // A count of 0 is a rule with an empty list, so nothing may be held when outerLock is taken;
    // only a negative count means no rule.
    deviceDeclareLock(&outer, L"outerLock", nullptr, 0);
    deviceDeclareLock(&inner, L"innerLock", underInner, 1);
    LockPair allowed = {&outer, &inner};
    LockPair underUndeclared = {&undeclared, &inner};
    runThread(takeNested, &allowed);
    EXPECT_TRUE(lockFailures().empty());
    // The undeclared lock has no rule of its own, but it is not on innerLock's list, so taking
    // innerLock under it is the one failure.
    runThread(takeNested, &underUndeclared);
    std::vector<std::wstring> failures = lockFailures();
    ASSERT_EQ(failures.size(), 1u);
    // The message goes on with the lock's address, which differs from run to run, so only its
    // beginning is compared.
    EXPECT_EQ(failures[0].rfind(L"lock rule: \"innerLock\" taken while holding lock at ", 0), 0u) << failures[0].c_str();
    EXPECT_NE(failures[0].find(L" on thread 2"), std::wstring::npos);
    for (CRITICAL_SECTION* lock : {&outer, &inner, &undeclared})
        DeleteCriticalSection(lock);
    deviceResetLockChecks();
}

// A host or test that never sees the item's lock table learns from the device whether the item declared it.
TEST_F(Device, LockDeclarationsAreKnownByNameUntilTheChecksReset)
{
    deviceResetLockChecks();
    CRITICAL_SECTION lock;
    InitializeCriticalSection(&lock);
    EXPECT_FALSE(deviceLockDeclared(L"namedLock"));
    deviceDeclareLock(&lock, L"namedLock", nullptr, -1);
    EXPECT_TRUE(deviceLockDeclared(L"namedLock"));
    EXPECT_FALSE(deviceLockDeclared(L"namedLoc")) << "the whole name";
    EXPECT_FALSE(deviceLockDeclared(L"otherLock"));
    // The reset forgets declarations even though the lock still exists, so a lock has to be
    // declared again after it.
    deviceResetLockChecks();
    EXPECT_FALSE(deviceLockDeclared(L"namedLock"));
    DeleteCriticalSection(&lock);
}
