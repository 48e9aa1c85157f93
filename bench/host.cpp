// The benchmark's Today screen: windows that answer the item's requests, the item's life cycle and its key.
#include "host.h"
#include <cstdio>
#include <cstdlib>
#include "control.h"
#include "settle.h"
#include "collect/store.h"

// Plays the Today screen for the item: it creates the parent window, loads the item through its
// entry function, sends it refresh queries and keeps its registry key. The global host record ties
// this together, since loadItem fills it, the item writes its height into it and sizeToAnswer
// reads that height back. createHostWindows must run before loadItem, which needs the parent.
// startFullItem combines the pieces into the known state from which the figures start.
extern "C" HWND WINAPI InitializeCustomItem(TODAYLISTITEM* item, HWND parent);

BenchHost host;

const WCHAR* const cardNames[] = {L"Storage Card", L"Storage Card2", L"Storage Card3",
                                  L"Storage Card4", L"Storage Card5", L"Storage Card6"};

namespace {

const WCHAR todayClass[] = L"KelvandrixBenchToday";

// Answers the item's requests for the text colour and for its background, which is plain white;
// other messages get the default handling.
LRESULT CALLBACK todayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TODAYM_GETCOLOR:
        return wParam == TODAYCOLOR_TEXT ? RGB(0, 0, 0) : 0;
    case TODAYM_DRAWWATERMARK: {
        auto* watermark = reinterpret_cast<TODAYDRAWWATERMARKINFO*>(lParam);
        FillRect(watermark->hdc, &watermark->rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void createHostWindows()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = todayWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = todayClass;
    RegisterClassW(&windowClass);
    // The height of 19 is only a start; sizeToAnswer replaces it once the item has answered a
    // query.
    host.today = CreateWindowExW(0, todayClass, L"Today", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, stripWidth,
                                 19, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    host.other = CreateWindowExW(0, todayClass, L"Other program", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
}

void bringToFront(HWND window)
{
    deviceSetForeground(window);
}

void loadItem()
{
    // A fresh record, so that no height or handle from an earlier load carries over.
    host.record = TODAYLISTITEM();
    lstrcpynW(host.record.szName, L"Kelvandrix", MAX_PATH);
    host.record.tlit = tlitCustom;
    host.record.fEnabled = TRUE;
    host.record.fOptions = TRUE;
    host.record.hinstDLL = GetModuleHandleW(nullptr);
    host.item = InitializeCustomItem(&host.record, host.today);
    host.record.hwndCustom = host.item;
}

LRESULT sendQuery()
{
    return SendMessageW(host.item, WM_TODAYCUSTOM_QUERYREFRESHCACHE, WPARAM(&host.record), 0);
}

void sizeToAnswer()
{
    host.height = int(host.record.cyp);
    SetWindowPos(host.today, nullptr, 0, 0, stripWidth, host.height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(host.item, nullptr, 0, 0, stripWidth, host.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT queryItem()
{
    LRESULT answered = sendQuery();
    // A zero answer leaves the windows and host.height at their last size, but the item's threads
    // are still waited for.
    if (answered)
        sizeToAnswer();
    settle();
    return answered;
}

void unloadItem()
{
    // The message has to go out while the window still exists.
    SendMessageW(host.item, WM_TODAYCUSTOM_CLEARCACHE, 0, 0);
    DestroyWindow(host.item);
    // Null means that no item is loaded; startFullItem tests for it.
    host.item = nullptr;
    settle();
}

void settle()
{
    if (!settleDevice()) {
        fprintf(stderr, "bench: the item's threads did not come to rest\n");
        exit(3);
    }
}

void emptyItemKey()
{
    // The result is ignored because the key may not exist yet; creating it below is what must
    // succeed.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, itemKeyPath);
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, itemKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)) {
        fprintf(stderr, "bench: the item's key cannot be made\n");
        exit(2);
    }
    RegCloseKey(key);
}

void storeDword(const WCHAR* name, DWORD value)
{
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, itemKeyPath, name, REG_DWORD, &value, sizeof value);
}

std::vector<StoredValue> storedValues()
{
    std::vector<StoredValue> values;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKeyPath, 0, KEY_READ, &key))
        return values;
    for (DWORD index = 0;; ++index) {
        // The two lengths are set anew in each round, because RegEnumValueW overwrites them with
        // the sizes it found.
        WCHAR name[256];
        DWORD nameLength = 256, type = 0;
        BYTE data[1024];
        DWORD size = sizeof data;
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        values.push_back({name, type, std::vector<BYTE>(data, data + size)});
    }
    RegCloseKey(key);
    return values;
}

void insertCards()
{
    // The shift by 20 turns megabytes into bytes, and each card gets its own sizes: 64 and 20 MB
    // for the first, 224 and 55 MB for the sixth.
    for (int card = 0; card < cardCount; ++card)
        deviceAddCard(cardNames[card], uint64_t(64 + 32 * card) << 20, uint64_t(20 + 7 * card) << 20);
}

void startFullItem()
{
    if (host.item)
        unloadItem();
    // The reset comes before the ticks, windows and cards, which are then set up on the clean
    // device.
    deviceReset();
    deviceSetTicks(firstRunTicks);
    bringToFront(host.today);
    deviceSetShellWindow(host.today);
    insertCards();
    emptyItemKey();
    // This first run on the empty key leaves the item's own values there. The item is unloaded
    // before two of them are set by hand, so the second start finds them in the key.
    loadItem();
    queryItem();
    unloadItem();
    storeDword(L"Show Battery Voltage", 1);
    storeDword(L"Up Since Init Tics", 0);
    loadItem();
    queryItem();
    // The first pass painted the whole window but kept its flags; the next one repaints their areas once more.
    queryItem();
    // Drops what the set-up itself has counted.
    deviceResetCounts();
}
