// The soak: the real item under a long random mix of what the Today screen, the user and the device do,
// reproducible from a seed, checked after every step against the registry and an expectation of its own.
// SOAK_SEEDS (comma-separated) and SOAK_STEPS choose the run; without them a short run of the first seeds.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "control.h"
#include "real_item.h"
#include "settle.h"
#include "options/tests/driver.h"
#include "platform/today.h"
#include "resources/options_ids.h"

namespace {

const DWORD stepBoundMilliseconds = 60000;  // real time; a step that takes longer has hung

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

// The four time counters in seconds, as the key holds them at the latest pass's "Current Ticks".
struct Counters {
    uint32_t ticks;
    uint32_t recharge, softReset, sinceStart, upCounter;
};

Counters storedCounters()
{
    Counters c;
    c.ticks = stored(L"Current Ticks");
    c.recharge = stored(L"Battery prior seconds") + (c.ticks - stored(L"Battery Initial Ticks")) / 1000;
    c.softReset = c.ticks / 1000;
    c.sinceStart = stored(L"Total prior seconds") + c.ticks / 1000;
    c.upCounter = stored(L"Up Since Prior Secs") + (c.ticks - stored(L"Up Since Init Tics")) / 1000;
    return c;
}

int boxAnswer = IDNO;
// The options dialog that a tap opened: the rows it showed checked when it was confirmed.
bool tappedDialog;
bool tappedDialogRows[4];

LRESULT CALLBACK answerBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (HWND window = dialogFirstActivated(code, wParam)) {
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
        setUp();
        for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
            stepNumber = step;
            description.str("");
            takeStep();
            std::string stepText = description.str();
            if (getenv("SOAK_TRACE"))
                printf("%d %s\n", step, stepText.c_str());
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + stepText);
            check();
            SetEvent(stepDone);
            if (::testing::Test::HasFailure()) {
                ADD_FAILURE() << "the run stopped at seed " << seed << ", step " << step << ": " << stepText;
                break;
            }
        }
        tearDown();
        stepDescription = nullptr;
    }

    // What the run did, for the figures it reports.
    int faultsInjected = 0, reloads = 0, dialogs = 0, taps = 0, clears = 0, heightsChecked = 0, countersChecked = 0;

private:
    std::mt19937 random;
    uint32_t seed;
    std::ostringstream description;

    HMODULE module = nullptr;
    HWND parent = nullptr, other = nullptr, window = nullptr;
    TODAYLISTITEM record = {};
    bool front = true;

    // The expectation.
    bool shown[4] = {true, true, true, true};  // the rows the item shows
    bool shownKnown = true;
    bool cardFaultSet = false, registryFaultSet = false, registryFaultInStep = false;
    uint32_t dropsSinceClear = 0;  // level points the device lost since the statistics were last emptied
    Counters last = {};
    bool lastKnown = false;
    bool rechargeMayReset = false, upCounterMayReset = false, restartStep = false;
    int handlesAtStart = 0;

    int draw(int below) { return int(random() % uint32_t(below)); }
    bool chance(int percent) { return draw(100) < percent; }

    void setUp()
    {
        deviceReset();
        emptyItemKey();
        parent = createTodayWindow();
        other = CreateWindowExW(0, L"Static", L"Other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        deviceSetShellWindow(parent);
        handlesAtStart = deviceHandlesAlive();
        load();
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
        module = LoadLibraryW(L"Kelvandrix.dll");
        ASSERT_NE(module, nullptr);
        window = startRealItem(module, parent, record);
        ASSERT_NE(window, nullptr);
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
        EXPECT_EQ(query(), 1) << "the first query answers";
    }

    void unload()
    {
        SendMessageW(window, WM_TODAYCUSTOM_CLEARCACHE, 0, 0);
        EXPECT_TRUE(settleDevice());
        EXPECT_EQ(deviceRunningThreads(), 0) << "the teardown ended both workers";
        DestroyWindow(window);
        FreeLibrary(module);
        window = nullptr;
        module = nullptr;
    }

    LRESULT query()
    {
        LRESULT answer = SendMessageW(window, WM_TODAYCUSTOM_QUERYREFRESHCACHE, WPARAM(&record), 0);
        EXPECT_TRUE(settleDevice());
        if (answer == 1) {
            SetWindowPos(window, nullptr, 0, 0, 240, record.cyp, SWP_NOZORDER | SWP_NOMOVE);
            UpdateWindow(window);
            EXPECT_TRUE(settleDevice());
            checkHeight();
        }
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
        EXPECT_TRUE(record.cyp == heightFor(cards) || record.cyp == heightFor(cardsSeen))
            << "answered " << record.cyp << " for cards " << cards << " (" << cardsSeen << " at the pass before)";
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
            deviceLetTimePass(uint32_t(seconds - done < 2 ? seconds - done : 2) * 1000, [] { settleDevice(); });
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
        } else {
            uint32_t ticks = deviceTicks();
            uint32_t nearWrap = 0xFFFFFFFFu - uint32_t(draw(20000));
            if (ticks < nearWrap) {
                description << "ticks " << nearWrap;
                deviceSetTicks(nearWrap);
                query();
            } else {
                description << "ticks stay near the wrap";
            }
        }
        deviceGetPower(&power);
        if (power.acLine)
            rechargeMayReset = true;
        registryFaultInStep = registryFaultInStep || registryFaultSet;
        resetsSeen();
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
        description << "fail " << std::string(name.begin(), name.end()) << (mode == faultOnce ? " once" : " always");
    }

    void tap()
    {
        int x = draw(240), y = draw(int(record.cyp ? record.cyp : 1));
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
        HHOOK hook = SetWindowsHookExW(WH_CBT, answerBoxes, nullptr, GetCurrentThreadId());
        tappedDialog = false;
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        for (int step = 1; step <= 3; ++step) {
            LONG x = from.x + (to.x - from.x) * step / 3;
            SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, from.y));
        }
        SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        UnhookWindowsHookEx(hook);
        EXPECT_TRUE(settleDevice());
        // Confirmed as it opened: the item shows what the dialog showed, which is what the key holds, or the
        // defaults where it cannot be read.
        if (tappedDialog) {
            description << " options";
            for (int row = 0; row < 4; ++row)
                shown[row] = tappedDialogRows[row];
            shownKnown = true;
        }
        query();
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
        auto procedure = reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(241))));
        bool chosen[4];
        int warn = draw(101);
        bool clearYes = chance(50);
        bool healthy = !registryFaultSet;
        description << (clearData ? (clearYes ? "clear data yes" : "clear data no") : "options");
        if (clearData)
            queueAnswer(press(clearYes ? IDYES : IDNO));
        showOptions(module, procedure, [&](HWND dialog) {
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
            shown[row] = chosen[row];
            if (healthy) {
                EXPECT_EQ(stored(rowValues[row]), uint32_t(chosen[row])) << "the dialog stores what it showed";
            }
        }
        shownKnown = true;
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
        EXPECT_EQ(query(), 1) << "the new settings make the next query answer";
    }

    void restart(bool softReset)
    {
        unload();
        if (softReset)
            deviceSoftReset();
        restartStep = true;
        ++reloads;
        load();
    }

    void check()
    {
        if (window) {
            EXPECT_EQ(deviceRunningThreads(), 2) << "both workers run";
        }
        uint32_t counted = 0;
        if (readStored(L"Bat TPP Total nbData", counted)) {
            EXPECT_LE(counted, dropsSinceClear) << "statistics the item cleared came back";
        }
        if (registryFaultInStep) {
            lastKnown = false;
            return;
        }
        Counters now = storedCounters();
        if (lastKnown) {
            // A soft reset restarts the tick count: the counting goes on from tick 0, and the time between the
            // last pass before it and the reset is not counted.
            bool restarted = restartStep && now.ticks < last.ticks;
            uint32_t elapsed = restarted ? now.ticks : now.ticks - last.ticks;
            checkCounter("since recharge", last.recharge, now.recharge, elapsed, rechargeMayReset);
            checkCounter("since soft reset", last.softReset, now.softReset, elapsed, restarted);
            checkCounter("since the start date", last.sinceStart, now.sinceStart, elapsed, false);
            checkCounter("up counter", last.upCounter, now.upCounter, elapsed, upCounterMayReset);
            ++countersChecked;
        }
        last = now;
        lastKnown = true;
    }

    // A counter moves by the device time that passed, to the second (truncated twice, and once more across a
    // restart); where it may reset, it may instead start again within that time. Tick counts are 32 bits: a
    // counter that reaches 2^32 ms, as at a wrap of the tick count, may lose those 2^32 ms.
    void checkCounter(const char* name, uint32_t before, uint32_t after, uint32_t elapsed, bool mayReset)
    {
        const long long slack = 2, wrapSeconds = 4294967;
        long long moved = (long long)after - (long long)before, passed = elapsed / 1000;
        bool continues = moved >= passed - slack && moved <= passed + slack;
        bool wrapped = before + passed >= wrapSeconds - slack && moved + wrapSeconds >= passed - slack &&
                       moved + wrapSeconds <= passed + slack;
        bool restarted = mayReset && after <= passed + slack;
        EXPECT_TRUE(continues || wrapped || restarted) << name << ": " << before << " s, then " << after
                                                       << " s after " << elapsed << " ms";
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
               "%d taps, %d heights and %d counter steps checked\n",
               seed, steps, soak.faultsInjected, soak.reloads, soak.dialogs, soak.clears, soak.taps,
               soak.heightsChecked, soak.countersChecked);
        fflush(stdout);
        if (::testing::Test::HasFailure())
            break;
    }
}

}  // namespace
