// The event log and the translation of file names from the machine into the prefix.
#include "host.h"
#include <cstdio>

// Writes events to standard output as UTF-8 lines, quotes texts for them, and turns the script's
// file names into paths of the prefix. Only the path translation depends on shared state, the
// caller's folder in host.
void printEvent(const std::wstring& line)
{
    std::wstring text = line + L"\n";
    // The first call only measures; with the length given, no terminating null is counted or
    // written.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &bytes[0], size, nullptr, nullptr);
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

std::wstring quoted(const std::wstring& text)
{
    std::wstring result = L"\"";
    for (wchar_t c : text) {
        if (c == L'\n')
            result += L"\\n";
        else if (c == L'"' || c == L'\\')
            result += std::wstring(L"\\") + c;
        else
            result += c;
    }
    return result + L"\"";
}

std::wstring hostPath(const std::wstring& name)
{
    if (!name.empty() && name[0] == L'/') {
        std::wstring path = L"Z:" + name;
        for (wchar_t& c : path)
            if (c == L'/')
                c = L'\\';
        return path;
    }
    // Absolute names return unchanged. With caller folder Z:\work, "a/b.png" becomes
    // Z:\work\a\b.png.
    bool absolute = name.size() > 1 && (name[1] == L':' || name[0] == L'\\');
    if (absolute || host.callerFolder.empty())
        return name;
    std::wstring path = host.callerFolder + L"\\" + name;
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}
