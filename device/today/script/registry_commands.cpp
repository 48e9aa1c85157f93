// Script commands that show and change the item's registry key, and the counts of the device's calls.
#include <cstdio>
#include "control.h"
#include "screen/host.h"
#include "screen/registration.h"
#include "commands.h"

namespace {

// Writes two lowercase digits a byte with nothing between them, so 0A FF gives "0aff", a form that
// parseHex reads back. No bytes give an empty text.
std::wstring hex(const BYTE* data, DWORD size)
{
    std::wstring text;
    for (DWORD i = 0; i < size; ++i) {
        // Two digits and the terminating zero.
        wchar_t digits[3];
        swprintf(digits, 3, L"%02x", data[i]);
        text += digits;
    }
    return text;
}

// The text must hold whole pairs: "0aff" gives the bytes 0A FF, "0af" is refused. An empty text
// passes and gives a value of no bytes. After a refusal bytes may still hold the pairs read so
// far, so callers use it only on true.
bool parseHex(const std::wstring& text, std::vector<BYTE>& bytes)
{
    if (text.size() % 2)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value;
        wchar_t tail;
        // The tail catches a bad second digit: "1g" reads 1 and then g, two conversions, while
        // "g1" gives none. Just one conversion means that the number used up the pair.
        if (swscanf(text.substr(i, 2).c_str(), L"%2x%lc", &value, &tail) != 1)
            return false;
        bytes.push_back(BYTE(value));
    }
    return true;
}

void printValues()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKey, 0, KEY_QUERY_VALUE, &key)) {
        printEvent(L"reg none");
        return;
    }
    for (DWORD index = 0;; ++index) {
        WCHAR name[256];
        DWORD nameLength = 256, type = 0, size = 0;
        // This first call passes no data buffer and so learns only the type and the size. Any
        // error ends the list, the usual one being that no value is left.
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &size))
            break;
        // The extra zeroed character ends a string that was stored without its terminator, and
        // keeps the buffer non-empty for a value of no bytes.
        std::vector<BYTE> data(size + sizeof(WCHAR));
        // The first call replaced the capacity with the length of the name, which has no room for
        // the terminator; the second call needs the capacity again.
        nameLength = 256;
        RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &size);
        std::wstring line = L"reg " + quoted(name);
        // A REG_DWORD of another size is not read as a number; it falls to the last branch, which
        // shows its type number and raw bytes.
        if (type == REG_DWORD && size == 4)
            line += L" dword " + std::to_wstring(*reinterpret_cast<DWORD*>(data.data()));
        else if (type == REG_SZ)
            line += L" sz " + quoted(std::wstring(reinterpret_cast<WCHAR*>(data.data()), size / sizeof(WCHAR)).c_str());
        else if (type == REG_BINARY)
            line += L" binary " + hex(data.data(), size);
        else
            line += L" binary(" + std::to_wstring(type) + L") " + hex(data.data(), size);
        printEvent(line);
    }
    RegCloseKey(key);
}

// Takes the words from "set" on: the name, the type and the data. The data is converted before the
// key is opened, so a bad value leaves the registry untouched.
std::wstring setValue(const Arguments& words)
{
    if (words.size() != 4)
        return badUse();
    DWORD type;
    std::vector<BYTE> data;
    unsigned long long number;
    // Data that does not parse fails this condition just as an unknown type does, so both end in
    // the same "bad value" error.
    if (words[2] == L"dword" && parseNumber(words[3], 0xFFFFFFFFull, number)) {
        type = REG_DWORD;
        DWORD value = DWORD(number);
        data.assign(reinterpret_cast<BYTE*>(&value), reinterpret_cast<BYTE*>(&value) + 4);
    } else if (words[2] == L"sz") {
        type = REG_SZ;
        const BYTE* text = reinterpret_cast<const BYTE*>(words[3].c_str());
        // The size counts the terminator, as REG_SZ data should: "ab" is stored as 6 bytes.
        data.assign(text, text + (words[3].size() + 1) * sizeof(WCHAR));
    } else if (words[2] == L"binary" && parseHex(words[3], data)) {
        type = REG_BINARY;
    } else {
        return L"bad value \"" + words[3] + L"\" for type " + words[2];
    }
    HKEY key;
    // Opens without creating, so a script that removed the key with nokey gets an error here.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKey, 0, KEY_SET_VALUE, &key))
        return L"the item's key does not exist";
    RegSetValueExW(key, words[1].c_str(), 0, type, data.data(), DWORD(data.size()));
    RegCloseKey(key);
    return L"";
}

// Without words it lists the values. A form that matches no branch, such as "delete" without a
// name, falls through to the usage text; "set" leaves the count of its words to setValue.
std::wstring registry(const Arguments& words)
{
    if (words.empty()) {
        printValues();
        return L"";
    }
    if (words[0] == L"set")
        return setValue(words);
    if (words[0] == L"delete" && words.size() == 2) {
        HKEY key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, itemKey, 0, KEY_SET_VALUE, &key))
            return L"the item's key does not exist";
        LONG result = RegDeleteValueW(key, words[1].c_str());
        RegCloseKey(key);
        return result ? L"no value \"" + words[1] + L"\"" : L"";
    }
    if (words[0] == L"clear" && words.size() == 1) {
        createItemKey();
        return L"";
    }
    if (words[0] == L"nokey" && words.size() == 1) {
        // The result is ignored, so nokey also succeeds when the key is already gone.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, itemKey);
        return L"";
    }
    return badUse();
}

std::wstring counts(const Arguments& words)
{
    if (words.size() == 1 && words[0] == L"reset") {
        deviceResetCounts();
        return L"";
    }
    if (!words.empty())
        return badUse();
    printCounts(true);
    return L"";
}

}  // namespace

// The flag sits in both loop conditions: when false, the registry writes and invalidations are
// skipped and only the two "alive" totals are printed.
void printCounts(bool calls)
{
    WCHAR name[256];
    for (int index = 0; calls && deviceRegistryWriteName(index, name, 256); ++index)
        printEvent(L"writes " + quoted(name) + L" " + std::to_wstring(deviceRegistryWrites(name)));
    for (int index = 0; calls && index < deviceInvalidations(); ++index) {
        RECT rect;
        BOOL whole;
        deviceInvalidation(index, &rect, &whole);
        printEvent(whole ? std::wstring(L"invalidated whole")
                         : L"invalidated " + std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
                               std::to_wstring(rect.right) + L" " + std::to_wstring(rect.bottom));
    }
    printEvent(L"gdi alive " + std::to_wstring(deviceGdiObjectsAlive()));
    printEvent(L"handles alive " + std::to_wstring(deviceHandlesAlive()));
}

// The entry without a name ends the table for loops such as findCommand's. Usage texts are
// dereferenced there, so a command without arguments needs L"", not nullptr.
const Command registryCommands[] = {
    {L"registry", registry, L"[set \"NAME\" dword N|sz \"TEXT\"|binary HEX | delete \"NAME\" | clear | nokey]"},
    {L"counts", counts, L"[reset]"},
    {nullptr, nullptr, nullptr},
};
