// Reading the installer manifest of a device CAB: a 100-byte header of counts and offsets, then sections of
// strings, folders, files, registry keys and values. Every field is little-endian; strings are ASCII.
#include "manifest.h"
#include <algorithm>
#include <map>

namespace {

const uint32_t headerSize = 100;
const DWORD typeDword = 0x00010001;
const DWORD typeMask = 0x00010001;
const DWORD noClobber = 0x00000002;

// Bounded reads of the manifest: each read past its end makes the reader fail, and the first fault stays.
struct Reader {
    const std::vector<uint8_t>& bytes;
    std::wstring fault;

    bool has(size_t at, size_t count) const { return at <= bytes.size() && count <= bytes.size() - at; }

    uint32_t number(size_t at, size_t size, const wchar_t* what)
    {
        if (!has(at, size))
            return fail(std::wstring(what) + L" lies beyond the manifest's end"), 0;
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value |= uint32_t(bytes[at + i]) << (8 * i);
        return value;
    }

    std::wstring text(size_t at, size_t length, const wchar_t* what)
    {
        if (length == 0 || !has(at, length) || bytes[at + length - 1] != 0)
            return fail(std::wstring(what) + L" is not a terminated text within the manifest"), L"";
        return std::wstring(bytes.begin() + at, bytes.begin() + at + length - 1);
    }

    bool fail(const std::wstring& text)
    {
        if (fault.empty())
            fault = text;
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

// A path member that would lead out of the device's folders: "..", "." or anything with a drive or separator.
bool leavesFolders(const std::wstring& member)
{
    return member.empty() || member == L".." || member == L"." || member.find_first_of(L":\\/") != std::wstring::npos;
}

// The device's standard folders that a path may start with.
const std::map<std::wstring, std::wstring> standardFolders = {
    {L"%CE1%", L"\\Program Files"}, {L"%CE2%", L"\\Windows"}, {L"%CE5%", L"\\My Documents"},
    {L"%CE11%", L"\\Windows\\Start Menu\\Programs"}, {L"%CE17%", L"\\Windows\\Start Menu"}};

// A list of string numbers ending in 0, joined by backslashes; a folder path may begin with a standard folder.
bool readPath(Reader& reader, size_t at, size_t length, const std::map<unsigned, std::wstring>& strings,
              bool folder, std::wstring& path)
{
    path.clear();
    if (length < 2 || length % 2 || !reader.has(at, length))
        return reader.fail(L"a path lies beyond the manifest's end");
    for (size_t i = 0; i + 2 < length; i += 2) {
        auto member = strings.find(reader.number(at + i, 2, L"a path"));
        if (member == strings.end())
            return reader.fail(L"a path names a string the manifest lacks");
        auto standard = standardFolders.find(member->second);
        if (folder && i == 0 && standard != standardFolders.end())
            path = standard->second;
        else if (folder && leavesFolders(member->second))
            return reader.fail(L"the target \"" + member->second + L"\" leaves the device's folders");
        else
            path += (path.empty() && !folder ? L"" : L"\\") + member->second;
    }
    if (reader.number(at + length - 2, 2, L"a path") != 0)
        return reader.fail(L"a path does not end in 0");
    if (folder && path.empty())
        return reader.fail(L"a folder is empty");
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

bool readValue(Reader& reader, size_t at, size_t length, DWORD flags, ManifestValue& value)
{
    size_t end = at + length;
    size_t nameEnd = at;
    while (nameEnd < end && reader.bytes[nameEnd] != 0)
        ++nameEnd;
    value.name = reader.text(at, nameEnd - at + 1, L"a value's name");
    size_t data = nameEnd + 1;
    value.keepExisting = (flags & noClobber) != 0;
    switch (flags & typeMask) {
    case 0:
        value.type = REG_SZ;
        value.data = wideText(reader.text(data, end - data, L"a text value"));
        break;
    case typeDword: {
        if (end - data != 4)
            return reader.fail(L"the number value \"" + value.name + L"\" is not four bytes");
        value.type = REG_DWORD;
        value.data.assign(reader.bytes.begin() + data, reader.bytes.begin() + end);
        break;
    }
    case 1:
        value.type = REG_BINARY;
        value.data.assign(reader.bytes.begin() + data, reader.bytes.begin() + end);
        break;
    default:
        return reader.fail(L"the value \"" + value.name + L"\" has a type the device does not write");
    }
    return reader.fault.empty();
}

}  // namespace

bool readManifest(const std::vector<uint8_t>& bytes, Manifest& manifest, std::wstring& fault)
{
    Reader reader{bytes, L""};
    manifest = Manifest();
    if (bytes.size() < headerSize || reader.number(0, 4, L"the signature") != 0x4543534D) {
        fault = L"the manifest is not an installer manifest";
        return false;
    }
    if (reader.number(8, 4, L"the length") != bytes.size()) {
        fault = L"the manifest's length is not its own";
        return false;
    }
    Section strings{L"STRINGS", reader.number(48, 2, L""), reader.number(60, 4, L""), 5};
    Section folders{L"DIRS", reader.number(50, 2, L""), reader.number(64, 4, L""), 6};
    Section files{L"FILES", reader.number(52, 2, L""), reader.number(68, 4, L""), 13};
    Section hives{L"REGHIVES", reader.number(54, 2, L""), reader.number(72, 4, L""), 10};
    Section keys{L"REGKEYS", reader.number(56, 2, L""), reader.number(76, 4, L""), 13};
    for (const Section* section : {&strings, &folders, &files, &hives, &keys})
        if (!sectionFits(reader, *section)) {
            fault = reader.fault;
            return false;
        }

    std::map<unsigned, std::wstring> stringById;
    size_t at = strings.at;
    for (size_t i = 0; i < strings.count && reader.fault.empty(); ++i) {
        unsigned id = reader.number(at, 2, L"a string");
        size_t length = reader.number(at + 2, 2, L"a string");
        stringById[id] = reader.text(at + 4, length, L"a string");
        at += 4 + length;
    }
    std::map<unsigned, std::wstring> folderById;
    at = folders.at;
    for (size_t i = 0; i < folders.count && reader.fault.empty(); ++i) {
        unsigned id = reader.number(at, 2, L"a folder");
        size_t length = reader.number(at + 2, 2, L"a folder");
        readPath(reader, at + 4, length, stringById, true, folderById[id]);
        at += 4 + length;
    }
    at = files.at;
    for (size_t i = 0; i < files.count && reader.fault.empty(); ++i) {
        ManifestFile file;
        file.number = reader.number(at, 2, L"a file");
        auto folder = folderById.find(reader.number(at + 2, 2, L"a file"));
        size_t length = reader.number(at + 10, 2, L"a file");
        file.name = reader.text(at + 12, length, L"a file's name");
        if (reader.fault.empty() && folder == folderById.end())
            reader.fail(L"the file \"" + file.name + L"\" names a folder the manifest lacks");
        else if (reader.fault.empty() && leavesFolders(file.name))
            reader.fail(L"the target \"" + file.name + L"\" leaves the device's folders");
        else if (reader.fault.empty())
            file.folder = folder->second;
        manifest.files.push_back(file);
        at += 12 + length;
    }
    std::map<unsigned, std::pair<HKEY, std::wstring>> hiveById;
    at = hives.at;
    for (size_t i = 0; i < hives.count && reader.fault.empty(); ++i) {
        unsigned id = reader.number(at, 2, L"a registry key");
        HKEY root = hiveRoot(reader.number(at + 2, 2, L"a registry key"));
        size_t length = reader.number(at + 6, 2, L"a registry key");
        std::wstring key;
        readPath(reader, at + 8, length, stringById, false, key);
        if (!root)
            reader.fail(L"a registry key has no root the device knows");
        hiveById[id] = {root, key};
        at += 8 + length;
    }
    at = keys.at;
    for (size_t i = 0; i < keys.count && reader.fault.empty(); ++i) {
        ManifestValue value;
        auto hive = hiveById.find(reader.number(at + 2, 2, L"a registry value"));
        DWORD flags = reader.number(at + 6, 4, L"a registry value");
        size_t length = reader.number(at + 10, 2, L"a registry value");
        if (!reader.has(at + 12, length))
            reader.fail(L"a registry value lies beyond the manifest's end");
        else if (hive == hiveById.end())
            reader.fail(L"a registry value names a key the manifest lacks");
        else if (readValue(reader, at + 12, length, flags, value)) {
            value.root = hive->second.first;
            value.key = hive->second.second;
            manifest.values.push_back(value);
        }
        at += 12 + length;
    }
    fault = reader.fault;
    return fault.empty();
}
