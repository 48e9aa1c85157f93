// Answering message boxes from a CBT hook as they activate, by pressing the button the script chose.
#include "boxes.h"
#include <deque>
#include <string>
#include "host.h"
#include "script.h"

namespace {

// Watches window activations on one thread and closes message boxes without a person. onCbt picks
// out windows of the dialog class; answerBox prints and answers those that look like message
// boxes, and the rest go to the handler given to watchBoxes. Answers wait in a first-in, first-out
// queue filled by queueAnswer, and what is still there at the end is described by unusedAnswers.
const int messageTextId = 0xFFFF;

struct QueuedAnswer {
    Answer answer;
    int line;
};

std::deque<QueuedAnswer> pendingAnswers;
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

void answerBox(HWND box)
{
    // Activation can come more than once; a box is answered once.
    if (GetPropW(box, L"KelvandrixAnswered"))
        return;
    // Marked before any other work, so that a further activation during it finds the mark.
    SetPropW(box, L"KelvandrixAnswered", HANDLE(1));
    bool question = GetDlgItem(box, IDYES) != nullptr;
    int button = IDOK;
    const wchar_t* said = L"ok";
    // Only a box with a Yes button uses up an answer; a plain OK box leaves the queue alone.
    if (question) {
        bool yes = !pendingAnswers.empty() && pendingAnswers.front().answer == answerYes;
        if (!pendingAnswers.empty())
            pendingAnswers.pop_front();
        button = yes ? IDYES : IDNO;
        said = yes ? L"yes" : L"no";
    }
    WCHAR text[2048] = {};
    GetDlgItemTextW(box, messageTextId, text, 2048);
    printEvent(L"box " + quoted(windowText(box)) + L" " + quoted(text) + L" -> " + said);
    // Posted, not sent: the hook runs while the box is still being activated, and the press should
    // wait for the box's own message loop.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(box, button)));
}

LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        WCHAR className[16] = {};
        GetClassNameW(window, className, 16);
        // The handler for other dialogs is called on every activation, so it must cope with seeing
        // the same window again.
        if (lstrcmpW(className, L"#32770") == 0) {
            if (isMessageBox(window))
                answerBox(window);
            else if (otherDialogActivated)
                otherDialogActivated(window);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void queueAnswer(Answer answer, int line)
{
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
    // Stored before the hook goes in, so the first activation already finds it. The hook covers
    // the calling thread only, so this must run on the thread that shows the dialogs.
    otherDialogActivated = dialogActivated;
    SetWindowsHookExW(WH_CBT, onCbt, nullptr, GetCurrentThreadId());
}
