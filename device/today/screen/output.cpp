// Window texts and the translation of file names between the machine and the prefix.
#include "output.h"

// Translates file names in both directions, hostPath into the prefix and userPath back out, and
// reads window texts. Relative names depend on this folder, so it must be set before they are
// translated.
std::wstring callerFolder;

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

std::wstring userPath(const std::wstring& path)
{
    // Z:\home\a.png becomes /home/a.png; a path on another drive returns unchanged.
    if (path.size() < 3 || (path[0] != L'Z' && path[0] != L'z') || path[1] != L':' || path[2] != L'\\')
        return path;
    std::wstring machine = path.substr(2);
    for (wchar_t& c : machine)
        if (c == L'\\')
            c = L'/';
    return machine;
}
