// The scene reader: what a valid scene describes, the one message of each
// kind of invalid scene, with its place and bounded quotes, and the reasons a
// scene file cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "temp_path.h"
#include "vorlisk_scene_file/scene_file.h"
#include "vorlisk_host/shown_text.h"

namespace {

namespace fs = std::filesystem;
using vorlisk_scene_file::ParseScene;
using vorlisk_scene_file::SceneDescription;

// The description as text, one line for each document, material and layer.
std::string Describe(const SceneDescription& scene) {
  std::string text;
  for (const auto& document : scene.documents) {
    // An active document "Scene" with the object "Cube" becomes "document Scene (active): Cube".
    // Objects follow in their stored order, so the comparisons below check order too.
    text += "document " + document.name + (document.active ? " (active):" : ":");
    for (const std::string& object : document.objects) text += " " + object;
    text += "\n";
  }
  for (const auto& material : scene.materials) {
    text += "material " + material.name + " " + std::to_string(material.type);
    // Two facts give three outcomes: no channel 0, a channel 0 without a shader, and one with a
    // shader. The first must be tested before the shader, or a missing channel would read as an
    // empty one.
    if (!material.has_channel0) text += ", no channel 0";
    else if (!material.shader) text += ", channel 0 holds no shader";
    else text += ", channel 0 shader " + std::to_string(material.shader->type);
    text += "\n";
    // Layers hang on the shader, and an empty optional must not be dereferenced.
    if (!material.shader) continue;
    for (const auto& layer : material.shader->layers) {
      // Readability is tested before the type, so an unreadable layer shows no type. Type 133 is
      // the link type: such a layer shows its object's name, or "not set" when the link holds
      // none, and other types show their number alone.
      text += "  layer " + std::to_string(layer.kind) + ": ";
      if (!layer.readable) text += "unreadable";
      else if (layer.type != 133) text += "type " + std::to_string(layer.type);
      else text += "link " + layer.link.value_or("not set");
      text += "\n";
    }
  }
  return text;
}

TEST(SceneFileTest, ReadsEveryPartOfTheExampleScene) {
  std::string error;
  const std::optional<SceneDescription> scene =
      vorlisk_scene_file::ReadSceneFile(VORLISK_EXAMPLE_SCENE, error);
  // Fatal, as the description is dereferenced next. The reader's message explains the failure.
  ASSERT_TRUE(scene) << error;
  EXPECT_EQ(Describe(*scene),
            "document Studio (active): Cube Light\n"
            "document Library: Chair\n"
            "material Layered 5703, channel 0 shader 1011123\n"
            "  layer 2: unreadable\n"
            "  layer 2: type 0\n"
            "  layer 3: link Cube\n"
            "  layer 2: link Chair\n"
            "  layer 2: link Light\n"
            "  layer 2: type 19\n"
            "material Another type 5702, channel 0 shader 1011123\n"
            "  layer 2: link Cube\n"
            "material Plain colour 5703, channel 0 shader 5832\n"
            "material Empty channel 5703, channel 0 holds no shader\n"
            "material No channel 5703, no channel 0\n");
}

// Covers the value the example scene lacks: a link that is present but empty, which must stay
// apart from an unreadable layer and from type 0.
TEST(SceneFileTest, DefaultSceneHasALinkThatIsNotSet) {
  EXPECT_EQ(Describe(vorlisk_scene_file::DefaultScene()),
            "document Scene (active): Cube\n"
            "document Other: Sphere\n"
            "material Layered 5703, channel 0 shader 1011123\n"
            "  layer 1: link Cube\n"
            "  layer 2: type 15\n"
            "  layer 2: link not set\n"
            "  layer 2: link Sphere\n"
            "  layer 2: link Cube\n"
            "  layer 2: link Sphere\n");
}

// One row of the table of refused scenes: the text goes to ParseScene, and the message must begin
// with the given error. Only the beginning is compared, so details that the JSON library adds
// behind it may vary.
struct BadScene {
  const char* name;
  std::string text;
  std::string error;  // what the error begins with
};

// A document "A" (active) with the object "Cube", and materials.
std::string WithMaterials(const std::string& materials) {
  // The text before the first material is 82 bytes long, and the rows that expect a column count
  // on it. In NumberTooLarge the number ends 27 bytes into the material, so its place is column 82
  // + 27 = 109. A change to this prefix moves that column.
  return R"({"documents": [{"name": "A", "active": true, "objects": ["Cube"]}], "materials": [)" +
         materials + "]}";
}

// Puts the layer at /materials/0/channel0/layers/0, the path with which the errors of these rows
// begin.
std::string WithLayer(const std::string& layer) {
  return WithMaterials(R"({"name": "M", "channel0": {"layers": [)" + layer + "]}}");
}

// Must stand above the table. Objects of one source file are initialised from top to bottom, and
// the rows below copy these strings while they are built.
const std::string MEGABYTE(1 << 20, 'k');
// A long quote shows its first 40 bytes and then the full length, here 1048576.
const std::string QUOTED_MEGABYTE = "\"" + std::string(40, 'k') + "\"... (1048576 bytes)";

// Columns count bytes from 1. In LongSecondKey the first key closes at column 1048579, six more
// bytes follow, and the second key with its quotes ends at 2097162. In TooDeep the object and 63
// arrays make 64 levels, and the brace at column 70 opens the 65th. DeepestNesting stays within
// the limit, so it fails only for not being an object. In LongUnclosedString the opening quote
// counts among the 40 bytes shown, which leaves 39 letters.
const BadScene BAD_SCENES[] = {
    {"Syntax", R"({"documents": [})", "line 1, column 16: syntax error while parsing value"},
    {"Empty", "", "line 1, column 1: syntax error while parsing value"},
    {"SyntaxOnALaterLine", "{\n  \"documents\": [\n    1,\n  }",
     "line 4, column 3: syntax error while parsing value"},
    {"TrailingText", R"({} {})", "line 1, column 4: syntax error while parsing value"},
    {"NotAnObject", "[1]", "top level: expected an object"},
    {"MissingDocuments", R"({"materials": []})", "top level: missing key \"documents\""},
    {"UnknownKey", WithMaterials(R"({"name": "M", "colour": 1})"),
     "/materials/0: unknown key \"colour\""},
    {"EmptyName", WithMaterials(R"({"name": ""})"),
     "/materials/0/name: expected a name: a string that is not empty"},
    {"SecondMaterialName", WithMaterials(R"({"name": "M"}, {"name": "M"})"),
     "/materials/1/name: a second material named \"M\""},
    {"NoActiveDocument", R"({"documents": [{"name": "A"}], "materials": []})",
     "/documents: no document is active"},
    {"SecondActiveDocument",
     R"({"documents": [{"name": "A", "active": true}, {"name": "B"}, {"name": "C"},
                       {"name": "D", "active": true}], "materials": []})",
     "/documents/3/active: a second active document (\"A\" is active already)"},
    {"SecondObjectName",
     R"({"documents": [{"name": "A", "active": true, "objects": ["Cube"]},
                       {"name": "B", "objects": ["Cube"]}], "materials": []})",
     "/documents/1/objects/0: a second object named \"Cube\" (one is in \"A\")"},
    {"NotAnInteger", WithMaterials(R"({"name": "M", "type": 5703.0})"),
     "/materials/0/type: expected an integer from -2147483648 to 2147483647"},
    {"IntegerTooLarge", WithLayer(R"({"kind": 2147483648})"),
     "/materials/0/channel0/layers/0/kind: expected an integer from -2147483648 to 2147483647"},
    {"IntegerPastSixtyFourBits", WithLayer(R"({"kind": 18446744073709551616})"),
     "/materials/0/channel0/layers/0/kind: expected an integer from -2147483648 to 2147483647"},
    {"LayerWithoutKind", WithLayer(R"({"value": {"type": 1}})"),
     "/materials/0/channel0/layers/0: missing key \"kind\""},
    {"LinkToNoObject", WithLayer(R"({"kind": 2, "value": {"link": "Cone"}})"),
     "/materials/0/channel0/layers/0/value/link: no object named \"Cone\" in any document"},
    {"LinkAndType", WithLayer(R"({"kind": 2, "value": {"link": null, "type": 1}})"),
     "/materials/0/channel0/layers/0/value: expected exactly one of \"link\" and \"type\""},
    {"LinkType", WithLayer(R"({"kind": 2, "value": {"type": 133}})"),
     "/materials/0/channel0/layers/0/value/type: type 133 is a link: write {\"link\": ...} "
     "instead"},

    // What the JSON library refuses: a number that no double holds, also
    // where the key would be refused. A number's place is its last byte.
    {"NumberTooLarge", WithMaterials(R"({"name": "M", "type": 1e400})"),
     "line 1, column 109: number overflow parsing \"1e400\""},
    {"NumberTooSmall", "[-1e999]", "line 1, column 7: number overflow parsing \"-1e999\""},
    {"NumberTooLargeUnderAnUnknownKey", R"({"colour": 1e400})",
     "line 1, column 16: number overflow parsing \"1e400\""},

    // A key twice in one object, wherever it stands; the place is the
    // closing quote of the second one.
    {"SecondDocumentsKey",
     R"({"documents": [{"name": "A", "active": true}], "materials": [], "documents": []})",
     "line 1, column 75: a second key \"documents\" in one object"},
    {"SecondActiveKey",
     "{\"documents\": [\n  {\"name\": \"A\", \"active\": true, \"active\": false}\n]}",
     "line 2, column 40: a second key \"active\" in one object"},
    {"SecondKeyInAnUnknownObject", R"({"x": {"y": 1, "y": 2}})",
     "line 1, column 18: a second key \"y\" in one object"},

    // Arrays and objects nest at most 64 deep; the place is the bracket that
    // opens the 65th.
    {"DeepestNesting", std::string(64, '[') + std::string(64, ']'), "top level: expected an object"},
    {"TooDeep", "{\"x\": " + std::string(63, '[') + "{}" + std::string(63, ']') + "}",
     "line 1, column 70: nested deeper than 64 arrays and objects"},
    {"FarTooDeep", std::string(1 << 20, '['),
     "line 1, column 65: nested deeper than 64 arrays and objects"},

    // Quotes of the input are escaped and bounded.
    {"ControlBytesInAName",
     WithMaterials(R"({"name": "a\u0000b\u001b[2J"}, {"name": "a\u0000b\u001b[2J"})"),
     "/materials/1/name: a second material named \"a\\x00b\\x1b[2J\""},
    {"InvalidUtf8", "[\"\xff\"]",
     "line 1, column 3: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; "
     "last read: \"\\\"\\xff\""},
    {"LongUnknownKey", "{\"" + MEGABYTE + "\": 1}", "top level: unknown key " + QUOTED_MEGABYTE},
    {"LongSecondKey", "{\"" + MEGABYTE + "\": 1, \"" + MEGABYTE + "\": 2}",
     "line 1, column 2097162: a second key " + QUOTED_MEGABYTE + " in one object"},
    {"LongUnclosedString", "[\"" + MEGABYTE,
     "line 1, column 1048579: syntax error while parsing value - invalid string: missing closing "
     "quote; last read: \"\\\"" + std::string(39, 'k') + "\"... (1048577 bytes)"},
    {"LongNumber", "[" + std::string(1 << 20, '9') + "]",
     "line 1, column 1048577: number overflow parsing \"" + std::string(40, '9') +
         "\"... (1048576 bytes)"},
    {"LongLink", WithLayer(R"({"kind": 2, "value": {"link": ")" + MEGABYTE + "\"}}"),
     "/materials/0/channel0/layers/0/value/link: no object named " + QUOTED_MEGABYTE +
         " in any document"},
};

void PrintTo(const BadScene& test, std::ostream* out) { *out << test.name; }

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

// One line of bounded size that says where and what.
TEST_P(BadSceneTest, GetsOneMessageWithItsPlace) {
  std::string error;
  EXPECT_FALSE(ParseScene(GetParam().text, error));
  // An error shorter than expected gives a shorter substring and a plain mismatch, with no
  // exception.
  EXPECT_EQ(error.substr(0, GetParam().error.size()), GetParam().error);
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  // Holds for the rows with megabytes of input too. The printed message is cut as well, so that a
  // failure cannot flood the log.
  EXPECT_LT(error.size(), 400u) << error.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(SceneFile, BadSceneTest, ::testing::ValuesIn(BAD_SCENES),
                         [](const auto& test) { return std::string(test.param.name); });

// A scene of exactly the most bytes a scene may have is read; one byte more
// is refused, whatever it holds.
TEST(ReadSceneTest, ReadsUpToTheLargestSize) {
  // A valid scene of 84 bytes without materials. The spaces added behind it, 16777132 for the
  // largest size, mean nothing in JSON, so size alone decides between the two runs.
  const std::string scene = WithMaterials("");
  using vorlisk_scene_file::MAX_SCENE_SIZE;
  for (const std::size_t size : {MAX_SCENE_SIZE, MAX_SCENE_SIZE + 1}) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    const std::string padding(size - scene.size(), ' ');
    std::fwrite(scene.data(), 1, scene.size(), stream);
    std::fwrite(padding.data(), 1, padding.size(), stream);
    // Flushes what is still buffered and moves the file position back to the start. ReadScene gets
    // the bare descriptor, so without this it could miss buffered bytes or begin at the end.
    std::rewind(stream);
    std::string error;
    const bool read = vorlisk_scene_file::ReadScene(fileno(stream), "big", error).has_value();
    // The stream owns the descriptor, so it is closed only after the read. Closing also deletes
    // the temporary file.
    std::fclose(stream);
    if (size == MAX_SCENE_SIZE) {
      EXPECT_TRUE(read) << error;
    } else {
      EXPECT_FALSE(read);
      EXPECT_EQ(error, "big: is longer than the limit of 16777216 bytes");
    }
  }
}

// The text is valid JSON of the wrong shape, so the error comes from the scene check. The given
// name stands before it, and need not be a path.
TEST(ReadSceneTest, NamesTheStreamInItsErrors) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  std::fputs("[]", stream);
  std::rewind(stream);
  std::string error;
  EXPECT_FALSE(vorlisk_scene_file::ReadScene(fileno(stream), "standard input", error));
  std::fclose(stream);
  EXPECT_EQ(error, "standard input: top level: expected an object");
}

// Checks that reading fails and that the message starts with the shown path, then returns the
// rest. The checks are EXPECT because ASSERT needs a function that returns void. A message shorter
// than the prefix makes the last substr throw, which gtest reports as a failure.
std::string Reason(const fs::path& file) {
  std::string error;
  EXPECT_FALSE(vorlisk_scene_file::ReadSceneFile(file, error));
  const std::string prefix = vorlisk_host::ShownPath(file) + ": ";
  EXPECT_EQ(error.substr(0, prefix.size()), prefix);
  return error.substr(prefix.size());
}

// The path is only named here and nothing is created at it. The expected reason comes from the
// standard error code, so the test does not fix the platform's wording.
TEST(ReadSceneFileTest, AMissingFile) {
  EXPECT_EQ(Reason(TempPath("json")),
            std::make_error_code(std::errc::no_such_file_or_directory).message());
}

TEST(ReadSceneFileTest, AFolder) {
  const fs::path folder = TempPath("json");
  fs::create_directory(folder);
  // Opening a folder for reading can succeed on POSIX systems, where only the read fails. The
  // reason must name the folder either way.
  EXPECT_EQ(Reason(folder), std::make_error_code(std::errc::is_a_directory).message());
  fs::remove(folder);
}

TEST(ReadSceneFileTest, AnEmptyFileHasNoValue) {
  const fs::path file = TempPath("json");
  // The braces matter: with parentheses this would declare a stream called file instead of
  // creating the file. The temporary closes at once and leaves zero bytes.
  std::ofstream{file};
  // 50 is the length of the expected text. The library's own details follow it.
  EXPECT_EQ(Reason(file).substr(0, 50), "line 1, column 1: syntax error while parsing value");
  fs::remove(file);
}

#if !defined(_WIN32)
// A FIFO with no writer would block whoever opens it for reading.
TEST(ReadSceneFileTest, AFifoIsNotWaitedOn) {
  const fs::path fifo = TempPath("json");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Getting an answer at all is half of the test, since a blocking open would hang here.
  EXPECT_EQ(Reason(fifo), "not a regular file");
  fs::remove(fifo);
}

// Reading this device would end at once and look like an empty file. The reason therefore shows
// that it was refused for its kind and not for its contents.
TEST(ReadSceneFileTest, ADevice) { EXPECT_EQ(Reason("/dev/null"), "not a regular file"); }

TEST(ReadSceneFileTest, AFileWithoutReadPermission) {
  // Permission bits do not stop root from reading, so the expected failure would not come.
  if (geteuid() == 0) GTEST_SKIP() << "root may read any file";
  const fs::path file = TempPath("json");
  std::ofstream(file) << WithMaterials("");
  // The scene inside is valid, so only the missing permission can make the read fail. The file can
  // still be removed afterwards, as that depends on the folder's permissions.
  fs::permissions(file, fs::perms::none);
  EXPECT_EQ(Reason(file), std::make_error_code(std::errc::permission_denied).message());
  fs::remove(file);
}

TEST(ReadSceneFileTest, ALinkLoop) {
  const fs::path link = TempPath("json");
  // The target is the link's own file name, which is resolved in the link's folder, so the link
  // leads back to itself.
  fs::create_symlink(link.filename(), link);
  EXPECT_EQ(Reason(link), std::make_error_code(std::errc::too_many_symbolic_link_levels).message());
  // Removes the link itself without following it, so the loop does no harm here.
  fs::remove(link);
}
#endif

}  // namespace
