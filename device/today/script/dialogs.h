// Dialogs other than message boxes: the options dialog, driven by the script's queued actions, and the
// colour picker it opens.
#pragma once
#include <windows.h>
#include <string>

// Called as a dialog activates on the host's thread.
void onDialogActivated(HWND dialog);
// The options dialog while it is open, else null.
HWND openOptionsDialog();
// When the script ends: an error naming the line that queued a dialog action no dialog took, or an empty text.
std::wstring unusedDialogActions();
