// The soak: the real item under a long random mix of what the Today screen, the user and the device do,
// a function of its seed alone, checked after every step against the registry and an expectation of its own.
// SOAK_SEEDS (comma-separated) and SOAK_STEPS choose the run; without them a short run of the first seeds.
// Each seed's summary ends in a digest of every step and every value it checked, so that two runs of one seed
// compare line by line.
#include <gtest/gtest.h>
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "control.h"
#include "test_item.h"
#include "settle.h"
#include "options/tests/driver.h"
#include "resources/options_ids.h"

namespace {

const DWORD stepBoundMilliseconds = 60000;  // real time; a step that takes longer has hung
// Device time the soak lets pass without a pass of the item: 23 days, below half the tick range, as a running
// item's passes (every 5 s behind the Today screen, at each query in front) always are.
const uint32_t longestWithoutPass = 2000000000u;

const WCHAR* const faultableCalls[] = {
    L"GetSystemPowerStatusEx2", L"GlobalMemoryStatus", L"GetStoreInformation",   L"FindFirstFlashCard",
    L"FindNextFlashCard",       L"GetDiskFreeSpaceExW", L"GetSystemMemoryDivision", L"SetSystemMemoryDivision",
    L"RegOpenKeyExW",           L"RegQueryValueExW",   L"RegSetValueExW",
};
const WCHAR* const cardNames[] = {L"Storage Card", L"Storage Card2", L"CF Card", L"SD Card", L"Card4", L"Card5",
                                  L"Card6"};
// The four row switches of the dialog, in the order of the rows.
const int rowSwitches[] = {IDC_SHOW_BATTERY_INFO, IDC_SHOW_MEMORY_INFO, IDC_SHOW_STORAGE_INFO,
                           IDC_SHOW_UP_TIME_INFO};
const WCHAR* const rowValues[] = {L"Show Battery Info", L"Show Memory Info", L"Show Storage Info",
                                  L"Show Up Time Info"};
const int otherSwitches[] = {IDC_SHOW_BACKUP_BATTERY, IDC_SHOW_VOLTAGE, IDC_SHOW_REMAINING_TIME,
                             IDC_SHOW_RECHARGE_TIME, IDC_RESET_ON_FULL_CHARGE, IDC_IGNORE_UNREAL_DRAIN};

// The watchdog: each step signals its end; one that does not end within the bound stops the run. It names
// the step by the text the step has written so far, which no longer changes once the step is stuck.
HANDLE stepDone;
volatile LONG stepNumber;
const std::ostringstream* stepDescription;
uint32_t currentSeed;

// FNV-1a over everything a run did and checked.
struct Digest {
    uint64_t value = 14695981039346656037ull;

    void add(const std::string& text)
    {
        for (unsigned char c : text)
            mix(c);
        mix(0);
    }
    void add(uint64_t number)
    {
        for (int i = 0; i < 8; ++i)
            mix(uint8_t(number >> (8 * i)));
    }

private:
    void mix(uint8_t byte)
    {
        value ^= byte;
        value *= 1099511628211ull;
    }
};

DWORD WINAPI watchSteps(void*)
{
    while (WaitForSingleObject(stepDone, stepBoundMilliseconds) == WAIT_OBJECT_0) {
    }
    fprintf(stderr, "soak: step %ld (%s) of seed %u did not complete\n", stepNumber,
            stepDescription ? stepDescription->str().c_str() : "", currentSeed);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return 0;
}

bool readStored(const WCHAR* name, uint32_t& value)
{
    StoredValue found = storedValue(name);
    value = found.dword();
    return found.present && found.type == REG_DWORD;
}

uint32_t stored(const WCHAR* name)
{
    uint32_t value = 0;
    readStored(name, value);
    return value;
}

std::string narrow(const std::wstring& text)
{
    std::string shown;
    for (WCHAR c : text)
        shown += c < 128 ? char(c) : '?';
    return shown;
}

// The three time counters that the key keeps, in seconds, as it holds them at the latest pass's "Current
// Ticks". (The time since the soft reset is no stored value: the running item counts it across tick wraps.)
struct Counters {
    uint32_t ticks;
    uint32_t recharge, sinceStart, upCounter;
};

Counters storedCounters()
{
    Counters c;
    c.ticks = stored(L"Current Ticks");
    c.recharge = stored(L"Battery prior seconds") + (c.ticks - stored(L"Battery Initial Ticks")) / 1000;
    c.sinceStart = stored(L"Total prior seconds") + c.ticks / 1000;
    c.upCounter = stored(L"Up Since Prior Secs") + (c.ticks - stored(L"Up Since Init Tics")) / 1000;
    return c;
}

// A key that earlier boots used for long: every stored counter stands past 2^32 ms, and "Current Ticks"
// lies above a fresh tick count, so the first load carries the previous boot over.
const KeyValues longUsedCounters = KeyValues()
                                       .dword(L"Current Ticks", 3000000000u)
                                       .dword(L"Battery Initial Ticks", 1000000000u)
                                       .dword(L"Battery prior seconds", 4400000)
                                       .dword(L"Total prior seconds", 8700000)
                                       .dword(L"Up Since Init Tics", 2500000000u)
                                       .dword(L"Up Since Prior Secs", 4300000)
                                       .dword(L"BatEstRemainTime Ticks", 2000000000u)
                                       .dword(L"BatEstRemainTime Prior Secs", 0)
                                       .dword(L"Current Battery Percent", 100);
// The counters of that key once the load has carried the previous boot's 3,000,000,000 ms over, at tick 0.
const Counters usedCountersCarried = {0, 4400000 + 2000000, 8700000 + 3000000, 4300000 + 500000};

// What the up-time boxes of a tap must show: the counters of the latest pass, in seconds.
struct BoxExpectation {
    bool known;
    uint32_t softReset, upCounter, sinceStart;
};
BoxExpectation boxExpectation;
int boxesChecked;
Digest* boxDigest;

std::wstring counterText(uint32_t seconds, const WCHAR* withHours, const WCHAR* minutesOnly)
{
    WCHAR text[200];
    int hours = int(seconds / 3600), minutes = int(seconds % 3600 / 60);
    if (hours)
        swprintf(text, 200, withHours, hours, minutes);
    else
        swprintf(text, 200, minutesOnly, minutes);
    return text;
}

// A box as it comes up: into the digest, and the up-time boxes against the expectation.
void checkBox(HWND box)
{
    WCHAR caption[100] = {}, text[1000] = {};
    GetWindowTextW(box, caption, 100);
    GetDlgItemTextW(box, 0xFFFF, text, 1000);  // a message box's text
    std::wstring shown = text, title = caption;
    std::string seen = narrow(title + L": " + shown);
    if (boxDigest)
        boxDigest->add(seen);
    if (getenv("SOAK_TRACE"))
        printf("  box %s\n", seen.c_str());
    if (!boxExpectation.known)
        return;
    std::vector<std::wstring> expected;
    if (title == L"Up Time since Reset") {
        expected.push_back(counterText(boxExpectation.softReset,
                                       L"Device has been on for \n%d Hours and %d Minutes\nsince last soft reset",
                                       L"Device has been on for \n%d Minutes\nsince last soft reset"));
    } else if (title == L"Total Up Time") {
        expected.push_back(counterText(boxExpectation.upCounter,
                                       L"Device has been on for \n%d Hours and %d Minutes\ntotal since",
                                       L"Device has been on for \n%d Minutes\ntotal since"));
        expected.push_back(counterText(boxExpectation.sinceStart,
                                       L"It has been on for \n%d Hours and %d Minutes\nsince the last hard reset",
                                       L"It has been on for \n0 Hours and %d Minutes\nsince the last hard reset"));
    }
    for (const std::wstring& part : expected)
        EXPECT_NE(shown.find(part), std::wstring::npos) << "the box " << narrow(title) << " shows \""
                                                        << narrow(shown) << "\", not \"" << narrow(part) << "\"";
    boxesChecked += !expected.empty();
}

int boxAnswer = IDNO;
// The options dialog that a tap opened: the rows it showed checked when it was confirmed.
bool tappedDialog;
bool tappedDialogRows[4];

LRESULT CALLBACK answerBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (HWND window = dialogFirstActivated(code, wParam)) {
        if (!GetDlgItem(window, IDC_SHOW_BATTERY_INFO))
            checkBox(window);
        if (GetDlgItem(window, IDC_SHOW_BATTERY_INFO)) {
            tappedDialog = true;
            for (int row = 0; row < 4; ++row)
                tappedDialogRows[row] = IsDlgButtonChecked(window, rowSwitches[row]) == BST_CHECKED;
        }
        // A question gets the answer drawn for it, information its OK, the options dialog its OK.
        PostMessageW(window, WM_COMMAND, GetDlgItem(window, IDYES) ? boxAnswer : IDOK, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class Soak {
public:
    explicit Soak(uint32_t seed) : random(seed), seed(seed) {}

    void run(int steps)
    {
        currentSeed = seed;
        stepNumber = 0;
        description.str("");
        stepDescription = &description;
        boxDigest = &digest;
        boxesChecked = 0;
        setUp();
        for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
            stepNumber = step;
            description.str("");
            takeStep();
            std::string stepText = description.str();
            digest.add(stepText);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + stepText);
            check();
            // With the digest so far, so that two runs show the first step where they part.
            if (getenv("SOAK_TRACE"))
                printf("%d %s, digest %016" PRIx64 "\n", step, stepText.c_str(), digest.value);
            SetEvent(stepDone);
            if (::testing::Test::HasFailure()) {
                ADD_FAILURE() << "the run stopped at seed " << seed << ", step " << step << ": " << stepText;
                break;
            }
        }
        tearDown();
        stepDescription = nullptr;
        boxDigest = nullptr;
    }

    // What the run did, for the figures it reports.
    int faultsInjected = 0, reloads = 0, dialogs = 0, taps = 0, clears = 0, heightsChecked = 0, countersChecked = 0,
        wrapsCrossed = 0;
    Digest digest;

private:
    std::mt19937 random;
    uint32_t seed;
    std::ostringstream description;

    HWND parent = nullptr, other = nullptr;
    TestItem item = {};
    bool front = true;

    // The expectation.
    bool shown[4] = {true, true, true, true};  // the rows the item shows
    bool shownKnown = true;
    bool cardFaultSet = false, registryFaultSet = false, registryFaultInStep = false;
    uint32_t dropsSinceClear = 0;  // level points the device lost since the statistics were last emptied
    Counters last = {};
    uint64_t lastAt = 0;  // the clock at the pass of last
    bool lastKnown = false;
    bool rechargeMayReset = false, upCounterMayReset = false, restartStep = false;
    // The key holds what the item holds in memory: no registry call has failed since the item's load.
    bool keyTrusted = false;
    int handlesAtStart = 0;

    // Device time as the soak moves it, in milliseconds since the seed began, never wrapping; the clock at the
    // latest soft reset (tick 0); and the clock where the item's time since the soft reset stands at zero:
    // the latest tick 0 before its load, for the running item counts on across the wraps it sees.
    uint64_t clock = 0, bootClock = 0, zeroClock = 0;

    // The counters count seconds in 32 bits, 136 years: the steps that run to the tick wrap stop while the
    // device time is ahead of 25,000 s a step, 80 years in 100,000 steps.
    bool timeToSpare(int step) const { return clock < uint64_t(step + 1) * 25000000; }

    // Waits, without serving this thread's messages, until the item's threads are at rest; a pass sends this
    // thread nothing.
    static bool passEnded()
    {
        ULONGLONG deadline = GetTickCount64() + stepBoundMilliseconds;
        while (deviceBusyThreads() != 0) {
            if (GetTickCount64() >= deadline)
                return false;
            WaitForSingleObject(deviceActivityEvent(), 20);
        }
        return true;
    }

    void advanceClock(uint32_t milliseconds)
    {
        uint64_t sinceBoot = clock - bootClock;
        clock += milliseconds;
        wrapsCrossed += int(((clock - bootClock) >> 32) - (sinceBoot >> 32));
    }

    void letTimePass(uint32_t milliseconds)
    {
        deviceLetTimePass(milliseconds, [] { settleDevice(); });
        advanceClock(milliseconds);
    }

    // Moves the tick count forward (through the wrap when it passes 2^32), as time passing without a pass.
    void moveTicks(uint32_t ticks)
    {
        advanceClock(ticks - deviceTicks());
        deviceSetTicks(ticks);
    }

    // The clock at the pass that stored ticks: the latest moment the tick count read so.
    uint64_t passClock(uint32_t ticks) const { return clock - uint32_t(deviceTicks() - ticks); }
    // Tick wraps between two passes of one boot.
    uint32_t wrapsBetween(uint64_t from, uint64_t to) const
    {
        return uint32_t(((to - bootClock) >> 32) - ((from - bootClock) >> 32));
    }

    int draw(int below) { return int(random() % uint32_t(below)); }
    bool chance(int percent) { return draw(100) < percent; }

    void setUp()
    {
        deviceReset();
        emptyItemKey();
        bool usedKey = seed % 3 == 0;
        if (usedKey)
            storeKey(longUsedCounters);
        parent = createTodayWindow();
        other = CreateWindowExW(0, L"Static", L"Other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        deviceSetShellWindow(parent);
        handlesAtStart = deviceHandlesAlive();
        load();
        if (usedKey) {
            Counters carried = storedCounters();
            EXPECT_EQ(carried.ticks, usedCountersCarried.ticks);
            EXPECT_EQ(carried.recharge, usedCountersCarried.recharge) << "since recharge, carried over";
            EXPECT_EQ(carried.sinceStart, usedCountersCarried.sinceStart) << "since the start date, carried over";
            EXPECT_EQ(carried.upCounter, usedCountersCarried.upCounter) << "up counter, carried over";
        }
    }

    void tearDown()
    {
        unload();
        EXPECT_EQ(deviceHandlesAlive(), handlesAtStart) << "seed " << seed;
        EXPECT_EQ(deviceRunningThreads(), 0) << "seed " << seed;
        DestroyWindow(other);
        destroyTodayWindow(parent);
        removeItemKey();
    }

    void load()
    {
        ItemStart start;
        start.today = parent;
        item = startItem(start);
        ASSERT_NE(item.window, nullptr);
        zeroClock = clock - deviceTicks();
        keyTrusted = !registryFaultSet;
        // The load reads the key: the item shows what is stored, unless the key could not be read.
        if (registryFaultSet) {
            shownKnown = false;
        } else {
            for (int row = 0; row < 4; ++row) {
                uint32_t value = 1;
                shown[row] = !readStored(rowValues[row], value) || value != 0;
            }
            shownKnown = true;
        }
        EXPECT_EQ(query(false), 1) << "the first query answers";
    }

    void unload() { endItem(item); }

    // While the item is open (answered, no new settings waiting) a query answers from the latest pass and
    // requests the next one, which could finish before the answer or after it. Holding that pass at its
    // first registry call until the answer is in makes the answer the same whatever the threads' timing. A
    // paint lays its layout out into the published record, which the pass publishes whole: the paints due run
    // while the pass is held, and those its invalidation causes once it has published.
    // Otherwise the query itself waits for its pass.
    LRESULT query(bool open = true)
    {
        if (open)
            deviceHoldCall(L"RegOpenKeyExW");
        LRESULT answer = sendQuery(item);
        if (open) {
            EXPECT_TRUE(deviceWaitForHeldCall(stepBoundMilliseconds)) << "the query requested a pass";
            pumpMessages();
            deviceReleaseHeldCall();
            EXPECT_TRUE(passEnded()) << "the query's pass ended";
        }
        takeAnswer(item, answer);
        digest.add(uint64_t(answer));
        digest.add(item.record.cyp);
        if (answer == 1)
            checkHeight();
        cardsSeen = presentCards();
        cardFaultAtPassBefore = cardFaultSet;
        return answer;
    }

    // The height the rows call for: battery, memory, one card row for one to three cards and another for
    // four to six, up time; at least one row, 13 pixels each and 3 more, and 3 more for a lone row.
    UINT heightFor(int cards) const
    {
        cards = cards > 6 ? 6 : cards;
        int rows = shown[0] + shown[1] + (shown[2] ? (cards > 0) + (cards > 3) : 0) + shown[3];
        rows = rows < 1 ? 1 : rows;
        return UINT(rows * 13 + 3 + (rows == 1 ? 3 : 0));
    }

    // An answer after new settings waits for a pass; a later one answers from the pass before it, which may
    // not have seen the latest card change yet.
    void checkHeight()
    {
        if (!shownKnown || cardFaultSet || cardFaultAtPassBefore)
            return;
        int cards = presentCards();
        EXPECT_TRUE(item.record.cyp == heightFor(cards) || item.record.cyp == heightFor(cardsSeen))
            << "answered " << item.record.cyp << " for cards " << cards << " (" << cardsSeen << " at the pass before)";
        ++heightsChecked;
    }

    int cardsSeen = 0;
    bool cardFaultAtPassBefore = false;
    std::vector<std::wstring> cardsIn;
    int presentCards() { return int(cardsIn.size()); }

    void passTime(int seconds)
    {
        for (int done = 0; done < seconds; done += 2) {
            int passesBefore = deviceRegistryWrites(L"Current Ticks");
            letTimePass(uint32_t(seconds - done < 2 ? seconds - done : 2) * 1000);
            // Behind, the poll thread's passes see the cards through whatever fails meanwhile, and the next
            // answer comes from the latest of them.
            cardFaultAtPassBefore = cardFaultAtPassBefore || cardFaultSet;
            if (deviceRegistryWrites(L"Current Ticks") != passesBefore)
                cardsSeen = presentCards();
            if (front)
                query();
        }
    }

    void takeStep()
    {
        rechargeMayReset = upCounterMayReset = restartStep = false;
        registryFaultInStep = registryFaultSet;
        deviceResetCounts();
        DevicePower power;
        deviceGetPower(&power);
        if (power.acLine)
            rechargeMayReset = true;
        int kind = draw(100);
        if (kind < 20) {
            description << "query";
            query();
        } else if (kind < 34) {
            int seconds = 1 + draw(front ? 30 : 90);
            description << "wait " << seconds << " s " << (front ? "in front" : "behind");
            passTime(seconds);
        } else if (kind < 38) {
            front = !front;
            description << (front ? "front today" : "front other");
            deviceSetForeground(front ? parent : other);
        } else if (kind < 50) {
            changePower(power);
        } else if (kind < 55) {
            changeCards();
        } else if (kind < 59) {
            changeMemory();
        } else if (kind < 65) {
            changeFault();
        } else if (kind < 77) {
            tap();
        } else if (kind < 81) {
            drag();
        } else if (kind < 87) {
            optionsDialog(false);
        } else if (kind < 89) {
            optionsDialog(true);
        } else if (kind < 93) {
            description << "soft reset";
            restart(true);
        } else if (kind < 97) {
            description << "reload";
            restart(false);
        } else if (!timeToSpare(stepNumber)) {
            description << "no device time to spare for the wrap";
        } else if (kind < 99 || !chance(20)) {
            uint32_t ticks = deviceTicks();
            uint32_t nearWrap = 0xFFFFFFFFu - uint32_t(draw(20000));
            if (ticks < nearWrap) {
                description << "ticks " << nearWrap;
                while (nearWrap - deviceTicks() > longestWithoutPass) {
                    moveTicks(deviceTicks() + longestWithoutPass);
                    passTime(6);
                }
                moveTicks(nearWrap);
                query();
            } else {
                description << "ticks stay near the wrap";
            }
        } else {
            runDays();
        }
        deviceGetPower(&power);
        if (power.acLine)
            rechargeMayReset = true;
        registryFaultInStep = registryFaultInStep || registryFaultSet;
        resetsSeen();
    }

    // Weeks at a time with a pass after each, across one to three wraps of the tick count.
    void runDays()
    {
        int wraps = 1 + draw(3);
        int crossedBefore = wrapsCrossed;
        uint64_t start = clock;
        while (wrapsCrossed - crossedBefore < wraps) {
            moveTicks(deviceTicks() + longestWithoutPass / 2 + uint32_t(draw(int(longestWithoutPass / 2))));
            passTime(6);
        }
        description << "days " << (clock - start) / 86400000 << " across " << wraps << " wraps";
    }

    void changePower(DevicePower& power)
    {
        int what = draw(4);
        if (what == 0) {
            power.acLine = !power.acLine;
            description << "external power " << int(power.acLine);
        } else if (what == 1) {
            power.backupPercent = BYTE(draw(101));
            description << "backup " << int(power.backupPercent);
        } else {
            int level = power.mainPercent + draw(11) - (power.acLine ? 3 : 7);
            level = level < 0 ? 0 : level > 100 ? 100 : level;
            if (level < power.mainPercent)
                dropsSinceClear += power.mainPercent - level;
            power.mainPercent = BYTE(level);
            power.millivolts = 3500 + DWORD(level) * 7;
            description << "level " << level;
        }
        deviceSetPower(&power);
    }

    void changeCards()
    {
        const WCHAR* name = cardNames[draw(7)];
        std::string shownName(name, name + wcslen(name));
        auto present = std::find(cardsIn.begin(), cardsIn.end(), name);
        if (present != cardsIn.end()) {
            deviceRemoveCard(name);
            cardsIn.erase(present);
            description << "card out " << shownName;
        } else {
            uint64_t total = uint64_t(1 + draw(1024)) << 20;
            deviceAddCard(name, total, total / uint64_t(1 + draw(8)));
            cardsIn.push_back(name);
            description << "card in " << shownName;
        }
    }

    void changeMemory()
    {
        DeviceMemory memory;
        deviceGetMemory(&memory);
        memory.storagePages = 512 + DWORD(draw(int(memory.totalPages) - 1024));
        DWORD pageBytes = memory.pageSize;
        memory.storageUsed = DWORD(draw(int(memory.storagePages))) * pageBytes;
        memory.programUsed = DWORD(draw(int(memory.totalPages - memory.storagePages))) * pageBytes;
        deviceSetMemory(&memory);
        description << "memory division " << memory.storagePages;
    }

    void changeFault()
    {
        if (chance(25)) {
            for (const WCHAR* call : faultableCalls)
                deviceSetFault(call, nullptr, faultOff);
            cardFaultSet = registryFaultSet = false;
            description << "every call recovers";
            return;
        }
        const WCHAR* call = faultableCalls[draw(11)];
        int mode = chance(50) ? faultOnce : faultAlways;
        deviceSetFault(call, nullptr, mode);
        ++faultsInjected;
        std::wstring name = call;
        if (name.find(L"FlashCard") != std::wstring::npos || name == L"GetDiskFreeSpaceExW")
            cardFaultSet = true;
        if (name.compare(0, 3, L"Reg") == 0)
            registryFaultSet = true;
        keyTrusted = keyTrusted && !registryFaultSet;
        description << "fail " << std::string(name.begin(), name.end()) << (mode == faultOnce ? " once" : " always");
    }

    void tap()
    {
        int x = draw(240), y = draw(int(item.record.cyp ? item.record.cyp : 1));
        description << "tap " << x << "," << y;
        stylus({x, y}, {x, y});
        ++taps;
    }

    void drag()
    {
        int row = shown[0] ? 1 : 0;
        int y = row * 13 + 6, x = 40 + draw(160), to = draw(240);
        description << "drag " << x << " to " << to;
        stylus({x, y}, {to, y});
        DeviceMemory memory;
        deviceGetMemory(&memory);
        EXPECT_LE(memory.storagePages, memory.totalPages);
    }

    // A press, moves on the way, and the release, which may be a tap that opens a box or the options dialog.
    void stylus(POINT from, POINT to)
    {
        boxAnswer = chance(50) ? IDYES : IDNO;
        description << (boxAnswer == IDYES ? " yes" : " no");
        boxExpectation = expectedBoxes();
        tappedDialog = false;
        dragItem(item, from, to, 3, answerBoxes);
        boxExpectation.known = false;
        // Confirmed as it opened: the item shows what the dialog showed, which is what the key holds. Where the
        // key could not be read the dialog showed the item's own settings and stored none of them, and the
        // key's values come back when the item loads it again.
        if (tappedDialog) {
            description << " options";
            for (int row = 0; row < 4; ++row)
                shown[row] = tappedDialogRows[row];
            shownKnown = !registryFaultSet;
        }
        query(!tappedDialog);
    }

    // A write of a counter's base may be a reset: the user's, or external power's or a full charge's for the
    // since-recharge counter (a restart's carry-over writes them too, and there the counters go on).
    void resetsSeen()
    {
        if (deviceRegistryWrites(L"Battery Initial Ticks") > 0)
            rechargeMayReset = true;
        if (deviceRegistryWrites(L"Up Since Init Tics") > 0)
            upCounterMayReset = true;
    }

    void optionsDialog(bool clearData)
    {
        DLGPROC procedure = optionsProcedure(item.module);
        bool chosen[4];
        int warn = draw(101);
        bool clearYes = chance(50);
        bool healthy = !registryFaultSet;
        description << (clearData ? (clearYes ? "clear data yes" : "clear data no") : "options");
        if (clearData)
            queueAnswer(press(clearYes ? IDYES : IDNO));
        showOptions(item.module, procedure, [&](HWND dialog) {
            for (int control : rowSwitches)
                if (chance(30) && controlEnabled(dialog, control))
                    click(dialog, control);
            for (int control : otherSwitches)
                if (chance(20) && controlEnabled(dialog, control))
                    click(dialog, control);
            for (int row = 0; row < 4; ++row)
                chosen[row] = boxChecked(dialog, rowSwitches[row]);
            if (clearData)
                click(dialog, IDC_CLEAR_DATA);
            selectPage(dialog, 1);
            typeText(dialog, IDC_BATTERY_WARN, std::to_wstring(warn).c_str());
        });
        ++dialogs;
        for (int row = 0; row < 4; ++row) {
            description << " " << chosen[row];
            digest.add(stored(rowValues[row]));
            shown[row] = chosen[row];
            if (healthy) {
                EXPECT_EQ(stored(rowValues[row]), uint32_t(chosen[row])) << "the dialog stores what it showed";
            }
        }
        // A row the dialog could not read and the user left alone is not stored: the key's value comes back
        // when the item loads the key again.
        shownKnown = healthy;
        if (healthy) {
            EXPECT_EQ(stored(L"Bat Yellow Level"), uint32_t(warn));
        }
        if (clearData && clearYes && healthy) {
            EXPECT_EQ(stored(L"Bat TPP Total nbData"), 0u);
            // Points the device lost that the item has not seen yet still count into the new statistics.
            DevicePower power;
            deviceGetPower(&power);
            int unseen = int(stored(L"Current Battery Percent")) - power.mainPercent;
            dropsSinceClear = unseen > 0 ? uint32_t(unseen) : 0;
            ++clears;
        }
        EXPECT_EQ(query(false), 1) << "the new settings make the next query answer";
    }

    // The counters the item holds are those of the key at its latest pass, unless a registry call failed since
    // the load; the time since the soft reset is the clock since the item's zero.
    BoxExpectation expectedBoxes() const
    {
        if (!keyTrusted || registryFaultSet)
            return {false, 0, 0, 0};
        Counters c = storedCounters();
        return {true, uint32_t((passClock(c.ticks) - zeroClock) / 1000), c.upCounter, c.sinceStart};
    }

    void restart(bool softReset)
    {
        unload();
        if (softReset) {
            deviceSoftReset();
            bootClock = clock;
        }
        restartStep = true;
        ++reloads;
        load();
    }

    void check()
    {
        if (item.window) {
            EXPECT_EQ(deviceRunningThreads(), 2) << "both workers run";
        }
        uint32_t counted = 0;
        if (readStored(L"Bat TPP Total nbData", counted)) {
            digest.add(counted);
            EXPECT_LE(counted, dropsSinceClear) << "statistics the item cleared came back";
        }
        // After a failed registry call the key may hold another lifetime's counters than the item does, until
        // a load reads it again.
        if (registryFaultInStep || !keyTrusted) {
            lastKnown = false;
            digest.add(uint64_t(0));
            return;
        }
        Counters now = storedCounters();
        uint64_t at = passClock(now.ticks);
        for (uint32_t value : {now.ticks, now.recharge, now.sinceStart, now.upCounter})
            digest.add(value);
        if (lastKnown) {
            // A load that finds "Current Ticks" above the tick count takes it for a restart: the counting goes
            // on from tick 0, and the time between the last pass before it and the restart is not counted.
            // Otherwise it goes on from the stored ticks, after a soft reset too. Within one lifetime the tick
            // wraps between the passes are time like any other.
            bool restarted = restartStep && now.ticks < last.ticks;
            uint64_t elapsed = restarted ? now.ticks : restartStep ? now.ticks - last.ticks : at - lastAt;
            uint32_t wraps = restartStep ? 0 : wrapsBetween(lastAt, at);
            checkCounter("since recharge", last.recharge, now.recharge, elapsed, 0, rechargeMayReset);
            checkCounter("since the start date", last.sinceStart, now.sinceStart, elapsed, wraps, false);
            checkCounter("up counter", last.upCounter, now.upCounter, elapsed, 0, upCounterMayReset);
            ++countersChecked;
        }
        last = now;
        lastAt = at;
        lastKnown = true;
    }

    // A counter moves by the whole seconds of device time that passed, or one more for the milliseconds its
    // two readings truncated; the time since the start date may lose under a second at each tick wrap, whose
    // 2^32 ms it carries as whole seconds. Where it may reset, it may instead start again within that time.
    void checkCounter(const char* name, uint32_t before, uint32_t after, uint64_t elapsed, uint32_t wraps,
                      bool mayReset)
    {
        long long moved = (long long)after - (long long)before, passed = (long long)(elapsed / 1000);
        bool continues = moved >= passed - wraps && moved <= passed + 1;
        bool restarted = mayReset && after <= passed + 1;
        EXPECT_TRUE(continues || restarted) << name << ": " << before << " s, then " << after << " s after "
                                            << elapsed << " ms";
    }
};

std::vector<uint32_t> seedsToRun()
{
    std::vector<uint32_t> seeds;
    const char* listed = getenv("SOAK_SEEDS");
    std::istringstream list(listed && *listed ? listed : "1,2,3");
    std::string seed;
    while (std::getline(list, seed, ','))
        seeds.push_back(uint32_t(strtoul(seed.c_str(), nullptr, 10)));
    return seeds;
}

int stepsToRun()
{
    const char* steps = getenv("SOAK_STEPS");
    return steps && *steps ? atoi(steps) : 1000;
}

TEST(Soak, RandomMixKeepsTheItemConsistent)
{
    stepDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(CreateThread(nullptr, 0, watchSteps, nullptr, 0, nullptr));
    int steps = stepsToRun();
    for (uint32_t seed : seedsToRun()) {
        Soak soak(seed);
        soak.run(steps);
        printf("soak seed %u: %d steps, %d faults injected, %d reloads and soft resets, %d dialogs, %d clears, "
               "%d taps, %d tick wraps, %d heights, %d counter steps and %d up-time boxes checked, digest %016" PRIx64
               "\n",
               seed, steps, soak.faultsInjected, soak.reloads, soak.dialogs, soak.clears, soak.taps, soak.wrapsCrossed,
               soak.heightsChecked, soak.countersChecked, boxesChecked, soak.digest.value);
        fflush(stdout);
        if (::testing::Test::HasFailure())
            break;
    }
}

}  // namespace
