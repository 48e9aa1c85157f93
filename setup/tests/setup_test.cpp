// The installer hooks driven through the built setup.dll: moved and deleted files, the Today screen's reload
// signals, the upgrade notice, the item's registry key, and the version resource.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "control.h"
#include "setup.h"

namespace {

// folder() reports on these three paths in this order, and removeEverything() deletes them. The
// tests expect an upgrade to move the plug-in from the first path to the second, and an uninstall
// to move it to the third.
const WCHAR installedPath[] = L"\\Windows\\Kelvandrix.dll";
const WCHAR upgradedPath[] = L"\\Windows\\Kelvandrix_pre30.dll";
const WCHAR removedPath[] = L"\\Windows\\Kelvandrix_remove30.dll";
const WCHAR itemKey[] = L"Software\\Microsoft\\Today\\Items\\Kelvandrix";
// A sibling of the item's key. The uninstall test checks that it survives, which would fail if the
// hooks deleted the shared parent key instead of the item's own.
const WCHAR neighbourKey[] = L"Software\\Microsoft\\Today\\Items\\Tasks";

// The line shellProc writes for wParam 0xF2 and lParam 0. Tests compare whole lines, so this text
// and the format in shellProc must change together.
const WCHAR reload[] = L"setting change 0xF2 0";
// boxHookProc builds this line as "box " plus the caption, so a box with another caption fails the
// event comparison.
const WCHAR notice[] = L"box Soft-reset to apply Upgrade";
// readFile() returns this for a file it cannot open, so no test may write a file whose whole
// content is "-".
const char absent[] = "-";

// What the shell window and the message-box hook saw, in order.
std::vector<std::wstring> events;

// A copy of what the box showed, taken while it is on screen; by the time a test looks at it, the
// window has been closed.
struct Box {
    std::wstring caption;
    std::wstring text;
    HWND owner;
    std::vector<int> buttons;
    HICON icon;
};
std::vector<Box> boxes;

LRESULT CALLBACK shellProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WININICHANGE) {
        WCHAR line[64];
        swprintf(line, 64, L"setting change 0x%X %ld", unsigned(wParam), long(lParam));
        events.push_back(line);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// EnumChildWindows callback; FOUND is the address of an HICON. It is left untouched when the box
// has no icon control, so the caller must set it to null first.
BOOL CALLBACK findIcon(HWND child, LPARAM found)
{
    // SS_ICON is a value within the static control's type bits, not a flag of its own, so the type
    // is masked out and compared whole.
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        *reinterpret_cast<HICON*>(found) = HICON(SendMessageW(child, STM_GETICON, 0, 0));
    // TRUE continues the enumeration; with several icon controls the last one would be kept.
    return TRUE;
}

// Set by SetUp() and removed by TearDown(); boxHookProc passes it on to CallNextHookEx.
HHOOK boxHook;

// Records each message box as it appears and presses its OK button.
LRESULT CALLBACK boxHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    WCHAR className[16] = L"";
    HWND box = HWND(wParam);
    // wParam is a window handle only for some hook codes, so the code is tested before the window
    // is asked for its class. "#32770" is the system's dialog class, which message boxes use.
    if (code == HCBT_ACTIVATE && GetClassNameW(box, className, 16) && lstrcmpW(className, L"#32770") == 0) {
        WCHAR caption[256] = L"";
        WCHAR text[512] = L"";
        GetWindowTextW(box, caption, 256);
        // 0xFFFF is the control ID a message box gives its text.
        GetDlgItemTextW(box, 0xFFFF, text, 512);
        Box seen = {caption, text, GetWindow(box, GW_OWNER), {}, nullptr};
        // IDOK to IDNO are 1 to 7: OK, Cancel, Abort, Retry, Ignore, Yes and No. A box with OK
        // alone therefore records {1}.
        for (int button = IDOK; button <= IDNO; ++button)
            if (GetDlgItem(box, button))
                seen.buttons.push_back(button);
        // The enumeration finishes before the call returns, so the address of the local is good,
        // and the icon is filled in before the record is copied into boxes.
        EnumChildWindows(box, findIcon, LPARAM(&seen.icon));
        boxes.push_back(seen);
        events.push_back(L"box " + seen.caption);
        // Posted, not sent: the box is still being activated here and handles the press later in
        // its own message loop. Without it the modal box would wait for a user and the hook under
        // test would never return.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    // A nonzero result would forbid the activation, so the answer is left to the next hook.
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

// GetProcAddress gives a generic pointer; going through void (*)() says the conversion is meant.
template <typename Hook>
Hook findHook(HMODULE module, const char* name)
{
    // A missing export gives null here; SetUp() asserts that all four hooks were found.
    return reinterpret_cast<Hook>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Any failure to open counts as absent, not just a missing file. An empty file gives an empty
// string, so the two stay apart in folder().
std::string readFile(const WCHAR* path)
{
    // Sharing read lets this open a file that a test holds with a read handle; sharing delete lets
    // it open one that another handle has opened for deletion.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return absent;
    std::string content(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, &content[0], DWORD(content.size()), &read, nullptr);
    CloseHandle(file);
    // Cut to the bytes really read, so a failed read gives an empty string and not a run of zeros.
    content.resize(read);
    return content;
}

// Replaces whatever stands at the path, which lets a test overwrite a file as the installer's copy
// would. A failed assertion returns from this helper only and marks the test as failed; the test
// itself runs on.
void writeFile(const WCHAR* path, const std::string& content)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr);
    CloseHandle(file);
}

// Takes the test program's own path, cuts it at the last backslash and appends NAME:
// "D:\out\tests.exe" with "a.dll" gives "D:\out\a.dll". The current directory plays no part, which
// matters because SetUp() changes it.
std::wstring besideTests(const WCHAR* name)
{
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *wcsrchr(path, L'\\') = 0;
    return std::wstring(path) + L"\\" + name;
}

// False whenever the key cannot be opened for reading, whatever the reason.
bool keyExists(const WCHAR* key)
{
    HKEY opened;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

void createKey(const WCHAR* key, const std::vector<std::wstring>& valueNames)
{
    HKEY created;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    // Each value gets the number 1; the tests look only at whether the key exists, so the data is
    // filler.
    DWORD number = 1;
    for (const auto& name : valueNames)
        RegSetValueExW(created, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), sizeof number);
    RegCloseKey(created);
}

// Results are ignored because most of these are usually missing. A file that is still loaded or
// held open stays behind, so callers must release it first.
void removeEverything()
{
    for (const WCHAR* path : {installedPath, upgradedPath, removedPath})
        DeleteFileW(path);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, itemKey);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, neighbourKey);
}

class SetupHooks : public testing::Test {
protected:
    HMODULE setup = nullptr;
    InstallInitFn installInitHook = nullptr;
    InstallExitFn installExitHook = nullptr;
    UninstallInitFn uninstallInitHook = nullptr;
    UninstallExitFn uninstallExitHook = nullptr;
    HWND shell = nullptr;
    HWND installer = nullptr;
    HMODULE loadedPlugin = nullptr;
    std::string pluginImage;

    void SetUp() override
    {
        deviceReset();
        // Paths that begin with "\" are on the current drive: the prefix's C:, as for the Today host.
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
        // A run that was broken off may have left files or keys behind, and the tests compare the
        // exact state of all three paths.
        removeEverything();
        events.clear();
        boxes.clear();

        setup = LoadLibraryW(L"setup.dll");
        ASSERT_NE(setup, nullptr);
        installInitHook = findHook<InstallInitFn>(setup, "Install_Init");
        installExitHook = findHook<InstallExitFn>(setup, "Install_Exit");
        uninstallInitHook = findHook<UninstallInitFn>(setup, "Uninstall_Init");
        uninstallExitHook = findHook<UninstallExitFn>(setup, "Uninstall_Exit");
        ASSERT_TRUE(installInitHook && installExitHook && uninstallInitHook && uninstallExitHook);

        WNDCLASSW shellClass = {};
        shellClass.lpfnWndProc = shellProc;
        shellClass.hInstance = GetModuleHandleW(nullptr);
        shellClass.lpszClassName = L"SetupTestShell";
        RegisterClassW(&shellClass);
        shell = CreateWindowExW(0, L"SetupTestShell", L"Desktop", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        // The hooks receive this window as their parent, and the upgrade test checks that the
        // notice is owned by it.
        installer = CreateWindowExW(0, L"STATIC", L"Installer", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(shell && installer);
        deviceSetShellWindow(shell);
        // The hook covers this thread only, so it sees just the boxes opened by hooks the tests
        // call directly; with a thread of the same process no module handle is needed.
        boxHook = SetWindowsHookExW(WH_CBT, boxHookProc, nullptr, GetCurrentThreadId());
        // Kept so that folder() can recognise the real plug-in and print a short word for it, not
        // a whole binary, when a comparison fails.
        pluginImage = readFile(besideTests(L"Kelvandrix.dll").c_str());
        ASSERT_NE(pluginImage, absent);
    }

    void TearDown() override
    {
        // Comes before removeEverything(), since the file of a loaded module cannot be deleted.
        unloadPlugin();
        UnhookWindowsHookEx(boxHook);
        deviceSetShellWindow(nullptr);
        DestroyWindow(installer);
        DestroyWindow(shell);
        UnregisterClassW(L"SetupTestShell", GetModuleHandleW(nullptr));
        FreeLibrary(setup);
        removeEverything();
    }

    // The Today screen has the installed plug-in loaded, as on the device while the installer runs.
    void installLoadedPlugin()
    {
        ASSERT_TRUE(CopyFileW(besideTests(L"Kelvandrix.dll").c_str(), installedPath, FALSE));
        loadedPlugin = LoadLibraryW(installedPath);
        ASSERT_NE(loadedPlugin, nullptr);
    }

    void unloadPlugin()
    {
        if (loadedPlugin)
            FreeLibrary(loadedPlugin);
        // Cleared so that TearDown() does not free the module a second time after a test has
        // unloaded it.
        loadedPlugin = nullptr;
    }

    // The installed, pre30 and remove30 files: their contents, "plug-in" for the loaded image, "-" when absent.
    std::vector<std::string> folder()
    {
        std::vector<std::string> contents;
        for (const WCHAR* path : {installedPath, upgradedPath, removedPath}) {
            std::string content = readFile(path);
            // Compared by content and not by path, so the loaded image is recognised wherever the
            // hooks have moved it.
            contents.push_back(content == pluginImage ? "plug-in" : content);
        }
        return contents;
    }

    void installInit(BOOL firstCall, BOOL earlierVersion)
    {
        EXPECT_EQ(installInitHook(installer, firstCall, earlierVersion, L"\\Windows"), codeINSTALL_INIT_CONTINUE);
    }

    // The same count goes to all five failure parameters; FailedUpgradeKeepsTheEarlierVersion
    // calls the hook itself to fail files alone.
    void installExit(WORD failures = 0)
    {
        EXPECT_EQ(installExitHook(installer, L"\\Windows", failures, failures, failures, failures, failures),
                  codeINSTALL_EXIT_DONE);
    }

    void uninstallInit() { EXPECT_EQ(uninstallInitHook(installer, L"\\Windows"), codeUNINSTALL_INIT_CONTINUE); }

    void uninstallExit() { EXPECT_EQ(uninstallExitHook(installer), codeUNINSTALL_EXIT_DONE); }
};

using Events = std::vector<std::wstring>;
using Folder = std::vector<std::string>;

TEST_F(SetupHooks, FirstInstallationLeavesTheFilesToTheInstallerThenReloadsAndDropsTheUpgradeLeftover)
{
    writeFile(installedPath, "current");
    writeFile(upgradedPath, "leftover");
    writeFile(removedPath, "removed");
    // With no earlier version, neither the first call nor a repeated one may touch a file or
    // signal the shell.
    for (BOOL firstCall : {TRUE, FALSE})
        installInit(firstCall, FALSE);
    EXPECT_EQ(events, Events{});
    EXPECT_EQ(folder(), (Folder{"current", "leftover", "removed"}));

    installExit();
    EXPECT_EQ(events, Events{reload});
    // Only the pre30 file goes; the remove30 file is left alone by an installation.
    EXPECT_EQ(folder(), (Folder{"current", absent, "removed"}));
}

TEST_F(SetupHooks, UpgradeMovesTheEarlierVersionAsideReloadsThenWarnsOverTheInstaller)
{
    writeFile(installedPath, "earlier");
    writeFile(upgradedPath, "leftover");
    installInit(TRUE, TRUE);
    // The order matters: the shell is told to reload before the modal notice holds up the hook.
    EXPECT_EQ(events, (Events{reload, notice}));
    // "earlier" has taken the place of "leftover" at the pre30 path, so an old leftover does not
    // block the move, and the remove30 path stays unused.
    EXPECT_EQ(folder(), (Folder{absent, "earlier", absent}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Since this is an upgrade, the new version will not take effect until you do a soft "
                             L"reset after installation.");
    EXPECT_EQ(boxes[0].owner, installer);
    EXPECT_EQ(boxes[0].buttons, std::vector<int>{IDOK});
    // LoadIconW returns a shared handle for a system icon, so comparing handles is enough to
    // identify it.
    EXPECT_EQ(boxes[0].icon, LoadIconW(nullptr, IDI_WARNING));

    // Plays the installer's own copy step, which happens between the two hooks.
    writeFile(installedPath, "new");
    installExit();
    EXPECT_EQ(events, (Events{reload, notice, reload}));
    EXPECT_EQ(folder(), (Folder{"new", absent, absent}));
}

TEST_F(SetupHooks, EachUpgradeCallMovesAndWarnsAgain)
{
    writeFile(installedPath, "first");
    installInit(TRUE, TRUE);
    writeFile(installedPath, "second");
    installInit(FALSE, TRUE);
    EXPECT_EQ(events, (Events{reload, notice, reload, notice}));
    // The second call's move replaces "first" with "second" at the pre30 path, even though
    // firstCall is FALSE.
    EXPECT_EQ(folder(), (Folder{absent, "second", absent}));
}

TEST_F(SetupHooks, UpgradeOfALoadedPluginLeavesItAsideUntilItIsUnloaded)
{
    installLoadedPlugin();
    installInit(TRUE, TRUE);
    // Windows lets the file of a loaded module be renamed but not deleted, which is why the
    // upgrade can clear the path while the plug-in runs.
    EXPECT_EQ(folder(), (Folder{absent, "plug-in", absent}));
    writeFile(installedPath, "new");
    installExit();
    // The exit hook cannot delete the loaded copy and still reports success; the file waits for a
    // later run.
    EXPECT_EQ(folder(), (Folder{"new", "plug-in", absent}));

    unloadPlugin();
    // A second exit call, with the module now freed, deletes the copy that the first one had to
    // leave.
    installExit();
    EXPECT_EQ(folder(), (Folder{"new", absent, absent}));
    EXPECT_EQ(events, (Events{reload, notice, reload, reload}));
}

// Files that failed must leave a loadable item: the earlier version goes back to the plug-in's path when the
// path is free, and a moved-aside copy is never deleted while no copy stands at the path, however often the
// package runs again or whatever it holds.
TEST_F(SetupHooks, FailedUpgradeKeepsTheEarlierVersion)
{
    struct Run {
        BOOL earlierVersion;
        WORD failedFiles;
        const char* copied;  // what the installer's copy leaves at the plug-in's path, nullptr for nothing
    };
    // BEFORE and AFTER list the installed, pre30 and remove30 files in the order of folder(). RUNS
    // are whole installations carried out one after another on the same files.
    struct Case {
        const char* name;
        Folder before;
        std::vector<Run> runs;
        Folder after;
    };
    const Case cases[] = {
        {"the copy fails", {"earlier", absent, absent}, {{TRUE, 1, nullptr}}, {"earlier", absent, absent}},
        {"the copy fails over a leftover", {"earlier", "leftover", absent}, {{TRUE, 1, nullptr}},
         {"earlier", absent, absent}},
        {"the same package twice", {"earlier", absent, absent}, {{TRUE, 1, nullptr}, {TRUE, 1, nullptr}},
         {"earlier", absent, absent}},
        {"the package again after the path was left empty", {absent, "earlier", absent},
         {{TRUE, 1, nullptr}, {FALSE, 1, nullptr}}, {"earlier", absent, absent}},
        {"no upgrade seen while the path is empty", {absent, "earlier", absent}, {{FALSE, 0, nullptr}},
         {"earlier", absent, absent}},
        {"a part copy stands at the path", {"earlier", absent, absent}, {{TRUE, 1, "part"}},
         {"part", "earlier", absent}},
        {"a later run succeeds", {absent, "earlier", absent}, {{TRUE, 1, nullptr}, {TRUE, 0, "new"}},
         {"new", absent, absent}},
        {"a package without the plug-in", {"earlier", absent, absent}, {{TRUE, 0, nullptr}},
         {"earlier", absent, absent}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty paths, otherwise files left by the one before would show up
        // in this one's result.
        removeEverything();
        const WCHAR* paths[] = {installedPath, upgradedPath, removedPath};
        for (int i = 0; i < 3; ++i)
            if (c.before[i] != absent)
                writeFile(paths[i], c.before[i]);
        for (const Run& run : c.runs) {
            installInit(TRUE, run.earlierVersion);
            if (run.copied)
                writeFile(installedPath, run.copied);
            // Only the second count carries the failure. In "a package without the plug-in" it is
            // 0 and nothing was copied, yet "earlier" must come back: the empty path decides, not
            // the count alone.
            EXPECT_EQ(installExitHook(installer, L"\\Windows", 0, run.failedFiles, 0, 0, 0), codeINSTALL_EXIT_DONE);
        }
        EXPECT_EQ(folder(), c.after);
    }
}

// The Today screen holds the earlier version loaded while the upgrade fails: it goes back all the same.
TEST_F(SetupHooks, FailedUpgradeOfALoadedPluginPutsItBack)
{
    installLoadedPlugin();
    installInit(TRUE, TRUE);
    installExit(1);
    EXPECT_EQ(folder(), (Folder{"plug-in", absent, absent}));
    // The exit hook signals a reload after a failed upgrade as well, so the shell can pick up the
    // file that was put back.
    EXPECT_EQ(events, (Events{reload, notice, reload}));
}

TEST_F(SetupHooks, UninstallRemovesTheFilesAndTheWholeKeyWhileTheItemMayHoldItOpen)
{
    const std::vector<std::wstring> values = {L"DLL", L"Enabled", L"Options", L"Bat TPP Charge Sum",
                                              L"Progmem Red Level", L"Up Since Init Tics"};
    // The second pass keeps a handle to the key open, as a running item might; deletion must still
    // make the key impossible to open.
    for (bool itemHoldsKey : {false, true}) {
        SCOPED_TRACE(itemHoldsKey ? "item holds its key open" : "key closed");
        events.clear();
        writeFile(installedPath, "installed");
        writeFile(upgradedPath, "leftover");
        createKey(itemKey, values);
        createKey(neighbourKey, {L"Enabled"});
        HKEY held = nullptr;
        if (itemHoldsKey)
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &held);

        uninstallInit();
        EXPECT_EQ(events, Events{reload});
        // The init hook only moves the plug-in aside. The pre30 leftover and the key remain until
        // the exit hook, which clears them together with the moved file.
        EXPECT_EQ(folder(), (Folder{absent, "leftover", "installed"}));
        EXPECT_TRUE(keyExists(itemKey));

        uninstallExit();
        EXPECT_EQ(events, (Events{reload, reload}));
        EXPECT_EQ(folder(), (Folder{absent, absent, absent}));
        EXPECT_FALSE(keyExists(itemKey));
        EXPECT_TRUE(keyExists(neighbourKey));
        // Closed before the next use of the key; a deleted key stays pending while a handle to it
        // is open.
        if (held)
            RegCloseKey(held);
    }
}

TEST_F(SetupHooks, PluginStillLoadedAfterUninstallIsDeletedByTheNextUninstall)
{
    installLoadedPlugin();
    uninstallInit();
    uninstallExit();
    // The loaded image could be moved to the remove30 path but not deleted there, so it outlives
    // the exit hook.
    EXPECT_EQ(folder(), (Folder{absent, absent, "plug-in"}));

    unloadPlugin();
    writeFile(installedPath, "reinstalled");
    uninstallInit();
    // The init hook has cleared the old image out of the remove30 path to make room for the newly
    // installed file.
    EXPECT_EQ(folder(), (Folder{absent, absent, "reinstalled"}));
    uninstallExit();
    EXPECT_EQ(folder(), (Folder{absent, absent, absent}));
}

// A file held open without delete sharing can be neither moved nor deleted: every path stays as it was, and
// the key goes all the same.
TEST_F(SetupHooks, EveryHookCarriesOnWhenNothingCanBeDone)
{
    struct Case {
        const char* name;
        Folder files;
        bool key;
    };
    const Case cases[] = {
        {"nothing installed, no key", {absent, absent, absent}, false},
        {"every file held open", {"installed", "leftover", "removed"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        std::vector<HANDLE> held;
        const WCHAR* paths[] = {installedPath, upgradedPath, removedPath};
        for (int i = 0; i < 3; ++i)
            if (c.files[i] != absent) {
                writeFile(paths[i], c.files[i]);
                // Shares reading only, which blocks renames and deletes but still lets folder()
                // read the contents.
                held.push_back(CreateFileW(paths[i], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                           nullptr));
            }
        if (c.key)
            createKey(itemKey, {L"Enabled"});

        installInit(TRUE, TRUE);
        installExit(1);
        uninstallInit();
        uninstallExit();
        // One reload and the notice from installInit(), then one reload from each of the other
        // three hooks: five events, the same whether or not there was a file to handle.
        EXPECT_EQ(events, (Events{reload, notice, reload, reload, reload}));
        EXPECT_EQ(folder(), c.files);
        EXPECT_FALSE(keyExists(itemKey));

        // The handles must be closed before removeEverything(), or its deletions would fail like
        // those of the hooks.
        for (HANDLE file : held)
            CloseHandle(file);
        removeEverything();
    }
}

TEST_F(SetupHooks, VersionResourceNamesTheSetupDll)
{
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(setup, path, MAX_PATH);
    // The size is 0 when the DLL has no version resource, which ends the test here.
    DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // VerQueryValueW returns pointers into info and copies nothing, so the vector must live and
    // keep its size until the last check.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    // One translation is a pair of WORDs, language then code page, so at least 4 bytes are needed
    // before both are read.
    ASSERT_GE(length, 4u);
    // 0x0409 is US English and 0x04B0 is code page 1200, Unicode; written as hex digits they form
    // the "040904B0" block that the string queries below use.
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04B0);

    const struct {
        const WCHAR* name;
        const WCHAR* value;
    } strings[] = {
        {L"CompanyName", L""},
        {L"FileDescription", L"Setup DLL"},
        {L"FileVersion", L"1, 0, 0, 1"},
        {L"InternalName", L"Setup"},
        {L"LegalTrademarks", L""},
        {L"OriginalFilename", L"Setup.DLL"},
        {L"ProductName", L"Setup Dynamic Link Library"},
        {L"ProductVersion", L"1, 0, 0, 1"},
    };
    for (const auto& entry : strings) {
        std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + entry.name;
        WCHAR* value = nullptr;
        EXPECT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
            << entry.name;
        // A missing string is compared as "(none)", so that even the entries expected to be empty
        // fail when they do not exist.
        EXPECT_STREQ(value ? value : L"(none)", entry.value) << entry.name;
    }
}

}  // namespace
