// The event log and the translation of file names between the machine and the prefix.
#include "output.h"

std::wstring callerFolder;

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

std::wstring windowText(HWND window)
{
    WCHAR text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return text;
}

std::wstring hostPath(const std::wstring& name)
{
    std::wstring path;
    if (!name.empty() && name[0] == L'/') {
        path = L"Z:" + name;
    } else {
        bool absolute = name.size() > 1 && (name[1] == L':' || name[0] == L'\\');
        if (absolute || callerFolder.empty())
            return name;
        path = callerFolder + L"\\" + name;
    }
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

std::wstring fromUtf8(const std::string& bytes)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), &text[0], length);
    return text;
}

std::wstring userPath(const std::wstring& path)
{
    if (path.size() < 3 || (path[0] != L'Z' && path[0] != L'z') || path[1] != L':' || path[2] != L'\\')
        return path;
    std::wstring machine = path.substr(2);
    for (wchar_t& c : machine)
        if (c == L'\\')
            c = L'/';
    return machine;
}
