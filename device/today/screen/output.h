// The event log, the host's one output, and the translation of file names between the machine and the prefix.
#pragma once
#include <windows.h>
#include <string>

// Where the script was started, for relative file names; empty: they stay relative.
extern std::wstring callerFolder;

// One event a line on standard output.
void printEvent(const std::wstring& line);
// Quotes a text as the event log writes it: "...", with \n, \" and \\ escaped.
std::wstring quoted(const std::wstring& text);
// UTF-8 bytes as wide text.
std::wstring fromUtf8(const std::string& bytes);
// A window's text, as GetWindowTextW gives it.
std::wstring windowText(HWND window);
// A file name from a script: Unix paths go through Wine's Z: drive, relative ones start at the caller's folder.
std::wstring hostPath(const std::wstring& name);
// A path of the prefix as the user knows it: one through Wine's Z: drive as the machine's path.
std::wstring userPath(const std::wstring& path);
