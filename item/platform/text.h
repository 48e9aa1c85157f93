// Bounded wide text as the device's C runtime provides it: formatting and copies that always end in a
// terminator within the buffer, cut short when the text does not fit.
#pragma once
#include <windows.h>
#include <cstdarg>
#include <cwchar>

// Formats into text, which holds length characters with the terminator; returns the characters written.
inline int formatText(WCHAR* text, size_t length, const WCHAR* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int written = _vsnwprintf(text, length - 1, format, arguments);
    va_end(arguments);
    text[length - 1] = L'\0';
    return written < 0 ? int(length - 1) : written;
}

inline void copyText(WCHAR* text, size_t length, const WCHAR* source)
{
    wcsncpy(text, source, length - 1);
    text[length - 1] = L'\0';
}
