// The Today screen: its window, the watermark and text colour it gives the item, and the item's life cycle.
#include "host.h"
#include "control.h"
#include "registration.h"
#include "settle.h"
#include "stand_in.h"

Host host;

namespace {

const WCHAR todayClass[] = L"KelvandrixToday";
const int screenHeight = 320;  // the device's screen, which the framed Today screen shows whole
// Sent to the Today window by the thread that watches a query's pass: the held pass may go on.
const UINT releaseHeldPass = WM_APP + 1;

// Light blue at the left to white at the right: no pure green, yellow or red, and not the item's light grey.
void paintWatermark(HDC dc, const RECT& rect, int offsetX)
{
    for (int x = rect.left; x < rect.right; ++x) {
        int shade = (x + offsetX) * 64 / itemWidth;
        RECT column = {x, rect.top, x + 1, rect.bottom};
        HBRUSH brush = CreateSolidBrush(RGB(184 + shade, 212 + shade * 43 / 64, 240 + shade * 15 / 64));
        FillRect(dc, &column, brush);
        DeleteObject(brush);
    }
}

const TodayLook todayLook = {true, RGB(0, 0, 0), 0, 0, paintWatermark};

LRESULT CALLBACK todayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT answer;
    if (answerLook(todayLook, window, message, wParam, lParam, answer))
        return answer;
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        paintWatermark(reinterpret_cast<HDC>(wParam), client, 0);
        return 1;
    }
    case releaseHeldPass:
        deviceReleaseHeldCall();
        return 0;
    case WM_CLOSE:
        host.quitRequested = true;
        return 0;
    case WM_WININICHANGE:
        if (wParam == 0xF2) {
            printEvent(L"reload signal");
            host.reloadRequested = true;
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// In a script the Today screen is the item's strip alone; the framed one keeps the screen's size.
void resizeItem(int height)
{
    if (!host.windowMode)
        sizeToday(host.item, height);
    sizeItem(host.item, height);
}

// The watcher of the passes that queries post, one thread for the host's life.
struct PassWatch {
    HANDLE thread;
    HANDLE queryStarted;   // automatic: a query has armed the hold
    HANDLE queryAnswered;  // manual: the query has answered and released the hold itself
    HANDLE watched;        // automatic: the watcher is done with this query
};
PassWatch passWatch;

// For each query: once its pass is held, asks the Today window to release it, without waiting for the
// window. A query that waits for its pass takes the request inside that wait; any other takes it only after
// it answered, so the answer never includes what that pass finds. Makes no request once the query has
// answered and released the hold itself.
DWORD WINAPI watchQueryPasses(void*)
{
    for (;;) {
        WaitForSingleObject(passWatch.queryStarted, INFINITE);
        bool reached;
        while (!(reached = deviceWaitForHeldCall(20)) && WaitForSingleObject(passWatch.queryAnswered, 0) != WAIT_OBJECT_0)
            ;
        if (reached)
            SendNotifyMessageW(host.todayWindow, releaseHeldPass, 0, 0);
        SetEvent(passWatch.watched);
    }
}

}  // namespace

void createTodayWindows()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = todayWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = todayClass;
    RegisterClassW(&windowClass);
    DWORD style = host.windowMode ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN
                                  : WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    RECT frame = {0, 0, itemWidth, host.windowMode ? screenHeight : 19};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    int corner = host.windowMode ? 32 : 0;
    host.todayWindow = CreateWindowExW(0, todayClass, L"Today", style, corner, corner, frame.right - frame.left,
                                       frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    host.otherWindow = CreateWindowExW(0, todayClass, L"Other program", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    host.todayInFront = true;
    deviceSetForeground(host.todayWindow);
    deviceSetShellWindow(host.todayWindow);
}

bool loadItem()
{
    std::wstring path = registeredPluginPath();
    host.item.module = LoadLibraryW((path.empty() ? host.pluginPath : path).c_str());
    if (!host.item.module)
        return false;
    host.item.ownsModule = true;
    host.item.window = nullptr;
    if (host.settingsOnly)
        return true;
    InitializeCustomItemFn entry = itemEntry(host.item.module);
    return entry && initializeItem(host.item, entry, host.item.module, host.todayWindow);
}

void unloadItem()
{
    if (host.item.window)
        sendClearCache(host.item);
    closeItem(host.item);
    settle();
}

void printLockFailures()
{
    static int printed;
    WCHAR failure[1024];
    for (; deviceLockFailure(printed, failure, 1024); ++printed)
        printEvent(failure);
}

void queryItem()
{
    if (!host.item.window)
        return;
    if (!passWatch.thread) {
        passWatch.queryStarted = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        passWatch.queryAnswered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        passWatch.watched = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        passWatch.thread = CreateThread(nullptr, 0, watchQueryPasses, nullptr, 0, nullptr);
    }
    // The pass is held at its first registry call until the answer is in, whatever the threads' timing.
    ResetEvent(passWatch.queryAnswered);
    deviceHoldCall(L"RegOpenKeyExW");
    SetEvent(passWatch.queryStarted);
    LRESULT answer = sendQuery(host.item);
    deviceReleaseHeldCall();
    SetEvent(passWatch.queryAnswered);
    WaitForSingleObject(passWatch.watched, INFINITE);
    if (answer) {
        printEvent(L"height " + std::to_wstring(host.item.record.cyp));
        resizeItem(int(host.item.record.cyp));
    }
    settle();
}

void settle()
{
    if (!settleDevice()) {
        printEvent(L"the item's threads did not come to rest");
        ExitProcess(3);
    }
}
