// The item's spine driven through the real DLL: entry, refresh query, gate, workers and teardown.
#include <gtest/gtest.h>
#include "control.h"
#include "settle.h"
#include "platform/today.h"

namespace {

struct Item {
    HMODULE module;
    HWND parent;
    HWND window;
    TODAYLISTITEM record;
};

HWND makeParent()
{
    WNDCLASSW parentClass = {};
    parentClass.lpfnWndProc = DefWindowProcW;
    parentClass.hInstance = GetModuleHandleW(nullptr);
    parentClass.lpszClassName = L"SpineTestToday";
    RegisterClassW(&parentClass);
    return CreateWindowExW(0, L"SpineTestToday", L"Today", WS_POPUP | WS_VISIBLE, 0, 0, 240, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

Item loadItem()
{
    Item item = {};
    item.module = LoadLibraryW(L"Kelvandrix.dll");
    item.parent = makeParent();
    item.record.fEnabled = TRUE;
    item.record.hinstDLL = item.module;
    auto initialize = reinterpret_cast<InitializeCustomItemFn>(GetProcAddress(item.module, MAKEINTRESOURCEA(240)));
    item.window = initialize(&item.record, item.parent);
    return item;
}

LRESULT query(Item& item)
{
    LRESULT answer = SendMessageW(item.window, WM_TODAYCUSTOM_QUERYREFRESHCACHE, WPARAM(&item.record), 0);
    EXPECT_TRUE(settleDevice());
    return answer;
}

void unload(Item& item)
{
    SendMessageW(item.window, WM_TODAYCUSTOM_CLEARCACHE, 0, 0);
    DestroyWindow(item.window);
    DestroyWindow(item.parent);
    FreeLibrary(item.module);
    UnregisterClassW(L"SpineTestToday", GetModuleHandleW(nullptr));
}

TEST(Spine, FirstQueryAnswersTheHeight)
{
    deviceReset();
    Item item = loadItem();
    ASSERT_NE(item.window, nullptr);
    EXPECT_EQ(query(item), 1);
    EXPECT_EQ(item.record.cyp, 42u);  // first run: battery, memory and up-time rows
    unload(item);
}

}  // namespace
