// Script commands that set the simulated device: power, memory, cards, failures, time.
#include <cstdio>
#include "control.h"
#include "host.h"
#include "script.h"

namespace {

// Turns the words of a `device` script line into calls that change the simulated device.
// deviceCommand picks a handler by the first word and passes all the words on, so a handler's own
// arguments start at index 1. A handler checks its input before it changes anything and returns an
// empty string on success or the message to show. power and memory read the present state, replace
// the figures that were given and write the whole back.
std::wstring power(const Arguments& words)
{
    std::vector<long long> values;
    std::wstring error;
    if (!parseSettings(words, 1, {L"main", L"backup", L"flag", L"backupflag", L"ac", L"mv"}, values, error))
        return error;
    DevicePower state;
    deviceGetPower(&state);
    // In the order of the first five keys above, so that values[i] belongs to bytes[i]; the two
    // lists must change together.
    BYTE* bytes[] = {&state.mainPercent, &state.backupPercent, &state.mainFlag, &state.backupFlag, &state.acLine};
    for (int i = 0; i < 5; ++i) {
        if (values[i] > 255)
            return L"power figures are bytes";
        // A negative value leaves the present figure in place.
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
    // Without settings the command only prints the present figures.
    if (words.size() == 1) {
        printEvent(L"memory pages=" + std::to_wstring(state.totalPages) + L" storagepages=" +
                   std::to_wstring(state.storagePages) + L" pagesize=" + std::to_wstring(state.pageSize) +
                   L" storageused=" + std::to_wstring(state.storageUsed) + L" programused=" +
                   std::to_wstring(state.programUsed));
        return L"";
    }
    std::vector<long long> values;
    std::wstring error;
    if (!parseSettings(words, 1, {L"pages", L"storagepages", L"pagesize", L"storageused", L"programused"}, values,
                       error))
        return error;
    // Same order as the keys given to parseSettings; a mismatch would store one figure in
    // another's field.
    DWORD* fields[] = {&state.totalPages, &state.storagePages, &state.pageSize, &state.storageUsed,
                       &state.programUsed};
    for (int i = 0; i < 5; ++i)
        if (values[i] >= 0)
            *fields[i] = DWORD(values[i]);
    // Multiplied in 64 bits, since a 32-bit product would wrap and pass. 1048576 pages of 4096
    // bytes make 0x100000000 and are refused; 1048575 pages make 0xFFFFF000 and fit.
    if (uint64_t(state.totalPages) * state.pageSize > 0xFFFFFFFFull)
        return L"the memory does not fit in 32 bits";
    deviceSetMemory(&state);
    return L"";
}

std::wstring card(const Arguments& words)
{
    if (words.size() == 3 && words[1] == L"remove")
        return deviceRemoveCard(words[2].c_str()) ? L"" : L"no card \"" + words[2] + L"\"";
    if (words.size() < 3 || words[1] != L"add")
        return L"use: device card add \"NAME\" total=BYTES free=BYTES | device card remove \"NAME\"";
    // A size that is not given stays 0, so free=100 without a total is refused below as more than
    // the card holds.
    unsigned long long sizes[2] = {0, 0};
    const wchar_t* keys[2] = {L"total=", L"free="};
    for (size_t i = 3; i < words.size(); ++i) {
        // rfind from position 0 tests for a prefix. "total=64" gives key 0, and the text after its
        // six characters, "64", is parsed into sizes[0].
        int key = words[i].rfind(keys[0], 0) == 0 ? 0 : words[i].rfind(keys[1], 0) == 0 ? 1 : -1;
        if (key < 0 || !parseNumber(words[i].substr(wcslen(keys[key])), ~0ull, sizes[key]))
            return L"bad card size \"" + words[i] + L"\"";
    }
    if (sizes[1] > sizes[0])
        return L"a card's free space exceeds its size";
    deviceAddCard(words[2].c_str(), sizes[0], sizes[1]);
    return L"";
}

// device fail CALL ["TARGET"] once|always|off|nth N|after N, read from the end so that any target name fits.
std::wstring fail(const Arguments& words)
{
    const wchar_t* usage = L"use: device fail CALL [\"TARGET\"] once|always|off|nth N|after N";
    // Finds the mode word: second from the end if that is nth or after, which take a number,
    // otherwise the last. "fail CALL once" and "fail CALL nth 3" give 2; "fail CALL TARGET once"
    // and "fail CALL TARGET after 2" give 3.
    size_t modeAt = words.size() >= 4 && (words[words.size() - 2] == L"nth" || words[words.size() - 2] == L"after")
                        ? words.size() - 2
                        : words.size() - 1;
    // Index 2 means no target and 3 means one target; anything further along means too many words.
    if (words.size() < 3 || modeAt < 2 || modeAt > 3)
        return usage;
    const std::wstring& mode = words[modeAt];
    int code = mode == L"once"     ? faultOnce
               : mode == L"always" ? faultAlways
               : mode == L"off"    ? faultOff
               : mode == L"nth"    ? faultNth
               : mode == L"after"  ? faultAfter
                                   : -1;
    if (code < 0)
        return L"bad failure mode \"" + mode + L"\"";
    unsigned long long count = 0;
    bool counted = code == faultNth || code == faultAfter;
    // Uses are counted from 1, so "nth 0" names none and is refused, while "after 0" is accepted.
    // If the number is missing, words.back() is the mode word itself and does not parse.
    if (counted && (!parseNumber(words.back(), 0xFFFFFFFFull, count) || (code == faultNth && count == 0)))
        return L"bad use count \"" + words.back() + L"\"";
    bool targeted = modeAt == 3;
    const std::wstring& call = words[1];
    if (targeted && call != L"GetDiskFreeSpaceExW" && call != L"RegQueryValueExW" && call != L"RegSetValueExW")
        return L"only GetDiskFreeSpaceExW fails per card, RegQueryValueExW and RegSetValueExW per value name";
    if (!deviceSetFaultAt(call.c_str(), targeted ? words[2].c_str() : nullptr, code, DWORD(count)))
        return L"cannot make \"" + call + L"\" fail";
    return L"";
}

std::wstring time(const Arguments& words)
{
    SYSTEMTIME local = {};
    int fields[6];
    wchar_t tail;
    // The %lc at the end catches trailing text: "10:20:30" converts three fields, "10:20:30x"
    // converts four and is refused. The widths are upper limits, so single digits pass too.
    if (words.size() != 3 ||
        swscanf(words[1].c_str(), L"%4d-%2d-%2d%lc", &fields[0], &fields[1], &fields[2], &tail) != 3 ||
        swscanf(words[2].c_str(), L"%2d:%2d:%2d%lc", &fields[3], &fields[4], &fields[5], &tail) != 3)
        return L"use: device time YYYY-MM-DD HH:MM:SS";
    local.wYear = WORD(fields[0]);
    local.wMonth = WORD(fields[1]);
    local.wDay = WORD(fields[2]);
    local.wHour = WORD(fields[3]);
    local.wMinute = WORD(fields[4]);
    local.wSecond = WORD(fields[5]);
    FILETIME check;
    // Used only as a check of the calendar and clock, which refuses 30 February or hour 24. The
    // converted time is thrown away, and the day of the week, left at 0, is ignored by the call.
    if (!SystemTimeToFileTime(&local, &check))
        return L"no such date or time";
    deviceSetLocalTime(&local);
    return L"";
}

std::wstring ticks(const Arguments& words)
{
    unsigned long long value;
    // The limit is that of a 32-bit counter: 4294967295 is accepted and 4294967296 is refused, so
    // the cast below loses nothing.
    if (words.size() != 2 || !parseNumber(words[1], 0xFFFFFFFFull, value))
        return L"use: device ticks N";
    deviceSetTicks(uint32_t(value));
    return L"";
}

std::wstring deviceCommand(const Arguments& words)
{
    const Command parts[] = {{L"power", power}, {L"memory", memory}, {L"card", card}, {L"fail", fail},
                             {L"time", time}, {L"ticks", ticks}};
    for (const Command& part : parts)
        if (!words.empty() && words[0] == part.name)
            return part.run(words);
    return L"use: device power|memory|card|fail|time|ticks ...";
}

}  // namespace

// The pair of nulls marks the end of the table.
const Command deviceCommands[] = {{L"device", deviceCommand}, {nullptr, nullptr}};
