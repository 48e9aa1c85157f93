// What the options dialog hands to the item it runs beside: the live snapshot's settings, settingsChanged,
// the cleared statistics, and the locks, with the item's state set up directly in this test.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "control.h"
#include "driver.h"
#include "item_key.h"
#include "item_state.h"
#include "options/options.h"
#include "resources/options_ids.h"

namespace {

// Gives each test the same start: an empty key and a running item whose live snapshot is set up.
// Tests then change the key or the globals directly before calling show, since the dialog reads
// them as it opens.
class HandOver : public testing::Test {
protected:
    void SetUp() override
    {
        deviceReset();
        emptyItemKey();
        startItemState();
        answerItemState(runningSnapshot());
    }

    // Undoes SetUp in reverse: the item's state ends first, then the key goes.
    void TearDown() override
    {
        endItemState();
        removeItemKey();
    }

    // The dialog template comes from the test program's own module. showOptions presses OK after
    // drive returns, so what drive checks is the state before OK and what follows show is the
    // state after it.
    INT_PTR show(const std::function<void(HWND)>& drive)
    {
        return showOptions(GetModuleHandleW(nullptr), CustomItemOptionsDlgProc, drive);
    }
};

// The snapshot fields that the statistics checks set and compare together. Clear Data zeroes the
// first four, the sums and counts, and must keep the other four.
struct Statistics {
    double totalSum;
    uint32_t totalCount;
    double chargeSum;
    uint32_t chargeCount;
    uint32_t lastMeasSecs;
    uint8_t measureValid;
    int32_t lastPercent;
    int32_t minLevelStep;
};

// No field is zero, so a field cleared by mistake differs from the expected value. Both sums give
// 900 per count: 36000 / 40 and 9000 / 10.
const Statistics gathered = {36000.0, 40, 9000.0, 10, 600, 1, 80, 2};

void putStatistics(StatusSnapshot* snapshot, const Statistics& statistics)
{
    snapshot->tppTotalSum = statistics.totalSum;
    snapshot->tppTotalCount = statistics.totalCount;
    snapshot->tppChargeSum = statistics.chargeSum;
    snapshot->tppChargeCount = statistics.chargeCount;
    snapshot->tppLastMeasSecs = statistics.lastMeasSecs;
    snapshot->measureValid = statistics.measureValid;
    snapshot->lastPercent = statistics.lastPercent;
    snapshot->minLevelStep = statistics.minLevelStep;
}

// Compares with EXPECT, so one run reports every field that differs. Exact equality suits the
// doubles because they are only copied or set to zero, never calculated.
void expectStatistics(const StatusSnapshot* snapshot, const Statistics& statistics)
{
    EXPECT_EQ(snapshot->tppTotalSum, statistics.totalSum);
    EXPECT_EQ(snapshot->tppTotalCount, statistics.totalCount);
    EXPECT_EQ(snapshot->tppChargeSum, statistics.chargeSum);
    EXPECT_EQ(snapshot->tppChargeCount, statistics.chargeCount);
    EXPECT_EQ(snapshot->tppLastMeasSecs, statistics.lastMeasSecs);
    EXPECT_EQ(snapshot->measureValid, statistics.measureValid);
    EXPECT_EQ(snapshot->lastPercent, statistics.lastPercent);
    EXPECT_EQ(snapshot->minLevelStep, statistics.minLevelStep);
}

// What gathered becomes after a confirmed Clear Data: sums and counts at zero, while 600, 1, 80
// and 2 stay as they were.
const Statistics clearedStatistics = {0.0, 0, 0.0, 0, 600, 1, 80, 2};

TEST_F(HandOver, OkCopiesEverySettingIntoTheLiveSnapshot)
{
    // One setting: the value name in the key, the number stored there and the number the snapshot
    // must hold after OK. read widens the field to int64_t, so flags, signed levels and colours
    // share one comparison.
    struct Field {
        const WCHAR* name;
        uint32_t stored;
        int64_t expected;
        int64_t (*read)(const StatusSnapshot&);
    };
    // Stored and expected differ in kind twice: a flag of 7 comes back as 1, and uint32_t(-5),
    // which is 0xFFFFFFFB, must come back as the signed -5 and not 4294967291. The levels and
    // colours differ from one another, so two fields swapped in the copy would show.
    const Field fields[] = {
        {L"Show Backup Battery", 0, 0, [](const StatusSnapshot& s) -> int64_t { return s.showBackupBattery; }},
        {L"Show Battery Voltage", 7, 1, [](const StatusSnapshot& s) -> int64_t { return s.showVoltage; }},
        {L"Show Battery Info", 1, 1, [](const StatusSnapshot& s) -> int64_t { return s.showBatteryInfo; }},
        {L"Show Memory Info", 0, 0, [](const StatusSnapshot& s) -> int64_t { return s.showMemoryInfo; }},
        {L"Show Storage Info", 1, 1, [](const StatusSnapshot& s) -> int64_t { return s.showStorageInfo; }},
        {L"Show Up Time Info", 0, 0, [](const StatusSnapshot& s) -> int64_t { return s.showUpTimeInfo; }},
        {L"Show Bat Remaining Time", 1, 1, [](const StatusSnapshot& s) -> int64_t { return s.showRemainingTime; }},
        {L"Time Calc Type", 1, 1, [](const StatusSnapshot& s) -> int64_t { return s.timeCalcType; }},
        {L"Show Battery Time", 0, 0, [](const StatusSnapshot& s) -> int64_t { return s.showRechargeTime; }},
        {L"Bat Yellow Level", 20, 20, [](const StatusSnapshot& s) -> int64_t { return s.batteryWarnLevel; }},
        {L"Bat Red Level", 30, 30, [](const StatusSnapshot& s) -> int64_t { return s.batteryCriticalLevel; }},
        {L"Mem Yellow Level", 61, 61, [](const StatusSnapshot& s) -> int64_t { return s.storageWarnLevel; }},
        {L"Mem Red Level", 62, 62, [](const StatusSnapshot& s) -> int64_t { return s.storageCriticalLevel; }},
        {L"Progmem Yellow Level", uint32_t(-5), -5,
         [](const StatusSnapshot& s) -> int64_t { return s.programWarnLevel; }},
        {L"Progmem Red Level", 64, 64, [](const StatusSnapshot& s) -> int64_t { return s.programCriticalLevel; }},
        {L"ResetBatTime", 1, 1, [](const StatusSnapshot& s) -> int64_t { return s.resetOnFullCharge; }},
        {L"Ignore Unreal Drain", 1, 1, [](const StatusSnapshot& s) -> int64_t { return s.ignoreUnrealDrain; }},
        {L"Normal Color", 0x00123456, 0x00123456, [](const StatusSnapshot& s) -> int64_t { return s.normalColor; }},
        {L"Warning Color", 0x00654321, 0x00654321, [](const StatusSnapshot& s) -> int64_t { return s.warningColor; }},
        {L"Critical Color", 0x00ABCDEF, 0x00ABCDEF,
         [](const StatusSnapshot& s) -> int64_t { return s.criticalColor; }},
    };
    KeyValues key;
    for (const Field& field : fields)
        key.dword(field.name, field.stored);
    storeKey(key);
    StatusSnapshot before;
    // A setting that OK fails to copy keeps the 0x5A pattern, which matches none of the expected
    // values, not even a flag's 0 or 1.
    memset(&before, 0x5A, sizeof before);
    putStatistics(&before, gathered);
    // Stands for the fields that are not settings: OK must leave it at 42, so a handover that
    // replaced the whole snapshot would fail.
    before.mainPercent = 42;
    *liveSnapshot = before;
    // The user changes nothing here; OK alone must bring the stored settings into the snapshot.
    show([](HWND) {});
    for (const Field& field : fields)
        EXPECT_EQ(field.read(*liveSnapshot), field.expected) << testing::PrintToString(std::wstring(field.name));
    expectStatistics(liveSnapshot, gathered);
    EXPECT_EQ(liveSnapshot->mainPercent, 42);
    EXPECT_EQ(settingsChanged, 1);
}

TEST_F(HandOver, BeforeTheFirstPassOkStoresTheRegistryAndLeavesSettingsChangedClear)
{
    // The snapshot is freed before the pointer is cleared, or it would leak. A null liveSnapshot
    // is the state before the item's first pass, so OK has nowhere to copy the settings and must
    // cope with that.
    freeSnapshot(liveSnapshot);
    liveSnapshot = nullptr;
    show([](HWND dialog) { click(dialog, IDC_SHOW_UP_TIME_INFO); });
    EXPECT_EQ(storedValue(L"Show Up Time Info").dword(), 0u);
    EXPECT_EQ(settingsChanged, 0);
}

// Each value that OK writes, its write failed in turn: the item still takes every setting, every other value
// is stored as without the failure, the failed one stays missing, and the key is closed.
TEST_F(HandOver, EachWriteOfOkFailedInTurn)
{
    // Each run starts from a zeroed snapshot and a clear settingsChanged, so the snapshots of two
    // runs can be compared byte by byte and a flag raised by an earlier run cannot pass for a new
    // one.
    auto okWithUpTimeHidden = [this] {
        memset(liveSnapshot, 0, sizeof *liveSnapshot);
        settingsChanged = 0;
        show([](HWND dialog) { click(dialog, IDC_SHOW_UP_TIME_INFO); });
    };
    // The first run has no fault and serves as the reference: it yields the snapshot, the names
    // written and the values stored that the failing runs are held against.
    deviceResetCounts();
    okWithUpTimeHidden();
    StatusSnapshot taken = *liveSnapshot;
    std::vector<std::wstring> written;
    WCHAR name[256];
    for (int index = 0; deviceRegistryWriteName(index, name, 256); ++index)
        written.push_back(name);
    // Guards the loop below, which would pass without testing anything if no names were listed.
    // Twenty is the number of settings in the table of OkCopiesEverySettingIntoTheLiveSnapshot.
    ASSERT_GE(written.size(), 20u) << "the show flags, the estimate basis, the switches, levels and colours";
    std::vector<StoredValue> stored;
    for (const std::wstring& value : written)
        stored.push_back(storedValue(value.c_str()));

    for (const std::wstring& failing : written) {
        std::string what = testing::PrintToString(failing) + " failing";
        // The key must be empty before each run. Otherwise the value whose write fails would still
        // be there from the run before, and the check that it is missing would fail.
        ASSERT_TRUE(emptyItemKey());
        int handles = deviceHandlesAlive();
        ASSERT_TRUE(deviceSetFault(L"RegSetValueExW", failing.c_str(), faultOnce));
        okWithUpTimeHidden();
        // Withdraws the fault in case the run never met it, so it cannot hit a later write.
        deviceSetFault(L"RegSetValueExW", failing.c_str(), faultOff);
        EXPECT_EQ(memcmp(liveSnapshot, &taken, sizeof taken), 0) << what << ": the item takes every setting";
        EXPECT_EQ(settingsChanged, 1) << what;
        EXPECT_EQ(deviceHandlesAlive(), handles) << what << ": the key is closed";
        for (size_t i = 0; i < written.size(); ++i) {
            StoredValue now = storedValue(written[i].c_str());
            bool asWithoutFailure = now.present && now.type == stored[i].type && now.bytes == stored[i].bytes;
            EXPECT_TRUE(written[i] == failing ? !now.present : asWithoutFailure)
                << what << ": " << testing::PrintToString(written[i]);
        }
    }
}

// A key that could not be opened: the dialog shows the running item's own settings, and OK with nothing
// changed writes nothing over the key and leaves the item as it was.
TEST_F(HandOver, AKeyThatCannotBeOpenedShowsTheItemsSettingsAndOkWritesNothing)
{
    // The item and the key disagree on purpose, 33 against 60 and voltage shown against hidden, so
    // what the dialog shows tells which of the two it came from.
    liveSnapshot->batteryWarnLevel = 33;
    liveSnapshot->showVoltage = 1;
    liveSnapshot->showStorageInfo = 0;
    liveSnapshot->timeCalcType = 1;
    storeKey(KeyValues().dword(L"Bat Yellow Level", 60).dword(L"Show Battery Voltage", 0));
    StatusSnapshot before = *liveSnapshot;
    deviceResetCounts();
    ASSERT_TRUE(deviceSetFault(L"RegOpenKeyExW", nullptr, faultOnce));
    show([](HWND dialog) {
        EXPECT_EQ(controlText(dialog, IDC_BATTERY_WARN), L"33");
        EXPECT_TRUE(boxChecked(dialog, IDC_SHOW_VOLTAGE));
        EXPECT_FALSE(boxChecked(dialog, IDC_SHOW_STORAGE_INFO));
        EXPECT_TRUE(boxChecked(dialog, IDC_CALC_CHARGE_AVERAGE));
    });
    deviceSetFault(L"RegOpenKeyExW", nullptr, faultOff);
    EXPECT_EQ(deviceRegistryWrites(nullptr), 0);
    EXPECT_EQ(storedValue(L"Bat Yellow Level").dword(), 60u);
    EXPECT_EQ(storedValue(L"Show Battery Voltage").dword(), 0u);
    // The comparison covers the whole snapshot, so OK may not touch fields outside the settings
    // either.
    EXPECT_EQ(memcmp(liveSnapshot, &before, sizeof before), 0);

    // What the user changes is stored and handed over, the rest still not.
    ASSERT_TRUE(deviceSetFault(L"RegOpenKeyExW", nullptr, faultOnce));
    // The voltage box starts checked from the item's 1, so one click turns it off.
    show([](HWND dialog) { click(dialog, IDC_SHOW_VOLTAGE); });
    deviceSetFault(L"RegOpenKeyExW", nullptr, faultOff);
    // The count runs on from deviceResetCounts above. The first dialog wrote nothing, so this 1 is
    // the voltage value alone.
    EXPECT_EQ(deviceRegistryWrites(nullptr), 1);
    // The key already held 0 here, so this line cannot show that a write took place; the count
    // above does.
    EXPECT_EQ(storedValue(L"Show Battery Voltage").dword(), 0u);
    EXPECT_EQ(liveSnapshot->showVoltage, 0);
    // The level nobody touched stays different on the two sides, 60 in the key and 33 in the item:
    // OK neither stores nor hands over an unchanged setting when the key could not be opened.
    EXPECT_EQ(storedValue(L"Bat Yellow Level").dword(), 60u);
    EXPECT_EQ(liveSnapshot->batteryWarnLevel, 33);
}

// Clear Data acts at once, without ending the dialog and without raising settingsChanged.
TEST_F(HandOver, ClearDataEmptiesTheLiveStatisticsOnlyOnYes)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        putStatistics(liveSnapshot, gathered);
        liveSnapshot->remainingChanged = 0;
        queueAnswer(press(answer));
        show([&](HWND dialog) {
            click(dialog, IDC_CLEAR_DATA);
            // Checked while the dialog is still open, before OK, which shows that the click itself
            // clears the statistics.
            expectStatistics(liveSnapshot, answer == IDYES ? clearedStatistics : gathered);
            EXPECT_EQ(liveSnapshot->remainingChanged, answer == IDYES);
            EXPECT_EQ(settingsChanged, 0);
        });
        expectStatistics(liveSnapshot, answer == IDYES ? clearedStatistics : gathered);
        // The OK that ended this dialog may have raised the flag; the next round expects 0 while
        // its dialog is open.
        settingsChanged = 0;
    }
}

// What one locking thread works from. The thread sets held once it has all its locks, and the test
// sets release to let them go. The holder must outlive the thread, which uses it until it ends.
struct LockHolder {
    std::vector<CRITICAL_SECTION*> locks;  // taken in this order
    HANDLE held;
    HANDLE release;
};

// Takes the locks in list order, reports, waits, then leaves them in reverse order. A critical
// section must be left by the thread that entered it, so the test signals this thread instead of
// unlocking for it.
DWORD WINAPI holdLocks(void* parameter)
{
    LockHolder* holder = static_cast<LockHolder*>(parameter);
    for (CRITICAL_SECTION* lock : holder->locks)
        EnterCriticalSection(lock);
    SetEvent(holder->held);
    WaitForSingleObjectEx(holder->release, INFINITE, FALSE);
    for (auto lock = holder->locks.rbegin(); lock != holder->locks.rend(); ++lock)
        LeaveCriticalSection(*lock);
    return 0;
}

// Other threads hold every lock: a dialog that took one would never end. The item's lock rules never let one
// thread hold registryLock and snapshotLock together, so one thread holds registryLock and another the rest.
TEST_F(HandOver, WithoutTheItemNoLockIsTakenAndTheSnapshotIsLeftAlone)
{
    itemAlive = 0;
    putStatistics(liveSnapshot, gathered);
    liveSnapshot->showBatteryInfo = 1;
    // Manual reset, because both threads wait on this one event: a single SetEvent must free them
    // both, whereas an auto-reset event would wake just one.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    LockHolder holders[] = {
        {{&collectLock, &paintLock, &snapshotLock}, CreateEventW(nullptr, TRUE, FALSE, nullptr), release},
        {{&registryLock}, CreateEventW(nullptr, TRUE, FALSE, nullptr), release},
    };
    std::vector<HANDLE> threads;
    for (LockHolder& holder : holders) {
        threads.push_back(CreateThread(nullptr, 0, holdLocks, &holder, 0, nullptr));
        // The dialog may open only once the locks are really held, or it could take one unnoticed
        // before the thread does.
        WaitForSingleObjectEx(holder.held, INFINITE, FALSE);
    }
    queueAnswer(press(IDYES));
    show([](HWND dialog) {
        click(dialog, IDC_CLEAR_DATA);
        click(dialog, IDC_SHOW_BATTERY_INFO);
    });
    SetEvent(release);
    // The threads must have ended before their events are closed and before holders goes out of
    // scope.
    for (HANDLE thread : threads) {
        WaitForSingleObjectEx(thread, INFINITE, FALSE);
        CloseHandle(thread);
    }
    for (const LockHolder& holder : holders)
        CloseHandle(holder.held);
    CloseHandle(release);
    // The key still gets both actions, the hidden battery info and the cleared count, while the
    // live snapshot keeps its 1 and its gathered statistics.
    EXPECT_EQ(storedValue(L"Show Battery Info").dword(), 0u);
    EXPECT_EQ(storedValue(L"Bat TPP Total nbData").dword(), 0u);
    expectStatistics(liveSnapshot, gathered);
    EXPECT_EQ(liveSnapshot->showBatteryInfo, 1);
    EXPECT_EQ(liveSnapshot->remainingChanged, 0);
    EXPECT_EQ(settingsChanged, 0);
}

// A pass in flight: it took its copy before the dialog wrote and publishes it whole at its end.
struct Pass {
    HANDLE copied;
    HANDLE dialogEnded;
};

// Holds collectLock from the copy to the publishing. A dialog that waits for that lock writes
// after the old copy is published, so its change lasts. One that did not wait would set
// showBatteryInfo to 0 and then see the copy's 1 put back over it. The wait on dialogEnded also
// paces the polling at about a millisecond.
DWORD WINAPI passInFlight(void* parameter)
{
    Pass* pass = static_cast<Pass*>(parameter);
    StatusSnapshot* copy = newSnapshot();
    EnterCriticalSection(&collectLock);
    takeSnapshot(copy);
    SetEvent(pass->copied);
    // Publishes once the dialog waits for the lock (a waiter raises LockCount above 0 while the lock is held),
    // or once the dialog has ended without waiting.
    while (collectLock.LockCount <= 0 && WaitForSingleObjectEx(pass->dialogEnded, 1, FALSE) == WAIT_TIMEOUT)
        ;
    publishSnapshot(copy);
    LeaveCriticalSection(&collectLock);
    freeSnapshot(copy);
    return 0;
}

TEST_F(HandOver, APassInFlightDoesNotUndoTheDialogsWrites)
{
    struct Case {
        const char* what;
        int button;
        bool clears;
    };
    const Case cases[] = {{"OK", IDC_SHOW_BATTERY_INFO, false}, {"Clear Data", IDC_CLEAR_DATA, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Needed for the second case: the first one stored battery info as 0, which the next
        // dialog would read and hand over, while the Clear Data case expects 1.
        emptyItemKey();
        putStatistics(liveSnapshot, gathered);
        liveSnapshot->showBatteryInfo = 1;
        settingsChanged = 0;
        Pass pass = {CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        HANDLE thread = CreateThread(nullptr, 0, passInFlight, &pass, 0, nullptr);
        // Makes sure the pass has its copy before the dialog can write; otherwise the copy might
        // already hold the change and the test would prove nothing.
        WaitForSingleObjectEx(pass.copied, INFINITE, FALSE);
        if (test.clears)
            queueAnswer(press(IDYES));
        show([&](HWND dialog) { click(dialog, test.button); });
        // Lets a pass that never saw a waiter publish its copy too, so a dialog that skipped the
        // lock fails the checks below and does not hang the test.
        SetEvent(pass.dialogEnded);
        WaitForSingleObjectEx(thread, INFINITE, FALSE);
        for (HANDLE handle : {thread, pass.copied, pass.dialogEnded})
            CloseHandle(handle);
        // Read only after the thread has ended, so the pass has published. OK with the box clicked
        // gives 0; Clear Data leaves the box alone and gives 1.
        EXPECT_EQ(liveSnapshot->showBatteryInfo, test.clears ? 1 : 0);
        expectStatistics(liveSnapshot, test.clears ? clearedStatistics : gathered);
        // Holds in both cases, since the Clear Data dialog is also ended with OK.
        EXPECT_EQ(settingsChanged, 1);
    }
}

}  // namespace
