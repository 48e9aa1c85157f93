// The manifest reader on the package's own manifest (written by package/manifest.py) and on changes of one
// field or entry each: what it accepts, and the entry its refusal names. Also which names are devices.
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <tuple>
#include <string>
#include <vector>
#include "installer/manifest.h"
#include "screen/registration.h"

namespace {

// These tests take the bytes of the built manifest, change a copy in place and hand it to
// readManifest, then compare the verdict and the exact fault text. The helpers patch single fields
// or rebuild a section. They also correct the offsets and lengths that depend on it, so that a
// refusal comes from the intended change and not from a broken layout. Two further tests check
// what the unchanged package yields and which names isDeviceName takes for devices.
typedef std::vector<uint8_t> Bytes;

// Returns no bytes when the file cannot be opened; the table test asserts on that before it
// patches fixed offsets.
Bytes packageManifest()
{
    HANDLE file = CreateFileW(KELVANDRIX_MANIFEST, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    Bytes bytes;
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    return bytes;
}

// Reads a little-endian number of up to four bytes. Nothing checks the range, so at + size must
// lie within bytes.
uint32_t get(const Bytes& bytes, size_t at, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= uint32_t(bytes[at + i]) << (8 * i);
    return value;
}

// Writes the low size bytes of value, lowest first, over bytes that must already exist. The length
// 301 in two bytes becomes 2D 01.
void put(Bytes& bytes, size_t at, size_t size, uint32_t value)
{
    for (size_t i = 0; i < size; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

void put32(Bytes& bytes, size_t at, uint32_t value)
{
    put(bytes, at, 4, value);
}

// The registry values section is the last but the empty links: these entries (number, flags, data) replace it.
void replaceValues(Bytes& bytes, const std::vector<std::tuple<uint16_t, uint32_t, std::string>>& entries)
{
    // Cuts off the old values and everything behind them; the offset at 76 stays right because the
    // new entries start at the same place.
    bytes.resize(get(bytes, 76, 4));
    for (const auto& [number, flags, data] : entries) {
        // The twelve bytes of fixed fields start as zeros, so bytes 4 and 5, which no put below
        // touches, stay 0. The data follows directly, without padding.
        Bytes entry(12);
        put(entry, 0, 2, number);
        put(entry, 2, 2, 1);
        put(entry, 6, 4, flags);
        put(entry, 10, 2, uint32_t(data.size()));
        entry.insert(entry.end(), data.begin(), data.end());
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    // The header must agree with the new section: the number of entries at 56, the whole length at
    // 8, and at 80 the start of the empty links, which is now the end of the file.
    put(bytes, 56, 2, uint32_t(entries.size()));
    put32(bytes, 8, uint32_t(bytes.size()));
    put32(bytes, 80, uint32_t(bytes.size()));
}

// Replaces the text of the package's only file name, its length following, and the manifest's length.
void renameFile(Bytes& bytes, const std::string& name)
{
    size_t entry = get(bytes, 68, 4);
    // The old length has to be read before the text is erased and the field overwritten, since the
    // offsets below are moved by the difference.
    size_t length = get(bytes, entry + 10, 2);
    bytes.erase(bytes.begin() + entry + 12, bytes.begin() + entry + 12 + length);
    bytes.insert(bytes.begin() + entry + 12, name.begin(), name.end());
    put(bytes, entry + 10, 2, uint32_t(name.size()));
    // The sections behind the file entry move with the text. With a shorter name the unsigned sum
    // wraps and still comes out right: for "com1" and its zero, 5 - 15 moves each offset back by
    // 10. The offset at 68 stays, as the entry itself does not move.
    for (size_t offset = 72; offset <= 80; offset += 4)
        put32(bytes, offset, get(bytes, offset, 4) + uint32_t(name.size()) - uint32_t(length));
    put32(bytes, 8, uint32_t(bytes.size()));
}

// A string of one zero byte, joined in where a text needs its terminator; a zero written inside a
// literal would end the string made from it.
const std::string zero(1, '\0');
// Flags of a value entry. The cases use 0 for text, and 0x00010000 for a type that is refused.
const uint32_t binary = 1, dword = 0x00010001;
// Its first byte is 0: a reader that looks past the entry before it takes that for a terminator.
const std::tuple<uint16_t, uint32_t, std::string> zeroFirst{256, dword, "Options" + zero + std::string(4, '\1')};

struct Case {
    const char* name;
    // Edits the case's own copy of the package's bytes.
    std::function<void(Bytes&)> change;
    const wchar_t* fault;  // nullptr: accepted
};

// The byte counts in the faults follow from the data. An unterminated value name is measured
// against the whole data, "DLL" giving 3, but a text or number only against what follows the
// name's zero, so "a", zero, "b", zero gives 4. File names count their zeros: 14 letters, a zero,
// "x" and a zero make 17. Cases that accept sit beside those that refuse to pin the limits, as
// with build 11171 as both lowest and highest. The 2.11 case lowers the lowest system too, so that
// its range is not reversed.
const Case cases[] = {
    {"the package as built", [](Bytes&) {}, nullptr},
    {"a binary value of no bytes", [](Bytes& b) { replaceValues(b, {{1, binary, ""}, zeroFirst}); },
     L"the registry value 1 has no terminated name within its 0 bytes"},
    {"a value name that ends past its entry", [](Bytes& b) { replaceValues(b, {{1, binary, "DLL"}, zeroFirst}); },
     L"the registry value 1 has no terminated name within its 3 bytes"},
    {"a text value without its terminator", [](Bytes& b) { replaceValues(b, {{1, 0, "DLL" + zero + "x"}}); },
     L"the registry value 1 \"DLL\" is not one terminated text within its 1 bytes"},
    {"a text value with a zero inside",
     [](Bytes& b) { replaceValues(b, {{1, 0, "DLL" + zero + "a" + zero + "b" + zero}}); },
     L"the registry value 1 \"DLL\" is not one terminated text within its 4 bytes"},
    {"a number of three bytes", [](Bytes& b) { replaceValues(b, {{1, dword, "Enabled" + zero + "abc"}}); },
     L"the registry value 1 \"Enabled\" is a number of 3 bytes, not four"},
    {"an empty binary value after its name", [](Bytes& b) { replaceValues(b, {{1, binary, "Raw" + zero}}); },
     nullptr},
    {"a value of a type the device does not write",
     [](Bytes& b) { replaceValues(b, {{1, 0x00010000, "Many" + zero + "a" + zero}}); },
     L"the registry value 1 \"Many\" has a type the device does not write"},
    {"a value name that is not ASCII", [](Bytes& b) { replaceValues(b, {{1, binary, "D\xC3\xA9" + zero}}); },
     L"the registry value 1's name is not ASCII"},
    {"a file named NUL.dll", [](Bytes& b) { renameFile(b, "NUL.dll" + zero); },
     L"the target \"NUL.dll\" names a device"},
    {"a file named com1", [](Bytes& b) { renameFile(b, "com1" + zero); }, L"the target \"com1\" names a device"},
    {"a file named COM10.dll", [](Bytes& b) { renameFile(b, "COM10.dll" + zero); }, nullptr},
    {"a file name with a trailing dot", [](Bytes& b) { renameFile(b, "Kelvandrix.dll." + zero); },
     L"the target \"Kelvandrix.dll.\" is not a file name"},
    {"a file name with a wildcard", [](Bytes& b) { renameFile(b, "Kelvan*.dll" + zero); },
     L"the target \"Kelvan*.dll\" is not a file name"},
    {"a file name with a zero inside", [](Bytes& b) { renameFile(b, "Kelvandrix.dll" + zero + "x" + zero); },
     L"the file 1's name is not one terminated text within its 17 bytes"},
    {"a file name without its terminator", [](Bytes& b) { renameFile(b, "Kelvandrix.dll"); },
     L"the file 1's name is not one terminated text within its 14 bytes"},
    {"a file name of 300 characters", [](Bytes& b) { renameFile(b, std::string(300, 'K') + zero); },
     L"the file \"KKKKKKKKKKKKKKKK...\" makes a path longer than the device's 259 characters"},
    {"the architecture StrongARM", [](Bytes& b) { put32(b, 20, 2577); },
     L"the architecture 2577 is not this device's (x86)"},
    {"the architecture 586", [](Bytes& b) { put32(b, 20, 586); }, nullptr},
    {"the lowest system 3.1", [](Bytes& b) { put32(b, 28, 1); },
     L"the system versions 3.1 and later leave out this device's 3.0"},
    {"the lowest system 4.0", [](Bytes& b) { put32(b, 24, 4); },
     L"the system versions 4.0 and later leave out this device's 3.0"},
    {"the highest system 2.11", [](Bytes& b) { put32(b, 24, 2); put32(b, 32, 2); put32(b, 36, 11); },
     L"the system versions 2.0 to 2.11 leave out this device's 3.0"},
    {"the highest system 3.0", [](Bytes& b) { put32(b, 32, 3); }, nullptr},
    {"the lowest build 11172", [](Bytes& b) { put32(b, 40, 11172); },
     L"the system builds 11172 and later leave out this device's 11171"},
    {"the highest build 11170", [](Bytes& b) { put32(b, 44, 11170); },
     L"the system builds 0 to 11170 leave out this device's 11171"},
    {"the builds 11171 to 11171", [](Bytes& b) { put32(b, 40, 11171); put32(b, 44, 11171); }, nullptr},
};

// The fault is compared as a whole, so rewording a message in the reader means changing the table
// as well.
TEST(ManifestReader, AcceptsThePackageAndNamesTheEntryOfEachFault)
{
    const Bytes base = packageManifest();
    ASSERT_FALSE(base.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that no change carries over into the next one.
        Bytes bytes = base;
        c.change(bytes);
        Manifest manifest;
        std::wstring fault;
        bool accepted = readManifest(bytes, manifest, fault);
        if (c.fault) {
            EXPECT_FALSE(accepted);
            EXPECT_EQ(fault, c.fault);
        } else {
            EXPECT_TRUE(accepted) << std::string(fault.begin(), fault.end());
            // An assertion rather than an expectation, because files[0] is read next; if it fails,
            // the remaining cases do not run.
            ASSERT_EQ(manifest.files.size(), 1u);
            EXPECT_EQ(manifest.files[0].folder, L"\\Windows");
            // Holds for the replaced values too, and passes without a check if there are none.
            for (const ManifestValue& value : manifest.values) {
                EXPECT_EQ(value.root, HKEY_LOCAL_MACHINE);
                EXPECT_EQ(value.key, itemKey);
            }
        }
    }
}

// Checks the values by position, so the order in which the package lists them matters here.
TEST(ManifestReader, ThePackageInstallsThePluginAndItsRegistration)
{
    Manifest manifest;
    std::wstring fault;
    ASSERT_TRUE(readManifest(packageManifest(), manifest, fault));
    ASSERT_EQ(manifest.files.size(), 1u);
    EXPECT_EQ(manifest.files[0].number, 1u);
    EXPECT_EQ(manifest.files[0].name, L"Kelvandrix.dll");
    ASSERT_EQ(manifest.values.size(), 3u);
    EXPECT_EQ(manifest.values[0].name, L"DLL");
    EXPECT_EQ(manifest.values[0].type, DWORD(REG_SZ));
    // The array includes its terminator, and sizeof counts it: 23 characters and the zero make 48
    // bytes of UTF-16, which is the form the data must have for the registry.
    const wchar_t dll[] = L"\\Windows\\Kelvandrix.dll";
    EXPECT_EQ(manifest.values[0].data, std::vector<BYTE>(reinterpret_cast<const BYTE*>(dll),
                                                         reinterpret_cast<const BYTE*>(dll) + sizeof dll));
    EXPECT_EQ(manifest.values[1].name, L"Enabled");
    EXPECT_EQ(manifest.values[1].type, DWORD(REG_DWORD));
    // The number 1 as four bytes, lowest first.
    EXPECT_EQ(manifest.values[1].data, (std::vector<BYTE>{1, 0, 0, 0}));
}

// The table expects the part before the first dot to decide, without regard to case or to spaces
// at its end: "NUL .dll" and "com9.x.y" are devices, while ".nul" has nothing before its dot and
// is not. That part must match whole, so "COM10" and "nul_x" are ordinary names.
TEST(ManifestReader, DeviceNamesWithOrWithoutAnExtensionInAnyCase)
{
    const struct {
        const wchar_t* name;
        bool device;
    } names[] = {
        {L"CON", true},       {L"con.txt", true},  {L"PRN", true},      {L"Aux.dll", true},  {L"NUL", true},
        {L"nul.today", true}, {L"NUL .dll", true}, {L"NUL.", true},     {L"COM1", true},     {L"com9.x.y", true},
        {L"LPT1", true},      {L"lpt9", true},     {L"CONIN$", true},   {L"conout$.dll", true}, {L"COM0", false},
        {L"COM10", false},    {L"LPT", false},     {L"NULL", false},    {L"nul_x", false},   {L"xnul", false},
        {L"", false},         {L".nul", false},    {L"Kelvandrix.dll", false}, {L"CLOCK$", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(isDeviceName(n.name), n.device) << std::string(n.name, n.name + wcslen(n.name));
}

}  // namespace
