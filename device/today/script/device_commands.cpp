// Script commands that set the simulated device: power, memory, cards, failures, time.
#include <cstdio>
#include "control.h"
#include "screen/host.h"
#include "commands.h"

namespace {

// Handlers for the `device` script commands, which read the simulated device's state and change it
// through the control calls. Each handler gets the words after its command's name and returns an
// empty text on success or an error text. Power and memory edit a copy of the current state and
// hand it back after the last check, so a refused command leaves the device as it was. The table
// at the end ties each command name to its handler and its usage text.
std::wstring power(const Arguments& words)
{
    std::vector<long long> values;
    std::wstring error;
    if (words.empty())
        return badUse();
    if (!parseSettings(words, 0, {L"main", L"backup", L"flag", L"backupflag", L"ac", L"mv"}, values, error))
        return error;
    // A battery reports 0 to 100 percent or 255 for unknown; the flags are bytes of bits; the line is off,
    // on, on backup power or unknown.
    const wchar_t* ranges[] = {L"main= is 0 to 100, or 255 for unknown", L"backup= is 0 to 100, or 255 for unknown",
                               L"flag= is a byte, 0 to 255", L"backupflag= is a byte, 0 to 255",
                               L"ac= is 0 (battery), 1 (external power), 2 (backup power) or 255 (unknown)"};
    long long highest[] = {100, 100, 255, 255, 2};
    // Start from the present state: a setting that was not given comes back negative from
    // parseSettings and leaves its field alone.
    DevicePower state;
    deviceGetPower(&state);
    BYTE* bytes[] = {&state.mainPercent, &state.backupPercent, &state.mainFlag, &state.backupFlag, &state.acLine};
    for (int i = 0; i < 5; ++i) {
        // 255 passes for each of the five, whatever its highest value: main=100 and main=255 are
        // taken, main=101 is refused, and so is ac=3.
        if (values[i] > highest[i] && values[i] != 255)
            return ranges[i];
        if (values[i] >= 0)
            *bytes[i] = BYTE(values[i]);
    }
    if (values[5] >= 0)
        state.millivolts = DWORD(values[5]);
    deviceSetPower(&state);
    return L"";
}

std::wstring memory(const Arguments& words)
{
    DeviceMemory state;
    deviceGetMemory(&state);
    // Without words the command reports the sizes instead of setting them.
    if (words.empty()) {
        printEvent(L"memory pages=" + std::to_wstring(state.totalPages) + L" storagepages=" +
                   std::to_wstring(state.storagePages) + L" pagesize=" + std::to_wstring(state.pageSize) +
                   L" storageused=" + std::to_wstring(state.storageUsed) + L" programused=" +
                   std::to_wstring(state.programUsed));
        return L"";
    }
    std::vector<long long> values;
    std::wstring error;
    if (!parseSettings(words, 0, {L"pages", L"storagepages", L"pagesize", L"storageused", L"programused"}, values,
                       error))
        return error;
    // In the order of the names given to parseSettings; the loop pairs the two lists by index.
    DWORD* fields[] = {&state.totalPages, &state.storagePages, &state.pageSize, &state.storageUsed,
                       &state.programUsed};
    for (int i = 0; i < 5; ++i)
        if (values[i] >= 0)
            *fields[i] = DWORD(values[i]);
    // Checked on the merged state, so a new page size is also held against a page count set
    // earlier. The cast makes the product 64 bits wide: 65536 pages of 65536 bytes give
    // 4294967296, which is refused, where a 32-bit product would wrap to 0 and pass.
    if (uint64_t(state.totalPages) * state.pageSize > 0xFFFFFFFFull)
        return L"the memory does not fit in 32 bits";
    deviceSetMemory(&state);
    return L"";
}

std::wstring card(const Arguments& words)
{
    if (words.size() == 2 && words[0] == L"remove")
        return deviceRemoveCard(words[1].c_str()) ? L"" : L"no card \"" + words[1] + L"\"";
    if (words.size() < 2 || words[0] != L"add")
        return badUse();
    // A card is a folder, whose name the device hands over in MAX_PATH characters, the terminating zero among
    // them: a longer name would arrive cut short and match no card.
    const size_t longestName = MAX_PATH - 1;
    if (words[1].size() > longestName)
        return L"the card's name has " + std::to_wstring(words[1].size()) + L" characters; a card's folder name has " +
               std::to_wstring(longestName) + L" at most";
    unsigned long long sizes[2] = {0, 0};
    // Tells a size that was given as 0 from one that was left out.
    bool given[2] = {false, false};
    const wchar_t* keys[2] = {L"total=", L"free="};
    for (size_t i = 2; i < words.size(); ++i) {
        // rfind from position 0 is a test for a prefix. The two sizes may come in either order;
        // any other word gives -1, which the next test catches before it is used as an index.
        int key = words[i].rfind(keys[0], 0) == 0 ? 0 : words[i].rfind(keys[1], 0) == 0 ? 1 : -1;
        if (key < 0 || given[key] || !parseNumber(words[i].substr(wcslen(keys[key])), ~0ull, sizes[key]))
            return L"bad card size \"" + words[i] + L"\": a card takes total=BYTES and free=BYTES, each once";
        given[key] = true;
    }
    for (int key = 0; key < 2; ++key)
        if (!given[key])
            return std::wstring(keys[key]) + L" is missing: a card takes total=BYTES and free=BYTES";
    if (sizes[1] > sizes[0])
        return L"a card's free space exceeds its size";
    deviceAddCard(words[1].c_str(), sizes[0], sizes[1]);
    return L"";
}

// Read from the end, so that a card or value name may be any word.
std::wstring fail(const Arguments& words)
{
    // The mode is the last word, or the last but one when a count follows it. `RegQueryValueExW
    // "once" nth 3` has its mode at 2 and "once" as the value name; `RegQueryValueExW once` has it
    // at 1 and no name. With no words the subtraction wraps, but the size test below refuses that
    // before the index is used.
    size_t modeAt = words.size() >= 3 && (words[words.size() - 2] == L"nth" || words[words.size() - 2] == L"after")
                        ? words.size() - 2
                        : words.size() - 1;
    if (words.size() < 2 || modeAt < 1 || modeAt > 2)
        return badUse();
    const std::wstring& mode = words[modeAt];
    int code = mode == L"once"     ? faultOnce
               : mode == L"always" ? faultAlways
               : mode == L"off"    ? faultOff
               : mode == L"nth"    ? faultNth
               : mode == L"after"  ? faultAfter
                                   : -1;
    if (code < 0)
        return L"bad failure mode \"" + mode + L"\": once, always, off, nth N or after N";
    unsigned long long count = 0;
    bool counted = code == faultNth || code == faultAfter;
    // A mode without its count ends up here too: in `CALL nth` the last word is "nth" itself,
    // which is no number.
    if (counted && (!parseNumber(words.back(), 0xFFFFFFFFull, count) || (code == faultNth && count == 0)))
        return L"bad use count \"" + words.back() + L"\": nth takes 1 to 4294967295, after 0 to 4294967295";
    // A word between the call and the mode narrows the failure to one card or value name.
    bool targeted = modeAt == 2;
    const std::wstring& call = words[0];
    if (targeted && call != L"GetDiskFreeSpaceExW" && call != L"RegQueryValueExW" && call != L"RegSetValueExW")
        return L"only GetDiskFreeSpaceExW fails per card, RegQueryValueExW and RegSetValueExW per value name";
    if (!deviceSetFaultAt(call.c_str(), targeted ? words[1].c_str() : nullptr, code, DWORD(count))) {
        std::wstring known;
        // The list of calls ends at the first null.
        for (int i = 0; deviceFaultableCall(i); ++i)
            known += std::wstring(L" ") + deviceFaultableCall(i);
        return L"cannot make \"" + call + L"\" fail; the calls that can fail are" + known;
    }
    return L"";
}

std::wstring time(const Arguments& words)
{
    SYSTEMTIME local = {};
    int fields[6];
    wchar_t tail;
    // The extra %lc catches text after the last number: "2024-05-01" converts three fields,
    // "2024-05-01x" four, and is refused.
    if (words.size() != 2 ||
        swscanf(words[0].c_str(), L"%4d-%2d-%2d%lc", &fields[0], &fields[1], &fields[2], &tail) != 3 ||
        swscanf(words[1].c_str(), L"%2d:%2d:%2d%lc", &fields[3], &fields[4], &fields[5], &tail) != 3)
        return badUse();
    local.wYear = WORD(fields[0]);
    local.wMonth = WORD(fields[1]);
    local.wDay = WORD(fields[2]);
    local.wHour = WORD(fields[3]);
    local.wMinute = WORD(fields[4]);
    local.wSecond = WORD(fields[5]);
    FILETIME check;
    // The conversion is done for its verdict alone: it rejects what the field widths let through,
    // such as month 13 or 30 February.
    if (!SystemTimeToFileTime(&local, &check))
        return L"no such date or time";
    deviceSetLocalTime(&local);
    return L"";
}

std::wstring ticks(const Arguments& words)
{
    unsigned long long value;
    // The limit keeps the cast to 32 bits below from losing anything.
    if (words.size() != 1 || !parseNumber(words[0], 0xFFFFFFFFull, value))
        return badUse() + L" (N from 0 to 4294967295, the 32-bit millisecond counter)";
    deviceSetTicks(uint32_t(value));
    return L"";
}

}  // namespace

// The usage texts repeat limits that the handlers enforce, so change both together.
const Command deviceCommands[] = {
    {L"device power", power, L"[main=0-100|255] [backup=0-100|255] [flag=F] [backupflag=F] [ac=0|1|2|255] [mv=MILLIVOLTS]"},
    {L"device memory", memory, L"[pages=N storagepages=S pagesize=B storageused=BYTES programused=BYTES]"},
    {L"device card", card, L"add \"NAME\" total=BYTES free=BYTES | remove \"NAME\""},
    {L"device fail", fail, L"CALL [\"CARD\"|\"VALUE\"] once|always|off|nth N|after N"},
    {L"device time", time, L"YYYY-MM-DD HH:MM:SS"},
    {L"device ticks", ticks, L"N"},
    {nullptr, nullptr, nullptr},
};
