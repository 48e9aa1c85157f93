// The real item with every use of every device call it makes failed in turn, on each of the paths the Today
// screen, the user and the installer take it: its start, a pass, a paint, a tap's box, the options dialog's
// opening and OK, the colour picker, the memory tap and drag, the setup hooks and the teardown. After each failure the fault clears and
// the item must go on: it answers and repaints exactly as the same steps without the fault, keeps its
// settings, and unloads with nothing left alive. The table of which call was failed on which path is then
// checked against the device's import list: every call is failed on some path or is one whose result cannot
// report a failure.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "control.h"
#include "open_counts.h"
#include "test_item.h"
#include "settle.h"
#include "setup.h"
#include "resources/options_ids.h"

namespace {

// Real time; a failure that leaves the item stuck stops the walk.
const DWORD trialBoundMilliseconds = 60000;
// Uses of one call on one path that the walk fails in make test; FAULT_WALK_USES=0 walks every use.
const int shortWalkUses = 6;

const WCHAR installedPath[] = L"\\Windows\\Kelvandrix.dll";
const WCHAR upgradedPath[] = L"\\Windows\\Kelvandrix_pre30.dll";
const WCHAR removedPath[] = L"\\Windows\\Kelvandrix_remove30.dll";

std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The watchdog: each trial signals its end, and one that does not end in time is named and stops the run.
HANDLE trialDone;
std::string currentTrial;

DWORD WINAPI watchTrials(void*)
{
    while (WaitForSingleObject(trialDone, trialBoundMilliseconds) == WAIT_OBJECT_0) {
    }
    fprintf(stderr, "fault walk: %s did not end\n", currentTrial.c_str());
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return 0;
}

// The texts of the last paint, each with its box and colour, as one line per text.
std::vector<std::string> drawnTexts()
{
    std::vector<std::string> texts;
    DeviceDrawnText drawn;
    for (int index = 0; deviceDrawnText(index, &drawn); ++index) {
        char line[160];
        snprintf(line, sizeof line, " at %ld,%ld-%ld,%ld colour %06lX", drawn.box.left, drawn.box.top, drawn.box.right,
                 drawn.box.bottom, static_cast<unsigned long>(drawn.color));
        texts.push_back(narrow(drawn.text) + line);
    }
    return texts;
}

// Every value of the item's key, as stored.
std::map<std::wstring, StoredValue> storedKey()
{
    std::map<std::wstring, StoredValue> key;
    for (const std::wstring& name : itemValueNames())
        key[name] = storedValue(name.c_str());
    return key;
}

bool sameValue(const StoredValue& a, const StoredValue& b)
{
    return a.present == b.present && a.type == b.type && a.bytes == b.bytes;
}

// The shell's window, which the setup hooks tell to reload: a window of this program stands for it.
HWND shell;

// A fresh device at a tick count past the used key's, with a card, the key an earlier lifetime left with every
// row shown, and nothing of the installer's.
void freshDevice()
{
    deviceReset();
    deviceSetShellWindow(shell);
    deviceSetTicks(usedTicks + 5000);
    storeKey(usedKey().dword(L"Show Memory Info", 1).dword(L"Show Storage Info", 1));
    deviceAddCard(L"Storage Card", 64 << 20, 24 << 20);
    for (const WCHAR* path : {installedPath, upgradedPath, removedPath})
        DeleteFileW(path);
}

// Whether the options dialog's normal colour is picked (as it was) before its OK.
bool pickColour;
HWND optionsDialog;

// The options dialog gets OK twice, in case the first cannot end it.
void CALLBACK answerOptions(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    if (pickColour)
        SendMessageW(GetDlgItem(optionsDialog, IDC_NORMAL_COLOR), BM_CLICK, 0, 0);
    for (int press = 0; press < 2; ++press)
        PostMessageW(optionsDialog, WM_COMMAND, IDOK, 0);
}

// The boxes and dialogs a path opens: the options dialog its OK, the colour picker its OK, every box its
// last button (No for a question, OK for a notice).
LRESULT CALLBACK answerEverything(int code, WPARAM wParam, LPARAM lParam)
{
    if (HWND box = dialogFirstActivated(code, wParam)) {
        if (GetDlgItem(box, IDC_PAGE_TABS)) {
            optionsDialog = box;
            SetTimer(nullptr, 0, 0, answerOptions);
        } else {
            PostMessageW(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct Walk;

// One path: prepare brings the item to where the path begins (not walked), run takes the path (walked), and
// finish ends what is left and checks the outcome against the same steps without the fault.
struct Path {
    const char* name;
    bool startsRunning;  // whether prepare starts the item
    void (*run)(Walk& walk);
};

struct Outcome {
    std::vector<std::string> drawn;                // the repaint once the fault has cleared
    std::map<std::wstring, StoredValue> key;       // the key after the item has ended
    bool upgraded = false;                         // the setup path: the plug-in in place after the upgrade
};

struct Walk {
    TestItem item = {};
    HMODULE setup = nullptr;
    std::string pluginImage;
    bool upgraded = false;  // the plug-in was in place when the upgrade's hooks had run
};

// A file's bytes; "-" when it cannot be read.
std::string readFile(const WCHAR* path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "-";
    std::string content;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read)
        content.append(buffer, read);
    CloseHandle(file);
    return content;
}

// The built plug-in, beside this program.
std::wstring besideProgram(const WCHAR* name)
{
    WCHAR path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

void startPath(Walk& walk)
{
    walk.item = startItem();
    if (walk.item.window)
        queryItem(walk.item);
}

void passPath(Walk& walk)
{
    deviceLetTimePass(1000, [] { settleDevice(); });
    queryItem(walk.item);
}

void paintPath(Walk& walk)
{
    repaintItem(walk.item);
}

// The card's notice, and the total up time's question answered No.
void tapBoxPath(Walk& walk)
{
    tapItem(walk.item, 150, 33, answerEverything);
    tapItem(walk.item, 150, 46, answerEverything);
}

// The item's icon opens the options dialog, which gets OK.
void dialogPath(Walk& walk)
{
    pickColour = false;
    tapItem(walk.item, 5, 5, answerEverything);
    queryItem(walk.item);
}

// The same with the colour picker opened from the dialog first.
void colourPickerPath(Walk& walk)
{
    pickColour = true;
    tapItem(walk.item, 5, 5, answerEverything);
    queryItem(walk.item);
}

// A tap on the memory row launches the control panel's memory page.
void memoryTapPath(Walk& walk)
{
    tapItem(walk.item, 100, 20, answerEverything);
}

// The division between storage and programs dragged a little to the right. Whether or not the move could be
// made, the device's division is then put back, and the item must show it as it is.
void dragPath(Walk& walk)
{
    DeviceMemory memory;
    deviceGetMemory(&memory);
    dragItem(walk.item, POINT{135, 20}, POINT{150, 20}, 3, answerEverything);
    queryItem(walk.item);
    deviceSetMemory(&memory);
}

void teardownPath(Walk& walk)
{
    endItem(walk.item);
    walk.item = {};
}

template <typename Hook>
Hook findHook(HMODULE module, const char* name)
{
    return reinterpret_cast<Hook>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// An upgrade over the installed plug-in, then its removal, through setup.dll's four hooks.
void setupPath(Walk& walk)
{
    HWND installer = CreateWindowExW(0, L"STATIC", L"Installer", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    HHOOK boxes = SetWindowsHookExW(WH_CBT, answerEverything, nullptr, GetCurrentThreadId());
    findHook<InstallInitFn>(walk.setup, "Install_Init")(installer, TRUE, TRUE, L"\\Windows");
    // The installer copies the package's file where the earlier version was.
    HANDLE file = CreateFileW(installedPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, walk.pluginImage.data(), DWORD(walk.pluginImage.size()), &written, nullptr);
    CloseHandle(file);
    findHook<InstallExitFn>(walk.setup, "Install_Exit")(installer, L"\\Windows", 0, 0, 0, 0, 0);
    walk.upgraded = readFile(installedPath) == walk.pluginImage;
    findHook<UninstallInitFn>(walk.setup, "Uninstall_Init")(installer, L"\\Windows");
    findHook<UninstallExitFn>(walk.setup, "Uninstall_Exit")(installer);
    UnhookWindowsHookEx(boxes);
    DestroyWindow(installer);
}

const Path paths[] = {
    {"start", false, startPath},
    {"pass", true, passPath},
    {"paint", true, paintPath},
    {"tap's box", true, tapBoxPath},
    {"dialog", true, dialogPath},
    {"colour picker", true, colourPickerPath},
    {"memory tap", true, memoryTapPath},
    {"drag", true, dragPath},
    {"teardown", true, teardownPath},
    {"setup hooks", false, setupPath},
};

bool isSetupPath(const Path& path)
{
    return path.run == setupPath;
}

class FaultWalk : public ::testing::Test {
protected:
    Walk walk;
    // Per call, the paths it was failed on.
    static std::map<std::wstring, std::set<std::string>> failedOn;

    static void SetUpTestSuite()
    {
        trialDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        CloseHandle(CreateThread(nullptr, 0, watchTrials, nullptr, 0, nullptr));
    }

    void SetUp() override
    {
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
        CreateDirectoryW(L"\\Windows", nullptr);
        walk.setup = LoadLibraryW(L"setup.dll");
        ASSERT_NE(walk.setup, nullptr);
        walk.pluginImage = readFile(besideProgram(L"Kelvandrix.dll").c_str());
        ASSERT_NE(walk.pluginImage, "-");
        freshDevice();
        shell = CreateWindowExW(0, L"STATIC", L"Desktop", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    }

    void TearDown() override
    {
        FreeLibrary(walk.setup);
        freshDevice();
        DestroyWindow(shell);
        shell = nullptr;
        removeItemKey();
    }

    // Brings the item to where the path begins; for the setup path, the installed plug-in in place.
    void prepare(const Path& path)
    {
        freshDevice();
        if (isSetupPath(path)) {
            CopyFileW(besideProgram(L"Kelvandrix.dll").c_str(), installedPath, FALSE);
        } else if (path.startsRunning) {
            startPath(walk);
            ASSERT_NE(walk.item.window, nullptr);
        }
        deviceResetCounts();
    }

    // After the path, with no fault: the item answers, a repaint is drawn, and it ends; a start that failed
    // is taken again, as the Today screen does at its next refresh.
    Outcome finish(const Path& path, const std::string& what)
    {
        Outcome outcome;
        if (isSetupPath(path)) {
            outcome.upgraded = walk.upgraded;
            return outcome;
        }
        if (!walk.item.window) {
            if (walk.item.module || walk.item.today)
                freeItem(walk.item);
            startPath(walk);
        }
        EXPECT_NE(walk.item.window, nullptr) << what << ": the item starts again";
        if (walk.item.window) {
            queryItem(walk.item);
            repaintItem(walk.item);
            outcome.drawn = drawnTexts();
            endItem(walk.item);
        }
        walk.item = {};
        outcome.key = storedKey();
        EXPECT_EQ(deviceRunningThreads(), 0) << what << ": the item's threads ended";
        return outcome;
    }

    Outcome trial(const Path& path, const std::string& what, const WCHAR* call, int nth, int* uses)
    {
        currentTrial = what;
        prepare(path);
        if (call) {
            EXPECT_TRUE(deviceSetFaultAt(call, nullptr, faultNth, DWORD(nth))) << what;
        }
        path.run(walk);
        if (call)
            deviceSetFault(call, nullptr, faultOff);
        if (uses)
            for (int index = 0; deviceFaultableCall(index); ++index)
                uses[index] = deviceCalls(deviceFaultableCall(index));
        Outcome outcome = finish(path, what);
        SetEvent(trialDone);
        return outcome;
    }

    void walkPath(const Path& path)
    {
        int calls = 0;
        while (deviceFaultableCall(calls))
            ++calls;
        std::vector<int> uses(size_t(calls), 0);
        freshDevice();
        Outcome before;
        before.key = storedKey();
        OpenCounts idle = openCounts();
        Outcome reference = trial(path, std::string(path.name) + " without a fault", nullptr, 0, uses.data());
        if (!isSetupPath(path)) {
            ASSERT_FALSE(reference.drawn.empty()) << path.name << ": the item draws";
        }
        ASSERT_TRUE(openCounts() == idle) << path.name << ": nothing is left alive without a fault";
        const char* longWalk = getenv("FAULT_WALK_USES");
        int most = longWalk ? atoi(longWalk) : shortWalkUses;

        for (int index = 0; index < calls; ++index) {
            const WCHAR* call = deviceFaultableCall(index);
            int walked = most > 0 && uses[size_t(index)] > most ? most : uses[size_t(index)];
            for (int nth = 1; nth <= walked; ++nth) {
                std::string what = std::string(path.name) + ", " + narrow(call) + " use " + std::to_string(nth) +
                                   " of " + std::to_string(uses[size_t(index)]) + " failing";
                OpenCounts open = openCounts();
                Outcome failed = trial(path, what, call, nth, nullptr);
                failedOn[call].insert(path.name);
                EXPECT_EQ(failed.drawn, reference.drawn) << what << ": the repaint after the fault";
                EXPECT_EQ(failed.upgraded, reference.upgraded) << what << ": the upgraded plug-in is in place";
                // The settings, and every value the path leaves as it was, stay; what the item measures as it
                // runs may lose one write.
                for (const auto& value : reference.key) {
                    if (sameValue(value.second, before.key[value.first])) {
                        EXPECT_TRUE(sameValue(failed.key[value.first], value.second))
                            << what << ": \"" << narrow(value.first) << "\" is as without the fault";
                    }
                }
                EXPECT_TRUE(openCounts() == open || deviceCallReleases(call)) << what << ": nothing left alive";
                if (HasFailure())
                    return;
            }
        }
    }
};

std::map<std::wstring, std::set<std::string>> FaultWalk::failedOn;

TEST_F(FaultWalk, EveryUseOfEveryCallOnEveryPathFailedInTurn)
{
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        walkPath(path);
        ASSERT_FALSE(HasFailure()) << path.name;
    }

    // The table: every call of the device's import list with the paths it was failed on.
    FILE* list = fopen(KELVANDRIX_IMPORT_LIST, "r");
    ASSERT_NE(list, nullptr) << KELVANDRIX_IMPORT_LIST;
    std::set<std::wstring> unfaultable;
    const WCHAR* reason = nullptr;
    for (int index = 0; deviceUnfaultableCall(index, &reason); ++index)
        unfaultable.insert(deviceUnfaultableCall(index, &reason));
    char line[256];
    int listed = 0;
    printf("%-30s %s\n", "call", "failed on");
    while (fgets(line, sizeof line, list)) {
        char library[64], function[64];
        if (line[0] == '#' || sscanf(line, "%63s %63s", library, function) != 2)
            continue;
        ++listed;
        std::wstring call(function, function + strlen(function));
        std::string where;
        for (const std::string& path : failedOn[call])
            where += (where.empty() ? "" : ", ") + path;
        if (unfaultable.count(call)) {
            deviceUnfaultableCall(0, &reason);
            for (int index = 0; deviceUnfaultableCall(index, &reason); ++index)
                if (call == deviceUnfaultableCall(index, &reason))
                    break;
            where = "left out: " + narrow(reason);
            EXPECT_TRUE(failedOn[call].empty()) << function << " is left out, yet it was failed";
        }
        printf("%-30s %s\n", function, where.c_str());
        EXPECT_FALSE(where.empty()) << function << " is imported, failed on no path and not left out";
    }
    fclose(list);
    EXPECT_GT(listed, 0) << "the import list was read";
}

}  // namespace
