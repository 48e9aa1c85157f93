// Message boxes shown on the host's thread: printed and answered by pressing their buttons.
#pragma once
#include <windows.h>

enum Answer { answerYes, answerNo };

// Queues the answer of one question box, given on a script line; boxes take the queued answers in order, and
// one without an answer gets its default, No.
void queueAnswer(Answer answer, int line);
// Watches this thread's windows: message boxes are answered; other dialogs go to the handler.
void watchBoxes(void (*dialogActivated)(HWND dialog));
