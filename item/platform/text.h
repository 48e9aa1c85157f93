// Bounded wide text as the device's C runtime provides it: formatting and copies that always end in a
// terminator within the buffer, cut short when the text does not fit.
#pragma once
#include <windows.h>
#include <cstdarg>
#include <cwchar>

// Formats into text, which holds length characters with the terminator; returns the characters written.
inline int formatTextList(WCHAR* text, size_t length, const WCHAR* format, va_list arguments)
{
    int written = _vsnwprintf(text, length - 1, format, arguments);
    text[length - 1] = L'\0';
    return written < 0 ? int(length - 1) : written;
}

inline int formatText(WCHAR* text, size_t length, const WCHAR* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int written = formatTextList(text, length, format, arguments);
    va_end(arguments);
    return written;
}

// ASCII text widened, terminator included, into text, which the caller has made long enough.
inline void widenText(WCHAR* text, const char* narrow)
{
    for (int i = 0;; ++i) {
        text[i] = WCHAR(narrow[i]);
        if (!narrow[i])
            return;
    }
}

// As formatText, from an ASCII format widened first: the plug-in's long fixed texts take half the room so.
// The format's length is checked where it is written, by formatAscii.
const size_t asciiFormatLength = 256;
inline int formatAsciiText(WCHAR* text, size_t length, const char* format, ...)
{
    WCHAR wideFormat[asciiFormatLength];
    widenText(wideFormat, format);
    va_list arguments;
    va_start(arguments, format);
    int written = formatTextList(text, length, wideFormat, arguments);
    va_end(arguments);
    return written;
}

template <size_t formatSize, typename... Arguments>
__attribute__((always_inline)) inline int formatAscii(WCHAR* text, size_t length, const char (&format)[formatSize],
                                                      Arguments... arguments)
{
    static_assert(formatSize <= asciiFormatLength, "the format fits the widened copy");
    return formatAsciiText(text, length, format, arguments...);
}

inline void copyText(WCHAR* text, size_t length, const WCHAR* source)
{
    wcsncpy(text, source, length - 1);
    text[length - 1] = L'\0';
}
