// Loading, querying and unloading the real plug-in the way the Today screen does.
#include "real_item.h"
#include <gtest/gtest.h>
#include "control.h"
#include "settle.h"

namespace {

const WCHAR itemKey[] = L"Software\\Microsoft\\Today\\Items\\Kelvandrix";
const WCHAR todayClass[] = L"TestToday";

HWND createToday()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = todayClass;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, todayClass, L"Today", WS_POPUP | WS_VISIBLE, 0, 0, 240, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

void createEmptyItemKey()
{
    removeItemKey();
    HKEY key;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, itemKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegCloseKey(key);
}

void removeItemKey()
{
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, itemKey);
}

RealItem loadRealItem()
{
    RealItem item = {};
    item.module = LoadLibraryW(L"Kelvandrix.dll");
    item.parent = createToday();
    deviceSetForeground(item.parent);
    item.record.fEnabled = TRUE;
    item.record.hinstDLL = item.module;
    auto initialize = reinterpret_cast<InitializeCustomItemFn>(
        reinterpret_cast<void*>(GetProcAddress(item.module, MAKEINTRESOURCEA(240))));
    item.window = initialize ? initialize(&item.record, item.parent) : nullptr;
    return item;
}

LRESULT queryRealItem(RealItem& item)
{
    LRESULT answer = SendMessageW(item.window, WM_TODAYCUSTOM_QUERYREFRESHCACHE, WPARAM(&item.record), 0);
    EXPECT_TRUE(settleDevice()) << "the item's threads did not come to rest";
    return answer;
}

void unloadRealItem(RealItem& item)
{
    EXPECT_EQ(SendMessageW(item.window, WM_TODAYCUSTOM_CLEARCACHE, 0, 0), 0);
    DestroyWindow(item.window);
    DestroyWindow(item.parent);
    FreeLibrary(item.module);
    UnregisterClassW(todayClass, GetModuleHandleW(nullptr));
}
