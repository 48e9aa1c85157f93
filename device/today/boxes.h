// Message boxes shown on the host's thread: printed and answered by pressing their buttons.
#pragma once
#include <windows.h>

enum Answer { answerNone, answerYes, answerNo };

// The answer for the next question box only; one without a queued answer gets its default, No.
void queueAnswer(Answer answer);
// Watches this thread's windows: message boxes are answered; other dialogs go to the handler.
void watchBoxes(void (*dialogActivated)(HWND dialog));
