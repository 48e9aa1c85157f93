// The manifest fuzzer: mutations that know the manifest's layout, and an oracle that checks an accepted
// manifest's targets on the file system instead of against the reader's own rules.
#include "fuzz_inputs.h"
#include <algorithm>
#include "installer/manifest.h"
#include "screen/registration.h"

namespace {

// Random splices in mutateOnce() start at or after this offset, so they do not shift the header's
// own fields.
const size_t headerSize = 100;

// Reads a little-endian number of SIZE bytes: 0x34 0x12 gives 0x1234. Bytes past the end count as
// zero, so a truncated manifest can still be walked.
uint32_t field(const std::vector<uint8_t>& bytes, size_t at, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size && at + i < bytes.size(); ++i)
        value |= uint32_t(bytes[at + i]) << (8 * i);
    return value;
}

// The reverse of field(). Bytes past the end are dropped and the input does not grow; bits beyond
// SIZE bytes are lost, so 0x12345 in two bytes is stored as 0x2345.
void setField(std::vector<uint8_t>& bytes, size_t at, size_t size, uint32_t value)
{
    for (size_t i = 0; i < size && at + i < bytes.size(); ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

struct Field {
    size_t at;
    size_t size;
};

// An entry's text or path: where it lies and where its length field is.
struct Payload {
    size_t at;
    size_t length;
    size_t lengthField;
    bool isValue;  // a registry value's name and data
    // Offset 6 of the entry. It is filled in for each payload but means a value's type only where
    // isValue is set, so check that first.
    size_t flagsField;
};

// The header's offsets (4 bytes from 60 to 80) and the application's and provider's (2 bytes at 84 and 88).
const Field offsetFields[] = {{60, 4}, {64, 4}, {68, 4}, {72, 4}, {76, 4}, {80, 4}, {84, 2}, {88, 2}};

// Every field and payload of the manifest as it stands, walked as far as its entries lie within it.
void layout(const std::vector<uint8_t>& bytes, std::vector<Field>& fields, std::vector<Payload>& payloads)
{
    // The header's fields are listed even when the input is too short for them, so the list is
    // never empty and mutateOnce() can pick from it without a check.
    for (size_t at : {8, 20, 24, 28, 32, 36, 40, 44})
        fields.push_back({at, 4});
    for (size_t at = 48; at < 60; at += 2)
        fields.push_back({at, 2});
    for (const Field& offset : offsetFields)
        fields.push_back(offset);
    // How to walk one of the five tables: its entry count, where it starts, and the shape of an
    // entry.
    struct Section {
        size_t count;
        size_t at;
        size_t lengthAt;  // the length field's place within an entry; the payload follows it
        std::vector<size_t> entryFields;
        bool isValue;
    };
    // Counts come from the two-byte fields at 48 to 56 and starts from the four-byte fields at 60
    // to 76. After a mutation either may be nonsense, so the walk below checks each step against
    // the size.
    const Section sections[] = {
        {field(bytes, 48, 2), field(bytes, 60, 4), 2, {0, 2}, false},
        {field(bytes, 50, 2), field(bytes, 64, 4), 2, {0, 2}, false},
        {field(bytes, 52, 2), field(bytes, 68, 4), 10, {0, 2, 4, 6, 10}, false},
        {field(bytes, 54, 2), field(bytes, 72, 4), 6, {0, 2, 4, 6}, false},
        {field(bytes, 56, 2), field(bytes, 76, 4), 10, {0, 2, 4, 6, 10}, true},
    };
    for (const Section& section : sections) {
        size_t at = section.at;
        // The cap of 64 keeps a mutated count such as 0xFFFF from listing tens of thousands of
        // fields.
        for (size_t i = 0; i < section.count && i < 64; ++i) {
            if (at + section.lengthAt + 2 > bytes.size())
                break;
            // All entry fields have two bytes except a value's type at offset 6, which has four
            // and so reaches up to the length at offset 10.
            for (size_t offset : section.entryFields)
                fields.push_back({at + offset, offset == 6 && section.isValue ? size_t(4) : size_t(2)});
            size_t length = field(bytes, at + section.lengthAt, 2);
            size_t payload = at + section.lengthAt + 2;
            if (payload + length > bytes.size())
                break;
            // Reached only when the whole payload lies within the input; an entry with an overlong
            // length has its fields listed but no payload.
            payloads.push_back({payload, length, at + section.lengthAt, section.isValue, at + 6});
            // Entries follow each other without gaps. With the length at offset 2, an entry at 100
            // with length 5 has its payload at 104, and the next entry starts at 109.
            at = payload + length;
        }
    }
}

// Replaces REMOVE bytes at AT with INSERT, moving every header offset past AT and the length along.
void splice(std::vector<uint8_t>& bytes, size_t at, size_t remove, const std::vector<uint8_t>& insert)
{
    // Both are clamped, so a position or count beyond the end turns into an append or a shorter
    // removal.
    at = std::min(at, bytes.size());
    remove = std::min(remove, bytes.size() - at);
    bytes.erase(bytes.begin() + at, bytes.begin() + at + remove);
    bytes.insert(bytes.begin() + at, insert.begin(), insert.end());
    long long shift = (long long)insert.size() - (long long)remove;
    // Replacing 1 byte at 120 with 3 moves an offset of 130 to 132. An offset of exactly 120
    // stays, so bytes inserted at the start of a section become part of it.
    for (const Field& offset : offsetFields) {
        uint32_t value = field(bytes, offset.at, offset.size);
        if (value > at)
            setField(bytes, offset.at, offset.size, uint32_t(value + shift));
    }
    // Done last, from the final size, so that the declared length agrees with the input after
    // every splice.
    setField(bytes, 8, 4, uint32_t(bytes.size()));
}

// Device names with and without extensions, near misses such as "COM10" and "LPT", path parts,
// characters a file name may not hold, and case or trailing-dot variants of the real names.
const char* const awkwardNames[] = {
    "NUL", "nul.dll", "CON", "Aux.txt", "PRN.", "COM1", "com9.dll", "LPT1", "lpt5.x", "NUL .dll", "COM0",
    "COM10", "LPT", "..", ".", "", "a\\b", "a/b", "C:x", "%CE1%", "%CE2%", "%CE5%", "%CE99%", "Kelvandrix.dll.",
    "Kelvandrix.dll ", "a*b", "a?b", "a<b", "a\"b", "a|b", "x\x01y", "\xff\xfe", "Software", "Microsoft",
    "Today", "Items", "kelvandrix", "KELVANDRIX.DLL", "Windows", "CONIN$", "conout$.dll", "CLOCK$", "COM\xb9"};

std::vector<uint8_t> awkwardText(std::mt19937& random)
{
    std::string name;
    // One time in eight, a single letter repeated 1 to 400 times, which can go beyond MAX_PATH
    // (260).
    if (random() % 8 == 0)
        name.assign(1 + random() % 400, char('A' + random() % 26));
    else
        name = awkwardNames[random() % (sizeof awkwardNames / sizeof *awkwardNames)];
    std::vector<uint8_t> text(name.begin(), name.end());
    // Mostly terminated; a quarter not at all, a quarter with the zero inside.
    unsigned ending = random() % 4;
    if (ending > 0)
        text.push_back(0);
    if (ending == 1)
        text.push_back('x');
    return text;
}

// Picks a limit, a neighbour of the old value, its double or a random number. For a two-byte field
// the result wraps: an old value of 0 minus 1 becomes 0xFFFF, and 0x10000 becomes 0.
uint32_t edgeValue(uint32_t old, size_t size, std::mt19937& random)
{
    const uint32_t values[] = {0, 1, 2, 3, 4, 5, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
                               0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, old + 1, old - 1, old * 2, uint32_t(random())};
    uint32_t value = values[random() % (sizeof values / sizeof *values)];
    return size == 2 ? value & 0xFFFF : value;
}

// Makes one change in place. The layout is worked out anew on each call, because mutateSeveral()
// applies this repeatedly and an earlier change may have moved the entries. Fields and texts have
// two of the eight cases each and so come up twice as often as the others.
void mutateOnce(std::vector<uint8_t>& bytes, std::mt19937& random)
{
    std::vector<Field> fields;
    std::vector<Payload> payloads;
    layout(bytes, fields, payloads);
    switch (random() % 8) {
    case 0:
        flipBits(bytes, random);
        break;
    case 1: {  // an awkward byte anywhere
        const uint8_t awkward[] = {0, 0xFF, 0x7F, 0x80, '\\', '.', ':', '/', ' '};
        if (!bytes.empty())
            bytes[random() % bytes.size()] =
                random() % 2 ? awkward[random() % sizeof awkward] : uint8_t(random());
        break;
    }
    case 2:
    case 3: {  // a field at an edge
        const Field& chosen = fields[random() % fields.size()];
        setField(bytes, chosen.at, chosen.size, edgeValue(field(bytes, chosen.at, chosen.size), chosen.size, random));
        break;
    }
    case 4:
    case 5: {  // an entry's text replaced by an awkward one, its length following (or not)
        if (payloads.empty())
            break;
        const Payload chosen = payloads[random() % payloads.size()];
        std::vector<uint8_t> text = awkwardText(random);
        // A value keeps its data half the time: only its name (with its terminator, if it has one) goes.
        size_t replaced = chosen.length;
        if (chosen.isValue && random() % 2) {
            auto begin = bytes.begin() + chosen.at, end = begin + chosen.length;
            auto nameEnd = std::find(begin, end, 0);
            // With a 10-byte payload of "ab", a zero and 7 bytes of data, 3 bytes are replaced and
            // the data stays. Without a zero the whole payload goes.
            replaced = size_t(nameEnd - begin) + (nameEnd != end ? 1 : 0);
        }
        splice(bytes, chosen.at, replaced, text);
        // Three times in four the entry's length follows: 10 - 3 + 5 new bytes gives 12, capped at
        // what two bytes can hold. Otherwise the old length stays and the entries after it are
        // read out of step. The length field lies before the splice, so its position still holds.
        if (random() % 4)
            setField(bytes, chosen.lengthField, 2,
                     uint32_t(std::min<size_t>(chosen.length - replaced + text.size(), 0xFFFF)));
        break;
    }
    case 6: {  // a value's type
        std::vector<Payload> values;
        for (const Payload& payload : payloads)
            if (payload.isValue)
                values.push_back(payload);
        const uint32_t types[] = {0, 1, 2, 3, 0x00010000, 0x00010001, 0x00010003, 0x80000000, uint32_t(random())};
        // The index bound 9 is the number of entries in types; change both together.
        if (!values.empty())
            setField(bytes, values[random() % values.size()].flagsField, 4, types[random() % 9]);
        break;
    }
    default: {  // bytes spliced in or out, the layout kept
        // Any position from the end of the header up to and including the end of the input. For a
        // shorter input this gives 100, which splice() clamps.
        size_t at = headerSize + random() % (bytes.size() > headerSize ? bytes.size() - headerSize + 1 : 1);
        // One time in three 1 to 16 random bytes go in; otherwise the vector is empty and 1 to 8
        // bytes are removed.
        std::vector<uint8_t> insert(random() % 3 ? 0 : 1 + random() % 16);
        for (uint8_t& byte : insert)
            byte = uint8_t(random());
        splice(bytes, at, insert.empty() ? 1 + random() % 8 : 0, insert);
        // One time in four the declared length is made one too large, so the reader also meets a
        // length that disagrees with the input.
        if (random() % 4 == 0)
            setField(bytes, 8, 4, uint32_t(bytes.size() + 1));
    }
    }
}

std::wstring hex(const std::vector<uint8_t>& bytes)
{
    std::wstring text;
    for (uint8_t byte : bytes) {
        wchar_t pair[4];
        swprintf(pair, 4, L"%02x", byte);
        text += pair;
    }
    return text;
}

// Ignores case but uses no locale rules, so "\WINDOWS" equals "\Windows" on every system.
bool sameText(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// The file system's word on a target name: a file created under it in the scratch folder is listed there under
// exactly that name, and is the folder's only file.
std::wstring worldRefusesName(const FuzzScratch& scratch, const std::wstring& name)
{
    std::wstring path = scratch.folder + L"\\" + name;
    WCHAR full[MAX_PATH * 2];
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    // GetFullPathNameW normalises the path, dropping a trailing dot, for example, so any
    // difference means the name would land somewhere else. When the buffer is too small the call
    // returns the size it needs, and the message then shows an empty text.
    if (!length || length >= MAX_PATH * 2 || path != full)
        return L"the file system resolves it as \"" + std::wstring(full, length < MAX_PATH * 2 ? length : 0) + L"\"";
    // CREATE_NEW fails if the name already exists, so a file left by an earlier check is reported
    // and not silently reused.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return L"the file system cannot create it (error " + std::to_wstring(GetLastError()) + L")";
    CloseHandle(file);
    std::vector<std::wstring> listed;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((scratch.folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            if (wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L".."))
                listed.push_back(found.cFileName);
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // Deleted before the verdict, because the next name checked must find the folder empty and
    // closeScratch() can only remove an empty one.
    DeleteFileW(path.c_str());
    // This comparison is case-sensitive: the listing must give back the very characters the
    // manifest asked for.
    if (listed.size() != 1 || listed[0] != name)
        return L"the file system lists it otherwise";
    return L"";
}

}  // namespace

std::vector<uint8_t> mutateManifest(const std::vector<uint8_t>& base, std::mt19937& random)
{
    return mutateSeveral(base, random, mutateOnce);
}

// Judges the reader by its results. A refusal must come with a fault and an acceptance without
// one; then each accepted file and value is checked. ACCEPTED tells what the reader decided, so it
// stays true even when the returned text reports an accepted input as wrong.
std::wstring checkManifest(const std::vector<uint8_t>& input, const FuzzScratch& scratch, bool& accepted)
{
    Manifest manifest;
    std::wstring fault;
    accepted = readManifest(input, manifest, fault);
    if (!accepted)
        return fault.empty() ? L"refused without a fault" : L"";
    if (!fault.empty())
        return L"accepted with the fault \"" + fault + L"\"";
    for (const ManifestFile& file : manifest.files) {
        if (!sameText(file.folder, L"\\Windows"))
            return L"accepted the folder \"" + file.folder + L"\"";
        std::wstring why = worldRefusesName(scratch, file.name);
        if (!why.empty())
            return L"accepted the file name \"" + file.name + L"\": " + why;
    }
    for (const ManifestValue& value : manifest.values) {
        if (value.root != HKEY_LOCAL_MACHINE || !sameText(value.key, itemKey))
            return L"accepted the key \"" + value.key + L"\"";
        const std::vector<BYTE>& data = value.data;
        // A REG_DWORD needs exactly 4 bytes and REG_BINARY may hold anything; other types count as
        // unsound unless the REG_SZ check below clears them.
        bool sound = value.type == REG_DWORD ? data.size() == 4 : value.type == REG_BINARY;
        if (value.type == REG_SZ) {
            std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
            // The first zero must be the last character: "ab" plus a zero passes with 2 == 3 - 1,
            // while a zero in the middle, a missing one or an odd byte count fails.
            sound = data.size() % 2 == 0 && !text.empty() && text.find(L'\0') == text.size() - 1;
        }
        if (!sound)
            return L"accepted the value \"" + value.name + L"\" of type " + std::to_wstring(value.type) + L": " +
                   hex(data);
    }
    return L"";
}

FuzzScratch openScratch()
{
    WCHAR temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    // The process ID keeps fuzzers that run at the same time out of each other's folders, where a
    // foreign file would break the check for a single listed file.
    FuzzScratch scratch{std::wstring(temporary) + L"kelvandrix-fuzz-" + std::to_wstring(GetCurrentProcessId())};
    CreateDirectoryW(scratch.folder.c_str(), nullptr);
    return scratch;
}

void closeScratch(const FuzzScratch& scratch)
{
    // Removes the folder only if it is empty, which relies on worldRefusesName() deleting each
    // file it creates.
    RemoveDirectoryW(scratch.folder.c_str());
}
