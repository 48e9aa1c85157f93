// The benchmark's Today screen: windows that answer the item's requests, the item's life cycle and its key.
#include "host.h"
#include <cstdio>
#include <cstdlib>
#include "control.h"
#include "settle.h"

// Plays the Today screen for the item: it creates the parent window, loads the item through its
// entry function, sends it refresh queries and keeps its registry key. The global host record ties
// this together, since loadItem fills it, the item writes its height into it and sizeToAnswer
// reads that height back. createHostWindows must run before loadItem, which needs the parent.
// startFullItem combines the pieces into the known state from which the figures start.
extern "C" HWND WINAPI InitializeCustomItem(TODAYLISTITEM* item, HWND parent);

BenchHost host;

const WCHAR* const cardNames[] = {L"Storage Card", L"Storage Card2", L"Storage Card3",
                                  L"Storage Card4", L"Storage Card5", L"Storage Card6"};

void createHostWindows()
{
    const TodayLook look = {true, RGB(0, 0, 0), 0, RGB(255, 255, 255), nullptr};
    host.today = createTodayWindow(look, L"Today", itemWidth, 19, true);
    host.other = createTodayWindow(look, L"Other program", 10, 10, false);
}

void bringToFront(HWND window)
{
    deviceSetForeground(window);
}

void loadItem()
{
    initializeItem(host.item, InitializeCustomItem, GetModuleHandleW(nullptr), host.today);
}

LRESULT sendItemQuery()
{
    return ::sendQuery(host.item);
}

void sizeToAnswer()
{
    host.height = int(host.item.record.cyp);
    sizeToday(host.item, host.height);
    sizeItem(host.item, host.height);
}

LRESULT queryItem()
{
    LRESULT answered = sendItemQuery();
    if (answered)
        sizeToAnswer();
    settle();
    return answered;
}

void unloadItem()
{
    sendClearCache(host.item);
    closeItem(host.item);
    settle();
}

void settle()
{
    if (!settleDevice()) {
        fprintf(stderr, "bench: the item's threads did not come to rest\n");
        exit(3);
    }
}

void emptyKey()
{
    if (!emptyItemKey()) {
        fprintf(stderr, "bench: the item's key cannot be made\n");
        exit(2);
    }
}

void storeDword(const WCHAR* name, DWORD value)
{
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, itemKey, name, REG_DWORD, &value, sizeof value);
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
    if (host.item.window)
        unloadItem();
    deviceReset();
    deviceSetTicks(firstRunTicks);
    bringToFront(host.today);
    deviceSetShellWindow(host.today);
    insertCards();
    emptyKey();
    loadItem();
    queryItem();
    unloadItem();
    storeDword(L"Show Battery Voltage", 1);
    storeDword(L"Up Since Init Tics", 0);
    loadItem();
    queryItem();
    // The first pass painted the whole window but kept its flags; the next one repaints their areas once more.
    queryItem();
    deviceResetCounts();
}
