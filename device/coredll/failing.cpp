// Platform calls the device has no rules of its own for: each goes to Wine unless it is made to fail, and
// then returns what the platform returns on failure, with an error code.
#include "device.h"
#include <commctrl.h>
#include <commdlg.h>

namespace {

// The common controls and dialogs are loaded only by the caller that asks for them, as a program linking them
// would: loaded with the device, the common controls' own classes would replace the system's for every window.
template <typename Function>
Function libraryFunction(const WCHAR* library, const char* name)
{
    // The cast goes through void (*)() because compilers may warn about casting FARPROC straight
    // to another function type. The library is loaded with the plain LoadLibraryW, so a fault set
    // on that call does not reach here and its uses are not counted.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(LoadLibraryW(library), name)));
}

}  // namespace

extern "C" {

BOOL WINAPI ceSetEvent(HANDLE event)
{
    // The pattern of the wrappers here: callFails is asked first and counts the use, then either
    // the failure or the platform call runs, not both. A failed call therefore leaves the event
    // unsignalled.
    return callFails(L"SetEvent") ? failWith(FALSE, ERROR_INVALID_HANDLE) : SetEvent(event);
}

BOOL WINAPI ceDisableThreadLibraryCalls(HMODULE module)
{
    return callFails(L"DisableThreadLibraryCalls") ? failWith(FALSE, ERROR_INVALID_PARAMETER)
                                                   : DisableThreadLibraryCalls(module);
}

HANDLE WINAPI ceGetProcessHeap()
{
    // The result type is spelled out because nullptr alone would make failWith return nullptr_t
    // instead of a handle.
    return callFails(L"GetProcessHeap") ? failWith<HANDLE>(nullptr, ERROR_NOT_ENOUGH_MEMORY) : GetProcessHeap();
}

// No heap, as a failed GetProcessHeap leaves its caller, is refused as the device refuses any bad handle.
void* WINAPI ceHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes)
{
    // The fault is asked about before the heap is checked, so a call with no heap still counts as
    // a use and may use up a one-time failure.
    if (callFails(L"HeapAlloc") || !heap)
        return failWith<void*>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    return HeapAlloc(heap, flags, bytes);
}

// A free that fails keeps the block.
BOOL WINAPI ceHeapFree(HANDLE heap, DWORD flags, void* block)
{
    if (callFails(L"HeapFree") || !heap)
        return failWith(FALSE, ERROR_INVALID_HANDLE);
    return HeapFree(heap, flags, block);
}

HMODULE WINAPI ceLoadLibraryW(const WCHAR* name)
{
    // A failure does not touch the module's reference count, so there is nothing for the caller to
    // free.
    return callFails(L"LoadLibraryW") ? failWith<HMODULE>(nullptr, ERROR_MOD_NOT_FOUND) : LoadLibraryW(name);
}

FARPROC WINAPI ceGetProcAddress(HMODULE module, const char* name)
{
    // The name is passed on untouched, so an ordinal in its place works too.
    return callFails(L"GetProcAddress") ? failWith<FARPROC>(nullptr, ERROR_PROC_NOT_FOUND)
                                        : GetProcAddress(module, name);
}

BOOL WINAPI ceFreeLibrary(HMODULE module)
{
    // On failure the reference is kept and the module stays loaded.
    return callFails(L"FreeLibrary") ? failWith(FALSE, ERROR_INVALID_HANDLE) : FreeLibrary(module);
}

HRSRC WINAPI ceFindResourceW(HMODULE module, const WCHAR* name, const WCHAR* type)
{
    // Finding, loading and locking a resource fail separately, so each step of a caller's chain
    // can be tested by itself.
    return callFails(L"FindResourceW") ? failWith<HRSRC>(nullptr, ERROR_RESOURCE_NAME_NOT_FOUND)
                                       : FindResourceW(module, name, type);
}

HGLOBAL WINAPI ceLoadResource(HMODULE module, HRSRC resource)
{
    return callFails(L"LoadResource") ? failWith<HGLOBAL>(nullptr, ERROR_NOT_ENOUGH_MEMORY)
                                      : LoadResource(module, resource);
}

void* WINAPI ceLockResource(HGLOBAL resource)
{
    return callFails(L"LockResource") ? failWith<void*>(nullptr, ERROR_INVALID_HANDLE) : LockResource(resource);
}

int WINAPI ceGetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, const WCHAR* format, WCHAR* text,
                            int length)
{
    // A failure returns 0 and leaves the text buffer as it was. Asking for the size with length 0
    // is a use as well: with faultNth and count 2, the sizing call passes and the filling call
    // after it fails.
    return callFails(L"GetDateFormatW") ? failWith(0, ERROR_INVALID_PARAMETER)
                                        : GetDateFormatW(locale, flags, date, format, text, length);
}

int WINAPI ceGetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* format, WCHAR* text,
                            int length)
{
    // Counted apart from the date format, so one of the two can fail while the other still gives
    // its text.
    return callFails(L"GetTimeFormatW") ? failWith(0, ERROR_INVALID_PARAMETER)
                                        : GetTimeFormatW(locale, flags, time, format, text, length);
}

BOOL WINAPI ceDeleteFileW(const WCHAR* path)
{
    // The failure looks like a file held open elsewhere: it stays on disk, and a caller may try
    // again.
    return callFails(L"DeleteFileW") ? failWith(FALSE, ERROR_SHARING_VIOLATION) : DeleteFileW(path);
}

BOOL WINAPI ceMoveFileW(const WCHAR* from, const WCHAR* to)
{
    // A failed move leaves both paths as they were, so the old file is still found under its first
    // name.
    return callFails(L"MoveFileW") ? failWith(FALSE, ERROR_SHARING_VIOLATION) : MoveFileW(from, to);
}

DWORD WINAPI ceGetFileAttributesW(const WCHAR* path)
{
    // Access denied rather than file not found, so a caller that reads the error code cannot take
    // the failure for a missing file.
    return callFails(L"GetFileAttributesW") ? failWith<DWORD>(INVALID_FILE_ATTRIBUTES, ERROR_ACCESS_DENIED)
                                            : GetFileAttributesW(path);
}

ATOM WINAPI ceRegisterClassW(const WNDCLASSW* windowClass)
{
    return callFails(L"RegisterClassW") ? failWith<ATOM>(0, ERROR_NOT_ENOUGH_MEMORY) : RegisterClassW(windowClass);
}

BOOL WINAPI ceUnregisterClassW(const WCHAR* name, HINSTANCE instance)
{
    // The class stays registered after a failure, so registering the same name again for that
    // module is refused by the platform.
    return callFails(L"UnregisterClassW") ? failWith(FALSE, ERROR_CLASS_HAS_WINDOWS) : UnregisterClassW(name, instance);
}

HWND WINAPI ceCreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* title, DWORD style, int x, int y,
                              int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* parameter)
{
    // Returns before any window exists, so the window procedure gets no creation message and
    // whatever parameter points to stays with the caller.
    if (callFails(L"CreateWindowExW"))
        return failWith<HWND>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    return CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menu, instance, parameter);
}

HWND WINAPI ceGetParent(HWND window)
{
    // Null is also the plain answer for a window without a parent; the error code tells the two
    // apart.
    return callFails(L"GetParent") ? failWith<HWND>(nullptr, ERROR_INVALID_WINDOW_HANDLE) : GetParent(window);
}

BOOL WINAPI ceGetClientRect(HWND window, RECT* rect)
{
    // The rectangle is not written on failure, so a caller that ignores the result reads whatever
    // it held before.
    return callFails(L"GetClientRect") ? failWith(FALSE, ERROR_INVALID_WINDOW_HANDLE) : GetClientRect(window, rect);
}

int WINAPI ceMessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type)
{
    // 0 matches no button, so a caller that compares with one button's id takes a failure as that
    // button not pressed.
    return callFails(L"MessageBoxW") ? failWith(0, ERROR_NOT_ENOUGH_MEMORY) : MessageBoxW(owner, text, caption, type);
}

INT_PTR WINAPI ceDialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner, DLGPROC procedure,
                                         LPARAM parameter)
{
    // -1 is the platform's own sign that the dialog could not be made. The dialog procedure does
    // not run, so nothing it would set up or store has happened.
    if (callFails(L"DialogBoxIndirectParamW"))
        return failWith<INT_PTR>(-1, ERROR_NOT_ENOUGH_MEMORY);
    return DialogBoxIndirectParamW(instance, dialog, owner, procedure, parameter);
}

// An end that fails leaves the dialog open.
BOOL WINAPI ceEndDialog(HWND dialog, INT_PTR result)
{
    return callFails(L"EndDialog") ? failWith(FALSE, ERROR_INVALID_WINDOW_HANDLE) : EndDialog(dialog, result);
}

HWND WINAPI ceGetDlgItem(HWND dialog, int control)
{
    return callFails(L"GetDlgItem") ? failWith<HWND>(nullptr, ERROR_CONTROL_ID_NOT_FOUND) : GetDlgItem(dialog, control);
}

BOOL WINAPI ceSetDlgItemTextW(HWND dialog, int control, const WCHAR* text)
{
    // The platform finds the control by itself here, so a fault on GetDlgItem does not affect this
    // call.
    return callFails(L"SetDlgItemTextW") ? failWith(FALSE, ERROR_NOT_ENOUGH_MEMORY)
                                         : SetDlgItemTextW(dialog, control, text);
}

BOOL WINAPI ceInitCommonControlsEx(const INITCOMMONCONTROLSEX* controls)
{
    // Only FALSE comes back, with no error code set here.
    if (callFails(L"InitCommonControlsEx"))
        return FALSE;
    return libraryFunction<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>(L"comctl32.dll", "InitCommonControlsEx")(controls);
}

BOOL WINAPI ceChooseColorW(CHOOSECOLORW* choice)
{
    // FALSE is also what the dialog returns when the user cancels, so a caller that looks only at
    // the result treats the failure as a cancel and keeps its colour.
    if (callFails(L"ChooseColorW"))
        return FALSE;
    return libraryFunction<BOOL(WINAPI*)(CHOOSECOLORW*)>(L"comdlg32.dll", "ChooseColorW")(choice);
}

BOOL WINAPI ceGetTextMetricsW(HDC dc, TEXTMETRICW* metrics)
{
    // The metrics are left unwritten on failure, so a caller needs a line height of its own to
    // fall back on.
    return callFails(L"GetTextMetricsW") ? failWith(FALSE, ERROR_INVALID_HANDLE) : GetTextMetricsW(dc, metrics);
}

HGDIOBJ WINAPI ceGetStockObject(int object)
{
    return callFails(L"GetStockObject") ? failWith<HGDIOBJ>(nullptr, ERROR_INVALID_PARAMETER) : GetStockObject(object);
}

HGDIOBJ WINAPI ceSelectObject(HDC dc, HGDIOBJ object)
{
    // After a failure the earlier object is still selected, and the null returned is not an object
    // to select back later.
    return callFails(L"SelectObject") ? failWith<HGDIOBJ>(nullptr, ERROR_INVALID_HANDLE) : SelectObject(dc, object);
}

BOOL WINAPI ceRectangle(HDC dc, int left, int top, int right, int bottom)
{
    return callFails(L"Rectangle") ? failWith(FALSE, ERROR_INVALID_HANDLE) : Rectangle(dc, left, top, right, bottom);
}

int WINAPI ceSetBkMode(HDC dc, int mode)
{
    // 0 is neither TRANSPARENT nor OPAQUE, so it cannot be mistaken for an earlier mode.
    return callFails(L"SetBkMode") ? failWith(0, ERROR_INVALID_HANDLE) : SetBkMode(dc, mode);
}

COLORREF WINAPI ceSetTextColor(HDC dc, COLORREF color)
{
    // CLR_INVALID lies outside the range of RGB colours, black being 0. The device context keeps
    // its earlier colour, and later texts are drawn in that.
    return callFails(L"SetTextColor") ? failWith(CLR_INVALID, ERROR_INVALID_HANDLE) : SetTextColor(dc, color);
}

COLORREF WINAPI ceGetTextColor(HDC dc)
{
    // ceDrawTextW reads the colour through the platform's GetTextColor, so recording a text
    // neither counts as a use here nor uses up a failure.
    return callFails(L"GetTextColor") ? failWith(CLR_INVALID, ERROR_INVALID_HANDLE) : GetTextColor(dc);
}

HANDLE WINAPI ceLoadImageW(HINSTANCE instance, const WCHAR* name, UINT type, int width, int height, UINT flags)
{
    // The null handle stands for an icon, bitmap or cursor alike, since type decides what is
    // loaded; there is nothing to destroy after a failure.
    return callFails(L"LoadImageW") ? failWith<HANDLE>(nullptr, ERROR_RESOURCE_NAME_NOT_FOUND)
                                    : LoadImageW(instance, name, type, width, height, flags);
}

BOOL WINAPI ceDrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background,
                         UINT flags)
{
    // Nothing is drawn on failure, while the icon still belongs to the caller and must be
    // destroyed as usual.
    if (callFails(L"DrawIconEx"))
        return failWith(FALSE, ERROR_INVALID_HANDLE);
    return DrawIconEx(dc, x, y, icon, width, height, step, background, flags);
}

// A destroy that fails keeps the icon.
BOOL WINAPI ceDestroyIcon(HICON icon)
{
    return callFails(L"DestroyIcon") ? failWith(FALSE, ERROR_INVALID_HANDLE) : DestroyIcon(icon);
}

}  // extern "C"
