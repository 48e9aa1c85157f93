// The stylus handlers on the item's own state and the simulated device: the drag from press to release,
// and the actions behind the tap targets with their boxes answered as a user would.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "control.h"
#include "item_key.h"
#include "item_state.h"
#include "collect/pass.h"
#include "collect/store.h"
#include "state/state.h"
#include "taps/taps.h"

namespace {

// Drives the three stylus handlers as a window procedure would and looks at what they leave
// behind: the live snapshot, the division of the simulated device, the stored registry values, the
// invalidated areas and the programs launched. SetUp builds one layout that the points in the
// tests refer to. A message box blocks the handler that opened it, so a hook on this thread
// notices the box, a timer then reads it and presses a button, and the test checks the recording
// afterwards. The callbacks take no context of their own, which is why the recordings and the
// chosen answer are shared variables that SetUp resets.
const RECT storageDirty = {42, 12, 101, 27};
const RECT programDirty = {98, 12, 191, 27};

struct Box {
    std::wstring caption;
    std::wstring text;
    bool question;
    bool noIsDefault;
};

std::vector<Box> boxes;
// The button pressed in a box that has Yes and No; a box without them gets OK whatever stands
// here.
int answer = IDNO;
std::vector<std::wstring> launches;
// Handed from the hook to the timer callback, since a timer without a window passes a null handle.
HWND openBox;

// Runs from the box's own message loop, once the box has set up its buttons.
void CALLBACK inspectAndAnswer(HWND, UINT, UINT_PTR timer, DWORD)
{
    // A timer repeats until it is killed, and a second run would record and answer the same box
    // twice.
    KillTimer(nullptr, timer);
    WCHAR caption[300] = {}, text[600] = {};
    GetWindowTextW(openBox, caption, 300);
    GetDlgItemTextW(openBox, 0xFFFF, text, 600);
    HWND no = GetDlgItem(openBox, IDNO);
    bool question = GetDlgItem(openBox, IDYES) && no;
    // The low four bits of a button's style hold its kind. Without a No button the test ends at
    // the null check.
    bool noIsDefault = no && (GetWindowLongW(no, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    boxes.push_back({caption, text, question, noIsDefault});
    // Posted, not sent, so that this callback returns before the box handles the click and closes.
    PostMessageW(openBox, WM_COMMAND, MAKEWPARAM(question ? answer : IDOK, BN_CLICKED), 0);
}

LRESULT CALLBACK answerBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    WCHAR className[16] = {};
    // For other hook codes the class name stays empty and the comparison below fails.
    if (code == HCBT_ACTIVATE)
        GetClassNameW(window, className, 16);
    // "#32770" is the window class of dialogs and message boxes. A box can be activated more than
    // once, so the property marks it and keeps it to a single timer.
    if (lstrcmpW(className, L"#32770") == 0 && !GetPropW(window, L"answered")) {
        SetPropW(window, L"answered", HANDLE(1));
        openBox = window;
        SetTimer(nullptr, 0, 0, inspectAndAnswer);
    }
    // The result of the next hook is returned unchanged, since a nonzero value here would stop the
    // activation.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void recordLaunch(const WCHAR* path, const WCHAR* arguments)
{
    launches.push_back(std::wstring(path) + L" " + arguments);
}

// Splits the recorded repaints: a repaint of the whole window sets the flag, the others are
// returned in the order they were made.
std::vector<RECT> invalidated(bool& whole)
{
    std::vector<RECT> rects;
    whole = false;
    for (int index = 0; index < deviceInvalidations(); ++index) {
        RECT rect;
        BOOL all;
        deviceInvalidation(index, &rect, &all);
        if (all)
            whole = true;
        else
            rects.push_back(rect);
    }
    return rects;
}

bool sameRect(const RECT& one, const RECT& other)
{
    return EqualRect(&one, &other);
}

// Thread entry for a collection pass, so that it can hold collectLock while the test's own thread
// is inside a stylus handler.
DWORD WINAPI runPass(void*)
{
    collectionPass(nullptr, false);
    return 0;
}

// Lets the held device call go on once the timer is due. It needs a thread of its own because the
// test's thread is by then waiting for the lock.
DWORD WINAPI releaseWhenDue(void* timer)
{
    WaitForSingleObject(timer, INFINITE);
    deviceReleaseHeldCall();
    return 0;
}

// The item's state as the entry and a first answer leave it, with one made-up layout: battery row on top, the
// memory row below (storage gauge 60..100, program gauge 99..160), four cards, the up-time row.
class Stylus : public ::testing::Test {
protected:
    void SetUp() override
    {
        deviceReset();
        deviceSetLaunchHook(recordLaunch);
        // The key is emptied before the state starts, so that values left by an earlier run cannot
        // reach it.
        EXPECT_TRUE(emptyItemKey());
        startItemState();
        StatusSnapshot s = runningSnapshot();
        s.itemIconRect = {0, 0, 20, 18};
        s.mainBatteryHitRect = {51, 0, 150, 13};
        s.rechargeHitRect = {150, 0, 190, 13};
        s.remainingHitRect = {190, 0, 230, 13};
        s.memoryModeHitRect = {2, 16, 28, 26};
        s.memoryHitRect = {41, 13, 200, 26};
        s.storageGaugeRect = {60, 16, 100, 26};
        s.programGaugeRect = {99, 16, 160, 26};
        s.storageDirtyRect = storageDirty;
        s.programDirtyRect = programDirty;
        s.cardsDirtyRect = {41, 28, 229, 40};
        s.cardCount = 4;
        for (int card = 0; card < 4; ++card) {
            // The cards stand side by side, 47 pixels wide: card 2 covers x from 41 + 94 = 135 up
            // to, but not including, 182.
            s.cardHitRect[card] = {41 + 47 * card, 26, 88 + 47 * card, 39};
            swprintf(s.cardName[card], cardNameLength, L"Card %d", card);
            // Totals of 100, 200, 300 and 400 MB, so that a box tells by its figures which card it
            // was made for.
            s.cardTotalMB[card] = 100.0 * (card + 1);
            s.cardFreeMB[card] = 10.0;
        }
        s.softResetHitRect = {41, 39, 72, 52};
        s.upCounterHitRect = {72, 39, 230, 52};
        s.upCounterDirtyRect = {71, 41, 229, 53};
        s.upCounterHours = 3;
        s.upCounterMinutes = 4;
        s.upCounterPriorSecs = 5000;
        s.timeCalcType = 2;
        s.memoryDisplayType = 2;
        s.storageWarnLevel = 40;
        s.storageCriticalLevel = 90;
        colourGauges(s);
        answerItemState(s);
        window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 60, nullptr, nullptr, nullptr, nullptr);
        boxes.clear();
        launches.clear();
        answer = IDNO;
        // Limited to this thread, which is where the handlers run and open their boxes.
        hook = SetWindowsHookExW(WH_CBT, answerBoxes, nullptr, GetCurrentThreadId());
        // Comes last, so that the calls made by the setup itself are not counted in a test.
        deviceResetCounts();
    }

    void TearDown() override
    {
        // The hook goes first, while what it works with still exists. The registry key goes last,
        // so that nothing written as the state ends is left behind.
        UnhookWindowsHookEx(hook);
        DestroyWindow(window);
        endItemState();
        deviceSetLaunchHook(nullptr);
        removeItemKey();
    }

    void press(int x, int y) { onStylusPress(window, MAKELPARAM(x, y)); }
    void move(int x, int y) { onStylusMove(window, MAKELPARAM(x, y)); }
    void release(int x, int y) { onStylusRelease(window, MAKELPARAM(x, y)); }

    // A whole drag at y 20, inside the memory row. It arms only if fromX lies in the band, 96 to
    // 103; the first move goes halfway.
    void drag(int fromX, int toX)
    {
        press(fromX, 20);
        move((fromX + toX) / 2, 20);
        move(toX, 20);
        release(toX, 20);
    }

    DWORD storagePages()
    {
        DeviceMemory memory;
        deviceGetMemory(&memory);
        return memory.storagePages;
    }

    // Both gauges, and nothing else, were invalidated.
    void expectGaugesRepainted(const char* when)
    {
        bool whole;
        std::vector<RECT> rects = invalidated(whole);
        EXPECT_FALSE(whole) << when;
        // Stops before the indexing below when the count is wrong. The order is fixed too: storage
        // first, then program, as the handlers invalidate them.
        ASSERT_EQ(rects.size(), 2u) << when;
        EXPECT_TRUE(sameRect(rects[0], storageDirty)) << when;
        EXPECT_TRUE(sameRect(rects[1], programDirty)) << when;
    }

    HWND window;
    HHOOK hook;
};

TEST_F(Stylus, PressArmsTheDragOnlyInsideTheBand)
{
    // The band runs from 4 pixels left of the storage gauge's right edge (100) to 3 pixels right of it.
    for (int x = 94; x <= 105; ++x) {
        dragActive = 0;
        // A value that none of these presses would store, so that a press outside the band shows
        // as having left the marker alone.
        liveSnapshot->dragX = -1;
        deviceResetCounts();
        press(x, 20);
        bool armed = x >= 96 && x <= 103;
        EXPECT_EQ(bool(dragActive), armed) << "x " << x;
        EXPECT_EQ(liveSnapshot->dragX, armed ? x : -1) << "x " << x;
        EXPECT_EQ(deviceInvalidations(), armed ? 2 : 0) << "x " << x;
    }
    dragActive = 0;
    deviceResetCounts();
    // The point pressed next lies in the band, so the hidden row is the one thing that can refuse
    // it.
    liveSnapshot->showMemoryInfo = 0;
    press(100, 20);
    EXPECT_FALSE(dragActive) << "memory row hidden";
    EXPECT_EQ(deviceInvalidations(), 0);
}

TEST_F(Stylus, MovesFollowOnlyAnArmedDragOfAShownRow)
{
    move(120, 20);
    EXPECT_FALSE(dragMoved);
    EXPECT_EQ(liveSnapshot->dragX, 0);
    EXPECT_EQ(deviceInvalidations(), 0) << "a move without a drag repaints nothing";

    press(100, 20);
    deviceResetCounts();
    // Another y than the press had, to show that both coordinates are followed.
    move(120, 21);
    EXPECT_TRUE(dragMoved);
    EXPECT_EQ(liveSnapshot->dragX, 120);
    EXPECT_EQ(liveSnapshot->dragY, 21);
    expectGaugesRepainted("move of an armed drag");

    // The drag stays armed while its row is hidden. The move to 130 must then be ignored and the
    // marker must stay at 120.
    liveSnapshot->showMemoryInfo = 0;
    deviceResetCounts();
    move(130, 20);
    EXPECT_EQ(liveSnapshot->dragX, 120) << "memory row hidden";
    EXPECT_EQ(deviceInvalidations(), 0) << "memory row hidden";
}

TEST_F(Stylus, ReleaseMovesTheDivisionAndMeasuresAtOnce)
{
    // 8192 pages in all; the gauges span 100 pixels from x = 60.
    const struct {
        int toX;
        DWORD pages;
    } cases[] = {{85, 2048}, {135, 6144}, {10, 0}, {239, 8192}};
    for (const auto& c : cases) {
        DeviceMemory memory;
        deviceGetMemory(&memory);
        // Every case starts from half the memory, so that each release has a division to move.
        memory.storagePages = 4096;
        deviceSetMemory(&memory);
        liveSnapshot->programChanged = 0;
        drag(100, c.toX);
        EXPECT_EQ(storagePages(), c.pages) << "to x " << c.toX;
        EXPECT_FALSE(dragActive);
        EXPECT_FALSE(dragMoved);
        // Pages of 4096 bytes turned into megabytes: 2048 pages are 8 MB. The figures are right
        // without a pass in between, because the release measures by itself.
        EXPECT_DOUBLE_EQ(liveSnapshot->storageTotalMB, c.pages * 4096 / 1048576.0) << "to x " << c.toX;
        EXPECT_DOUBLE_EQ(liveSnapshot->programTotalMB, (8192 - c.pages) * 4096 / 1048576.0) << "to x " << c.toX;
        EXPECT_TRUE(liveSnapshot->programChanged) << "the totals moved";
    }
    // 4 MB used of 8 MB storage is past the warning level of 40 %.
    DeviceMemory memory;
    deviceGetMemory(&memory);
    memory.storagePages = 4096;
    deviceSetMemory(&memory);
    drag(100, 85);
    EXPECT_EQ(liveSnapshot->storageColor, liveSnapshot->warningColor);
    EXPECT_EQ(liveSnapshot->programColor, liveSnapshot->normalColor);
    EXPECT_TRUE(launches.empty()) << "a drag is no tap";
}

TEST_F(Stylus, ReleaseRepaintsBothGauges)
{
    press(100, 20);
    move(85, 20);
    // Cleared after the move, which repaints the gauges too, so that just the release's own
    // repaints count.
    deviceResetCounts();
    release(85, 20);
    expectGaugesRepainted("drag release");
}

TEST_F(Stylus, PressAndReleaseWithoutMovingIsATap)
{
    // The press arms the drag and shows the marker but leaves dragMoved at 0, which is what makes
    // the release take the path of a tap.
    press(100, 20);
    release(100, 20);
    EXPECT_EQ(storagePages(), 4096u);
    EXPECT_FALSE(dragActive);
    ASSERT_EQ(launches.size(), 1u) << "the memory row's tap";
    EXPECT_EQ(launches[0], L"\\windows\\ctlpnl.exe cplmain.cpl,4,0");
    // With the drag disarmed this move is dropped, and the release after it is another tap, not
    // the end of a drag.
    move(85, 20);
    release(85, 20);
    EXPECT_EQ(storagePages(), 4096u) << "the tap left no drag armed";
}

// Whatever ends a drag, the release repaints both gauges, so that the paint after it draws no marker.
TEST_F(Stylus, EveryReleaseOfADragTakesTheMarkerAway)
{
    struct Case {
        const char* name;
        bool moved;
        bool rowHiddenMeanwhile;
    };
    const Case cases[] = {{"lifted in place, a tap", false, false}, {"moved, then the row hidden", true, true},
                          {"lifted in place after the row was hidden", false, true}};
    for (const Case& c : cases) {
        // An earlier case may have hidden the row, and a press on a hidden row would arm nothing.
        liveSnapshot->showMemoryInfo = 1;
        press(100, 20);
        if (c.moved)
            move(110, 20);
        liveSnapshot->showMemoryInfo = !c.rowHiddenMeanwhile;
        deviceResetCounts();
        release(c.moved ? 110 : 100, 20);
        EXPECT_FALSE(dragActive) << c.name;
        bool whole;
        std::vector<RECT> rects = invalidated(whole);
        // A repaint of the whole window counts as well, since the marker goes either way.
        auto repainted = [&](const RECT& area) {
            return whole || std::any_of(rects.begin(), rects.end(), [&](const RECT& r) { return sameRect(r, area); });
        };
        EXPECT_TRUE(repainted(storageDirty)) << c.name;
        EXPECT_TRUE(repainted(programDirty)) << c.name;
    }
    deviceResetCounts();
    // No press came before, so dropMarker finds no armed drag and has no marker to remove.
    release(100, 20);
    bool whole;
    invalidated(whole);
    EXPECT_EQ(deviceInvalidations(), 0) << "a tap on the memory row without a drag repaints nothing";
}

TEST_F(Stylus, DivisionStaysWhenItCannotBeReadOrWrittenButFiguresAreRefreshed)
{
    const struct {
        const char* name;
        // Runs before the press. Press and move do not touch the division, so a fault set here
        // meets the release.
        void (*prepare)(StatusSnapshot& s);
    } cases[] = {
        {"gauges of no width", [](StatusSnapshot& s) { s.programGaugeRect.right = s.storageGaugeRect.left; }},
        {"division unreadable",
         [](StatusSnapshot&) { deviceSetFault(L"GetSystemMemoryDivision", nullptr, faultOnce); }},
        {"division refused",
         [](StatusSnapshot&) { deviceSetFault(L"SetSystemMemoryDivision", nullptr, faultOnce); }},
    };
    const RECT programGauge = liveSnapshot->programGaugeRect;
    for (const auto& c : cases) {
        // Undoes the first case, which moves the program gauge's right edge onto the storage
        // gauge's left, making a span of 0.
        liveSnapshot->programGaugeRect = programGauge;
        c.prepare(*liveSnapshot);
        liveSnapshot->storageTotalMB = 0.0;
        press(100, 20);
        move(85, 20);
        release(85, 20);
        EXPECT_EQ(storagePages(), 4096u) << c.name;
        // 4096 pages of 4096 bytes are 16 MB. The zero set above is replaced although the division
        // did not move, so the measurement was still made.
        EXPECT_DOUBLE_EQ(liveSnapshot->storageTotalMB, 16.0) << c.name;
        EXPECT_FALSE(dragActive) << c.name;
    }
}

// Each use of each call a drag release makes, failed in turn: the drag ends, the division is where it was or
// where the drag put it, nothing is left open, and the next drag moves it.
TEST_F(Stylus, EachCallOfADragReleaseFailedInTurn)
{
    DeviceMemory start;
    deviceGetMemory(&start);
    // Hides the fixture's drag inside this test. It makes a single move, the same sequence that is
    // repeated with faults below.
    auto drag = [this] {
        press(100, 20);
        move(85, 20);
        release(85, 20);
    };
    // The first drag runs without faults, to learn where the division ends up and how often each
    // call is used.
    deviceResetCounts();
    drag();
    const DWORD moved = storagePages();
    ASSERT_NE(moved, start.storagePages);
    std::vector<std::pair<const WCHAR*, int>> uses;
    for (int index = 0; deviceFaultableCall(index); ++index)
        if (int count = deviceCalls(deviceFaultableCall(index)))
            uses.push_back({deviceFaultableCall(index), count});
    // With no calls listed the loops below would check nothing and still pass.
    ASSERT_FALSE(uses.empty());

    for (const auto& use : uses) {
        for (int nth = 1; nth <= use.second; ++nth) {
            std::string what = std::string(use.first, use.first + wcslen(use.first)) + " use " + std::to_string(nth);
            // Back to the starting division, so that the result can be told apart from that of the
            // drag before.
            deviceSetMemory(&start);
            int handles = deviceHandlesAlive(), gdi = deviceGdiObjectsAlive();
            press(100, 20);
            move(85, 20);
            // Set after press and move, so that the fault falls into the release.
            ASSERT_TRUE(deviceSetFaultAt(use.first, nullptr, faultNth, DWORD(nth))) << what;
            release(85, 20);
            // Cleared by hand, because the counts include press and move, so a release may never
            // reach the chosen use.
            deviceSetFault(use.first, nullptr, faultOff);
            EXPECT_FALSE(dragActive) << what;
            // The division moves as a whole or not at all; a value between the two would mean that
            // a wrong figure was passed on.
            EXPECT_TRUE(storagePages() == start.storagePages || storagePages() == moved) << what;
            EXPECT_EQ(deviceHandlesAlive(), handles) << what;
            EXPECT_EQ(deviceGdiObjectsAlive(), gdi) << what;
            // Without this the division might already stand where the next drag puts it, and the
            // check would prove nothing.
            deviceSetMemory(&start);
            drag();
            EXPECT_EQ(storagePages(), moved) << what << ": the next drag moves the division";
        }
    }
    deviceSetMemory(&start);
}

TEST_F(Stylus, UnreadableMemoryPublishesNothingButRepaints)
{
    for (const WCHAR* reading : {L"GetStoreInformation", L"GlobalMemoryStatus"}) {
        std::string name(reading, reading + wcslen(reading));
        DeviceMemory memory;
        deviceGetMemory(&memory);
        memory.storagePages = 4096;
        deviceSetMemory(&memory);
        // Serves as a mark: if the failed measurement were published, this zero would be
        // overwritten.
        liveSnapshot->storageTotalMB = 0.0;
        press(100, 20);
        move(85, 20);
        deviceSetFault(reading, nullptr, faultOnce);
        deviceResetCounts();
        release(85, 20);
        // The division has been moved by the time the memory is measured, so a failed reading does
        // not hold it back: x 85 gives a quarter, 2048 pages.
        EXPECT_EQ(storagePages(), 2048u) << name;
        EXPECT_DOUBLE_EQ(liveSnapshot->storageTotalMB, 0.0) << name;
        EXPECT_FALSE(dragActive) << name;
        // The repaint does not depend on the measurement, because the marker has to go in any
        // case.
        expectGaugesRepainted(name.c_str());
    }
}

TEST_F(Stylus, MarkerSurvivesAPassThatRanMeanwhile)
{
    // A pass holds collectLock inside its battery reading, with the copy it took before the stylus moved; once
    // the handler waits for it, the pass goes on and publishes that copy.
    const struct {
        bool moving;
        int x;
    } steps[] = {{false, 100}, {true, 120}};
    // The order matters: the press of the first step arms the drag that the move of the second
    // step needs.
    for (const auto& step : steps) {
        ASSERT_TRUE(deviceHoldCall(L"GetSystemPowerStatusEx2"));
        HANDLE pass = CreateThread(nullptr, 0, runPass, nullptr, 0, nullptr);
        // Waits until the pass really is inside the held call and so owns the lock; otherwise the
        // handler could get in first and nothing would be tested.
        ASSERT_TRUE(deviceWaitForHeldCall(30000));
        HANDLE timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
        LARGE_INTEGER soon;
        // Negative means relative to now, in units of 100 nanoseconds.
        soon.QuadPart = -2000000;  // 200 ms of real time
        SetWaitableTimer(timer, &soon, 0, nullptr, nullptr, FALSE);
        HANDLE releaser = CreateThread(nullptr, 0, releaseWhenDue, timer, 0, nullptr);
        if (step.moving)
            move(step.x, 20);
        else
            press(step.x, 20);
        // Both threads must be done before the check, so that the pass has published whatever it
        // was going to publish.
        WaitForSingleObject(pass, INFINITE);
        WaitForSingleObject(releaser, INFINITE);
        EXPECT_EQ(liveSnapshot->dragX, step.x) << (step.moving ? "move" : "press");
        for (HANDLE handle : {pass, releaser, timer})
            CloseHandle(handle);
    }
}

TEST_F(Stylus, MemoryLabelCyclesTheDisplayType)
{
    const struct {
        // Covers the full round: 2 goes to 0, 0 to 1 and 1 back to 2.
        int32_t from, to;
    } cases[] = {{2, 0}, {0, 1}, {1, 2}};
    for (const auto& c : cases) {
        liveSnapshot->memoryDisplayType = c.from;
        deviceResetCounts();
        release(10, 20);  // the label lies over the memory row
        EXPECT_EQ(liveSnapshot->memoryDisplayType, c.to);
        EXPECT_EQ(storedDword(L"Memory Display Type"), DWORD(c.to));
        bool whole;
        std::vector<RECT> rects = invalidated(whole);
        // Exactly four areas: both gauges, the cards and the label itself, which are the parts
        // that depend on the display type.
        ASSERT_EQ(rects.size(), 4u);
        for (const RECT& area : {storageDirty, programDirty, liveSnapshot->cardsDirtyRect,
                                 liveSnapshot->memoryModeHitRect})
            EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [&](const RECT& r) { return sameRect(r, area); }));
    }
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(boxes.empty());
}

struct QuestionCase {
    const char* name;
    int x, y;
    const wchar_t* caption;
    const wchar_t* value;  // a value the Yes answer stores
};

TEST_F(Stylus, QuestionsChangeSomethingOnlyOnYes)
{
    const QuestionCase cases[] = {
        {"recharge", 160, 5, L"Up Time Since Recharge", L"Battery prior seconds"},
        {"remaining time", 200, 5, L"Remaining Bat Time", L"Time Calc Type"},
        {"up counter", 150, 45, L"Total Up Time", L"Up Since Prior Secs"},
    };
    for (const QuestionCase& c : cases) {
        boxes.clear();
        // No comes first. As nothing may be written then, the single write counted after Yes
        // belongs to that answer alone.
        answer = IDNO;
        deviceResetCounts();
        release(c.x, c.y);
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].caption, c.caption) << c.name;
        EXPECT_TRUE(boxes[0].question) << c.name;
        // With No as the default, pressing Enter without reading changes nothing.
        EXPECT_TRUE(boxes[0].noIsDefault) << c.name;
        EXPECT_EQ(deviceRegistryWrites(nullptr), 0) << c.name << " answered No";

        answer = IDYES;
        release(c.x, c.y);
        EXPECT_EQ(deviceRegistryWrites(c.value), 1) << c.name << " answered Yes";
    }
}

TEST_F(Stylus, YesResetsAndStores)
{
    deviceSetTicks(7200000);
    // Not zero, so that the reset to 0 can be seen.
    liveSnapshot->rechargePriorSecs = 900;
    answer = IDYES;
    release(160, 5);
    EXPECT_EQ(liveSnapshot->rechargePriorSecs, 0u);
    EXPECT_EQ(liveSnapshot->rechargeStartTicks, 7200000u);
    EXPECT_EQ(storedDword(L"Battery Initial Ticks"), 7200000u);
    EXPECT_EQ(storedDword(L"Battery prior seconds"), 0u);

    // From "Average Power Use" on to "Learned Levels", and from there round to "Current Power Use".
    release(200, 5);
    // SetUp starts from type 2, so the first Yes leads to 3 and the second wraps round to 0.
    EXPECT_EQ(liveSnapshot->timeCalcType, 3);
    EXPECT_EQ(storedDword(L"Time Calc Type"), 3u);
    release(200, 5);
    EXPECT_EQ(liveSnapshot->timeCalcType, 0);
    EXPECT_EQ(storedDword(L"Time Calc Type"), 0u);
}

TEST_F(Stylus, UpCounterResetStoresItsStartAndRepaintsAtOnce)
{
    deviceSetTicks(9000000);
    SYSTEMTIME now;
    // Taken before the release and compared whole below, so the simulated clock must show the same
    // time down to the millisecond when the handler reads it.
    deviceLocalTime(&now);
    answer = IDYES;
    deviceResetCounts();
    release(150, 45);
    EXPECT_EQ(liveSnapshot->upCounterPriorSecs, 0u);
    EXPECT_EQ(liveSnapshot->upCounterStartTicks, 9000000u);
    // SetUp left 3 hours and 4 minutes here. They are cleared by the release itself, without
    // waiting for the next pass.
    EXPECT_EQ(liveSnapshot->upCounterHours, 0);
    EXPECT_EQ(liveSnapshot->upCounterMinutes, 0);
    EXPECT_EQ(memcmp(&liveSnapshot->upCounterStartTime, &now, sizeof now), 0);
    EXPECT_EQ(storedDword(L"Up Since Init Tics"), 9000000u);
    EXPECT_EQ(storedDword(L"Up Since Prior Secs"), 0u);
    StoredValue stored = storedValue(L"Up Since Start TIme");
    EXPECT_EQ(stored.type, DWORD(REG_BINARY));
    // The size is settled first, so that the comparison below cannot read past the stored bytes.
    ASSERT_EQ(stored.bytes.size(), sizeof now);
    EXPECT_EQ(memcmp(stored.bytes.data(), &now, sizeof now), 0);
    bool whole;
    std::vector<RECT> rects = invalidated(whole);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(sameRect(rects[0], liveSnapshot->upCounterDirtyRect));
}

TEST_F(Stylus, ThirdOfFourCardsShowsItsOwnBox)
{
    // x is 41 + 94 + 10 = 145, ten pixels into card 2.
    release(41 + 47 * 2 + 10, 30);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Card 2");
    EXPECT_EQ(boxes[0].text, L"Available:    300.00 Mb\n     Used:    290.00 Mb\n      Free:     10.00 Mb");
    EXPECT_FALSE(boxes[0].question);
}

TEST_F(Stylus, PlainBoxesOfferOnlyOk)
{
    // The first point lies in the main battery's rectangle, the second in that of the soft reset.
    const struct {
        int x, y;
        const wchar_t* caption;
    } cases[] = {{100, 5, L"Main Battery"}, {50, 45, L"Up Time since Reset"}};
    for (const auto& c : cases) {
        boxes.clear();
        release(c.x, c.y);
        ASSERT_EQ(boxes.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_FALSE(boxes[0].question);
    }
    EXPECT_EQ(deviceRegistryWrites(nullptr), 0);
}

TEST_F(Stylus, IconWithoutATemplateStillRepaintsTheItem)
{
    // This test program holds no dialog template 500: no dialog, but the whole item is repainted.
    release(5, 5);
    bool whole;
    invalidated(whole);
    // The repaint of the whole item follows the attempt to open the dialog, whatever became of it.
    EXPECT_TRUE(whole);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
