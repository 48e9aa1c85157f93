// The event log, the host's one output, and its quoting; the fuzzers print to it as well.
#include "host.h"

void printEvent(const std::wstring& line)
{
    std::wstring text = line + L"\n";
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
