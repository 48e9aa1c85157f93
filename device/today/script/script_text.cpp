// Reading a script's text: its bytes as UTF-8 without a NUL byte, and each line's words. The fuzzers run these
// in-process.
#include "script.h"
#include <algorithm>
#include "screen/output.h"

namespace {

const wchar_t nulByte[] = L"a NUL byte, which no script holds";

}  // namespace

bool scriptText(const std::string& bytes, std::wstring& text, std::wstring& error)
{
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos) {
        error = L"line " + std::to_wstring(1 + std::count(bytes.begin(), bytes.begin() + zero, '\n')) + L": " +
                nulByte;
        return false;
    }
    // Editors on Windows start a UTF-8 file with a byte-order mark; it is no part of the first command.
    text = fromUtf8(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes);
    return true;
}

// A typed line comes here without passing scriptText, so it is checked again.
bool splitWords(const std::wstring& line, Arguments& words, std::wstring& error)
{
    words.clear();
    if (line.find(L'\0') != std::wstring::npos) {
        error = nulByte;
        return false;
    }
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
