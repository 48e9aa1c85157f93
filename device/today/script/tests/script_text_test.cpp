// A script's text and each line's words: NUL bytes refused wherever they come from, the rest split as written.
#include <gtest/gtest.h>
#include <string>
#include "script/script.h"

namespace {

// A literal with the zeros inside it, without its terminator.
template <typename Char, size_t size>
std::basic_string<Char> whole(const Char (&text)[size])
{
    return std::basic_string<Char>(text, size - 1);
}

TEST(ScriptText, ANulByteRefusesTheWholeScriptNamingItsLineAndTheRestIsUtf8)
{
    const struct {
        std::string bytes;
        const wchar_t* error;  // nullptr: read
    } cases[] = {
        {"query\n", nullptr},
        {"", nullptr},
        {whole("\0query\n"), L"line 1: a NUL byte, which no script holds"},
        {whole("query\nregistry set \"Bat Red\0 Level\" dword 5\n"), L"line 2: a NUL byte, which no script holds"},
        {whole("a\r\nb\r\n\0"), L"line 3: a NUL byte, which no script holds"},
        {"caf\xC3\xA9\n", nullptr},
    };
    for (const auto& c : cases) {
        std::wstring text, error;
        bool read = scriptText(c.bytes, text, error);
        EXPECT_EQ(read, c.error == nullptr) << c.bytes;
        EXPECT_EQ(error, c.error ? c.error : L"") << c.bytes;
    }
    std::wstring text, error;
    ASSERT_TRUE(scriptText("caf\xC3\xA9\n", text, error));
    EXPECT_EQ(text, L"caf\u00E9\n");
    // A byte-order mark is no part of the first line, and only at the start is it one.
    ASSERT_TRUE(scriptText("\xEF\xBB\xBFquery\n\xEF\xBB\xBF", text, error));
    EXPECT_EQ(text, L"query\n\uFEFF");
}

TEST(ScriptText, LinesSplitIntoWordsAndATypedNulIsRefused)
{
    const struct {
        std::wstring line;
        Arguments words;
        const wchar_t* error;
    } cases[] = {
        {L"registry set \"Bat Red Level\" dword 5", {L"registry", L"set", L"Bat Red Level", L"dword", L"5"}, L""},
        {L"  query\t# a comment", {L"query"}, L""},
        {L"box \"a\\\"b\\\\c\\nd\"", {L"box", L"a\"b\\c\nd"}, L""},
        {L"registry set \"Bat Red", {}, L"unterminated quote"},
        {whole(L"registry set \"Bat Red\0 Level\" dword 5"), {}, L"a NUL byte, which no script holds"},
        {whole(L"query\0"), {}, L"a NUL byte, which no script holds"},
    };
    for (const auto& c : cases) {
        Arguments words;
        std::wstring error;
        bool split = splitWords(c.line, words, error);
        EXPECT_EQ(split, !*c.error);
        EXPECT_EQ(error, c.error);
        if (split) {
            EXPECT_EQ(words, c.words);
        }
    }
}

}  // namespace
