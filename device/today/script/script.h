// Scenario scripts: one command a line, run in order; the first failure stops the run.
#pragma once
#include <string>
#include <vector>

typedef std::vector<std::wstring> Arguments;

// A command's words after its name; returns an error text, empty on success.
typedef std::wstring (*CommandHandler)(const Arguments& arguments);

// One entry of a command table. A name of two words ("device power") is one part of a family: the line's
// first two words choose it, and a line that names the family alone is told its parts.
struct Command {
    const wchar_t* name;
    CommandHandler run;
    const wchar_t* usage;  // what follows the name, as --help and a bad line show it
};

// The language scripts are written in: the command tables of the host's parts, each ended by an entry
// without a name, and what each part has left unused when the script ends (queued answers no box took, say):
// an error naming the line that queued it, or an empty text.
struct Language {
    std::vector<const Command*> tables;
    std::vector<std::wstring (*)()> endChecks;
};
// Every later line is read in this language.
void useLanguage(const Language& language);

// A script's bytes as text; false with an error naming the line of a NUL byte, which would end a word early.
bool scriptText(const std::string& bytes, std::wstring& text, std::wstring& error);
// Splits a line into words: blanks separate, "..." quotes (with \n, \" and \\), # starts a comment.
bool splitWords(const std::wstring& line, Arguments& words, std::wstring& error);
// Reads a whole unsigned number; false unless the text is digits only and fits.
bool parseNumber(const std::wstring& text, unsigned long long limit, unsigned long long& value);
// Reads "key=number" words; each key at most once and only those listed.
bool parseSettings(const Arguments& words, size_t first, const std::vector<std::wstring>& keys,
                   std::vector<long long>& values, std::wstring& error);
// The error text of a line that does not fit its command: "use: " and the command's name and usage.
std::wstring badUse();

// The number of the script line being run.
int currentScriptLine();
// A line of the script as it was written, without its end of line.
std::wstring scriptLine(int line);
// With --trace, prints a line of the script (with a note, for an action run later than its line).
void traceScriptLine(int line, const wchar_t* note);
// Stops the run from anywhere, naming the line: exit status 2.
[[noreturn]] void stopScript(int line, const std::wstring& why);
// Prints every command with its usage.
void printCommands();
// Runs one line: finds its command and runs it; returns an error text, empty on success and for a blank or
// comment line. A script's line (its number, 0 for a typed line) is traced and watched by the watchdog.
std::wstring runLine(const std::wstring& text, int line);
// Runs the script to its end or a `quit`; returns the process exit code.
int runScript(const std::wstring& text, bool trace);
