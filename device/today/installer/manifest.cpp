// Reading the installer manifest of a device CAB: a 100-byte header of counts and offsets, then sections of
// strings, folders, files, registry keys and values. Every field is little-endian; strings are ASCII.
#include "manifest.h"
#include <algorithm>
#include <map>
#include "screen/registration.h"

namespace {

const uint32_t headerSize = 100;
const DWORD typeDword = 0x00010001;
const DWORD typeMask = 0x00010001;
const DWORD noClobber = 0x00000002;

// The device this installer plays: Windows CE 3.0 (build 11171) running x86 code; an architecture of 0 is any.
const uint32_t deviceArchitectures[] = {0, 386, 486, 586};
const uint32_t deviceMajor = 3, deviceMinor = 0, deviceBuild = 11171;
// The stand-in device's folders and registry are the Wine prefix's own, on which Wine itself runs: the
// package's files go to \Windows and its values to the item's key, nowhere else.
const wchar_t installFolder[] = L"\\Windows";

// Bounded reads of the manifest: each read past its end makes the reader fail, and the first fault stays.
struct Reader {
    const std::vector<uint8_t>& bytes;
    std::wstring fault;

    bool has(size_t at, size_t count) const { return at <= bytes.size() && count <= bytes.size() - at; }

    uint32_t number(size_t at, size_t size, const std::wstring& what)
    {
        if (!has(at, size))
            return fail(what + L" lies beyond the manifest's end"), 0;
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value |= uint32_t(bytes[at + i]) << (8 * i);
        return value;
    }

    // A text of LENGTH bytes with its terminator as the last and only zero; the format's texts are ASCII.
    std::wstring text(size_t at, size_t length, const std::wstring& what)
    {
        if (length == 0 || !has(at, length) || std::find(bytes.begin() + at, bytes.begin() + at + length, 0) !=
                                                    bytes.begin() + at + length - 1)
            return fail(what + L" is not one terminated text within its " + std::to_wstring(length) + L" bytes"),
                   L"";
        auto begin = bytes.begin() + at, end = begin + length - 1;
        if (std::any_of(begin, end, [](uint8_t byte) { return byte >= 0x80; }))
            return fail(what + L" is not ASCII"), L"";
        return std::wstring(begin, end);
    }

    bool fail(const std::wstring& why)
    {
        if (fault.empty())
            fault = why;
        return false;
    }
};

// One section: COUNT entries from OFFSET on; the count must fit in the bytes that follow.
struct Section {
    const wchar_t* name;
    size_t count;
    size_t at;
    size_t smallestEntry;
};

bool sectionFits(Reader& reader, const Section& section)
{
    if (section.count > (reader.bytes.size() - std::min(section.at, reader.bytes.size())) / section.smallestEntry)
        return reader.fail(L"the " + std::wstring(section.name) + L" count " + std::to_wstring(section.count) +
                           L" is more than the manifest holds");
    return true;
}

// Why a file or folder name would not be the name it says on the device, or an empty text: "..", "." or
// anything with a drive or separator leads out of its folder, a device name opens the device, and the file
// system drops trailing dots and blanks and takes no control characters or wildcards.
std::wstring badName(const std::wstring& name)
{
    if (name.empty() || name == L".." || name == L"." || name.find_first_of(L":\\/") != std::wstring::npos)
        return L"leaves the device's folders";
    if (isDeviceName(name))
        return L"names a device";
    for (wchar_t c : name)
        if (c < 0x20 || wcschr(L"<>\"|?*", c))
            return L"is not a file name";
    if (name.back() == L'.' || name.back() == L' ')
        return L"is not a file name";
    return L"";
}

bool sameText(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// The device's standard folders that a path may start with.
const std::map<std::wstring, std::wstring> standardFolders = {
    {L"%CE1%", L"\\Program Files"}, {L"%CE2%", L"\\Windows"}, {L"%CE5%", L"\\My Documents"},
    {L"%CE11%", L"\\Windows\\Start Menu\\Programs"}, {L"%CE17%", L"\\Windows\\Start Menu"}};

// A list of string numbers ending in 0, joined by backslashes; a folder path may begin with a standard folder.
bool readPath(Reader& reader, const std::wstring& entry, size_t at, size_t length,
              const std::map<unsigned, std::wstring>& strings, bool folder, std::wstring& path)
{
    path.clear();
    if (length < 2 || length % 2 || !reader.has(at, length))
        return reader.fail(entry + L" has a path of " + std::to_wstring(length) +
                           L" bytes, not whole numbers within the manifest");
    for (size_t i = 0; i + 2 < length; i += 2) {
        auto member = strings.find(reader.number(at + i, 2, entry));
        if (member == strings.end())
            return reader.fail(entry + L" names a string the manifest lacks");
        auto standard = standardFolders.find(member->second);
        std::wstring why = folder ? badName(member->second) : L"";
        if (folder && i == 0 && standard != standardFolders.end())
            path = standard->second;
        else if (!why.empty())
            return reader.fail(L"the target \"" + member->second + L"\" " + why);
        else
            path += (path.empty() && !folder ? L"" : L"\\") + member->second;
    }
    if (reader.number(at + length - 2, 2, entry) != 0)
        return reader.fail(entry + L" has a path that does not end in 0");
    if (folder && path.empty())
        return reader.fail(entry + L" is an empty folder");
    return true;
}

HKEY hiveRoot(uint32_t number)
{
    switch (number) {
    case 1: return HKEY_CLASSES_ROOT;
    case 2: return HKEY_CURRENT_USER;
    case 3: return HKEY_LOCAL_MACHINE;
    case 4: return HKEY_USERS;
    default: return nullptr;
    }
}

std::vector<BYTE> wideText(const std::wstring& text)
{
    const BYTE* begin = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(begin, begin + (text.size() + 1) * sizeof(WCHAR));
}

// One value's LENGTH bytes from AT, which lie within the manifest: its name up to the first zero, then its data.
bool readValue(Reader& reader, const std::wstring& entry, size_t at, size_t length, DWORD flags,
               ManifestValue& value)
{
    auto begin = reader.bytes.begin() + at, end = begin + length;
    auto nameEnd = std::find(begin, end, 0);
    if (nameEnd == end)
        return reader.fail(entry + L" has no terminated name within its " + std::to_wstring(length) + L" bytes");
    value.name = reader.text(at, size_t(nameEnd - begin) + 1, entry + L"'s name");
    if (!reader.fault.empty())
        return false;
    std::wstring named = entry + L" \"" + value.name + L"\"";
    size_t data = at + (nameEnd - begin) + 1, dataLength = length - (nameEnd - begin) - 1;
    value.keepExisting = (flags & noClobber) != 0;
    switch (flags & typeMask) {
    case 0:
        value.type = REG_SZ;
        value.data = wideText(reader.text(data, dataLength, named));
        break;
    case typeDword:
        if (dataLength != 4)
            return reader.fail(named + L" is a number of " + std::to_wstring(dataLength) + L" bytes, not four");
        value.type = REG_DWORD;
        value.data.assign(nameEnd + 1, end);
        break;
    case 1:
        value.type = REG_BINARY;
        value.data.assign(nameEnd + 1, end);
        break;
    default:
        return reader.fail(named + L" has a type the device does not write");
    }
    return reader.fault.empty();
}

std::wstring numbered(const wchar_t* what, size_t index)
{
    return std::wstring(what) + L" " + std::to_wstring(index + 1);
}

std::wstring version(uint64_t majorMinor)
{
    return std::to_wstring(majorMinor >> 32) + L"." + std::to_wstring(uint32_t(majorMinor));
}

// The header's processor and system versions must admit the device; 0 as a highest version is none.
bool admitsDevice(Reader& reader)
{
    uint32_t architecture = reader.number(20, 4, L"the architecture");
    if (std::find(std::begin(deviceArchitectures), std::end(deviceArchitectures), architecture) ==
        std::end(deviceArchitectures))
        return reader.fail(L"the architecture " + std::to_wstring(architecture) + L" is not this device's (x86)");
    uint64_t device = uint64_t(deviceMajor) << 32 | deviceMinor;
    uint64_t lowest = uint64_t(reader.number(24, 4, L"")) << 32 | reader.number(28, 4, L"");
    uint64_t highest = uint64_t(reader.number(32, 4, L"")) << 32 | reader.number(36, 4, L"");
    if (lowest > device || (highest && highest < device))
        return reader.fail(L"the system versions " + version(lowest) +
                           (highest ? L" to " + version(highest) : L" and later") + L" leave out this device's " +
                           version(device));
    uint32_t lowestBuild = reader.number(40, 4, L""), highestBuild = reader.number(44, 4, L"");
    if (lowestBuild > deviceBuild || (highestBuild && highestBuild < deviceBuild))
        return reader.fail(L"the system builds " + std::to_wstring(lowestBuild) +
                           (highestBuild ? L" to " + std::to_wstring(highestBuild) : L" and later") +
                           L" leave out this device's " + std::to_wstring(deviceBuild));
    return true;
}

// Where the header says the sections lie.
struct Sections {
    Section strings, folders, files, hives, keys;
};

// The header: an installer manifest's signature, its own length, a device it admits, and sections that fit.
bool readHeader(Reader& reader, Sections& sections)
{
    if (reader.bytes.size() < headerSize || reader.number(0, 4, L"the signature") != 0x4543534D)
        return reader.fail(L"the manifest is not an installer manifest");
    if (reader.number(8, 4, L"the length") != reader.bytes.size())
        return reader.fail(L"the manifest's length is not its own");
    sections = {{L"STRINGS", reader.number(48, 2, L""), reader.number(60, 4, L""), 5},
                {L"DIRS", reader.number(50, 2, L""), reader.number(64, 4, L""), 6},
                {L"FILES", reader.number(52, 2, L""), reader.number(68, 4, L""), 13},
                {L"REGHIVES", reader.number(54, 2, L""), reader.number(72, 4, L""), 10},
                {L"REGKEYS", reader.number(56, 2, L""), reader.number(76, 4, L""), 13}};
    if (!admitsDevice(reader))
        return false;
    for (const Section* section : {&sections.strings, &sections.folders, &sections.files, &sections.hives,
                                   &sections.keys})
        if (!sectionFits(reader, *section))
            return false;
    return true;
}

// Each entry of a section in turn, named "WHAT N": read takes the entry's name and offset and returns its
// size, or 0 to stop. The first fault stops the section.
template <typename ReadEntry>
void readEntries(Reader& reader, const Section& section, const wchar_t* what, ReadEntry read)
{
    size_t at = section.at;
    for (size_t i = 0; i < section.count && reader.fault.empty(); ++i) {
        size_t size = read(numbered(what, i), at);
        if (!size)
            return;
        at += size;
    }
}

// What the later sections refer to by number: the strings, the folders and the registry keys.
struct ByNumber {
    std::map<unsigned, std::wstring> strings;
    std::map<unsigned, std::wstring> folders;
    std::map<unsigned, std::pair<HKEY, std::wstring>> hives;
};

void readStrings(Reader& reader, const Section& section, ByNumber& byNumber)
{
    readEntries(reader, section, L"the string", [&](const std::wstring& entry, size_t at) {
        unsigned id = reader.number(at, 2, entry);
        size_t length = reader.number(at + 2, 2, entry);
        byNumber.strings[id] = reader.text(at + 4, length, entry);
        return 4 + length;
    });
}

void readFolders(Reader& reader, const Section& section, ByNumber& byNumber)
{
    readEntries(reader, section, L"the folder", [&](const std::wstring& entry, size_t at) {
        unsigned id = reader.number(at, 2, entry);
        size_t length = reader.number(at + 2, 2, entry);
        readPath(reader, entry, at + 4, length, byNumber.strings, true, byNumber.folders[id]);
        return 4 + length;
    });
}

// Every file goes to \Windows under a name of its own, which makes a path the device can hold.
void readFiles(Reader& reader, const Section& section, const ByNumber& byNumber, Manifest& manifest)
{
    readEntries(reader, section, L"the file", [&](const std::wstring& entry, size_t at) -> size_t {
        ManifestFile file;
        file.number = reader.number(at, 2, entry);
        auto folder = byNumber.folders.find(reader.number(at + 2, 2, entry));
        size_t length = reader.number(at + 10, 2, entry);
        file.name = reader.text(at + 12, length, entry + L"'s name");
        std::wstring why = badName(file.name);
        if (!reader.fault.empty())
            return 0;
        if (folder == byNumber.folders.end())
            reader.fail(L"the file \"" + file.name + L"\" names a folder the manifest lacks");
        else if (!why.empty())
            reader.fail(L"the target \"" + file.name + L"\" " + why);
        else if (!sameText(folder->second, installFolder))
            reader.fail(L"the file \"" + file.name + L"\" goes to \"" + folder->second + L"\", not to " +
                        installFolder);
        else if (wcslen(installFolder) + 1 + file.name.size() >= MAX_PATH)
            reader.fail(L"the file \"" + file.name.substr(0, 16) + L"...\" makes a path longer than the device's " +
                        std::to_wstring(MAX_PATH - 1) + L" characters");
        file.folder = installFolder;
        manifest.files.push_back(file);
        return 12 + length;
    });
}

// The only key a package may write to is the item's, under HKEY_LOCAL_MACHINE.
void readHives(Reader& reader, const Section& section, ByNumber& byNumber)
{
    readEntries(reader, section, L"the registry key", [&](const std::wstring& entry, size_t at) -> size_t {
        unsigned id = reader.number(at, 2, entry);
        HKEY root = hiveRoot(reader.number(at + 2, 2, entry));
        size_t length = reader.number(at + 6, 2, entry);
        std::wstring key;
        if (!readPath(reader, entry, at + 8, length, byNumber.strings, false, key))
            return 0;
        if (root != HKEY_LOCAL_MACHINE || !sameText(key, itemKey))
            reader.fail(entry + L" \"" + key + L"\" is not the item's key under HKEY_LOCAL_MACHINE");
        byNumber.hives[id] = {root, itemKey};
        return 8 + length;
    });
}

void readValues(Reader& reader, const Section& section, const ByNumber& byNumber, Manifest& manifest)
{
    readEntries(reader, section, L"the registry value", [&](const std::wstring& entry, size_t at) -> size_t {
        ManifestValue value;
        auto hive = byNumber.hives.find(reader.number(at + 2, 2, entry));
        DWORD flags = reader.number(at + 6, 4, entry);
        size_t length = reader.number(at + 10, 2, entry);
        if (!reader.fault.empty())
            return 0;
        if (!reader.has(at + 12, length))
            reader.fail(entry + L" lies beyond the manifest's end");
        else if (hive == byNumber.hives.end())
            reader.fail(entry + L" names a key the manifest lacks");
        else if (readValue(reader, entry, at + 12, length, flags, value)) {
            value.root = hive->second.first;
            value.key = hive->second.second;
            manifest.values.push_back(value);
        }
        return 12 + length;
    });
}

}  // namespace

bool isDeviceName(const std::wstring& name)
{
    std::wstring base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (sameText(base, device))
            return true;
    return base.size() == 4 && (sameText(base.substr(0, 3), L"COM") || sameText(base.substr(0, 3), L"LPT")) &&
           base[3] >= L'1' && base[3] <= L'9';
}

bool readManifest(const std::vector<uint8_t>& bytes, Manifest& manifest, std::wstring& fault)
{
    Reader reader{bytes, L""};
    manifest = Manifest();
    Sections sections;
    if (readHeader(reader, sections)) {
        ByNumber byNumber;
        readStrings(reader, sections.strings, byNumber);
        readFolders(reader, sections.folders, byNumber);
        readFiles(reader, sections.files, byNumber, manifest);
        readHives(reader, sections.hives, byNumber);
        readValues(reader, sections.keys, byNumber, manifest);
    }
    fault = reader.fault;
    return fault.empty();
}
