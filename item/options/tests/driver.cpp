// The test driver of the options dialog: a thread timer runs the steps inside the dialog's own message loop,
// and a WH_CBT hook answers the boxes and pickers that open on top of it.
#include "driver.h"
#include <commctrl.h>
#include <colordlg.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <deque>

namespace {

// Opens the options dialog modally and plays a person's part in it, all on the calling thread.
// showOptions sets a thread hook; the first dialog window activated is taken as the options
// dialog, and a later, different one as a box on top of it. The hook only starts timers, so
// runDrive and answerBox run from whichever message loop is then turning. Hook and timer
// procedures get no pointer of their own, so they share the variables below. Answers must be
// queued before the click that opens their box.
const DWORD watchdogMilliseconds = 60000;

HHOOK cbtHook;
HWND optionsDialog;
HWND pendingBox;
std::function<void(HWND)> pendingDrive;
std::deque<Answer> answers;
std::vector<SeenBox> seen;

bool isDialogClass(HWND window)
{
    // A longer class name is cut to 15 characters, which still cannot equal the six of the dialog
    // class.
    WCHAR name[16];
    return GetClassNameW(window, name, 16) && lstrcmpW(name, L"#32770") == 0;
}

COLORREF pickerColour(HWND picker)
{
    // With no success flag asked for, a field that is empty or not a number reads as 0.
    return RGB(GetDlgItemInt(picker, COLOR_RED, nullptr, FALSE), GetDlgItemInt(picker, COLOR_GREEN, nullptr, FALSE),
               GetDlgItemInt(picker, COLOR_BLUE, nullptr, FALSE));
}

void recordBox(HWND box)
{
    // The zeroed record leaves defaultButton at 0 when none of the four buttons is the default.
    SeenBox record = {};
    WCHAR text[1000];
    GetWindowTextW(box, text, 1000);
    record.caption = text;
    // Cleared so that a box without a text control does not report its caption again as its text.
    text[0] = 0;
    GetDlgItemTextW(box, 0xFFFF, text, 1000);  // a message box's text
    record.text = text;
    record.owner = GetWindow(box, GW_OWNER);
    for (int button : {IDOK, IDCANCEL, IDYES, IDNO}) {
        HWND control = GetDlgItem(box, button);
        if (!control)
            continue;
        record.buttons.push_back(button);
        // The button type shares the style word with other flags, so it is masked out before
        // comparing.
        if ((GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            record.defaultButton = button;
    }
    // Only a box with a red field is read as a picker; others get CLR_INVALID, which no RGB value
    // equals.
    record.shownColour = GetDlgItem(box, COLOR_RED) ? pickerColour(box) : CLR_INVALID;
    seen.push_back(record);
}

void clickButton(HWND box, int button)
{
    // Sent, not posted: the button's handler has finished when this returns, so the next step sees
    // its effect.
    SendMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
}

// Runs inside the box's own message loop while the click that opened the box is still waiting in
// the drive function.
void CALLBACK answerBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    // A timer repeats until killed, and a second run would use up another answer.
    KillTimer(nullptr, timer);
    HWND box = pendingBox;
    // Recorded before the answer changes anything, so the colour is the one the picker opened
    // with.
    recordBox(box);
    if (answers.empty()) {
        ADD_FAILURE() << "a box came up that the test did not expect";
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    Answer answer = answers.front();
    answers.pop_front();
    // The colour goes in before the add button is pressed, because that button stores the picker's
    // current colour.
    if (answer.typeColour) {
        clickButton(box, COLOR_MIX);  // "Define Custom Colors >>"
        SetDlgItemInt(box, COLOR_RED, GetRValue(answer.colour), FALSE);
        SetDlgItemInt(box, COLOR_GREEN, GetGValue(answer.colour), FALSE);
        SetDlgItemInt(box, COLOR_BLUE, GetBValue(answer.colour), FALSE);
    }
    if (answer.addCustom)
        clickButton(box, COLOR_ADD);
    if (answer.customCell >= 0) {
        // The custom colours are two rows of eight cells across the area of COLOR_CUSTOM1.
        RECT area;
        GetWindowRect(GetDlgItem(box, COLOR_CUSTOM1), &area);
        // The rectangle is converted as two points from screen to client coordinates, which mouse
        // messages carry.
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&area), 2);
        int cellWidth = (area.right - area.left) / 8;
        int cellHeight = (area.bottom - area.top) / 2;
        // Aims at the middle of the cell. Cell 10 is column 2 of row 1: in an area 160 wide and 40
        // high, the point is 50 right of and 30 below its corner.
        LPARAM point = MAKELPARAM(area.left + (answer.customCell % 8) * cellWidth + cellWidth / 2,
                                  area.top + (answer.customCell / 8) * cellHeight + cellHeight / 2);
        SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(box, WM_LBUTTONUP, 0, point);
    }
    // Posted, so the box closes only after this procedure has returned to the message loop.
    PostMessageW(box, WM_COMMAND, answer.button, 0);
}

void CALLBACK runDrive(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    // A local copy stays whole for the entire call, during which nested message loops may run.
    std::function<void(HWND)> drive = pendingDrive;
    drive(optionsDialog);
    PostMessageW(optionsDialog, WM_COMMAND, IDOK, 0);  // the caption's OK
}

LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && isDialogClass(window)) {
        if (!optionsDialog) {
            optionsDialog = window;
            // The window is only about to be activated here, so the work waits until a message
            // loop dispatches the timer.
            SetTimer(nullptr, 0, 0, runDrive);
        } else if (window != optionsDialog) {
            // The options dialog is activated again when a box closes; the comparison above keeps
            // that from counting as a new box.
            pendingBox = window;
            SetTimer(nullptr, 0, 0, answerBox);
        }
    }
    return CallNextHookEx(cbtHook, code, wParam, lParam);
}

// A dialog that never ends would hang the test; this turns it into a failure.
DWORD WINAPI watchdog(void* parameter)
{
    if (WaitForSingleObjectEx(parameter, watchdogMilliseconds, FALSE) != WAIT_OBJECT_0) {
        fprintf(stderr, "the options dialog did not end\n");
        // TerminateProcess does no C runtime cleanup, so buffered output has to be written out
        // first.
        fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    return 0;
}

}  // namespace

Answer press(int button)
{
    return {button, false, 0, false, -1};
}

Answer pickColour(COLORREF colour)
{
    return {IDOK, true, colour, false, -1};
}

Answer defineCustomColour(COLORREF colour)
{
    return {IDCANCEL, true, colour, true, -1};
}

Answer pickCustomColour(int cell)
{
    // Cells run from 0 to 15, the first eight in the upper row.
    return {IDOK, false, 0, false, cell};
}

void queueAnswer(const Answer& answer)
{
    answers.push_back(answer);
}

const std::vector<SeenBox>& seenBoxes()
{
    // A reference to the live list: later boxes extend it and the next showOptions empties it.
    return seen;
}

INT_PTR showOptions(HMODULE module, DLGPROC procedure, const std::function<void(HWND)>& drive)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(500), MAKEINTRESOURCEW(5));  // RT_DIALOG
    auto dialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, found)));
    EXPECT_NE(dialogTemplate, nullptr);
    if (!dialogTemplate)
        return -1;
    // Must be null before the hook is set, since the hook takes the first dialog it meets only
    // while this is null.
    optionsDialog = nullptr;
    seen.clear();
    pendingDrive = drive;
    cbtHook = SetWindowsHookExW(WH_CBT, onCbt, nullptr, GetCurrentThreadId());
    HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE guard = CreateThread(nullptr, 0, watchdog, ended, 0, nullptr);
    INT_PTR result = DialogBoxIndirectParamW(module, dialogTemplate, nullptr, procedure, 0);
    SetEvent(ended);
    // The watchdog waits on the event, so its thread must be over before the event's handle is
    // closed.
    WaitForSingleObjectEx(guard, INFINITE, FALSE);
    CloseHandle(guard);
    CloseHandle(ended);
    UnhookWindowsHookEx(cbtHook);
    // A leftover answer means an expected box never opened; clearing keeps it out of the next run.
    EXPECT_TRUE(answers.empty()) << answers.size() << " answers were not used";
    answers.clear();
    return result;
}

void click(HWND dialog, int control)
{
    // This check does not stop the function, so the click is sent even after a failure.
    EXPECT_TRUE(controlVisible(dialog, control) && controlEnabled(dialog, control)) << "control " << control << " cannot be clicked";
    SendDlgItemMessageW(dialog, control, BM_CLICK, 0, 0);
}

void typeText(HWND dialog, int control, const WCHAR* text)
{
    SetDlgItemTextW(dialog, control, text);
}

void selectPage(HWND dialog, int page)
{
    HWND tabs = GetDlgItem(dialog, 1035);
    SendMessageW(tabs, TCM_SETCURSEL, page, 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the dialog is told by hand.
    NMHDR notice = {tabs, 1035, UINT(TCN_SELCHANGE)};
    SendMessageW(dialog, WM_NOTIFY, 1035, reinterpret_cast<LPARAM>(&notice));
}

bool boxChecked(HWND dialog, int control)
{
    return SendDlgItemMessageW(dialog, control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool controlEnabled(HWND dialog, int control)
{
    return IsWindowEnabled(GetDlgItem(dialog, control));
}

bool controlVisible(HWND dialog, int control)
{
    // A control on a hidden page counts as hidden too, because the parents' visibility is
    // included.
    return IsWindowVisible(GetDlgItem(dialog, control));
}

std::wstring controlText(HWND dialog, int control)
{
    WCHAR text[200] = {};
    GetDlgItemTextW(dialog, control, text, 200);
    return text;
}
