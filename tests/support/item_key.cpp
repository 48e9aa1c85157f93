// The item's registry key for the tests: a fresh key before each test, and the stored values read back. The
// writes and reads use calls the device does not stand in for, so they reach the key in any link order.
#include "item_key.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>

namespace {

// The registry counts a terminator it finds just past an unterminated text; what follows the bytes here is
// text, so that a value is stored as exactly its bytes whatever the heap holds after them.
void storeValue(const KeyValue& value)
{
    // The two extra bytes make one non-zero WCHAR, 0x4141. They can be read past the value but are
    // left out of the size passed on, so a four-byte number is stored as four of these six bytes.
    std::vector<uint8_t> bytes(value.bytes);
    bytes.insert(bytes.end(), {0x41, 0x41});
    // A failed assertion leaves only this function, so storeKey still goes on to the next value;
    // the message names the one that failed.
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, itemKey, value.name.c_str(), value.type, bytes.data(),
                              DWORD(value.bytes.size())),
              ERROR_SUCCESS)
        << testing::PrintToString(value.name);
}

}  // namespace

// Names are compared exactly, case included, whereas the registry ignores case: two entries
// differing only in case would end up as one value. A name already held is replaced where it
// stands, so the order of the table survives changes.
KeyValues& KeyValues::set(const WCHAR* name, DWORD type, const void* data, size_t size)
{
    // The bytes are copied, so the caller's buffer need not outlive the call; dword, real and time
    // rely on this when they pass the address of a parameter.
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    KeyValue value = {name, type, std::vector<uint8_t>(bytes, bytes + size)};
    for (KeyValue& held : values)
        if (held.name == name) {
            // Type and bytes are replaced together, so a value can change from a number to text.
            held = value;
            return *this;
        }
    values.push_back(value);
    return *this;
}

KeyValues& KeyValues::dword(const WCHAR* name, uint32_t value)
{
    return set(name, REG_DWORD, &value, sizeof value);
}

KeyValues& KeyValues::real(const WCHAR* name, double value)
{
    return set(name, REG_BINARY, &value, sizeof value);
}

KeyValues& KeyValues::time(const WCHAR* name, const SYSTEMTIME& time)
{
    return set(name, REG_BINARY, &time, sizeof time);
}

// The size is in bytes and includes the terminator: "abc" gives (3 + 1) * 2 = 8.
KeyValues& KeyValues::text(const WCHAR* name, const WCHAR* text)
{
    return set(name, REG_SZ, text, (wcslen(text) + 1) * sizeof(WCHAR));
}

KeyValues& KeyValues::remove(const WCHAR* name)
{
    // A name that is not held leaves the table as it was; the remaining values keep their order.
    values.erase(std::remove_if(values.begin(), values.end(), [&](const KeyValue& v) { return v.name == name; }),
                 values.end());
    return *this;
}

// The pointer leads into the vector, so a later set that adds a value, or a remove, can invalidate
// it.
const KeyValue* KeyValues::find(const WCHAR* name) const
{
    auto held = std::find_if(values.begin(), values.end(), [&](const KeyValue& v) { return v.name == name; });
    return held == values.end() ? nullptr : &*held;
}

std::vector<std::wstring> KeyValues::names() const
{
    std::vector<std::wstring> names;
    for (const KeyValue& value : values)
        names.push_back(value.name);
    return names;
}

KeyValues usedKey()
{
    KeyValues key;
    // The order of these calls is the order names() reports and storeKey writes. Each name must
    // appear once: a repeated one would replace the earlier value and shorten the table without
    // any error. In the SYSTEMTIME the third number is the weekday, counted from Sunday as 0, and
    // the fourth the day of the month.
    key.dword(L"Current Ticks", usedTicks)
        .dword(L"Battery Initial Ticks", 300000)
        .dword(L"Battery prior seconds", 1234)
        .dword(L"Total prior seconds", 56789)
        .dword(L"Memory Display Type", 2)
        .dword(L"Show Backup Battery", 0)
        .dword(L"Show Battery Voltage", 9)
        .dword(L"Show Battery Info", 3)
        .dword(L"Show Memory Info", 0)
        .dword(L"Show Storage Info", 0)
        .dword(L"Show Up Time Info", 5)
        .dword(L"Show Battery Time", 0)
        .dword(L"Show Bat Remaining Time", 2)
        .dword(L"Time Calc Type", 1)
        .dword(L"BatEstRemainTime Ticks", 600000)
        .dword(L"BatEstRemainTime Prior Secs", 42)
        .dword(L"Current Battery Percent", 64)
        .dword(L"Bat TPP Total nbData", 30)
        .dword(L"Bat TPP Charge nbData", 10)
        .dword(L"Bat TPP Last Meas Secs", 95)
        .dword(L"Bat Valid Meas", 1)
        .dword(L"Bat Yellow Level", 40)
        .dword(L"Bat Red Level", 15)
        .dword(L"Mem Yellow Level", 70)
        .dword(L"Mem Red Level", 85)
        .dword(L"Progmem Yellow Level", 60)
        .dword(L"Progmem Red Level", 80)
        .dword(L"ResetBatTime", 1)
        .dword(L"Ignore Unreal Drain", 0)
        .dword(L"Normal Color", 0x00112233)
        .dword(L"Warning Color", 0x00445566)
        .dword(L"Critical Color", 0x00778899)
        .dword(L"Minimum Bat Lvl Increment", 2)
        .dword(L"Up Since Init Tics", 450000)
        .dword(L"Up Since Prior Secs", 777)
        .real(L"Bat TPP Total Sum", 3000.0)
        .real(L"Bat TPP Charge Sum", 1000.0)
        .time(L"Up Since Start TIme", SYSTEMTIME{2025, 12, 3, 24, 18, 30, 15, 0});
    // The item keeps the date in a field of thirty characters and stores all of it.
    WCHAR startDate[30] = L"June 2, 2024";
    // The array is 60 bytes: twelve characters of text and eighteen zero ones. text() would stop
    // after the first terminator and store only 26 bytes.
    return key.set(L"Start Date", REG_SZ, startDate, sizeof startDate);
}

std::vector<std::wstring> itemValueNames()
{
    return usedKey().names();
}

void storeKey(const KeyValues& values)
{
    // When the key cannot be emptied, nothing is written, so old and new values never mix.
    ASSERT_TRUE(emptyItemKey());
    for (const KeyValue& value : values.values)
        storeValue(value);
}

uint32_t StoredValue::dword() const
{
    // Starting from zero defines the bytes that a short value lacks: the two bytes 34 12 read as
    // 0x1234, and no bytes as 0.
    uint32_t value = 0;
    memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
    return value;
}

// An empty value also counts as all zero, and so does a missing one; check present where that
// matters.
bool StoredValue::allZero() const
{
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; });
}

StoredValue storedValue(const WCHAR* name)
{
    // A value longer than 1024 bytes makes the read fail and is reported as not present.
    StoredValue stored = {false, REG_NONE, std::vector<uint8_t>(1024)};
    DWORD size = DWORD(stored.bytes.size());
    LONG result = RegGetValueW(HKEY_LOCAL_MACHINE, itemKey, name, RRF_RT_ANY | RRF_NOEXPAND, &stored.type,
                               stored.bytes.data(), &size);
    stored.present = result == ERROR_SUCCESS;
    // The size is the stored length only after a successful read; otherwise the buffer is emptied,
    // so that no filler bytes pass for data.
    stored.bytes.resize(stored.present ? size : 0);
    return stored;
}

// The checks do not stop the test: a missing value fails the size check and still returns 0.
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
    // What a missing value returns, after its failed size check; a short one overwrites only part
    // of it.
    double value = -1.0;
    memcpy(&value, stored.bytes.data(), std::min(stored.bytes.size(), sizeof value));
    return value;
}
