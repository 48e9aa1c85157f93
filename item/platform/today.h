// The Today screen's contract with its items: the record it hands over and the messages exchanged.
#pragma once
#include <windows.h>

enum TODAYLISTITEMTYPE { tlitOwnerInfo = 0, tlitAppointments, tlitMail, tlitTasks, tlitCustom, tlitNil };

struct TODAYLISTITEM {
    WCHAR szName[MAX_PATH];
    TODAYLISTITEMTYPE tlit;
    DWORD dwOrder;
    DWORD cyp;             // the item's height in pixels, written by its refresh answer
    BOOL fEnabled;
    BOOL fOptions;
    DWORD grflags;
    WCHAR szDLLPath[MAX_PATH];
    HINSTANCE hinstDLL;    // the item's own module
    HWND hwndCustom;
    BOOL fSizeOnDraw;
    BYTE* prgbCachedData;
    DWORD cbCachedData;
};

struct TODAYDRAWWATERMARKINFO {
    HDC hdc;
    RECT rc;
    HWND hwnd;
};

const UINT WM_TODAYCUSTOM_CLEARCACHE = 0x4F2;
const UINT WM_TODAYCUSTOM_QUERYREFRESHCACHE = 0x4F3;
const UINT TODAYM_GETCOLOR = 0x464;
const UINT TODAYM_DRAWWATERMARK = 0x465;
const WPARAM TODAYCOLOR_TEXT = 0x10000004;
const int IDD_TODAY_CUSTOM = 500;
// The width of the Today screen's strip, the width an item's window is made.
const int todayItemWidth = 240;

// The caption's OK button of the device's dialogs.
const DWORD WS_EX_CAPTIONOKBTN = 0x80000000;

typedef HWND(WINAPI* InitializeCustomItemFn)(TODAYLISTITEM* item, HWND parent);
