/*
 * Checks the script language's word splitting, its quoting and its number parsing. Splitting is
 * tested from a table of lines and their expected words, and quoting by feeding Quote's result
 * back through SplitWords, so those two functions must agree on the escapes.
 */
#include "driver/Script.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace harbex::driver {
namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

class SplitWordsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitWordsTest, Splits) { EXPECT_EQ(SplitWords(GetParam().line), GetParam().words); }

// In the last case '#' survives inside a word, after '=' and at the start of a quoted word; just
// the bare #note begins a comment.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitWordsTest,
    testing::Values(
        SplitCase{"", {}}, SplitCase{"   # only a comment", {}},
        SplitCase{"start HarbexSetup.exe C:\\Missing\\p.hbx", {"start", "HarbexSetup.exe", "C:\\Missing\\p.hbx"}},
        SplitCase{"click text=\"Install now\" timeout=50", {"click", "text=Install now", "timeout=50"}},
        SplitCase{"expect-msgbox \"one\\rtwo \\\"q\\\" \\\\\"", {"expect-msgbox", "one\rtwo \"q\" \\"}},
        // Unknown escapes keep their backslash, so quoted paths need no doubling.
        SplitCase{"start \"C:\\Program Files\\a.exe\"", {"start", "C:\\Program Files\\a.exe"}},
        SplitCase{"type \"\"", {"type", ""}}, SplitCase{"key Tab # then the next page", {"key", "Tab"}},
        SplitCase{"wait-window class=#32770 \"#1\" a#b #note", {"wait-window", "class=#32770", "#1", "a#b"}}));

TEST(SplitWordsTest, RejectsAnUnterminatedQuote) {
    EXPECT_THROW(SplitWords("expect-text Static \"open"), std::invalid_argument);
}

TEST(QuoteTest, ReadsBackAsTheSameWord) {
    for (std::string text : {"", "plain", "a b", "line\rnext\nthird\ttab", "q\"uote", "C:\\Folder\\"}) {
        // The leading x shows that the quoted text forms exactly one further word, even when it is
        // empty or holds blanks.
        auto words = SplitWords("x " + Quote(text));
        ASSERT_EQ(words.size(), 2u) << text;
        EXPECT_EQ(words[1], text);
    }
}

TEST(ParseNumberTest, AcceptsOnlyWholeNumbers) {
    EXPECT_EQ(ParseNumber("1639"), 1639);
    EXPECT_EQ(ParseNumber("-1"), -1);
    // Too large for a signed 32-bit integer, so the result has to be wider.
    EXPECT_EQ(ParseNumber("4294967295"), 4294967295LL);
    // The last entry has 19 digits, one over the limit, although its value would fit in a long
    // long.
    for (const char* bad : {"", "-", "12a", " 1", "0x10", "1234567890123456789"})
        EXPECT_FALSE(ParseNumber(bad).has_value()) << bad;
}

}  // namespace
}  // namespace harbex::driver
