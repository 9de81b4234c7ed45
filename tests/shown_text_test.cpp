// How the command shows text from outside: escaped, so that nothing in it
// reaches the terminal as a control, and bounded where an error quotes it.
#include <gtest/gtest.h>

#include <string>

#include "vorlisk_host/shown_text.h"

namespace {

using vorlisk_host::Escaped;
using vorlisk_host::Quoted;

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
// The text is a std::string because one case carries a NUL byte, which needs an explicit length.
struct Case {
  const char* name;
  std::string text;
  std::string escaped;
};

const Case CASES[] = {
    {"Plain", "Cube 1", "Cube 1"},
    {"LineEnds", "a\nb\r\tc", "a\\nb\\r\\tc"},
    {"Nul", std::string("a\0b", 3), "a\\x00b"},
    {"Escape", "\x1b[2J", "\\x1b[2J"},
    {"Delete", "\x7f", "\\x7f"},
    {"Backslash", "a\\x41", "a\\\\x41"},
    {"DoubleQuote", "say \"hi\"", "say \"hi\""},
    {"ValidUtf8", "W\xc3\xbcrfel \xe7\xab\x8b \xf0\x9f\x8e\xb2 \xc2\xa0",
     "W\xc3\xbcrfel \xe7\xab\x8b \xf0\x9f\x8e\xb2 \xc2\xa0"},
    {"LoneContinuation", "\x80", "\\x80"},
    {"CutSequence", "\xe2\x82 ", "\\xe2\\x82 "},
    {"CutAtEnd", "\xf0\x9f\x8e", "\\xf0\\x9f\\x8e"},
    {"Overlong", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
    {"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"PastLastCodePoint", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"C1Control", "\xc2\x9b" "31m", "\\u009b31m"},
    {"BidirectionalOverride", "abc\xe2\x80\xae" "def", "abc\\u202edef"},
    {"BidirectionalIsolate", "\xe2\x81\xa6x\xe2\x81\xa9", "\\u2066x\\u2069"},
    {"LineSeparator", "\xe2\x80\xa8", "\\u2028"},
    {"ArabicLetterMark", "\xd8\x9c", "\\u061c"},
};

class ShownTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(ShownTextTest, EscapesWhatATerminalWouldActOn) {
  EXPECT_EQ(Escaped(GetParam().text), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(Text, ShownTextTest, ::testing::ValuesIn(CASES),
                         [](const auto& test) { return std::string(test.param.name); });

// The limit counts bytes of the original text, not of the escaped output. In the five-byte case
// with limit 4, the three-byte character would end at 5, so only "ab" is shown.
TEST(QuotedTest, ShowsAtMostTheLimitAndTheWholeSize) {
  EXPECT_EQ(Quoted("abcdef", 6), "\"abcdef\"");
  EXPECT_EQ(Quoted("abcdef", 5), "\"abcde\"... (6 bytes)");
  EXPECT_EQ(Quoted("abcdef", 0), "\"\"... (6 bytes)");
  // A character is shown whole or not at all; its escape does not count.
  EXPECT_EQ(Quoted("ab\xe7\xab\x8b", 4), "\"ab\"... (5 bytes)");
  EXPECT_EQ(Quoted("\x1b\x1b\x1b", 2), "\"\\x1b\\x1b\"... (3 bytes)");
  EXPECT_EQ(Quoted(std::string(1 << 20, 'k'), 40),
            "\"" + std::string(40, 'k') + "\"... (1048576 bytes)");
}

// Double quotes are escaped here, unlike in Escaped, because they delimit the quoted text.
TEST(QuotedTest, EscapesItsQuotesAndBackslashes) {
  EXPECT_EQ(Quoted("say \"hi\" \\ \x1b"), "\"say \\\"hi\\\" \\\\ \\x1b\"");
}

// The literal is split after \x1b because the b that follows is itself a hex digit.
TEST(ShownPathTest, EscapesAPath) {
  EXPECT_EQ(vorlisk_host::ShownPath(std::filesystem::path("a\x1b" "b\n.json")),
            "a\\x1bb\\n.json");
#if defined(_WIN32)
  // Backslashes are separators.
  EXPECT_EQ(vorlisk_host::ShownPath(std::filesystem::path("C:\\plug-ins\\a\x1b" "b")),
            "C:\\plug-ins\\a\\x1bb");
#else
  // A backslash is part of a name.
  EXPECT_EQ(vorlisk_host::ShownPath(std::filesystem::path("plug-ins/a\\x1b")),
            "plug-ins/a\\\\x1b");
#endif
}

}  // namespace
