// Message boxes, found from a CBT hook as they activate and ended by pressing the button the script chose.
#include "boxes.h"
#include <commctrl.h>
#include <algorithm>
#include <deque>
#include <string>
#include <vector>
#include "screen/host.h"
#include "script.h"

namespace {

const int messageTextId = 0xFFFF;
const WCHAR originalProcedureProperty[] = L"KelvandrixProcedure";
const WCHAR pressedProperty[] = L"KelvandrixPressed";
const WCHAR endedProperty[] = L"KelvandrixEnded";

struct QueuedAnswer {
    Answer answer;
    int line;
};

std::deque<QueuedAnswer> pendingAnswers;
std::vector<HWND> openDialogs;
HWND waitingBox;  // a box left to the person
bool dialogClosed;
void (*otherDialogActivated)(HWND);

int childCount(HWND window)
{
    int count = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

// A message box holds its text in a static of ID 0xFFFF beside at most a few buttons and an icon.
bool isMessageBox(HWND dialog)
{
    return GetDlgItem(dialog, messageTextId) && childCount(dialog) <= 6 &&
           (GetDlgItem(dialog, IDOK) || GetDlgItem(dialog, IDYES));
}

bool isQuestion(HWND box)
{
    return GetDlgItem(box, IDYES) != nullptr;
}

void printBox(HWND box, int button)
{
    const wchar_t* said = !isQuestion(box) ? L"ok" : button == IDYES ? L"yes" : L"no";
    WCHAR text[2048] = {};
    GetDlgItemTextW(box, messageTextId, text, 2048);
    printEvent(L"box " + quoted(windowText(box)) + L" " + quoted(text) + L" -> " + said);
}

void press(HWND box, int button)
{
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(box, button)));
}

// OK for a box that only tells, else Yes or No as answered.
void pressAnswer(HWND box, bool yes)
{
    press(box, !isQuestion(box) ? IDOK : yes ? IDYES : IDNO);
}

// A question takes the next queued answer, No when none is left.
void answerBox(HWND box)
{
    bool yes = false;
    if (isQuestion(box) && !pendingAnswers.empty()) {
        yes = pendingAnswers.front().answer == answerYes;
        pendingAnswers.pop_front();
    }
    pressAnswer(box, yes);
}

void onBoxActivated(HWND box)
{
    // Activation can come more than once; a box is watched and answered once.
    if (GetPropW(box, pressedProperty))
        return;
    watchEndingButton(box, printBox);
    bool answered = !host.personDrives || (isQuestion(box) && !pendingAnswers.empty());
    if (answered)
        answerBox(box);
    else
        waitingBox = box;
}

LRESULT CALLBACK endingButtonProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto original = reinterpret_cast<WNDPROC>(GetPropW(dialog, originalProcedureProperty));
    auto pressed = reinterpret_cast<void (*)(HWND, int)>(GetPropW(dialog, pressedProperty));
    int button = message == WM_CLOSE ? IDCANCEL
                 : message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED ? LOWORD(wParam)
                                                                          : 0;
    bool ends = button == IDOK || button == IDCANCEL || button == IDYES || button == IDNO;
    if (ends && !GetPropW(dialog, endedProperty)) {
        SetPropW(dialog, endedProperty, HANDLE(1));
        pressed(dialog, button);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, LONG_PTR(original));
        RemovePropW(dialog, originalProcedureProperty);
        RemovePropW(dialog, pressedProperty);
        RemovePropW(dialog, endedProperty);
    }
    return CallWindowProcW(original, dialog, message, wParam, lParam);
}

// Wine hides a window that a window manager manages only once the manager has taken it, and waits up to 2 s
// for that where none answers (a bare X server, as the window's tests and benchmark run it); the host's
// thread, and every tap, waits with it. On the display the item's boxes and dialogs leave the screen as they
// are destroyed, right after, without being hidden first.
LRESULT CALLBACK goesWithoutHiding(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_WINDOWPOSCHANGING)
        reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~UINT(SWP_HIDEWINDOW);
    else if (message == WM_DESTROY)
        dialogClosed = true;
    else if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, goesWithoutHiding, 0);
    return DefSubclassProc(window, message, wParam, lParam);
}

// The platform centres a box on the screen, which on the device is the Today screen's.
void centreOverToday(HWND box)
{
    RECT today, frame;
    GetWindowRect(host.todayWindow, &today);
    GetWindowRect(box, &frame);
    int x = (today.left + today.right - (frame.right - frame.left)) / 2;
    int y = (today.top + today.bottom - (frame.bottom - frame.top)) / 2;
    SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        WCHAR className[16] = {};
        GetClassNameW(window, className, 16);
        if (lstrcmpW(className, L"#32770") == 0) {
            bool first = std::find(openDialogs.begin(), openDialogs.end(), window) == openDialogs.end();
            if (first)
                openDialogs.push_back(window);
            if (first && host.windowMode) {
                SetWindowSubclass(window, goesWithoutHiding, 0, 0);
                if (isMessageBox(window))
                    centreOverToday(window);
            }
            if (isMessageBox(window))
                onBoxActivated(window);
            else if (otherDialogActivated)
                otherDialogActivated(window);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void queueAnswer(Answer answer, int line)
{
    if (host.personDrives && IsWindow(waitingBox) && !GetPropW(waitingBox, endedProperty)) {
        pressAnswer(waitingBox, answer == answerYes);
        waitingBox = nullptr;
        return;
    }
    pendingAnswers.push_back({answer, line});
}

std::wstring unusedAnswers()
{
    if (pendingAnswers.empty())
        return L"";
    std::wstring start = L"line " + std::to_wstring(pendingAnswers.front().line) + L": ";
    if (pendingAnswers.size() == 1)
        return start + L"an answer left over at the end: no question box came to take it";
    std::wstring lines;
    for (const QueuedAnswer& queued : pendingAnswers)
        lines += (lines.empty() ? L"" : L", ") + std::to_wstring(queued.line);
    return start + std::to_wstring(pendingAnswers.size()) + L" answers left over at the end (lines " + lines +
           L"): no question box came to take them";
}

void watchBoxes(void (*dialogActivated)(HWND))
{
    otherDialogActivated = dialogActivated;
    SetWindowsHookExW(WH_CBT, onCbt, nullptr, GetCurrentThreadId());
}

void watchEndingButton(HWND dialog, void (*pressed)(HWND dialog, int button))
{
    SetPropW(dialog, pressedProperty, reinterpret_cast<HANDLE>(pressed));
    SetPropW(dialog, originalProcedureProperty,
             reinterpret_cast<HANDLE>(SetWindowLongPtrW(dialog, GWLP_WNDPROC, LONG_PTR(endingButtonProcedure))));
}

bool itemDialogOpen()
{
    openDialogs.erase(std::remove_if(openDialogs.begin(), openDialogs.end(), [](HWND d) { return !IsWindow(d); }),
                      openDialogs.end());
    return !openDialogs.empty();
}

bool itemDialogClosed()
{
    bool closed = dialogClosed;
    dialogClosed = false;
    return closed;
}
