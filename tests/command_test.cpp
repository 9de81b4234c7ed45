// The command vorlisk-host, run as a user runs it: on its default scene, on
// the example scene file and on bad scene files.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::erase(text, '\r');
  return text;
}

// A file name in the test's temporary folder, unique to the running test.
std::string TempPath(const std::string& suffix) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." + suffix;
  for (char& c : name)
    if (c == '/') c = '_';
  return ::testing::TempDir() + name;
}

// One argument of a command line, quoted for the platform's shell.
std::string Quoted(const std::string& argument) {
#if defined(_WIN32)
  return "\"" + argument + "\"";
#else
  return "'" + argument + "'";
#endif
}

// Runs the command with these arguments (none, or one) and collects its
// exit status and both streams, with line ends as "\n".
Outcome RunCommand(const std::optional<std::string>& argument = std::nullopt) {
  const std::string out = TempPath("out");
  const std::string err = TempPath("err");
  std::string command = Quoted(VORLISK_HOST_COMMAND);
  if (argument) command += " " + Quoted(*argument);
  command += " >" + Quoted(out) + " 2>" + Quoted(err);
#if defined(_WIN32)
  // cmd.exe drops the outermost quotes of the line.
  command = "\"" + command + "\"";
#endif
  const int raw = std::system(command.c_str());
  Outcome run;
#if defined(_WIN32)
  run.status = raw;
#else
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return run;
}

constexpr const char* HEADER =
    "== vorlisk.xdl64\n"
    "registered plug-in 1064117 \"Vorlisk\"\n";

TEST(CommandTest, DefaultSceneShowsEveryKindOfLine) {
  const Outcome run = RunCommand();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string(HEADER) +
                         "material \"Layered\": PrepareRender answered 0, colour (1, 1, 1)\n"
                         "GeData::GetType() returns value 15\n"
                         "gd.GetBaseLink() returns a null pointer.\n"
                         "link.GetLinkAtom() returns a null pointer. \n"
                         "GetLinkAtom() returns a valid pointer :-)\n");
  EXPECT_EQ(run.err, "");
}

TEST(CommandTest, RunsTheExampleSceneFile) {
  const Outcome run = RunCommand(VORLISK_EXAMPLE_SCENE);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string(HEADER) +
                         "material \"Layered\": PrepareRender answered 0, colour (1, 1, 1)\n"
                         "material \"Another type\": PrepareRender answered 0, colour (1, 1, 1)\n"
                         "material \"Plain colour\": PrepareRender answered 0, colour (1, 1, 1)\n"
                         "material \"Empty channel\": PrepareRender answered 0, colour (1, 1, 1)\n"
                         "material \"No channel\": PrepareRender answered 0, colour (1, 1, 1)\n"
                         "GeData::GetType() returns value 0\n"
                         "link.GetLinkAtom() returns a null pointer. \n"
                         "GetLinkAtom() returns a valid pointer :-)\n");
  EXPECT_EQ(run.err, "");
}

struct BadScene {
  const char* name;
  std::optional<std::string> text;  // none: no file at all
  std::string error;                // the message after "vorlisk-host: FILE: "
};

// A document "A" (active) with the object "Cube", and materials.
std::string WithMaterials(const std::string& materials) {
  return R"({"documents": [{"name": "A", "active": true, "objects": ["Cube"]}], "materials": [)" +
         materials + "]}";
}

std::string WithLayer(const std::string& layer) {
  return WithMaterials(R"({"name": "M", "channel0": {"layers": [)" + layer + "]}}");
}

const BadScene BAD_SCENES[] = {
    {"NoFile", std::nullopt, "No such file or directory"},
    {"Syntax", R"({"documents": [})", "line 1, column 16: syntax error while parsing value"},
    {"Empty", "", "line 1, column 1: syntax error while parsing value"},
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
    {"LayerWithoutKind", WithLayer(R"({"value": {"type": 1}})"),
     "/materials/0/channel0/layers/0: missing key \"kind\""},
    {"LinkToNoObject", WithLayer(R"({"kind": 2, "value": {"link": "Cone"}})"),
     "/materials/0/channel0/layers/0/value/link: no object named \"Cone\" in any document"},
    {"LinkAndType", WithLayer(R"({"kind": 2, "value": {"link": null, "type": 1}})"),
     "/materials/0/channel0/layers/0/value: expected exactly one of \"link\" and \"type\""},
    {"LinkType", WithLayer(R"({"kind": 2, "value": {"type": 133}})"),
     "/materials/0/channel0/layers/0/value/type: type 133 is a link: write {\"link\": ...} "
     "instead"},
};

void PrintTo(const BadScene& test, std::ostream* out) { *out << test.name; }

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

// One line naming the file, the place and what is wrong, a non-zero exit,
// and nothing run: no module was loaded.
TEST_P(BadSceneTest, GetsOneClearErrorAndRunsNothing) {
  const std::string file = TempPath("json");
  std::remove(file.c_str());
  if (GetParam().text) std::ofstream(file, std::ios::binary) << *GetParam().text;
  const Outcome run = RunCommand(file);
  std::remove(file.c_str());

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  const std::string expected = "vorlisk-host: " + file + ": " + GetParam().error;
  EXPECT_EQ(run.err.substr(0, expected.size()), expected) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Command, BadSceneTest, ::testing::ValuesIn(BAD_SCENES),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
