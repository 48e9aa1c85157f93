// For tests that link the item's objects (and linked_test_item): the item's own entry and lock table as
// startItem's source.
#pragma once
#include "item_state.h"
#include "test_item.h"

extern "C" HWND WINAPI InitializeCustomItem(TODAYLISTITEM* item, HWND parent);

inline ItemSource linkedItem()
{
    return {InitializeCustomItem, declareItemLockRules};
}
