// The script fuzzer: mutations of the scenario files, read as the host reads a script (its text, then each line's
// words), with an oracle that writes each accepted quoted word to the registry as a value name and reads it back.
#include "fuzz_inputs.h"
#include <algorithm>
#include <cstring>
#include "screen/output.h"
#include "script/script.h"

namespace {

const char* const awkwardBytes[] = {"\0", "\"", "\\", "\\\"", "#", "\r", "\n", "\t", " ", "\xC0\x80", "\xFF",
                                    "\xE2\x82", "\xF0\x9F\x98\x80", "=", "\"\"", "\\n", "\xEF\xBB\xBF"};

std::vector<std::vector<uint8_t>> linesOf(const std::vector<uint8_t>& bytes)
{
    std::vector<std::vector<uint8_t>> lines(1);
    for (uint8_t byte : bytes) {
        lines.back().push_back(byte);
        if (byte == '\n')
            lines.emplace_back();
    }
    return lines;
}

void mutateOnce(std::vector<uint8_t>& bytes, std::mt19937& random)
{
    switch (random() % 5) {
    case 0:
        flipBits(bytes, random);
        break;
    case 1:
    case 2: {  // awkward bytes inserted, often inside a quoted word
        const char* awkward = awkwardBytes[random() % (sizeof awkwardBytes / sizeof *awkwardBytes)];
        std::vector<uint8_t> insert(awkward, awkward + std::max<size_t>(1, strlen(awkward)));
        size_t at = bytes.empty() ? 0 : random() % (bytes.size() + 1);
        if (random() % 2) {
            std::vector<size_t> quotes;
            for (size_t i = 0; i < bytes.size(); ++i)
                if (bytes[i] == '"')
                    quotes.push_back(i + 1);
            if (!quotes.empty())
                at = quotes[random() % quotes.size()];
        }
        bytes.insert(bytes.begin() + at, insert.begin(), insert.end());
        break;
    }
    case 3: {  // a line doubled or dropped
        std::vector<std::vector<uint8_t>> lines = linesOf(bytes);
        size_t line = random() % lines.size();
        if (random() % 2)
            lines.insert(lines.begin() + line, lines[line]);
        else
            lines.erase(lines.begin() + line);
        bytes.clear();
        for (const auto& text : lines)
            bytes.insert(bytes.end(), text.begin(), text.end());
        break;
    }
    default:  // cut short
        bytes.resize(bytes.empty() ? 0 : random() % bytes.size());
    }
}

const WCHAR scratchKey[] = L"Software\\Kelvandrix fuzz";

// The registry's word on a value name: written and enumerated, it comes back whole.
std::wstring registryRefusesName(const std::wstring& name)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, scratchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr))
        return L"";
    DWORD one = 1;
    std::wstring why;
    if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one) ==
        ERROR_SUCCESS) {
        WCHAR found[16384];
        DWORD length = 16384;
        if (RegEnumValueW(key, 0, found, &length, nullptr, nullptr, nullptr, nullptr) ||
            std::wstring(found, length) != name)
            why = L"the registry stores it as \"" + std::wstring(found, length) + L"\"";
    }
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, scratchKey);
    return why;
}

}  // namespace

std::vector<uint8_t> mutateScript(const std::vector<uint8_t>& base, std::mt19937& random)
{
    return mutateSeveral(base, random, mutateOnce);
}

std::wstring checkScript(const std::vector<uint8_t>& input, const FuzzScratch&, bool& accepted)
{
    std::wstring text, error;
    accepted = scriptText(std::string(input.begin(), input.end()), text, error);
    if (!accepted)
        return error.empty() ? L"refused without an error" : L"";
    if (text.find(L'\0') != std::wstring::npos)
        return L"the text holds a NUL";
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find(L'\n', start), text.size());
        Arguments words, again;
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!splitWords(line, words, error)) {
            if (error.empty())
                return L"a line refused without an error: " + line;
            continue;
        }
        // Quoted again, the words split into themselves, and each is a value name the registry keeps whole.
        std::wstring requoted;
        for (const std::wstring& word : words)
            requoted += quoted(word) + L" ";
        if (!splitWords(requoted, again, error) || again != words)
            return L"the words of a line do not survive quoting: " + line;
        // The scenarios are plain ASCII: only a mutated word is worth the registry's time.
        for (const std::wstring& word : words) {
            if (std::all_of(word.begin(), word.end(), [](wchar_t c) { return c >= 0x20 && c < 0x7F; }))
                continue;
            std::wstring why = registryRefusesName(word);
            if (!why.empty())
                return L"the word " + quoted(word) + L": " + why;
        }
    }
    return L"";
}
