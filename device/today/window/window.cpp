// The window front end: a loop that waits for the person instead of a script, with typed commands queued
// around the item's boxes and dialogs, and device time paced to real time.
#include "window.h"
#include <deque>
#include <mutex>
#include "script/boxes.h"
#include "screen/host.h"
#include "pacing.h"
#include "panel.h"
#include "script/script.h"
#include "screen/settle.h"

namespace {

const WCHAR inputClass[] = L"KelvandrixTypedLines";
const UINT typedLineMessage = WM_APP + 1;
const int panelGap = 16;  // pixels between the Today screen's frame and the panel

HWND inputWindow;
std::mutex typedLock;
std::deque<std::wstring> typedLines;  // read from standard input, not yet taken by the host's thread
std::deque<std::wstring> heldLines;   // waiting for the running command or for an open box or dialog
bool lineRunning;

// Standard input, one command a line; the end of the input leaves the window to the person.
DWORD WINAPI readTypedLines(void*)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    char buffer[1024];
    DWORD read;
    while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        pending.append(buffer, read);
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::wstring line = fromUtf8(pending.substr(0, end));
            pending.erase(0, end + 1);
            std::lock_guard<std::mutex> hold(typedLock);
            typedLines.push_back(line);
        }
        PostMessageW(inputWindow, typedLineMessage, 0, 0);
    }
    return 0;
}

// Commands that act on an open box or dialog, or only look at the screen, run while one is open.
bool addressesOpenDialog(const std::wstring& line)
{
    Arguments words;
    std::wstring error;
    return splitWords(line, words, error) && !words.empty() &&
           (words[0] == L"answer" || words[0] == L"dialog" || words[0] == L"shot");
}

// A typed mistake is reported and the window goes on.
void runTypedLine(const std::wstring& line)
{
    std::wstring error = runLine(line, 0);
    if (!error.empty())
        printEvent(L"input: " + error + L" in \"" + line + L"\"");
}

void runHeldLines()
{
    while (!lineRunning && !itemDialogOpen() && !heldLines.empty()) {
        std::wstring line = heldLines.front();
        heldLines.pop_front();
        lineRunning = true;
        runTypedLine(line);
        lineRunning = false;
    }
}

LRESULT CALLBACK inputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != typedLineMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    for (;;) {
        std::wstring line;
        {
            std::lock_guard<std::mutex> hold(typedLock);
            if (typedLines.empty())
                break;
            line = typedLines.front();
            typedLines.pop_front();
        }
        submitLine(line);
    }
    return 0;
}

std::wstring missingDisplay()
{
    WCHAR display[256] = {};
    if (!GetEnvironmentVariableW(L"DISPLAY", display, 256))
        return L"no display: DISPLAY is not set, and the window needs an X display (make demo needs none)";
    return std::wstring(L"no display: the X display \"") + display +
           L"\" does not answer, and the window needs one (make demo needs none)";
}

void printWindowPlace()
{
    POINT origin = {0, 0};
    ClientToScreen(host.todayWindow, &origin);
    RECT client;
    GetClientRect(host.todayWindow, &client);
    printEvent(L"window " + std::to_wstring(origin.x) + L" " + std::to_wstring(origin.y) + L" " +
               std::to_wstring(client.right) + L" " + std::to_wstring(client.bottom));
}

void showWindows()
{
    ShowWindow(host.todayWindow, SW_SHOW);
    UpdateWindow(host.todayWindow);
    RECT frame;
    GetWindowRect(host.todayWindow, &frame);
    createPanel(frame.right + panelGap, frame.top, submitLine);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = inputWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = inputClass;
    RegisterClassW(&windowClass);
    inputWindow = CreateWindowExW(0, inputClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    pumpMessages();
}

}  // namespace

void submitLine(const std::wstring& line)
{
    if (itemDialogOpen() && addressesOpenDialog(line)) {
        runTypedLine(line);
        return;
    }
    heldLines.push_back(line);
    if (itemDialogOpen())
        printEvent(L"waits for the open box or dialog to close: " + line);
    runHeldLines();
}

int runWindow(const std::wstring& script, bool trace)
{
    if (!host.todayWindow) {
        printEvent(missingDisplay());
        return 2;
    }
    showWindows();
    if (!loadItem()) {
        printEvent(L"cannot load the plug-in");
        return 2;
    }
    printWindowPlace();
    int status = script.empty() ? 0 : runScript(script, trace);
    if (status != 0) {
        unloadItem();
        return status;
    }
    host.personDrives = true;
    // Every pump, the settling after a command's included, may pass on the tap that follows a dialog's OK.
    afterEachMessage = askAfterClosedDialog;
    CreateThread(nullptr, 0, readTypedLines, nullptr, 0, nullptr);
    while (!host.quitRequested) {
        MsgWaitForMultipleObjectsEx(0, nullptr, pacingTick, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        pumpMessages();
        runHeldLines();
        if (host.quitRequested)
            break;
        paceDeviceTime();
    }
    unloadItem();
    // What was left alive is a fault a person acts on; every write and repaint is for tracing.
    printCounts(trace);
    return 0;
}
