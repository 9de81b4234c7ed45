// The host's resource file: its grammar, line by line, and the files its
// reader refuses before reading them.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "temp_path.h"
#include "vorlisk_host/resource_file.h"

namespace {

namespace fs = std::filesystem;
using vorlisk_host::ResourceFile;
using namespace std::string_literals;

// One row of the grammar table. The text is parsed as a whole, and the row expects either the
// entries it yields or a refusal. The name becomes part of a gtest name, so it must be unique in
// the table and hold only letters, digits and underscores.
struct ParseCase {
  const char* name;
  // Holds its own length, so a row can carry a NUL: the literals with the s suffix keep the bytes
  // behind it, while a plain literal would be cut at the first one.
  std::string text;
  std::optional<ResourceFile> expected;  // nothing: the whole file is refused
};

// Found by gtest through the argument's namespace. A failure then names the row instead of dumping
// the bytes of the struct.
void PrintTo(const ParseCase& test, std::ostream* out) { *out << test.name; }

// Entries({}) is a file that loaded and holds nothing. It must stay distinct from REFUSED, which
// has no value at all.
ResourceFile Entries(std::map<int32_t, std::string> strings,
                     std::set<std::string> descriptions = {}) {
  return {std::move(strings), std::move(descriptions)};
}

const std::optional<ResourceFile> REFUSED = std::nullopt;

// The blanks between an id and its text are dropped, but those at the end belong to the text:
// "string 7 \t Hello,  world \t" gives 7 the text "Hello,  world \t", with both inner spaces kept.
// Each row in the refusing half has one fault, so that a pass shows which rule refused it.
const ParseCase PARSE_CASES[] = {
    // What loads.
    {"TheModulesOwnFile", "# Resources\nstring 20000 Vorlisk\ndescription XVorlisk\n",
     Entries({{20000, "Vorlisk"}}, {"XVorlisk"})},
    {"Empty", "", Entries({})},
    {"OnlyCommentsAndBlankLines", "#\n# string 1 x\n\n", Entries({})},
    {"LinesOfOnlySpacesAndTabsAreBlank", "string 1 a\n \t \n\t\n   \ndescription D\n  ",
     Entries({{1, "a"}}, {"D"})},
    {"CrLfLineEnds", "string 1 a\r\n\r\n \r\ndescription D\r\n", Entries({{1, "a"}}, {"D"})},
    {"LastLineWithoutLineEnd", "string 1 a", Entries({{1, "a"}})},
    {"TextIsTheRestOfTheLineAfterTheBlanks", "string 7 \t Hello,  world \t\n",
     Entries({{7, "Hello,  world \t"}})},
    {"TextMayBeEmpty", "string 7\nstring 8 \t\n", Entries({{7, ""}, {8, ""}})},
    {"TextMayHoldAnything", "string 1 # string 2 description\n",
     Entries({{1, "# string 2 description"}})},
    {"WordsPartedByTabs", "string\t5\tfive\ndescription\tD\n", Entries({{5, "five"}}, {"D"})},
    {"IdsOf32Bits", "string -2147483648 low\nstring 2147483647 high\nstring 007 seven\n",
     Entries({{INT32_MIN, "low"}, {INT32_MAX, "high"}, {7, "seven"}})},
    {"DescriptionFollowedByBlanks", "description D \t\n", Entries({}, {"D"})},
    {"DescriptionOfAnyCharactersButBlanks", "description #a\"b\n", Entries({}, {"#a\"b"})},
    // What refuses the whole file.
    {"OneBadLineRefusesTheOthers", "string 1 a\nbad\ndescription D\n", REFUSED},
    {"UnknownKeyword", "strings 1 a\n", REFUSED},
    {"KeywordsAreLowerCase", "String 1 a\n", REFUSED},
    {"KeywordGluedToItsWord", "string1 a\n", REFUSED},
    {"IndentedEntry", " string 1 a\n", REFUSED},
    {"IndentedComment", "\t# a comment\n", REFUSED},
    {"StringWithoutId", "string\n", REFUSED},
    {"StringWithBlanksOnly", "string \t\n", REFUSED},
    {"IdThatIsNoNumber", "string x a\n", REFUSED},
    {"IdGluedToItsText", "string 20000Vorlisk\n", REFUSED},
    {"IdWithPlus", "string +1 a\n", REFUSED},
    {"IdWithFraction", "string 1.5 a\n", REFUSED},
    {"IdAbove32Bits", "string 2147483648 a\n", REFUSED},
    {"IdBelow32Bits", "string -2147483649 a\n", REFUSED},
    {"IdTwice", "string 1 a\nstring 1 b\n", REFUSED},
    {"DescriptionWithoutName", "description\n", REFUSED},
    {"DescriptionWithBlanksOnly", "description \t\n", REFUSED},
    {"DescriptionOfTwoWords", "description A B\n", REFUSED},
    {"DescriptionTwice", "description D\ndescription D\n", REFUSED},
    {"Nul", "string 1 a\0b\n"s, REFUSED},
    {"NulInAComment", "#\0\n"s, REFUSED},
    {"CrInsideALine", "string 1 a\rb\n", REFUSED},
    {"CrBeforeCrLf", "string 1 a\r\r\n", REFUSED},
    {"CrEndingTheLastLineWithoutLf", "string 1 a\r", REFUSED},
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, FollowsTheGrammar) {
  const std::optional<ResourceFile> parsed = vorlisk_host::ParseResourceFile(GetParam().text);
  const std::optional<ResourceFile>& expected = GetParam().expected;
  // Must be fatal: past this point both sides are dereferenced or neither is.
  ASSERT_EQ(parsed.has_value(), expected.has_value());
  if (!expected) return;
  EXPECT_EQ(parsed->strings, expected->strings);
  EXPECT_EQ(parsed->descriptions, expected->descriptions);
}

INSTANTIATE_TEST_SUITE_P(ResourceFile, ParseTest, ::testing::ValuesIn(PARSE_CASES),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- The reader ----------------------------------------------------------------

class ReadTest : public ::testing::Test {
 protected:
  // A fresh folder for the running test.
  void SetUp() override {
    folder_ = TempPath("res");
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path File() const { return folder_ / "resources.txt"; }

  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the reader opens it. Binary mode keeps Windows from writing "\n" as two bytes, which would
  // break the exact sizes of the limit test.
  void Write(const std::string& text) const {
    std::ofstream(File(), std::ios::binary) << text;
  }

  fs::path folder_;
};

TEST_F(ReadTest, ReadsARegularFileUpToTheLimit) {
  // The entry's start takes 9 bytes, so the text gets the limit less 9 and the file ends exactly
  // on the limit.
  const std::string entry = "string 1 ";
  const std::string text =
      entry + std::string(vorlisk_host::RESOURCE_FILE_LIMIT - entry.size(), 'x');
  Write(text);
  const std::optional<ResourceFile> read = vorlisk_host::ReadResourceFile(File());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->strings.at(1), text.substr(entry.size()));

  // A line end is valid here, as the grammar table shows, so only the size can be the reason for
  // the refusal.
  Write(text + "\n");
  EXPECT_FALSE(vorlisk_host::ReadResourceFile(File()).has_value());
}

TEST_F(ReadTest, RefusesAMissingFileAndAFolder) {
  EXPECT_FALSE(vorlisk_host::ReadResourceFile(File()).has_value());
  // The same path now names a folder, which exists but has no contents to read as a file.
  fs::create_directory(File());
  EXPECT_FALSE(vorlisk_host::ReadResourceFile(File()).has_value());
}

#if !defined(_WIN32)
// Neither is waited on: a FIFO without a writer, and a device without an end.
TEST_F(ReadTest, RefusesAFifoAndADeviceWithoutReadingThem) {
  ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
  EXPECT_FALSE(vorlisk_host::ReadResourceFile(File()).has_value());
  // The FIFO has to go first, because a symbolic link cannot be created over an existing name.
  fs::remove(File());
  fs::create_symlink("/dev/zero", File());
  EXPECT_FALSE(vorlisk_host::ReadResourceFile(File()).has_value());
}
#endif

}  // namespace
