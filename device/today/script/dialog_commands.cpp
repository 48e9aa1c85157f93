// Script commands for the options dialog: `settings` opens it as the Today screen's settings screen does,
// and `dialog ...` queues the actions a person would take once it is up.
#include <windows.h>
#include <commctrl.h>
#include <colordlg.h>
#include <deque>
#include "boxes.h"
#include "dialogs.h"
#include "screen/host.h"
#include "commands.h"
#include "shot.h"
#include "../../../item/resources/options_ids.h"

namespace {

// Queues what a person would do in the options dialog and plays it back from a timer while the
// dialog's modal loop runs. The `dialog` commands check their words and append to `actions` or
// `colourAnswers`; `settings` then opens the dialog and returns when it has closed, so a script
// queues its actions first. onDialogActivated recognises the dialog and starts the timer, and
// nextAction takes one action a tick and hands it to apply. Colour pickers take their answers from
// the second queue. Each entry keeps its script line, so that an error can name it.
struct DialogAction {
    std::wstring kind;
    int control;
    std::wstring text;
    int line;  // the script line that queued it
};

// Kept apart from the actions because a picker opens inside the action that asks for it, and that
// action does not finish until the picker closes.
struct ColourAnswer {
    std::wstring answer;  // "RRGGBB" or "cancel"
    int line;
};

enum ControlKind { checkBox, radioButton, editBox, pushButton, otherControl };

struct TemplateControl {
    int id;
    ControlKind kind;
};

std::deque<DialogAction> actions;
std::deque<ColourAnswer> colourAnswers;  // for the next colour pickers
// Not cleared when the dialog closes, so its users ask IsWindow first.
HWND optionsDialog;
HWND waitingPicker;  // a colour picker left to the person
// True from setting the timer until its tick; it keeps queue() from starting a second timer beside
// a pending one.
bool actionsScheduled;
// The script line that was running when the dialog came up, named when the run stops for want of
// actions.
int openedOnLine;

void scheduleActions();

// A class or name field of a dialog template: 0xFFFF and an ordinal, or a text ending in 0.
const WORD* skipField(const WORD* at)
{
    if (*at == 0xFFFF)
        return at + 2;
    // The increment also happens on the ending zero, so `at` lands just past it; an empty text is
    // one zero word and moves it by one.
    while (*at++) {
    }
    return at;
}

const WORD* alignToDword(const WORD* at, const BYTE* base)
{
    // Rounds the distance from the template's start up to a multiple of 4: 26 becomes 28, and 28
    // stays.
    size_t offset = reinterpret_cast<const BYTE*>(at) - base;
    return reinterpret_cast<const WORD*>(base + ((offset + 3) & ~size_t(3)));
}

ControlKind kindOf(const WORD* classField, DWORD style)
{
    bool button, edit;
    // The class comes as an ordinal after 0xFFFF or as a name, and both forms must give the same
    // answer.
    if (*classField == 0xFFFF) {
        button = classField[1] == 0x0080;
        edit = classField[1] == 0x0081;
    } else {
        button = lstrcmpiW(reinterpret_cast<const WCHAR*>(classField), L"Button") == 0;
        edit = lstrcmpiW(reinterpret_cast<const WCHAR*>(classField), L"Edit") == 0;
    }
    if (edit)
        return editBox;
    if (!button)
        return otherControl;
    // The type bits hold one value, not separate flags, so they are masked and compared whole.
    // Button types not listed, a group box for one, count as otherControl.
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return checkBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return radioButton;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return pushButton;
    }
    return otherControl;
}

// The controls of template 500 as the resource compiler writes a DIALOGEX: the header, its menu, class,
// caption and font, then each control on a 4-byte boundary. The plug-in that is loaded has the dialog that
// opens; without one, the built plug-in is read.
bool readTemplate(std::vector<TemplateControl>& controls)
{
    // As a data file the plug-in is mapped for its resources without running its code.
    HMODULE module = host.item.module ? host.item.module
                                 : LoadLibraryExW(host.pluginPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC found = module ? FindResourceW(module, MAKEINTRESOURCEW(IDD_TODAY_CUSTOM), MAKEINTRESOURCEW(5)) : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* base = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const WORD* header = reinterpret_cast<const WORD*>(base);
    // An extended template begins with version 1 and the signature 0xFFFF; without them the result
    // is false and the list stays empty.
    bool extended = base && header[0] == 1 && header[1] == 0xFFFF;
    controls.clear();
    if (extended) {
        DWORD style = *reinterpret_cast<const DWORD*>(base + 12);
        WORD count = header[8];
        // The fixed header is 26 bytes, 13 words; menu, class and caption follow, each of variable
        // length, so they have to be walked through.
        const WORD* at = skipField(skipField(skipField(header + 13)));
        // The font fields are there only with this style bit. Three words (size, weight, then
        // italic and character set) stand before the font's name.
        if (style & DS_SETFONT)
            at = skipField(at + 3);
        for (WORD i = 0; i < count; ++i) {
            // Within a control, the style is at byte 8, the 4-byte ID at 20 and the class field at
            // 24.
            const BYTE* item = reinterpret_cast<const BYTE*>(alignToDword(at, base));
            DWORD itemStyle = *reinterpret_cast<const DWORD*>(item + 8);
            int id = int(*reinterpret_cast<const DWORD*>(item + 20));
            const WORD* classField = reinterpret_cast<const WORD*>(item + 24);
            controls.push_back({id, kindOf(classField, itemStyle)});
            at = skipField(skipField(classField));
            // After class and caption comes a word with the byte count of the control's creation
            // data, then the data. With a count of 0 the next control starts right after that
            // word, once aligned.
            at = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(at + 1) + *at);
        }
    }
    // Only a module loaded here is freed; the host still uses its own. The list holds copies, so
    // it outlives the mapping.
    if (module && module != host.item.module)
        FreeLibrary(module);
    return extended;
}

bool isTemplateControl(const std::vector<TemplateControl>& controls, int id)
{
    for (const TemplateControl& control : controls)
        if (control.id == id)
            return true;
    return false;
}

// Reads the control number of an action and checks that template 500 has such a control of the kinds wanted.
std::wstring readControl(const Arguments& words, const std::vector<ControlKind>& kinds, const wchar_t* kindName,
                         const wchar_t* kindsName, int& id)
{
    unsigned long long number;
    if (words.empty() || !parseNumber(words[0], 0xFFFF, number))
        return badUse();
    std::vector<TemplateControl> controls;
    if (!readTemplate(controls))
        return L"the plug-in has no options dialog template " + std::to_wstring(IDD_TODAY_CUSTOM);
    // Collects the numbers that would have been right, for the error text, in the same pass that
    // looks for the wanted one.
    std::wstring accepted;
    bool known = false;
    for (const TemplateControl& control : controls)
        for (ControlKind kind : kinds)
            if (control.kind == kind) {
                accepted += L" " + std::to_wstring(control.id);
                known = known || control.id == int(number);
            }
    // The early returns above leave `id` unset, so callers use it only when the error is empty.
    id = int(number);
    if (known)
        return L"";
    return L"template " + std::to_wstring(IDD_TODAY_CUSTOM) + L" has no " + kindName + L" " + words[0] +
           L"; its " + kindsName + L" are" + accepted;
}

// An action queued while the person has the dialog is applied at once.
void queue(const std::wstring& kind, int control, const std::wstring& text)
{
    actions.push_back({kind, control, text, currentScriptLine()});
    // In a script nothing is scheduled here: the activation of the dialog does it. With a person
    // driving, the timer stops when the queue runs empty, so a new action has to start it again.
    if (host.personDrives && IsWindow(optionsDialog) && !actionsScheduled)
        scheduleActions();
}

void dump(HWND dialog)
{
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        bool checked = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        WCHAR className[32] = {};
        GetClassNameW(control, className, 32);
        // Other window classes may give this message number a meaning of their own, so their reply
        // is dropped.
        if (lstrcmpiW(className, L"Button") != 0)
            checked = false;
        // `visible` is the control's own style bit, which does not depend on whether its parents
        // are shown.
        printEvent(L"control " + std::to_wstring(GetDlgCtrlID(control)) + L" " + quoted(windowText(control)) +
                   L" checked=" + (checked ? L"1" : L"0") + L" enabled=" + (IsWindowEnabled(control) ? L"1" : L"0") +
                   L" visible=" + ((GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) ? L"1" : L"0"));
    }
}

void selectTab(HWND dialog, int index)
{
    HWND tabs = GetDlgItem(dialog, IDC_PAGE_TABS);
    SendMessageW(tabs, TCM_SETCURSEL, index, 0);
    // TCM_SETCURSEL does not notify the parent, so the notice a mouse click would cause is sent by
    // hand; without it the dialog would not learn of the change.
    NMHDR notice = {tabs, UINT_PTR(IDC_PAGE_TABS), UINT(TCN_SELCHANGE)};
    SendMessageW(dialog, WM_NOTIFY, IDC_PAGE_TABS, reinterpret_cast<LPARAM>(&notice));
}

void apply(HWND dialog, const DialogAction& action)
{
    traceScriptLine(action.line, L", applied");
    HWND control = GetDlgItem(dialog, action.control);
    if (action.kind == L"check") {
        bool want = action.text == L"1";
        // Clicks only when the state differs, so that the dialog gets the same notification as
        // from a person: `1` on a box already checked does nothing.
        if ((SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) != want)
            SendMessageW(control, BM_CLICK, 0, 0);
    } else if (action.kind == L"click") {
        SendMessageW(control, BM_CLICK, 0, 0);
    } else if (action.kind == L"command") {
        // Sent without a control handle, since the number belongs to no control of the template.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(action.control, BN_CLICKED), 0);
    } else if (action.kind == L"text") {
        SetWindowTextW(control, action.text.c_str());
    } else if (action.kind == L"tab") {
        // The number of tabs is known only now that the dialog is up, so `dialog tab` could not
        // check it. With 3 tabs, 2 is the last one and 3 stops the script.
        int tabs = int(SendMessageW(GetDlgItem(dialog, IDC_PAGE_TABS), TCM_GETITEMCOUNT, 0, 0));
        if (action.control >= tabs)
            stopScript(action.line, L"dialog tab " + std::to_wstring(action.control) + L": the dialog has " +
                                        std::to_wstring(tabs) + L" tabs, 0 to " + std::to_wstring(tabs - 1));
        selectTab(dialog, action.control);
    } else if (action.kind == L"dump") {
        dump(dialog);
    } else if (action.kind == L"shot") {
        std::wstring error = saveWindowPng(dialog, action.text);
        if (!error.empty())
            stopScript(action.line, error);
    } else if (action.kind == L"ok") {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}

// One action a tick, from the dialog's own message loop; a message box an action opens runs inside it. When
// the actions run out the person has the dialog, or, in a script, the run stops.
void CALLBACK nextAction(HWND, UINT, UINT_PTR timer, DWORD)
{
    // SetTimer repeats until killed. It has to go before the action is applied, or it would fire
    // again in the message loop of a box that the action opens.
    KillTimer(nullptr, timer);
    actionsScheduled = false;
    if (!IsWindow(optionsDialog))
        return;
    if (actions.empty()) {
        // The script waits inside `settings` for the dialog to close; with no action left to close
        // it, the run would hang.
        if (!host.personDrives)
            stopScript(openedOnLine, L"the options dialog is still open and no dialog action is left");
        return;
    }
    // Copied and removed before it is applied, because applying may run a nested message loop in
    // which the queue can change.
    DialogAction action = actions.front();
    actions.pop_front();
    apply(optionsDialog, action);
    // If the action closed the dialog, the actions left over stay queued for the next options
    // dialog.
    if (IsWindow(optionsDialog))
        scheduleActions();
}

void scheduleActions()
{
    actionsScheduled = true;
    // A timer without a window gets its number from the system, and nextAction receives that
    // number to kill it.
    SetTimer(nullptr, 0, 0, nextAction);
}

void printPicker(HWND picker, int button)
{
    WCHAR rgb[8] = L"cancel";
    // The masks keep each part to two digits, so the text fits the buffer: 255, 128 and 0 print as
    // FF8000.
    if (button == IDOK)
        swprintf(rgb, 8, L"%02X%02X%02X", GetDlgItemInt(picker, COLOR_RED, nullptr, FALSE) & 0xFF,
                 GetDlgItemInt(picker, COLOR_GREEN, nullptr, FALSE) & 0xFF,
                 GetDlgItemInt(picker, COLOR_BLUE, nullptr, FALSE) & 0xFF);
    printEvent(std::wstring(L"color picker -> ") + rgb);
}

void answerPicker(HWND picker)
{
    ColourAnswer answer = colourAnswers.empty() ? ColourAnswer{L"cancel", 0} : colourAnswers.front();
    if (!colourAnswers.empty())
        colourAnswers.pop_front();
    if (answer.line)
        traceScriptLine(answer.line, L", applied");
    unsigned rgb = 0;
    bool pick = answer.answer != L"cancel" && swscanf(answer.answer.c_str(), L"%6x", &rgb) == 1;
    if (pick) {
        // One byte for each box: FF8000 fills in 255, 128 and 0.
        SetDlgItemInt(picker, COLOR_RED, (rgb >> 16) & 0xFF, FALSE);
        SetDlgItemInt(picker, COLOR_GREEN, (rgb >> 8) & 0xFF, FALSE);
        SetDlgItemInt(picker, COLOR_BLUE, rgb & 0xFF, FALSE);
    }
    int button = pick ? IDOK : IDCANCEL;
    // Posted, not sent, because this can run while the picker is still being activated; the button
    // takes effect once its message loop goes on.
    PostMessageW(picker, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(picker, button)));
}

std::wstring settings(const Arguments& words)
{
    if (!words.empty())
        return badUse();
    HRSRC found = FindResourceW(host.item.module, MAKEINTRESOURCEW(IDD_TODAY_CUSTOM), MAKEINTRESOURCEW(5));
    HGLOBAL loaded = found ? LoadResource(host.item.module, found) : nullptr;
    DLGPROC procedure = optionsProcedure(host.item.module);
    if (!loaded || !procedure)
        return L"the plug-in has no options dialog";
    // Does not return until the dialog is closed; the queued actions run from timers in its
    // message loop.
    DialogBoxIndirectParamW(host.item.module, static_cast<DLGTEMPLATE*>(LockResource(loaded)), host.todayWindow, procedure,
                            0);
    settle();
    return L"";
}

std::wstring check(const Arguments& words)
{
    int id;
    std::wstring error = readControl(words, {checkBox}, L"check box", L"check boxes", id);
    // An error from readControl goes first, so a wrong number is reported before a wrong count of
    // words.
    if (error.empty() && (words.size() != 2 || (words[1] != L"0" && words[1] != L"1")))
        error = badUse();
    if (error.empty())
        queue(L"check", id, words[1]);
    return error;
}

// A radio button is clicked like any other button.
std::wstring radio(const Arguments& words)
{
    int id;
    std::wstring error = readControl(words, {radioButton}, L"radio button", L"radio buttons", id);
    if (error.empty() && words.size() != 1)
        error = badUse();
    if (error.empty())
        queue(L"click", id, L"");
    return error;
}

std::wstring text(const Arguments& words)
{
    int id;
    std::wstring error = readControl(words, {editBox}, L"edit box", L"edit boxes", id);
    if (error.empty() && words.size() != 2)
        error = badUse();
    if (error.empty())
        queue(L"text", id, words[1]);
    return error;
}

std::wstring click(const Arguments& words)
{
    int id;
    // Wider than `dialog check` and `dialog radio`: a check box clicked here toggles whatever its
    // state.
    std::wstring error = readControl(words, {pushButton, checkBox, radioButton}, L"button", L"buttons", id);
    if (error.empty() && words.size() != 1)
        error = badUse();
    if (error.empty())
        queue(L"click", id, L"");
    return error;
}

// A command whose number is no control: what the caption's buttons and the keyboard send (IDCANCEL, say).
std::wstring command(const Arguments& words)
{
    unsigned long long number;
    if (words.size() != 1 || !parseNumber(words[0], 0xFFFF, number))
        return badUse();
    std::vector<TemplateControl> controls;
    if (!readTemplate(controls))
        return L"the plug-in has no options dialog template " + std::to_wstring(IDD_TODAY_CUSTOM);
    // Numbers of real controls are refused, so that a script acts on the control itself and not
    // just on its message.
    if (isTemplateControl(controls, int(number)))
        return words[0] + L" is a control of template " + std::to_wstring(IDD_TODAY_CUSTOM) +
               L": dialog click, check, radio or text acts on it";
    queue(L"command", int(number), L"");
    return L"";
}

std::wstring tab(const Arguments& words)
{
    unsigned long long number;
    if (words.size() != 1 || !parseNumber(words[0], 0xFFFF, number))
        return badUse();
    // Whether the dialog has such a tab is checked when the action is applied.
    queue(L"tab", int(number), L"");
    return L"";
}

std::wstring color(const Arguments& words)
{
    unsigned rgb;
    wchar_t tail;
    // As with a date, the extra %lc finds a bad ending: "12345G" converts a number and a
    // character, 2 in all, and is refused.
    if (words.size() != 1 || (words[0] != L"cancel" && (words[0].size() != 6 ||
                                                         swscanf(words[0].c_str(), L"%6x%lc", &rgb, &tail) != 1)))
        return badUse();
    colourAnswers.push_back({words[0], currentScriptLine()});
    // A picker waits only if no answer was queued as it opened, so the one just added is the one
    // it gets.
    if (IsWindow(waitingPicker)) {
        answerPicker(waitingPicker);
        waitingPicker = nullptr;
    }
    return L"";
}

std::wstring dumpAction(const Arguments& words)
{
    if (!words.empty())
        return badUse();
    queue(L"dump", 0, L"");
    return L"";
}

std::wstring shotAction(const Arguments& words)
{
    if (words.size() != 1)
        return badUse();
    // A bad file name is reported at the line that gives it, not later when the dialog is open.
    std::wstring error = badPngName(words[0]);
    if (error.empty())
        queue(L"shot", 0, words[0]);
    return error;
}

std::wstring ok(const Arguments& words)
{
    if (!words.empty())
        return badUse();
    queue(L"ok", 0, L"");
    return L"";
}

}  // namespace

void onDialogActivated(HWND dialog)
{
    // Dialogs are told apart by a control each must have: the page tabs for the options dialog,
    // the red box for the colour picker. Others are left alone.
    if (GetDlgItem(dialog, IDC_PAGE_TABS)) {
        // The dialog activates again when a box or picker over it closes; scheduling then would
        // start a second chain of timers.
        if (dialog == optionsDialog)
            return;
        optionsDialog = dialog;
        openedOnLine = currentScriptLine();
        scheduleActions();
    } else if (GetDlgItem(dialog, COLOR_RED)) {
        // Set before any answer is given, so that printPicker also sees the button an answer
        // presses.
        watchEndingButton(dialog, printPicker);
        if (!host.personDrives || !colourAnswers.empty())
            answerPicker(dialog);
        else
            waitingPicker = dialog;
    }
}

HWND openOptionsDialog()
{
    return IsWindow(optionsDialog) ? optionsDialog : nullptr;
}

std::wstring unusedDialogActions()
{
    // Names the oldest entry left; colour answers are looked at only when no action remains.
    if (!actions.empty())
        return L"line " + std::to_wstring(actions.front().line) + L": \"" + scriptLine(actions.front().line) +
               L"\" was left over at the end: no options dialog came to take it";
    if (!colourAnswers.empty())
        return L"line " + std::to_wstring(colourAnswers.front().line) + L": \"" +
               scriptLine(colourAnswers.front().line) + L"\" was left over at the end: no colour picker came to take it";
    return L"";
}

// `dialog radio` and `dialog click` both queue a "click"; they differ in the kinds of control they
// accept.
const Command dialogCommands[] = {
    {L"settings", settings, L""},
    {L"dialog check", check, L"ID 0|1"},
    {L"dialog radio", radio, L"ID"},
    {L"dialog text", text, L"ID \"TEXT\""},
    {L"dialog click", click, L"ID"},
    {L"dialog command", command, L"ID"},
    {L"dialog tab", tab, L"N"},
    {L"dialog color", color, L"RRGGBB|cancel"},
    {L"dialog dump", dumpAction, L""},
    {L"dialog shot", shotAction, L"FILE.png"},
    {L"dialog ok", ok, L""},
    {nullptr, nullptr, nullptr},
};
