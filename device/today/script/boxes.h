// Message boxes shown on the host's thread: printed as their buttons are pressed, and answered as the script
// chose or left to the person.
#pragma once
#include <windows.h>
#include <string>

enum Answer { answerYes, answerNo };

// Queues the answer of one question box, given on a script line; boxes take the queued answers in order. A box
// without one gets its default, No, unless the person drives: then it waits for them, and an answer queued
// meanwhile presses its button at once (OK on a box that only informs).
void queueAnswer(Answer answer, int line);
// Watches this thread's windows: message boxes are answered and printed; other dialogs go to the handler.
void watchBoxes(void (*dialogActivated)(HWND dialog));
// Calls pressed, once, with the button that ends the dialog: OK, Cancel, Yes or No, however it was pressed
// (a click, a key, a posted command); closing the dialog counts as Cancel.
void watchEndingButton(HWND dialog, void (*pressed)(HWND dialog, int button));
// Whether a box or dialog is open on this thread, so that the item waits in its loop.
bool itemDialogOpen();
// When the script ends: an error naming the line that queued an answer no box took, or an empty text.
std::wstring unusedAnswers();
// In the window: whether a box or dialog of the item has closed since the last call.
bool itemDialogClosed();
