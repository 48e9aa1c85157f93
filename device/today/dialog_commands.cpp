// Script commands for the options dialog: `settings` opens it as the Today screen's settings screen does,
// and `dialog ...` queues the actions a person would take once it is up.
#include <windows.h>
#include <commctrl.h>
#include <colordlg.h>
#include <deque>
#include "boxes.h"
#include "dialogs.h"
#include "host.h"
#include "script.h"
#include "shot.h"
#include "../../item/resources/options_ids.h"

namespace {

// Drives the plug-in's options dialog and its colour pickers from script lines. `dialog` lines
// fill two queues, one of actions and one of colours; `settings` then opens the dialog and blocks
// until it closes. onDialogActivated notices the dialog and starts a chain of one-shot timers, and
// nextAction carries out one queued action per tick. In a script the actions must be queued before
// `settings`, because an empty queue with the dialog still open ends the run.
struct DialogAction {
    std::wstring kind;
    // A control ID, but for "tab" the index of the page; 0 for kinds that take no number.
    int control;
    // "0" or "1" for check, the new text for text, the path for shot, otherwise empty.
    std::wstring text;
};

std::deque<DialogAction> actions;
std::deque<std::wstring> colourAnswers;  // "RRGGBB" or "cancel", for the next colour pickers
// Not cleared when the dialog closes, so it is tested with IsWindow before use.
HWND optionsDialog;
HWND waitingPicker;  // a colour picker left to the person
// True while a timer is pending; keeps `dialog` from starting a second chain beside the first.
bool actionsScheduled;
int openedOnLine;

void dump(HWND dialog)
{
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        bool checked = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        WCHAR className[32] = {};
        GetClassNameW(control, className, 32);
        // Only a button's reply to BM_GETCHECK means anything, so other classes are printed as
        // unchecked.
        if (lstrcmpiW(className, L"Button") != 0)
            checked = false;
        // Reads the control's own WS_VISIBLE style; IsWindowVisible would also depend on its
        // parents being visible.
        printEvent(L"control " + std::to_wstring(GetDlgCtrlID(control)) + L" " + quoted(windowText(control)) +
                   L" checked=" + (checked ? L"1" : L"0") + L" enabled=" + (IsWindowEnabled(control) ? L"1" : L"0") +
                   L" visible=" + ((GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) ? L"1" : L"0"));
    }
}

void selectTab(HWND dialog, int index)
{
    HWND tabs = GetDlgItem(dialog, IDC_PAGE_TABS);
    SendMessageW(tabs, TCM_SETCURSEL, index, 0);
    // TCM_SETCURSEL moves the selection without notifying the parent, so the notice a person's
    // click would cause is sent by hand; without it the dialog would not learn of the change.
    NMHDR notice = {tabs, UINT_PTR(IDC_PAGE_TABS), UINT(TCN_SELCHANGE)};
    SendMessageW(dialog, WM_NOTIFY, IDC_PAGE_TABS, reinterpret_cast<LPARAM>(&notice));
}

// Ends the process and does not return. While the dialog is up, `settings` is still blocked inside
// it and cannot hand back an error message.
void stopRun(const std::wstring& why)
{
    printEvent(L"line " + std::to_wstring(openedOnLine) + L": " + why);
    ExitProcess(2);
}

void scheduleActions();

void apply(HWND dialog, const DialogAction& action)
{
    HWND control = GetDlgItem(dialog, action.control);
    if (action.kind == L"check") {
        bool want = action.text == L"1";
        // Clicked only when the state differs, so asking for 1 twice leaves the box checked. A
        // click, unlike BM_SETCHECK, also notifies the dialog.
        if ((SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) != want)
            SendMessageW(control, BM_CLICK, 0, 0);
    } else if (action.kind == L"radio" || action.kind == L"click") {
        SendMessageW(control, BM_CLICK, 0, 0);
    } else if (action.kind == L"text") {
        SetWindowTextW(control, action.text.c_str());
    } else if (action.kind == L"tab") {
        selectTab(dialog, action.control);
    } else if (action.kind == L"dump") {
        dump(dialog);
    } else if (action.kind == L"shot") {
        std::wstring error = saveWindowPng(dialog, hostPath(action.text));
        if (!error.empty())
            stopRun(error);
    } else if (action.kind == L"ok") {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}

// One action a tick, from the dialog's own message loop; a message box an action opens runs inside it. When
// the actions run out the person has the dialog, or, in a script, the run stops.
void CALLBACK nextAction(HWND, UINT, UINT_PTR timer, DWORD)
{
    // A timer repeats until killed; killing it first makes each one a single tick, even if the
    // action below runs a message loop of its own.
    KillTimer(nullptr, timer);
    actionsScheduled = false;
    // EndDialog leaves the window in place until the modal loop returns, so a tick scheduled right
    // after "ok" can arrive when the dialog is gone.
    if (!IsWindow(optionsDialog))
        return;
    if (actions.empty()) {
        if (!host.personDrives)
            stopRun(L"the options dialog is still open and no dialog action is left");
        return;
    }
    // Copied and removed before it runs, because the action may open a nested message loop in
    // which the queue changes.
    DialogAction action = actions.front();
    actions.pop_front();
    apply(optionsDialog, action);
    if (IsWindow(optionsDialog))
        scheduleActions();
}

void scheduleActions()
{
    actionsScheduled = true;
    // With no window and ID 0 the system makes up a new timer ID, which reaches nextAction as its
    // timer argument.
    SetTimer(nullptr, 0, 0, nextAction);
}

void printPicker(HWND picker, int button)
{
    WCHAR rgb[8] = L"cancel";
    // The mask keeps each part to two digits, so the text fits the buffer: 255, 128, 0 prints as
    // FF8000.
    if (button == IDOK)
        swprintf(rgb, 8, L"%02X%02X%02X", GetDlgItemInt(picker, COLOR_RED, nullptr, FALSE) & 0xFF,
                 GetDlgItemInt(picker, COLOR_GREEN, nullptr, FALSE) & 0xFF,
                 GetDlgItemInt(picker, COLOR_BLUE, nullptr, FALSE) & 0xFF);
    printEvent(std::wstring(L"color picker -> ") + rgb);
}

void answerPicker(HWND picker)
{
    // With no colour queued the picker is cancelled, so a script never waits on it.
    std::wstring answer = colourAnswers.empty() ? L"cancel" : colourAnswers.front();
    if (!colourAnswers.empty())
        colourAnswers.pop_front();
    unsigned rgb = 0;
    bool pick = answer != L"cancel" && swscanf(answer.c_str(), L"%6x", &rgb) == 1;
    // "FF8000" is split into red 255, green 128 and blue 0.
    if (pick) {
        SetDlgItemInt(picker, COLOR_RED, (rgb >> 16) & 0xFF, FALSE);
        SetDlgItemInt(picker, COLOR_GREEN, (rgb >> 8) & 0xFF, FALSE);
        SetDlgItemInt(picker, COLOR_BLUE, rgb & 0xFF, FALSE);
    }
    int button = pick ? IDOK : IDCANCEL;
    PostMessageW(picker, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(picker, button)));
}

std::wstring settings(const Arguments& words)
{
    if (!words.empty())
        return L"use: settings";
    HRSRC found = FindResourceW(host.plugin, MAKEINTRESOURCEW(IDD_TODAY_CUSTOM), MAKEINTRESOURCEW(5));
    HGLOBAL loaded = found ? LoadResource(host.plugin, found) : nullptr;
    auto procedure = findHook<DLGPROC>(host.plugin, MAKEINTRESOURCEA(241));
    if (!loaded || !procedure)
        return L"the plug-in has no options dialog";
    // Modal: returns only once the dialog has closed, with the queued actions run from its message
    // loop meanwhile.
    DialogBoxIndirectParamW(host.plugin, static_cast<DLGTEMPLATE*>(LockResource(loaded)), host.todayWindow, procedure,
                            0);
    settle();
    return L"";
}

std::wstring dialog(const Arguments& words)
{
    if (words.empty())
        return L"use: dialog check|radio|text|click|tab|color|dump|shot|ok ...";
    const std::wstring& kind = words[0];
    unsigned long long number = 0;
    bool withId = kind == L"check" || kind == L"radio" || kind == L"text" || kind == L"click" || kind == L"tab";
    // Counts the kind itself: check and text need three words, dump and ok one, the others two. An
    // unknown kind also gets 1, so alone it passes here and is named in the message further down.
    size_t wanted = kind == L"check" || kind == L"text" ? 3 : withId || kind == L"color" || kind == L"shot" ? 2 : 1;
    if (words.size() != wanted || (withId && !parseNumber(words[1], 0xFFFF, number)))
        return L"bad dialog action";
    if (kind == L"check" && words[2] != L"0" && words[2] != L"1")
        return L"use: dialog check ID 0|1";
    if (kind == L"color") {
        unsigned rgb;
        wchar_t tail;
        // Six characters and exactly one conversion: in "FF80G0" the number stops at G, %lc takes
        // the G, and the count of 2 is refused.
        if (words[1] != L"cancel" && (words[1].size() != 6 || swscanf(words[1].c_str(), L"%6x%lc", &rgb, &tail) != 1))
            return L"use: dialog color RRGGBB|cancel";
        colourAnswers.push_back(words[1]);
        // A picker already left to the person is answered at once. The colour is queued first
        // because answerPicker takes it from the queue.
        if (IsWindow(waitingPicker)) {
            answerPicker(waitingPicker);
            waitingPicker = nullptr;
        }
        return L"";
    }
    if (!withId && kind != L"dump" && kind != L"shot" && kind != L"ok")
        return L"unknown dialog action \"" + kind + L"\"";
    actions.push_back({kind, int(number), wanted == 3 ? words[2] : kind == L"shot" ? words[1] : L""});
    // When a person drives, the chain stops once the queue is empty, so a new action has to start
    // it again.
    if (host.personDrives && IsWindow(optionsDialog) && !actionsScheduled)
        scheduleActions();
    return L"";
}

}  // namespace

// Tells the dialogs apart by a control they hold: the page tabs or the red field of a colour
// picker.
void onDialogActivated(HWND dialog)
{
    if (GetDlgItem(dialog, IDC_PAGE_TABS)) {
        // The dialog is activated again whenever a box or picker above it closes; starting over
        // then would set a second timer.
        if (dialog == optionsDialog)
            return;
        optionsDialog = dialog;
        openedOnLine = currentScriptLine();
        scheduleActions();
    } else if (GetDlgItem(dialog, COLOR_RED)) {
        // Set up before the answer, so that the press which ends the picker is seen and printed.
        watchEndingButton(dialog, printPicker);
        if (!host.personDrives || !colourAnswers.empty())
            answerPicker(dialog);
        else
            waitingPicker = dialog;
    }
}

// Gives null once the dialog has closed, even though the old handle is still stored.
HWND openOptionsDialog()
{
    return IsWindow(optionsDialog) ? optionsDialog : nullptr;
}

const Command dialogCommands[] = {{L"settings", settings}, {L"dialog", dialog}, {nullptr, nullptr}};
