// The device panel's window and controls: each change becomes the script command that makes it, so that
// everything the panel does can be typed, and the controls follow what typed commands change.
#include "panel.h"
#include <commctrl.h>
#include <string>
#include <vector>
#include "control.h"
#include "script/dialogs.h"
#include "screen/host.h"
#include "pacing.h"

namespace {

const WCHAR panelClass[] = L"KelvandrixDevicePanel";
// Width of the client area in pixels; the window's frame is added around it at the end of
// createPanel.
const int panelWidth = 380;
const int memoryUnit = 64 * 1024;  // the memory sliders move in steps of 64 KB
const int megabyte = 1 << 20;
// It cannot be taken for a real notification code, since those come from HIWORD(wParam) and lie
// between 0 and 65535.
const int spinMoved = -1;          // the notification passed on for an up-down arrow

// The ids start at 100, clear of the -1 that captions and group boxes share, because item() has to
// find one particular control by its id.
enum ControlId {
    idMainLevel = 100, idMainValue, idBackupLevel, idBackupValue, idExternalPower, idVoltage, idVoltageSpin,
    idMainFlag, idBackupFlag, idDischarge, idRate, idRateSpin, idUneven,
    idStorageUsed, idStorageValue, idProgramUsed, idProgramValue,
    idCardList, idCardName, idCardTotal, idCardFree, idCardAdd, idCardRemove,
    idSpeed1, idSpeed60, idSpeed600, idSpeed3600, idPause, idClock, idTodayInFront,
    idSettings, idDialogOk, idSoftReset, idReload, idInstall, idUninstall,
};

// The name is what the combo boxes list, the value what the power status holds. A flag's index in
// the table below is also its index in those boxes.
struct Flag {
    const wchar_t* name;
    BYTE value;
};

// The battery flags of the platform's power status.
const Flag flags[] = {{L"High", 1},     {L"Low", 2},         {L"Critical", 4},
                      {L"Charging", 8}, {L"No battery", 128}, {L"Unknown", 255}};

// A control of the panel that stands for one command: its id, its text and the command it submits.
struct CommandControl {
    int id;
    const wchar_t* text;
    const wchar_t* command;
};

// The command sets the speed when the radio button is clicked; the number lets refreshClock find
// the button for the current speed. The two have to agree, or a click would check a different
// button at the next refresh.
struct SpeedChoice {
    CommandControl control;
    unsigned speed;
};

const SpeedChoice speedChoices[] = {{{idSpeed1, L"\u00D71", L"speed 1"}, 1},
                                    {{idSpeed60, L"\u00D760", L"speed 60"}, 60},
                                    {{idSpeed600, L"\u00D7600", L"speed 600"}, 600},
                                    {{idSpeed3600, L"\u00D73600", L"speed 3600"}, 3600},
                                    {{idPause, L"Pause", L"speed pause"}, 0}};

// An entry here is enough for a new button: addControls places it, in this order, and onCommand
// submits its command. Its id must have no case in onCommand's switch, or one click would act
// twice.
const CommandControl commandButtons[] = {{idSettings, L"Settings", L"settings"}, {idDialogOk, L"OK", L"dialog ok"},
                                         {idSoftReset, L"Soft reset", L"softreset"}, {idReload, L"Reload", L"reload"},
                                         {idInstall, L"Install", L"install"}, {idUninstall, L"Uninstall", L"uninstall"}};
const int buttonsPerRow = 3;

// Set by createPanel before addControls runs, since new controls take it as their parent and
// item() searches it.
HWND panel;
HFONT font;
bool refreshing;                 // controls set from the device do not turn into commands
void (*submitTyped)(const std::wstring& line);
// The rows last put into the card list, kept so that refreshCards can tell whether they changed.
std::vector<std::wstring> shownCards;

HWND item(int id)
{
    return GetDlgItem(panel, id);
}

HWND addControl(const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int width, int height,
                int id)
{
    // For a child window the menu argument carries its id, which WM_COMMAND and GetDlgItem use
    // later. Both panel and font must be set before this call.
    HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, panel,
                                   reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, WPARAM(font), FALSE);
    return control;
}

void addLabel(const wchar_t* text, int x, int y, int width, int id = -1)
{
    // Moving the 14 pixel high text down by 3 centres it beside a 20 pixel high box placed at the
    // same y.
    addControl(L"STATIC", text, SS_LEFT, x, y + 3, width, 14, id);
}

void addGroup(const wchar_t* text, int y, int height)
{
    addControl(L"BUTTON", text, BS_GROUPBOX, 6, y, panelWidth - 12, height, -1);
}

// A row of a label, a slider from 0 to maximum and the figure it sets.
void addSliderRow(const wchar_t* label, int sliderId, int valueId, int y, int width, int maximum)
{
    addLabel(label, 16, y + 2, 72);
    HWND slider = addControl(TRACKBAR_CLASSW, L"", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, 92, y, width, 22, sliderId);
    // Both ends of the range are packed into 16-bit words, so maximum must fit one. This is why
    // memory moves in 64 KB steps: 64 MB is 1024 steps, while its count of bytes would not fit.
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, maximum));
    // The figure starts 4 pixels after the slider and ends 12 before the panel's edge: a width of
    // 200 gives x 296 and 72 pixels, up to 368.
    addLabel(L"", 96 + width, y + 2, panelWidth - 108 - width, valueId);
}

void addNumber(int editId, int spinId, int x, int y, int width, int low, int high)
{
    addControl(L"EDIT", L"", ES_NUMBER | WS_BORDER | WS_TABSTOP, x, y, width, 20, editId);
    // The arrow takes its place and size from its buddy, so zeros do here. UDS_NOTHOUSANDS matters
    // for reading back: GetDlgItemInt does not accept 4200 written with a separator.
    HWND spin = addControl(UPDOWN_CLASSW, L"", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0,
                           0, 0, 0, spinId);
    SendMessageW(spin, UDM_SETBUDDY, WPARAM(item(editId)), 0);
    // The range limits the arrows, not what is typed; submitDischarge therefore checks the rate
    // itself.
    SendMessageW(spin, UDM_SETRANGE32, low, high);
}

void addFlagChoice(int id, int x, int y)
{
    // The box must stay unsorted, since submitFlag and setFlag use its index as an index into
    // flags. The height of 160 includes the list when dropped down.
    HWND choice = addControl(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, x, y, 90, 160, id);
    for (const Flag& flag : flags)
        SendMessageW(choice, CB_ADDSTRING, 0, LPARAM(flag.name));
}

void addCheck(int id, const wchar_t* text, int x, int y, int width)
{
    addControl(L"BUTTON", text, BS_AUTOCHECKBOX | WS_TABSTOP, x, y, width, 20, id);
}

void addButton(int id, const wchar_t* text, int x, int y, int width)
{
    addControl(L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP, x, y, width, 24, id);
}

// Lays the controls out top to bottom; returns the height of the client area they need.
int addControls()
{
    // From here y is the top of the current group, and the controls in it are placed relative to
    // it. The groups take 168, 78, 134 and 96 pixels, so the buttons start at 482.
    int y = 6;
    addGroup(L"Battery", y, 160);
    addSliderRow(L"Main level", idMainLevel, idMainValue, y + 18, 200, 100);
    addSliderRow(L"Backup level", idBackupLevel, idBackupValue, y + 42, 200, 100);
    addCheck(idExternalPower, L"External power", 16, y + 68, 120);
    addLabel(L"Voltage (mV)", 170, y + 68, 72);
    addNumber(idVoltage, idVoltageSpin, 246, y + 68, 64, 0, 9999);
    addLabel(L"Main flag", 16, y + 96, 56);
    addFlagChoice(idMainFlag, 76, y + 94);
    addLabel(L"Backup flag", 190, y + 96, 64);
    addFlagChoice(idBackupFlag, 258, y + 94);
    addCheck(idDischarge, L"Discharge at", 16, y + 126, 84);
    addNumber(idRate, idRateSpin, 102, y + 126, 48, 1, 100);
    addLabel(L"% per hour", 154, y + 126, 62);
    addCheck(idUneven, L"Uneven (busy and idle)", 222, y + 126, 146);
    y += 168;

    addGroup(L"Memory used", y, 70);
    // The maximum of 1 is a placeholder; refreshMemory sets the real range from the device's
    // memory.
    addSliderRow(L"by storage", idStorageUsed, idStorageValue, y + 18, 166, 1);
    addSliderRow(L"by programs", idProgramUsed, idProgramValue, y + 42, 166, 1);
    y += 78;

    addGroup(L"Storage cards", y, 126);
    addControl(L"LISTBOX", L"", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 16, y + 18, panelWidth - 32, 48, idCardList);
    addLabel(L"Name", 16, y + 72, 30);
    addControl(L"EDIT", L"Storage Card", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 48, y + 72, 84, 20, idCardName);
    addLabel(L"MB", 138, y + 72, 18);
    addControl(L"EDIT", L"64", ES_NUMBER | WS_BORDER | WS_TABSTOP, 158, y + 72, 40, 20, idCardTotal);
    addLabel(L"free", 202, y + 72, 22);
    addControl(L"EDIT", L"32", ES_NUMBER | WS_BORDER | WS_TABSTOP, 226, y + 72, 40, 20, idCardFree);
    addButton(idCardAdd, L"Add", 276, y + 70, 56);
    addButton(idCardRemove, L"Remove selected", 16, y + 96, 110);
    y += 134;

    addGroup(L"Device time", y, 88);
    int x = 16;
    for (const SpeedChoice& choice : speedChoices) {
        addControl(L"BUTTON", choice.control.text, BS_AUTORADIOBUTTON | WS_TABSTOP, x, y + 18, 64, 20,
                   choice.control.id);
        x += 70;
    }
    addLabel(L"", 16, y + 40, panelWidth - 32, idClock);
    addCheck(idTodayInFront, L"Today in front (off: another program is)", 16, y + 60, 240);
    y += 96;

    const int gap = 6, rowHeight = 30;
    // Three columns with a gap of 6 around and between them: (380 - 12 - 12) / 3 gives buttons 118
    // pixels wide.
    const int buttonWidth = (panelWidth - 2 * gap - (buttonsPerRow - 1) * gap) / buttonsPerRow;
    int placed = 0;
    for (const CommandControl& button : commandButtons) {
        addButton(button.id, button.text, gap + (placed % buttonsPerRow) * (buttonWidth + gap),
                  y + (placed / buttonsPerRow) * rowHeight, buttonWidth);
        ++placed;
    }
    // The number of rows is rounded up, so a partly filled row counts in full: 6 buttons give (6 +
    // 2) / 3 = 2 rows and a height of 482 + 60 = 542; a seventh would add a third row.
    return y + (placed + buttonsPerRow - 1) / buttonsPerRow * rowHeight;
}

// The panel's own changes are echoed as comments, so that the run's output reads as a script.
void submit(const std::wstring& line)
{
    // Filling an edit box sends EN_CHANGE to the panel before the call returns, so this flag
    // catches what a refresh sets off. Without it, values read from the device could go back to it
    // as commands.
    if (refreshing)
        return;
    // The echo comes first, so that it stands above whatever the command itself prints.
    printEvent(L"# " + line);
    submitTyped(line);
}

int sliderPosition(int id)
{
    return int(SendMessageW(item(id), TBM_GETPOS, 0, 0));
}

bool isChecked(int id)
{
    return SendMessageW(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int numberIn(int id, bool& valid)
{
    // An empty box or a number too large for 32 bits gives 0 with valid false, which tells it from
    // a typed 0. A value above INT_MAX turns negative in the int; casting it back to unsigned
    // restores it.
    BOOL translated = FALSE;
    int value = int(GetDlgItemInt(panel, id, &translated, FALSE));
    valid = translated != FALSE;
    return value;
}

void submitDischarge(int rate)
{
    // Typing reaches this digit by digit: from a rate of 10, typing 150 submits 1 and then 15,
    // while 150 itself is dropped here. The other two settings are read from their check boxes, so
    // that one command carries the whole state.
    if (rate < 1 || rate > 100)
        return;
    submit(std::wstring(L"discharge ") + (isChecked(idDischarge) ? L"on" : L"off") + L" rate=" +
           std::to_wstring(rate) + L" uneven=" + (isChecked(idUneven) ? L"1" : L"0"));
}

void submitFlag(int id)
{
    // With nothing selected the index is CB_ERR, -1, and no command is made. Otherwise the table
    // turns the index into the flag: Critical is at index 2 and sends 4.
    int index = int(SendMessageW(item(id), CB_GETCURSEL, 0, 0));
    if (index >= 0 && index < int(sizeof flags / sizeof flags[0]))
        submit(std::wstring(L"device power ") + (id == idMainFlag ? L"flag=" : L"backupflag=") +
               std::to_wstring(flags[index].value));
}

void submitCardAdd()
{
    bool totalValid, freeValid;
    // The sizes are widened to 64 bits before they are turned into bytes: 4096 MB is 4294967296,
    // one more than 32 bits can hold.
    unsigned long long total = unsigned(numberIn(idCardTotal, totalValid));
    unsigned long long free = unsigned(numberIn(idCardFree, freeValid));
    std::wstring name = windowText(item(idCardName));
    if (!totalValid || !freeValid || name.empty())
        return;
    submit(L"device card add " + quoted(name) + L" total=" + std::to_wstring(total * megabyte) + L" free=" +
           std::to_wstring(free * megabyte));
}

void submitCardRemove()
{
    // The row's index serves as the device's card index, which holds because refreshCards adds the
    // rows in deviceCardAt's order and the list is unsorted. The name is asked from the device, as
    // the row's text also carries the sizes. No selection gives -1.
    int selected = int(SendMessageW(item(idCardList), LB_GETCURSEL, 0, 0));
    WCHAR name[MAX_PATH];
    uint64_t total, free;
    if (selected >= 0 && deviceCardAt(selected, name, MAX_PATH, &total, &free))
        submit(L"device card remove " + quoted(name));
}

void onSlider(HWND slider)
{
    // The sliders share one message, so the id decides what the position means: percent for the
    // two levels, 64 KB steps for memory. Position 100 of a memory slider submits 6553600 bytes.
    int id = GetDlgCtrlID(slider);
    int position = sliderPosition(id);
    if (id == idMainLevel)
        submit(L"device power main=" + std::to_wstring(position));
    else if (id == idBackupLevel)
        submit(L"device power backup=" + std::to_wstring(position));
    else if (id == idStorageUsed)
        submit(L"device memory storageused=" + std::to_wstring(unsigned(position) * memoryUnit));
    else if (id == idProgramUsed)
        submit(L"device memory programused=" + std::to_wstring(unsigned(position) * memoryUnit));
}

// A number box changes by its arrows or by the person typing into it, not as the panel fills it. One click on
// an arrow reaches the panel several times (the arrow's position, the end of its scroll, the buddy's own
// change): only a number that differs from what the device already has is a change.
bool numberChanged(int id, int notification, int& value, unsigned current)
{
    bool valid;
    // The value is stored even when the result is false, so callers use it after true only.
    // Example: an arrow takes 3700 to 3701 and submits it; once the device holds 3701, the
    // remaining notifications of that click compare equal and are dropped.
    value = numberIn(id, valid);
    bool moved = notification == spinMoved || (notification == EN_CHANGE && GetFocus() == item(id));
    return moved && valid && unsigned(value) != current;
}

void onCommand(int id, int notification)
{
    for (const CommandControl& button : commandButtons)
        if (id == button.id && notification == BN_CLICKED)
            submit(button.command);
    for (const SpeedChoice& choice : speedChoices)
        if (id == choice.control.id && notification == BN_CLICKED)
            submit(choice.control.command);
    // Read for the voltage box, whose number counts as a change when it differs from the device's.
    // The check boxes below have already toggled themselves when their click arrives, so isChecked
    // gives the new state.
    DevicePower power;
    deviceGetPower(&power);
    int number;
    switch (id) {
    case idExternalPower:
        submit(std::wstring(L"device power ac=") + (isChecked(id) ? L"1" : L"0"));
        break;
    case idVoltage:
        if (numberChanged(id, notification, number, power.millivolts))
            submit(L"device power mv=" + std::to_wstring(number));
        break;
    case idMainFlag:
    case idBackupFlag:
        if (notification == CBN_SELCHANGE)
            submitFlag(id);
        break;
    case idDischarge:
    case idUneven:
        submitDischarge(int(pacing.discharge.ratePerHour));
        break;
    case idRate:
        if (numberChanged(id, notification, number, pacing.discharge.ratePerHour))
            submitDischarge(number);
        break;
    case idCardAdd:
        submitCardAdd();
        break;
    case idCardRemove:
        submitCardRemove();
        break;
    case idTodayInFront:
        submit(std::wstring(L"front ") + (isChecked(id) ? L"today" : L"other"));
        break;
    }
}

void setSlider(int id, int position)
{
    HWND slider = item(id);
    // A slider being dragged holds the mouse capture and is left alone, or the refresh would pull
    // the thumb from under the mouse.
    if (GetCapture() != slider && sliderPosition(id) != position)
        SendMessageW(slider, TBM_SETPOS, TRUE, position);
}

void setSliderRange(int id, int maximum)
{
    if (SendMessageW(item(id), TBM_GETRANGEMAX, 0, 0) != maximum)
        SendMessageW(item(id), TBM_SETRANGE, TRUE, MAKELPARAM(0, maximum));
}

void setText(int id, const std::wstring& text)
{
    // Setting a text repaints the control even when it is the same; with a refresh every 200 ms
    // that would flicker, so the setters compare first.
    if (windowText(item(id)) != text)
        SetWindowTextW(item(id), text.c_str());
}

void setCheck(int id, bool checked)
{
    if (isChecked(id) != checked)
        SendMessageW(item(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A number box the person is typing into keeps what they typed.
void setNumber(int id, unsigned value)
{
    bool valid;
    // The order matters: numberIn fills valid before it is tested. An empty box reads as 0, and
    // without the test of valid a device value of 0 would leave it empty.
    if (GetFocus() != item(id) && (numberIn(id, valid) != int(value) || !valid))
        SetDlgItemInt(panel, id, value, FALSE);
}

void setFlag(int id, BYTE value)
{
    // A value that is not in the table keeps the index at -1, which clears the selection instead
    // of showing a wrong flag.
    int index = -1;
    for (int i = 0; i < int(sizeof flags / sizeof flags[0]); ++i)
        if (flags[i].value == value)
            index = i;
    if (SendMessageW(item(id), CB_GETCURSEL, 0, 0) != index)
        SendMessageW(item(id), CB_SETCURSEL, index, 0);
}

std::wstring megabytes(uint64_t bytes)
{
    WCHAR text[32];
    // Two decimals are enough to show one slider step: 64 KB is 0.0625 MB and reads 0.06.
    swprintf(text, 32, L"%.2f", double(bytes) / megabyte);
    return text;
}

void refreshPower()
{
    DevicePower power;
    deviceGetPower(&power);
    // A level above 100 means unknown: the slider rests at 0 and the text beside it tells this
    // from an empty battery.
    setSlider(idMainLevel, power.mainPercent > 100 ? 0 : power.mainPercent);
    setText(idMainValue, power.mainPercent > 100 ? L"unknown" : std::to_wstring(power.mainPercent) + L" %");
    setSlider(idBackupLevel, power.backupPercent > 100 ? 0 : power.backupPercent);
    setText(idBackupValue, power.backupPercent > 100 ? L"unknown" : std::to_wstring(power.backupPercent) + L" %");
    setCheck(idExternalPower, power.acLine == 1);
    setNumber(idVoltage, power.millivolts);
    setFlag(idMainFlag, power.mainFlag);
    setFlag(idBackupFlag, power.backupFlag);
    setCheck(idDischarge, pacing.discharge.running);
    setCheck(idUneven, pacing.discharge.uneven);
    setNumber(idRate, pacing.discharge.ratePerHour);
}

void refreshMemory()
{
    DeviceMemory memory;
    deviceGetMemory(&memory);
    // The device's pages are split in two: storage has storagePages and programs the rest of
    // totalPages. The page count is widened first, so that the product is formed in 64 bits.
    uint64_t storageBytes = uint64_t(memory.storagePages) * memory.pageSize;
    uint64_t programBytes = uint64_t(memory.totalPages - memory.storagePages) * memory.pageSize;
    // The ranges must be set before the positions, because a trackbar holds its position within
    // its range: with the initial maximum of 1, a position of 300 would end up as 1.
    setSliderRange(idStorageUsed, int(storageBytes / memoryUnit));
    setSliderRange(idProgramUsed, int(programBytes / memoryUnit));
    setSlider(idStorageUsed, int(memory.storageUsed / memoryUnit));
    setSlider(idProgramUsed, int(memory.programUsed / memoryUnit));
    setText(idStorageValue, megabytes(memory.storageUsed) + L" / " + megabytes(storageBytes) + L" MB");
    setText(idProgramValue, megabytes(memory.programUsed) + L" / " + megabytes(programBytes) + L" MB");
}

void refreshCards()
{
    std::vector<std::wstring> cards;
    WCHAR name[MAX_PATH];
    uint64_t total, free;
    for (int index = 0; deviceCardAt(index, name, MAX_PATH, &total, &free); ++index)
        cards.push_back(std::wstring(name) + L": " + megabytes(free) + L" MB free of " + megabytes(total) + L" MB");
    // Rebuilding the list clears its selection, which Remove selected depends on, so it is done
    // only when a row's text has changed.
    if (cards == shownCards)
        return;
    shownCards = cards;
    HWND list = item(idCardList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& card : cards)
        SendMessageW(list, LB_ADDSTRING, 0, LPARAM(card.c_str()));
}

void refreshClock()
{
    // The buttons are set one by one from the current speed, so a speed that has no button leaves
    // them all unchecked.
    for (const SpeedChoice& choice : speedChoices)
        setCheck(choice.control.id, pacing.speed == choice.speed);
    SYSTEMTIME now;
    deviceLocalTime(&now);
    WCHAR text[96];
    // The up time splits into hours, minutes and seconds: 3661000 ticks are 3661 seconds and read
    // 1:01:01. The hours are not wrapped into days.
    uint32_t seconds = deviceTicks() / 1000;
    swprintf(text, 96, L"%04u-%02u-%02u %02u:%02u:%02u, %u:%02u:%02u since the soft reset", now.wYear, now.wMonth,
             now.wDay, now.wHour, now.wMinute, now.wSecond, seconds / 3600, seconds / 60 % 60, seconds % 60);
    setText(idClock, text);
    setCheck(idTodayInFront, host.todayInFront);
    // The OK button works on the item's options dialog, so it is enabled just while one is open.
    bool dialogOpen = openOptionsDialog() != nullptr;
    if (bool(IsWindowEnabled(item(idDialogOk))) != dialogOpen)
        EnableWindow(item(idDialogOk), dialogOpen);
}

void refreshPanel()
{
    refreshing = true;
    refreshPower();
    refreshMemory();
    refreshCards();
    refreshClock();
    refreshing = false;
}

LRESULT CALLBACK panelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HSCROLL:
        // TB_ENDTRACK marks the end of a movement whose position has already been submitted;
        // acting on it would submit the same command again.
        if (lParam && LOWORD(wParam) != TB_ENDTRACK)
            onSlider(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_VSCROLL: {  // an up-down arrow changed its buddy's number
        // The message names the arrow, but the number and its id belong to the edit box, so the
        // change is passed on as one of the buddy.
        HWND buddy = reinterpret_cast<HWND>(SendMessageW(reinterpret_cast<HWND>(lParam), UDM_GETBUDDY, 0, 0));
        onCommand(GetDlgCtrlID(buddy), spinMoved);
        return 0;
    }
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        refreshPanel();
        return 0;
    case WM_CLOSE:
        // The close is only noted for the host. Since DefWindowProcW is not called, the window
        // stays until the program ends its run.
        host.quitRequested = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void createPanel(int left, int top, void (*submit)(const std::wstring& line))
{
    // The parameter hides the panel's own submit function here; what is stored is the host's
    // handler, which that function calls after its echo.
    submitTyped = submit;
    // This registers the trackbar and up-down classes; without it addControls could not create the
    // sliders and arrows.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&classes);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = panelWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = panelClass;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&windowClass);
    // No WS_CLIPCHILDREN: group boxes leave their inside to the parent to paint.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // The height of 100 is provisional, as the real one is known after addControls has laid out
    // the children, which need this window first.
    panel = CreateWindowExW(0, panelClass, L"Device", style, left, top, panelWidth, 100, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
    // Creating and filling the controls already sends notifications. The flag holds them back
    // until refreshPanel, called below, clears it at its end.
    refreshing = true;
    int height = addControls();
    // The needed client area, 380 by 542, is grown by the caption and borders; the window then
    // takes that size and keeps the position it was created at.
    RECT frame = {0, 0, panelWidth, height};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    SetWindowPos(panel, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    refreshPanel();
    ShowWindow(panel, SW_SHOWNOACTIVATE);
    // A timer, not the host's loop, so that the panel follows the device while the item's dialog runs its own.
    SetTimer(panel, 1, pacingTick, nullptr);
}
