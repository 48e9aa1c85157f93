// The script runner: splitting lines into words, finding their commands in the language it is handed, and the
// watchdog.
#include "script.h"
#include <atomic>
#include "screen/host.h"
#include "screen/registration.h"

namespace {

Language language;
const DWORD commandBound = 60000;  // real milliseconds; far beyond any command's need

std::vector<std::wstring> lines;
bool tracing;
const Command* currentCommand;
std::atomic<int> currentLine;
std::atomic<ULONGLONG> commandStart;

// A command that does not complete within the bound has deadlocked: the run fails instead of hanging.
DWORD WINAPI watchdog(void* started)
{
    SetEvent(started);
    for (;;) {
        Sleep(250);
        ULONGLONG start = commandStart;
        if (start && GetTickCount64() - start > commandBound) {
            printLockFailures();
            printEvent(L"line " + std::to_wstring(currentLine) + L": the command did not complete within " +
                       std::to_wstring(commandBound / 1000) + L" s");
            ExitProcess(3);
        }
    }
}

// The Today screen loads the items registered under its key: after an uninstall there is none to load.
void reloadItems()
{
    unloadItem();
    if (!itemKeyExists())
        printEvent(L"no item registered");
    else if (loadItem())
        queryItem();
    else
        printEvent(L"cannot load the plug-in");
}

// How many of the line's first words a command's name takes, 0 when it is another command.
size_t nameMatch(const Command& command, const Arguments& words)
{
    std::wstring name = command.name;
    size_t blank = name.find(L' ');
    if (blank == std::wstring::npos)
        return words[0] == name ? 1 : 0;
    return words.size() > 1 && words[0] == name.substr(0, blank) && words[1] == name.substr(blank + 1) ? 2 : 0;
}

bool isFamilyOf(const Command& command, const std::wstring& word)
{
    std::wstring name = command.name;
    return name.size() > word.size() && name.compare(0, word.size(), word) == 0 && name[word.size()] == L' ';
}

std::wstring usageOf(const Command& command)
{
    return std::wstring(command.name) + (*command.usage ? L" " : L"") + command.usage;
}

// The command the line names, with the number of words its name takes; or an error that says what is known.
const Command* findCommand(const Arguments& words, size_t& nameWords, std::wstring& error)
{
    const Command* found = nullptr;
    nameWords = 0;
    std::wstring parts;
    for (const Command* table : language.tables)
        for (const Command* command = table; command->name; ++command) {
            size_t taken = nameMatch(*command, words);
            if (taken > nameWords)
                found = command, nameWords = taken;
            if (isFamilyOf(*command, words[0]))
                parts += L"\n    " + usageOf(*command);
        }
    if (found)
        return found;
    if (parts.empty())
        error = L"unknown command \"" + words[0] + L"\" (tools/today --help lists the commands)";
    else
        error = L"unknown command \"" + words[0] + (words.size() > 1 ? L" " + words[1] : L"") + L"\"; the " + words[0] +
                L" commands are:" + parts;
    return nullptr;
}

}  // namespace

void useLanguage(const Language& spoken)
{
    language = spoken;
}

bool parseNumber(const std::wstring& text, unsigned long long limit, unsigned long long& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        unsigned long long digit = c - L'0';
        if (value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

bool parseSettings(const Arguments& words, size_t first, const std::vector<std::wstring>& keys,
                   std::vector<long long>& values, std::wstring& error)
{
    values.assign(keys.size(), -1);
    for (size_t i = first; i < words.size(); ++i) {
        size_t equals = words[i].find(L'=');
        std::wstring key = words[i].substr(0, equals);
        size_t index = 0;
        while (index < keys.size() && keys[index] != key)
            ++index;
        unsigned long long value;
        if (equals == std::wstring::npos || index == keys.size() || values[index] != -1 ||
            !parseNumber(words[i].substr(equals + 1), 0xFFFFFFFFull, value)) {
            std::wstring accepted;
            for (const std::wstring& known : keys)
                accepted += (accepted.empty() ? L"" : L" ") + known + L"=N";
            error = L"bad setting \"" + words[i] + L"\": the settings are " + accepted +
                    L", each at most once, N a whole number";
            return false;
        }
        values[index] = (long long)value;
    }
    return true;
}

std::wstring badUse()
{
    return L"use: " + usageOf(*currentCommand);
}

int currentScriptLine()
{
    return currentLine;
}

std::wstring scriptLine(int line)
{
    return line >= 1 && size_t(line) <= lines.size() ? lines[line - 1] : L"";
}

void traceScriptLine(int line, const wchar_t* note)
{
    if (tracing)
        printEvent(L"[line " + std::to_wstring(line) + note + L"] " + scriptLine(line));
}

void stopScript(int line, const std::wstring& why)
{
    printEvent(L"line " + std::to_wstring(line) + L": " + why);
    ExitProcess(2);
}

void printCommands()
{
    const size_t nameColumn = 16;
    for (const Command* table : language.tables)
        for (const Command* command = table; command->name; ++command) {
            std::wstring name = command->name;
            if (*command->usage)
                name.resize(nameColumn < name.size() + 2 ? name.size() + 2 : nameColumn, L' ');
            printEvent(L"  " + name + command->usage);
        }
}

std::wstring runLine(const std::wstring& text, int line)
{
    Arguments words;
    std::wstring error;
    if (!splitWords(text, words, error) || words.empty())
        return error;
    size_t nameWords;
    const Command* command = findCommand(words, nameWords, error);
    if (!command)
        return error;
    if (line) {
        traceScriptLine(line, L"");
        currentLine = line;
        commandStart = GetTickCount64();
    }
    // A line typed while a box is open runs inside the command that opened it.
    const Command* outer = currentCommand;
    currentCommand = command;
    error = command->run(Arguments(words.begin() + nameWords, words.end()));
    currentCommand = outer;
    // The Today screen reloads its items from its own loop, never inside one nested in the item's code.
    if (error.empty() && host.reloadRequested) {
        host.reloadRequested = false;
        reloadItems();
    }
    if (line)
        commandStart = 0;
    printLockFailures();
    return error;
}

int runScript(const std::wstring& text, bool trace)
{
    tracing = trace;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(L'\n', start);
        end = end == std::wstring::npos ? text.size() : end;
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    // A process that exits while one of its threads is still starting can make Wine print "wine client error:
    // ...: sendmsg: ..." from that thread, as it hands its pipes to a server that has already dropped the process;
    // a mistake on the first line would exit that soon.
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, watchdog, started, 0, nullptr);
    if (thread) {
        WaitForSingleObject(started, INFINITE);
        CloseHandle(thread);
    }
    CloseHandle(started);
    for (int line = 1; size_t(line) <= lines.size() && !host.quitRequested; ++line) {
        std::wstring error = runLine(lines[line - 1], line);
        if (!error.empty()) {
            printEvent(L"line " + std::to_wstring(line) + L": " + error);
            return 2;
        }
    }
    // What the script leaves unused at its end is a mistake of the script; in the window the person takes over
    // what it left queued.
    for (auto check : language.endChecks) {
        std::wstring error = host.windowMode ? L"" : check();
        if (!error.empty()) {
            printEvent(error);
            return 2;
        }
    }
    return 0;
}
