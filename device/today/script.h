// Scenario scripts: one command a line, run in order; the first failure stops the run.
#pragma once
#include <string>
#include <vector>

typedef std::vector<std::wstring> Arguments;

// A command's words after its name; returns an error text, empty on success.
typedef std::wstring (*CommandHandler)(const Arguments& arguments);

struct Command {
    const wchar_t* name;
    CommandHandler run;
};

// Splits a line into words: blanks separate, "..." quotes (with \n, \" and \\), # starts a comment.
bool splitWords(const std::wstring& line, Arguments& words, std::wstring& error);
// Reads a whole unsigned number; false unless the text is digits only and fits.
bool parseNumber(const std::wstring& text, unsigned long long limit, unsigned long long& value);
// Reads "key=number" words; each key at most once and only those listed.
bool parseSettings(const Arguments& words, size_t first, const std::vector<std::wstring>& keys,
                   std::vector<long long>& values, std::wstring& error);

// The number of the script line being run.
int currentScriptLine();
// Runs one line; returns an error text, empty on success and for a blank or comment line.
std::wstring runLine(const std::wstring& source);
// Runs the script until its end or a `quit`; returns the process exit code.
int runScript(const std::wstring& text);

// Command tables of the host's parts.
extern const Command deviceCommands[];
extern const Command installCommands[];
extern const Command itemCommands[];
extern const Command registryCommands[];
extern const Command dialogCommands[];
extern const Command windowCommands[];
