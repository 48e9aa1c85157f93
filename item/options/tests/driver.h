// Drives template 500 as a person would: clicks, typing, tab taps, the caption's OK, and the answers to the
// message boxes and colour pickers that the dialog opens. Nothing waits for a person.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

// What a person does in the next box or picker the dialog opens.
struct Answer {
    int button;          // pressed last: IDYES, IDNO, IDOK or IDCANCEL
    bool typeColour;     // picker: type colour into the red, green and blue fields first
    COLORREF colour;
    bool addCustom;      // picker: then press "Add to Custom Colors"
    int customCell;      // picker: click this custom colour cell first; -1 for none
};

Answer press(int button);
Answer pickColour(COLORREF colour);
Answer defineCustomColour(COLORREF colour);  // adds it to the custom colours and cancels
Answer pickCustomColour(int cell);

// A box or picker as it came up.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    HWND owner;
    int defaultButton;
    std::vector<int> buttons;  // which of IDOK, IDCANCEL, IDYES, IDNO it has
    COLORREF shownColour;      // picker: the colour in its red, green and blue fields
};

// Answers are used in order; a box with no answer left is cancelled and counts as a failure.
void queueAnswer(const Answer& answer);
const std::vector<SeenBox>& seenBoxes();

// Shows template 500 of module modally with procedure, owner null and parameter 0; once it is up, runs drive
// with the dialog window and then presses the caption's OK. Returns the dialog's result.
INT_PTR showOptions(HMODULE module, DLGPROC procedure, const std::function<void(HWND)>& drive);

void click(HWND dialog, int control);  // the control must be visible and enabled, as for a person
void typeText(HWND dialog, int control, const WCHAR* text);
void selectPage(HWND dialog, int page);  // taps tab page: the tab control selects it and notifies the dialog

bool boxChecked(HWND dialog, int control);
bool controlEnabled(HWND dialog, int control);
bool controlVisible(HWND dialog, int control);
std::wstring controlText(HWND dialog, int control);
