// today.exe [--keep] [--settings-only] [--trace] [--plugins FOLDER] [--cwd FOLDER] SCRIPT|-: the Today screen
// running one scenario script. tools/today passes --cwd itself: the folder it was started in, for the script's
// relative file names. today.exe --window [--keep] [--trace] [--plugins FOLDER] [--cwd FOLDER] [SCRIPT]: the
// Today screen in a window on the display, with the device panel; SCRIPT runs first, then the person and
// standard input drive it.
#include <objbase.h>
#include "script/boxes.h"
#include "script/dialogs.h"
#include "control.h"
#include "installer/manifest.h"
#include "screen/host.h"
#include "screen/registration.h"
#include "script/commands.h"
#include "window/window.h"

namespace {

// Turns the command line into settings on host and a few locals, then runs one scenario through to
// an exit status. All words are parsed before any name is resolved, so --cwd works after the
// script's name as well as before it. The script is read next, while the process still has its
// starting directory; only then come the move to the prefix's drive, the reset of what an earlier
// run left, the windows and the plug-in. A mistake found on the way ends the run with 2 before the
// script starts.
void printLaunch(const WCHAR* path, const WCHAR* arguments)
{
    printEvent(L"launch " + quoted(path) + L" " + quoted(arguments));
}

struct ScriptRead {
    HANDLE file;
    std::string bytes;
};

DWORD WINAPI readAll(void* context)
{
    auto* read = static_cast<ScriptRead*>(context);
    char buffer[4096];
    DWORD count;
    while (ReadFile(read->file, buffer, sizeof buffer, &count, nullptr) && count > 0)
        read->bytes.append(buffer, count);
    return 0;
}

// A script file read whole within the commands' bound (a pipe that never ends fails the run with status 3, as
// a command would); standard input, which a person may be typing, has no bound. A device name would open the
// device ("nul.today" reads nothing, "aux.today" waits for ever), so it is no script's name.
bool readScript(const std::wstring& name, std::wstring& text, std::wstring& error)
{
    const DWORD readBound = 60000;
    if (isDeviceName(name.substr(name.find_last_of(L"\\/") + 1))) {
        error = L"cannot read " + userPath(hostPath(name)) + L": the name of a device, not of a script";
        return false;
    }
    ScriptRead read{name == L"-" ? GetStdHandle(STD_INPUT_HANDLE)
                                 : CreateFileW(hostPath(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                               OPEN_EXISTING, 0, nullptr),
                    ""};
    if (read.file == INVALID_HANDLE_VALUE) {
        error = L"cannot read " + userPath(hostPath(name));
        return false;
    }
    if (name == L"-") {
        readAll(&read);
    } else {
        HANDLE thread = CreateThread(nullptr, 0, readAll, &read, 0, nullptr);
        if (!thread || WaitForSingleObject(thread, readBound) != WAIT_OBJECT_0) {
            printEvent(L"cannot read " + userPath(hostPath(name)) + L" within " + std::to_wstring(readBound / 1000) +
                       L" s");
            ExitProcess(3);
        }
        CloseHandle(thread);
        CloseHandle(read.file);
    }
    return scriptText(read.bytes, text, error);
}

// Cuts before the last separator: Z:\build\today.exe gives Z:\build. A path without a separator
// comes back whole, because find_last_of then returns npos.
std::wstring folderOf(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L"\\/"));
}

const wchar_t usage[] = L"use: tools/today [--keep] [--settings-only] [--trace] [--plugins FOLDER] SCRIPT|-\n"
                        L"     tools/today --window [--keep] [--trace] [--plugins FOLDER] [SCRIPT]";

void printHelp()
{
    printEvent(usage);
    printEvent(L"Runs a scenario script (or standard input, -) on the stand-in Today screen and prints what happens,\n"
               L"one event a line.\n"
               L"  --keep           keep the item's key and the plug-in files in \\Windows from the last run\n"
               L"  --settings-only  load the plug-in without asking it for its window\n"
               L"  --trace          print each script line, as [line N] ..., before the events it causes\n"
               L"  --plugins FOLDER take the plug-in and setup.dll from FOLDER (such as build/release)\n"
               L"  --window         show the Today screen and the device panel on the X display: SCRIPT runs\n"
               L"                   first, then the mouse and the commands typed on standard input drive it\n"
               L"Commands, one a line (# starts a comment; \"...\" quotes a word):");
    printCommands();
    printEvent(L"The dialog ... lines and answer are queued: write them before the line that opens the dialog\n"
               L"or the box (settings, or the tap that opens it); they act on it in order once it is up.\n"
               L"tap, press, move and release take a point of the item, from 0 0 at its top left corner.\n"
               L"counts prints the registry writes and the repaints counted so far; the window prints them\n"
               L"when it closes only with --trace.");
    printEvent(L"Exit status: 0 done; 2 a mistake in the script or a command that failed, named by its line;\n"
               L"3 a command that did not complete within 60 s.");
}

// What the command line asks for; the host's own switches (settings only, the window, the folders) go
// straight into the host.
struct Options {
    bool keep = false;
    bool trace = false;
    std::wstring scriptName;
};

// Reads the command line; returns -1 when the run goes on, else the exit status of a run that ends here: 0
// after --help, 2 after a line that cannot run, with its message printed.
int readOptions(int argc, wchar_t** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::wstring word = argv[i];
        if (word == L"--help") {
            printHelp();
            return 0;
        }
        if (word == L"--keep") {
            options.keep = true;
        } else if (word == L"--settings-only") {
            host.settingsOnly = true;
        } else if (word == L"--trace") {
            options.trace = true;
        } else if (word == L"--window") {
            host.windowMode = true;
        } else if (word == L"--cwd" && i + 1 < argc) {
            callerFolder = argv[++i];
        } else if (word == L"--plugins" && i + 1 < argc) {
            host.pluginFolder = argv[++i];
        } else if (word.size() > 1 && word[0] == L'-') {
            printEvent(L"unknown option " + word + L"\n" + usage);
            return 2;
        } else if (options.scriptName.empty()) {
            options.scriptName = word;
        } else {
            printEvent(L"one script at a time\n" + std::wstring(usage));
            return 2;
        }
    }
    // The window's standard input carries typed commands, so its script is a file.
    bool usable = host.windowMode ? !host.settingsOnly && options.scriptName != L"-" : !options.scriptName.empty();
    if (!usable) {
        printEvent(std::wstring(usage) + L"\n(tools/today --help lists the commands)");
        return 2;
    }
    return -1;
}

// The folders of the host and the plug-in, the prefix's own drive as the current folder, and (unless kept)
// the item's key and files as a fresh installation leaves them; then the Today screen's windows.
void prepare(bool keep)
{
    WCHAR module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    host.hostFolder = folderOf(module);
    host.pluginFolder = host.pluginFolder.empty() ? host.hostFolder : hostPath(host.pluginFolder);
    host.pluginPath = host.pluginFolder + L"\\Kelvandrix.dll";
    // Paths that begin with "\" then resolve inside the prefix, never on the machine's own file system.
    WCHAR windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    SetCurrentDirectoryW(std::wstring(windows, 3).c_str());
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    if (!keep) {
        createItemKey();
        for (const WCHAR* file : pluginFiles)
            DeleteFileW(file);
    }
    deviceSetLaunchHook(printLaunch);
    createTodayWindows();
    watchBoxes(onDialogActivated);
}

// The script on the strip, or the window and its person; returns the exit status.
int run(const std::wstring& script, bool trace)
{
    if (host.windowMode)
        return runWindow(script, trace);
    if (!loadItem()) {
        printEvent(L"cannot load the plug-in");
        return 2;
    }
    int status = runScript(script, trace);
    unloadItem();
    printLockFailures();
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    useLanguage({{itemCommands, deviceCommands, registryCommands, dialogCommands, installCommands, windowCommands},
                 {unusedAnswers, unusedDialogActions}});
    Options options;
    int status = readOptions(argc, argv, options);
    if (status >= 0)
        return status;
    std::wstring script, error;
    if (!options.scriptName.empty() && !readScript(options.scriptName, script, error)) {
        printEvent(error);
        return 2;
    }
    prepare(options.keep);
    return run(script, options.trace);
}
