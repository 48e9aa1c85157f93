// The Today screen's side of an item: its window's look, and the messages the shell sends the item.
#include "stand_in.h"
#include "control.h"

namespace {

// Plays the shell's part towards an item: it creates the parent window, fills the item's record,
// calls the plug-in's entry and then sends queries, stylus messages and repaints. The parent
// answers the item's colour and watermark requests from a look shared by the whole window class.
// An item must be initialized before anything is sent to it, and closing it undoes the steps in
// reverse.
const WCHAR todayClass[] = L"StandInToday";
// One look serves every window of the class, so the latest createTodayWindow decides how earlier
// ones answer too.
TodayLook todayLook;
int todayWindows;

LRESULT CALLBACK todayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT answer;
    if (answerLook(todayLook, window, message, wParam, lParam, answer))
        return answer;
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

bool answerLook(const TodayLook& look, HWND today, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer)
{
    // False sends the message on to the default procedure.
    if (!look.answers || (message != TODAYM_GETCOLOR && message != TODAYM_DRAWWATERMARK))
        return false;
    answer = 1;
    if (message == TODAYM_GETCOLOR) {
        answer = wParam == TODAYCOLOR_TEXT ? look.text : look.otherColours;
    } else if (auto* info = reinterpret_cast<TODAYDRAWWATERMARKINFO*>(lParam); look.paintWatermark) {
        POINT origin = {0, 0};
        // The item's left edge is found in the Today window's coordinates, so that a painter can
        // line its picture up with the parent's.
        MapWindowPoints(info->hwnd, today, &origin, 1);
        look.paintWatermark(info->hdc, info->rc, origin.x);
    } else {
        // The stock DC brush takes its colour from the device context, so no brush has to be made
        // or freed.
        SetDCBrushColor(info->hdc, look.watermark);
        FillRect(info->hdc, &info->rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    return true;
}

HWND createTodayWindow(const TodayLook& look, const WCHAR* title, int width, int height, bool shown)
{
    todayLook = look;
    if (!todayWindows) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = todayWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = todayClass;
        RegisterClassW(&windowClass);
    }
    HWND today = CreateWindowExW(0, todayClass, title, WS_POPUP | WS_CLIPCHILDREN | (shown ? WS_VISIBLE : 0), 0, 0,
                                 width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Only windows really created are counted; the class is registered for the first and
    // unregistered with the last.
    todayWindows += today != nullptr;
    return today;
}

void destroyTodayWindow(HWND today)
{
    if (DestroyWindow(today) && --todayWindows == 0)
        UnregisterClassW(todayClass, GetModuleHandleW(nullptr));
}

InitializeCustomItemFn itemEntry(HMODULE module)
{
    // GetProcAddress gives a generic pointer; going through void (*)() says the conversion is meant.
    return reinterpret_cast<InitializeCustomItemFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(240))));
}

DLGPROC optionsProcedure(HMODULE module)
{
    return reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(241))));
}

HWND initializeItem(TodayItem& item, InitializeCustomItemFn entry, HMODULE module, HWND today, bool enabled)
{
    item.module = module;
    item.today = today;
    // The record must be complete before the entry gets its address; only the window handle has to
    // wait for the entry's result.
    item.record = TODAYLISTITEM();
    lstrcpynW(item.record.szName, L"Kelvandrix", MAX_PATH);
    item.record.tlit = tlitCustom;
    item.record.fEnabled = enabled;
    item.record.fOptions = TRUE;
    item.record.hinstDLL = module;
    item.window = entry(&item.record, today);
    item.record.hwndCustom = item.window;
    return item.window;
}

LRESULT sendQuery(const TodayItem& item)
{
    // The item gets the address of this very record, not a copy, so what it writes there shows in
    // item.record.
    return SendMessageW(item.window, WM_TODAYCUSTOM_QUERYREFRESHCACHE, WPARAM(&item.record), 0);
}

LRESULT sendClearCache(const TodayItem& item)
{
    return SendMessageW(item.window, WM_TODAYCUSTOM_CLEARCACHE, 0, 0);
}

void sizeItem(const TodayItem& item, int height)
{
    // Without SWP_NOMOVE this also places the item at 0, 0 of its parent.
    SetWindowPos(item.window, nullptr, 0, 0, itemWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void sizeToday(const TodayItem& item, int height)
{
    SetWindowPos(item.today, nullptr, 0, 0, itemWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void repaintItem(const TodayItem& item)
{
    InvalidateRect(item.window, nullptr, TRUE);
    // UpdateWindow paints before it returns instead of leaving the paint in the queue.
    UpdateWindow(item.window);
}

void stylusDown(const TodayItem& item, POINT at)
{
    SendMessageW(item.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

void stylusMove(const TodayItem& item, POINT to)
{
    SendMessageW(item.window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
}

void stylusUp(const TodayItem& item, POINT at)
{
    SendMessageW(item.window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

void closeItem(TodayItem& item)
{
    // The window goes before the library is freed, since its procedure may live there, and the
    // lock check needs the window's teardown finished.
    if (item.window) {
        DestroyWindow(item.window);
        deviceCheckLocksReleased(L"the item window is destroyed");
    }
    if (item.ownsToday)
        destroyTodayWindow(item.today);
    if (item.ownsModule && item.module)
        FreeLibrary(item.module);
    // Clearing the item drops handles that are no longer valid.
    item = TodayItem();
}
