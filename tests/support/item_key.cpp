// The item's registry key for the tests: a fresh key before each test, and the stored values read back. The
// writes and reads use calls the device does not stand in for, so they reach the key in any link order.
#include "item_key.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>

namespace {

const WCHAR keyPath[] = L"Software\\Microsoft\\Today\\Items\\Kelvandrix";

}  // namespace

void removeItemKey()
{
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, keyPath);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, keyPath);
}

bool emptyItemKey()
{
    removeItemKey();
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool itemKeyExists()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void storeValue(const WCHAR* name, DWORD type, const void* data, DWORD size)
{
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, keyPath, name, type, data, size), ERROR_SUCCESS) << name;
}

void storeDword(const WCHAR* name, uint32_t value)
{
    storeValue(name, REG_DWORD, &value, sizeof value);
}

void storeText(const WCHAR* name, const WCHAR* text)
{
    storeValue(name, REG_SZ, text, DWORD((wcslen(text) + 1) * sizeof(WCHAR)));
}

void removeValue(const WCHAR* name)
{
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, keyPath, name);
}

uint32_t StoredValue::dword() const
{
    uint32_t value = 0;
    memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
    return value;
}

bool StoredValue::allZero() const
{
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; });
}

StoredValue storedValue(const WCHAR* name)
{
    StoredValue stored = {false, REG_NONE, std::vector<uint8_t>(1024)};
    DWORD size = DWORD(stored.bytes.size());
    LONG result = RegGetValueW(HKEY_LOCAL_MACHINE, keyPath, name, RRF_RT_ANY | RRF_NOEXPAND, &stored.type,
                               stored.bytes.data(), &size);
    stored.present = result == ERROR_SUCCESS;
    stored.bytes.resize(stored.present ? size : 0);
    return stored;
}

uint32_t storedDword(const WCHAR* name)
{
    StoredValue stored = storedValue(name);
    EXPECT_EQ(stored.type, DWORD(REG_DWORD)) << name;
    EXPECT_EQ(stored.bytes.size(), 4u) << name;
    return stored.dword();
}

double storedDouble(const WCHAR* name)
{
    StoredValue stored = storedValue(name);
    EXPECT_EQ(stored.type, DWORD(REG_BINARY)) << name;
    EXPECT_EQ(stored.bytes.size(), 8u) << name;
    double value = -1.0;
    memcpy(&value, stored.bytes.data(), std::min(stored.bytes.size(), sizeof value));
    return value;
}
