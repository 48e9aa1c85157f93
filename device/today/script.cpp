// The script runner: splitting lines into words, the command tables, and the watchdog.
#include "script.h"
#include <atomic>
#include "host.h"
#include "registration.h"

namespace {

// Each table ends with an entry whose name is null, which is where findCommand stops; the tables
// are searched in this order, so the first entry of a given name wins.
const Command* const commandTables[] = {deviceCommands, installCommands, itemCommands, registryCommands, dialogCommands,
                                        windowCommands};
const DWORD commandBound = 60000;  // real milliseconds; far beyond any command's need

// Both are written by the thread that runs the script and read by the watchdog's, hence atomic. A
// commandStart of 0 means that no command is running.
std::atomic<int> currentLine;
std::atomic<ULONGLONG> commandStart;

// A command that does not complete within the bound has deadlocked: the run fails instead of hanging.
DWORD WINAPI watchdog(void*)
{
    for (;;) {
        Sleep(250);
        // Read once, so that the test for 0 and the subtraction see the same value even if the
        // command ends in between.
        ULONGLONG start = commandStart;
        if (start && GetTickCount64() - start > commandBound) {
            printEvent(L"line " + std::to_wstring(currentLine) + L": the command did not complete within " +
                       std::to_wstring(commandBound / 1000) + L" s");
            ExitProcess(3);
        }
    }
}

// The Today screen loads the items registered under its key: after an uninstall there is none to load.
void reloadItems()
{
    // The old item goes first in every case, so after an uninstall the screen is left without one.
    unloadItem();
    if (!itemRegistered())
        printEvent(L"no item registered");
    else if (loadItem())
        queryItem();
    else
        printEvent(L"cannot load the plug-in");
}

CommandHandler findCommand(const std::wstring& name)
{
    for (const Command* table : commandTables)
        for (const Command* command = table; command->name; ++command)
            if (name == command->name)
                return command->run;
    return nullptr;
}

}  // namespace

// A closing quote ends its word, so "a"b gives the two words a and b; a quote inside a bare word
// is an ordinary character, while # ends a bare word too. On failure words keeps what was split so
// far.
bool splitWords(const std::wstring& line, Arguments& words, std::wstring& error)
{
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        wchar_t c = line[i];
        if (c == L' ' || c == L'\t' || c == L'\r') {
            ++i;
        } else if (c == L'#') {
            break;
        } else if (c == L'"') {
            std::wstring word;
            for (++i; i < line.size() && line[i] != L'"'; ++i) {
                if (line[i] == L'\\' && i + 1 < line.size()) {
                    wchar_t escaped = line[++i];
                    word += escaped == L'n' ? L'\n' : escaped;
                } else {
                    word += line[i];
                }
            }
            // The loop ran off the line without meeting a closing quote.
            if (i == line.size()) {
                error = L"unterminated quote";
                return false;
            }
            ++i;
            words.push_back(word);
        } else {
            size_t end = line.find_first_of(L" \t\r#", i);
            end = end == std::wstring::npos ? line.size() : end;
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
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
        // Tested before multiplying, so that the value never passes the limit. With limit 255 and
        // value 25, digit 5 passes, as (255 - 5) / 10 is 25; digit 6 fails, as 249 / 10 is 24.
        if (value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

bool parseSettings(const Arguments& words, size_t first, const std::vector<std::wstring>& keys,
                   std::vector<long long>& values, std::wstring& error)
{
    // The values stand in the order of keys; -1 marks a key not given, which no parsed number can
    // equal, and so also reveals a repeated key.
    values.assign(keys.size(), -1);
    for (size_t i = first; i < words.size(); ++i) {
        size_t equals = words[i].find(L'=');
        std::wstring key = words[i].substr(0, equals);
        size_t index = 0;
        while (index < keys.size() && keys[index] != key)
            ++index;
        unsigned long long value;
        // The test for a missing = must come first: npos + 1 wraps to 0, and the whole word would
        // be read as the number.
        if (equals == std::wstring::npos || index == keys.size() || values[index] != -1 ||
            !parseNumber(words[i].substr(equals + 1), 0xFFFFFFFFull, value)) {
            error = L"bad setting \"" + words[i] + L"\"";
            return false;
        }
        values[index] = (long long)value;
    }
    return true;
}

int currentScriptLine()
{
    return currentLine;
}

std::wstring runLine(const std::wstring& source)
{
    Arguments words;
    std::wstring error;
    if (!splitWords(source, words, error))
        return error;
    if (words.empty())
        return L"";
    CommandHandler run = findCommand(words[0]);
    if (!run)
        return L"unknown command \"" + words[0] + L"\"";
    error = run(Arguments(words.begin() + 1, words.end()));
    // The Today screen reloads its items from its own loop, never inside one nested in the item's code.
    if (error.empty() && host.reloadRequested) {
        // Cleared before the reload, so that a signal arriving during it is kept for the next
        // line. After a failed command the request stays pending.
        host.reloadRequested = false;
        reloadItems();
    }
    return error;
}

int runScript(const std::wstring& text)
{
    CreateThread(nullptr, 0, watchdog, nullptr, 0, nullptr);
    size_t start = 0;
    // For "a\nb", of size 3, start goes 0, 2, 4 and the loop ends after two lines; a final line
    // needs no newline.
    for (int line = 1; start <= text.size() && !host.quitRequested; ++line) {
        size_t end = text.find(L'\n', start);
        end = end == std::wstring::npos ? text.size() : end;
        std::wstring source = text.substr(start, end - start);
        start = end + 1;

        // Set before commandStart, so that the watchdog never names the previous line for this
        // command.
        currentLine = line;
        commandStart = GetTickCount64();
        std::wstring error = runLine(source);
        commandStart = 0;
        if (!error.empty()) {
            printEvent(L"line " + std::to_wstring(line) + L": " + error);
            return 2;
        }
    }
    return 0;
}
