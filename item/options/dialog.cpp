// Placeholder until the options dialog is built.
#include "options.h"
extern "C" INT_PTR WINAPI CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_COMMAND)
        EndDialog(dialog, IDOK);
    return message == WM_INITDIALOG;
}
