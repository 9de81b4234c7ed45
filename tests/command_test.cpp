// The command vorlisk-host, run as a user runs it: on its default scene, on
// scene files and standard input, on bad scene files and command lines, on
// plug-ins folders of several shapes, and with output that cannot be written.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "temp_path.h"

#if !defined(_WIN32)
// POSIX leaves the declaration of environ to the program. RunIntoClosedPipe passes it on, so that
// the child runs in the environment of the test.
extern char** environ;
#endif

namespace {

namespace fs = std::filesystem;

// What one run left behind. A status of -1 means that the command did not exit by itself, for
// instance because a signal ended it; POSIX exit statuses lie between 0 and 255, so there the two
// cannot be confused.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads the bytes as they are and then drops the carriage returns, so that "end\r\n" and "end\n"
// compare equal. A file that cannot be opened gives an empty text, not a failure of its own.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::erase(text, '\r');
  return text;
}


// One argument of a command line, quoted for the platform's shell.
std::string Quoted(const std::string& argument) {
#if defined(_WIN32)
  return "\"" + argument + "\"";
#else
  // Between single quotes the shell expands nothing, so spaces and dollar signs pass through. The
  // argument must not hold a single quote itself, since that would end the quoting.
  return "'" + argument + "'";
#endif
}

// Runs the command with these arguments, standard input from the file input
// when given, and collects its exit status and both streams, with line ends
// as "\n".
Outcome RunCommand(const std::vector<std::string>& arguments = {},
                   const std::optional<std::string>& input = std::nullopt) {
  // std::system hands back a status and no text, so both streams go through files, which are read
  // and then removed below.
  const std::string out = TempPath("out");
  const std::string err = TempPath("err");
  std::string command = Quoted(VORLISK_HOST_COMMAND);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  if (input) command += " <" + Quoted(*input);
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
  // On POSIX std::system returns a wait status, not the exit status: an exit with 2 usually
  // arrives as 512, and the macros take the 2 out of it. A command that the shell cannot find
  // shows up as 127.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return run;
}

// The caller removes the file. The stream is a temporary that closes at the end of its statement,
// so the text is completely written before the path is returned; binary mode keeps "\n" as one
// byte.
std::string WriteTempFile(const std::string& suffix, const std::string& text) {
  const std::string file = TempPath(suffix);
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

// What a module that started with its resources prints before the first material. The quoted name
// comes from those resources, so a module without them does not match this text.
constexpr const char* HEADER =
    "== vorlisk.xdl64\n"
    "start\n"
    "registered plug-in 1064117 \"Vorlisk\"\n";

// The four indented lines are the four outcomes of the shader's walk over its layers: a value of
// another type, a null link, a link that does not resolve and one that does. The resolving link
// has to come last, because the walk stops there.
TEST(CommandTest, DefaultSceneShowsEveryKindOfLine) {
  const Outcome run = RunCommand();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string(HEADER) +
                         "material \"Layered\": PrepareRender answered 0, colour (1, 1, 1)\n"
                         "  GeData::GetType() returns value 15\n"
                         "  gd.GetBaseLink() returns a null pointer.\n"
                         "  link.GetLinkAtom() returns a null pointer. \n"
                         "  GetLinkAtom() returns a valid pointer :-)\n"
                         "end\n");
  EXPECT_EQ(run.err, "");
}

// Shared by the two tests that read the example scene by different ways. The last four materials
// have no indented line, yet they still answer 0 and white, because finding nothing to report is
// not an error for the shader.
const std::string EXAMPLE_OUTPUT =
    std::string(HEADER) +
    "material \"Layered\": PrepareRender answered 0, colour (1, 1, 1)\n"
    "  GeData::GetType() returns value 0\n"
    "  link.GetLinkAtom() returns a null pointer. \n"
    "  GetLinkAtom() returns a valid pointer :-)\n"
    "material \"Another type\": PrepareRender answered 0, colour (1, 1, 1)\n"
    "material \"Plain colour\": PrepareRender answered 0, colour (1, 1, 1)\n"
    "material \"Empty channel\": PrepareRender answered 0, colour (1, 1, 1)\n"
    "material \"No channel\": PrepareRender answered 0, colour (1, 1, 1)\n"
    "end\n";

TEST(CommandTest, RunsTheExampleSceneFile) {
  const Outcome run = RunCommand({VORLISK_EXAMPLE_SCENE});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, EXAMPLE_OUTPUT);
  EXPECT_EQ(run.err, "");
}

TEST(CommandTest, ReadsTheSceneFromStandardInput) {
  // The same file goes in through the shell's redirection, so the expected text is the one of the
  // test above and any difference would come from the way of reading.
  const Outcome run = RunCommand({"-"}, VORLISK_EXAMPLE_SCENE);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, EXAMPLE_OUTPUT);
  EXPECT_EQ(run.err, "");
}

// Each material's lines stand under it, and no name can write a line or a
// control of its own.
TEST(CommandTest, ShowsEachMaterialWithItsLinesAndItsNameEscaped) {
  const std::string scene = WriteTempFile("json", R"json({
    "documents": [{"name": "A", "active": true, "objects": ["Cube"]}],
    "materials": [
      {"name": "First\n  GetLinkAtom() returns a valid pointer :-)",
       "channel0": {"layers": [{"kind": 2, "value": {"type": 15}}]}},
      {"name": "Second \u001b[2J\"", "channel0": {"layers": [{"kind": 2, "value": {"link": null}}]}}
    ]})json");
  const Outcome run = RunCommand({scene});
  std::remove(scene.c_str());
  EXPECT_EQ(run.status, 0);
  // The line end comes out as a backslash and an n, the escape character as \x1b and the quote as
  // \", so each name stays on its material's line. The doubled backslashes here are single ones in
  // the output.
  EXPECT_EQ(run.out,
            std::string(HEADER) +
                "material \"First\\n  GetLinkAtom() returns a valid pointer :-)\": PrepareRender "
                "answered 0, colour (1, 1, 1)\n"
                "  GeData::GetType() returns value 15\n"
                "material \"Second \\x1b[2J\\\"\": PrepareRender answered 0, colour (1, 1, 1)\n"
                "  gd.GetBaseLink() returns a null pointer.\n"
                "end\n");
  EXPECT_EQ(run.err, "");
}

TEST(CommandTest, HelpGoesToStandardOutput) {
  const Outcome run = RunCommand({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, 7), "usage: ");
  // The help has to explain the five exit statuses. The line end and the two spaces tie the digit
  // to the start of a row, so that a digit elsewhere in the text does not count.
  for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "\n  4  "})
    EXPECT_NE(run.out.find(status), std::string::npos) << status;
  EXPECT_EQ(run.err, "");
}

TEST(CommandTest, PrintsItsVersion) {
  const Outcome run = RunCommand({"--version"});
  EXPECT_EQ(run.status, 0);
  // Adjacent string literals are joined by the compiler, so VORLISK_VERSION has to be defined as a
  // quoted string.
  EXPECT_EQ(run.out, "vorlisk-host " VORLISK_VERSION "\n");
  EXPECT_EQ(run.err, "");
}

// One rejected command line. The name becomes the last part of the test's name, so it must be
// unique in its table and made of letters, digits or underscores.
struct BadCommandLine {
  const char* name;
  std::vector<std::string> arguments;
  std::string error;
};

// In the last case "-" counts as a scene like a file name does, so it is the second one and is the
// one named in the error.
const BadCommandLine BAD_COMMAND_LINES[] = {
    {"UnknownOption", {"--colour"}, "unknown option \"--colour\""},
    {"PluginsWithoutFolder", {"--plugins"}, "--plugins needs a folder"},
    {"TwoScenes", {"a.json", "-"}, "one scene at most: \"-\" is a second"},
};

// GoogleTest finds this overload through the type's namespace and shows the case by its name;
// without it a failure would print the bytes of the struct.
void PrintTo(const BadCommandLine& test, std::ostream* out) { *out << test.name; }

class BadCommandLineTest : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLineTest, GetsItsErrorAndTheUsage) {
  const Outcome run = RunCommand(GetParam().arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "vorlisk-host: " + GetParam().error);
  // Usage has to begin directly after the first line end. If there were none, find would give
  // npos, npos + 1 would wrap to 0, and the comparison would meet the start of the error line and
  // fail.
  EXPECT_EQ(run.err.substr(run.err.find('\n') + 1, 7), "usage: ");
}

INSTANTIATE_TEST_SUITE_P(Command, BadCommandLineTest, ::testing::ValuesIn(BAD_COMMAND_LINES),
                         [](const auto& test) { return std::string(test.param.name); });

struct BadScene {
  const char* name;
  std::optional<std::string> text;  // none: no file at all
  std::string error;                // the message after "vorlisk-host: FILE: "
};

// The system's own message is asked for at run time, since its wording differs between platforms.
// In the syntax case the closing brace is the 16th character: the opening brace, 11 for the quoted
// key, the colon, a space and the bracket make 15 before it.
const BadScene BAD_SCENES[] = {
    {"NoFile", std::nullopt, std::make_error_code(std::errc::no_such_file_or_directory).message()},
    {"Syntax", R"({"documents": [})", "line 1, column 16: syntax error while parsing value"},
    {"UnknownKey", R"({"documents": [], "colour": 1})", "top level: unknown key \"colour\""},
};

void PrintTo(const BadScene& test, std::ostream* out) { *out << test.name; }

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

// One line naming the file, the place and what is wrong, a non-zero exit,
// and nothing run: no module was loaded.
TEST_P(BadSceneTest, GetsOneClearErrorAndRunsNothing) {
  const std::string file = TempPath("json");
  // A leftover of an earlier run would turn the case without a file into one with a file.
  std::remove(file.c_str());
  if (GetParam().text) std::ofstream(file, std::ios::binary) << *GetParam().text;
  const Outcome run = RunCommand({file});
  std::remove(file.c_str());

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  const std::string expected = "vorlisk-host: " + file + ": " + GetParam().error;
  // Compares just the start, because the parser may add details after the expected words; the
  // whole text is shown on a failure.
  EXPECT_EQ(run.err.substr(0, expected.size()), expected) << run.err;
  // The first line end is also the last character, so there is exactly one line. An empty text
  // would pass here, with npos on both sides, but it fails the comparison above.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Command, BadSceneTest, ::testing::ValuesIn(BAD_SCENES),
                         [](const auto& test) { return std::string(test.param.name); });

// Modules in the folder and in its direct subfolders are loaded, and only
// those. A module without its resources fails to start, and the line it
// writes then stands under "start".
TEST(PluginsFolderTest, LoadsTheFolderAndItsDirectSubfolders) {
  const fs::path plugins = TempPath("plugins");
  // Clears what an interrupted run may have left, since an extra module in the folder would change
  // the expected output.
  fs::remove_all(plugins);
  const fs::path module = VORLISK_MODULE_FILE;
  fs::create_directories(plugins / "vorlisk" / "deeper");
  fs::copy_file(module, plugins / "vorlisk" / "vorlisk.xdl64");
  fs::copy(module.parent_path() / "res", plugins / "vorlisk" / "res", fs::copy_options::recursive);
  // This copy lies two levels down and must stay unloaded: a line "== deeper.xdl64" would break
  // the comparison of the output.
  fs::copy_file(module, plugins / "vorlisk" / "deeper" / "deeper.xdl64");
  fs::copy_file(module, plugins / "bare.xdl64");
  std::string loop_error;
#if !defined(_WIN32)
  // The link's target is its own name, so following it never ends and the system gives up with an
  // error. The command has to report that and still load the other modules.
  fs::create_symlink("loop", plugins / "loop");
  loop_error = "vorlisk-host: cannot read " + (plugins / "loop").string() + ": " +
               std::make_error_code(std::errc::too_many_symbolic_link_levels).message() + "\n";
#endif

  const Outcome run = RunCommand({"--plugins", plugins.string()});
  fs::remove_all(plugins);
  EXPECT_EQ(run.status, 1);
  const std::string lines =
      "material \"Layered\": PrepareRender answered 0, colour (1, 1, 1)\n"
      "  GeData::GetType() returns value 15\n"
      "  gd.GetBaseLink() returns a null pointer.\n"
      "  link.GetLinkAtom() returns a null pointer. \n"
      "  GetLinkAtom() returns a valid pointer :-)\n"
      "end\n";
  // The module without resources comes first and is registered under an empty name. It still goes
  // through the whole scene, and its failure shows in the exit status 1 while the second module
  // runs normally.
  EXPECT_EQ(run.out, "== bare.xdl64\n"
                     "start\n"
                     "  Vorlisk: failed to load resource file.\n"
                     "registered plug-in 1064117 \"\"\n" +
                         lines + HEADER + lines);
  EXPECT_EQ(run.err, loop_error +
                         "vorlisk-host: bare.xdl64 did not start: attach, message 1 and start did "
                         "not all answer 1\n");
}

TEST(PluginsFolderTest, AMissingFolderIsNamed) {
  const fs::path plugins = TempPath("plugins");
  fs::remove_all(plugins);
  const Outcome run = RunCommand({"--plugins", plugins.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // Two lines are expected: why the folder could not be read, and that no module was found as a
  // result.
  EXPECT_EQ(run.err, "vorlisk-host: cannot read " + plugins.string() + ": " +
                         std::make_error_code(std::errc::no_such_file_or_directory).message() +
                         "\nvorlisk-host: no module (*.xdl64) in " + plugins.string() +
                         " or its direct subfolders\n");
}

// Each misuse is told, and has its own exit status; the lines the module
// writes stand under its steps, escaped.
TEST(MisuseTest, IsPrintedAndHasItsOwnStatus) {
  const Outcome run = RunCommand({"--plugins", VORLISK_MISUSING_PLUGINS});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, "== misusing.xdl64\n"
                     "start\n"
                     "  [platform] starting \\x1b[2J\n"
                     "end\n"
                     "  [platform] ending\n");
  const std::string misuse = "vorlisk-host: misusing.xdl64 misused the host: ";
  EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
            "vorlisk-host: misusing.xdl64 registered no shader 1064117\n");
  // What follows the first line must be a single line that begins with the misuse text. The
  // description after that beginning is left open, so its wording can change without breaking the
  // test.
  const std::string rest = run.err.substr(run.err.find('\n') + 1);
  EXPECT_EQ(rest.substr(0, misuse.size()), misuse) << run.err;
  EXPECT_EQ(rest.find('\n'), rest.size() - 1) << run.err;
}

#if !defined(_WIN32)
// Runs the command with standard output a pipe whose reader has gone, and
// SIGPIPE at its default action, as at the head of a shell pipeline.
Outcome RunIntoClosedPipe() {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  // With the read end closed before the child starts, its first write to the pipe already fails,
  // whatever the timing.
  close(ends[0]);
  const std::string err = TempPath("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  // An ignored signal stays ignored in a started program, so a test runner that ignores SIGPIPE
  // would hide the case. This puts the default action back in the child, where the signal ends a
  // process that does not deal with it.
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // posix_spawn takes pointers to non-const characters but does not write through them. The null
  // pointer ends the argument list.
  char* argv[] = {const_cast<char*>(VORLISK_HOST_COMMAND), nullptr};
  pid_t child = 0;
  EXPECT_EQ(posix_spawn(&child, VORLISK_HOST_COMMAND, &actions, &attributes, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(ends[1]);
  int raw = 0;
  waitpid(child, &raw, 0);
  Outcome run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = ReadFile(err);
  std::remove(err.c_str());
  return run;
}

TEST(OutputTest, AClosedPipeIsAnError) {
  const Outcome run = RunIntoClosedPipe();
  // A status of -1 would mean that SIGPIPE ended the command; 4 shows that it outlived the failed
  // write and reported it.
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err, std::string("vorlisk-host: cannot write the output: ") +
                         std::make_error_code(std::errc::broken_pipe).message() + "\n");
}

TEST(OutputTest, AFullDiskIsAnError) {
  const std::string err = TempPath("err");
  // On Linux /dev/full accepts being opened and refuses each write with "no space on device",
  // which gives a full disk without filling one.
  const std::string command = Quoted(VORLISK_HOST_COMMAND) + " >/dev/full 2>" + Quoted(err);
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 4);
  EXPECT_EQ(ReadFile(err),
            std::string("vorlisk-host: cannot write the output: ") +
                std::make_error_code(std::errc::no_space_on_device).message() + "\n");
  std::remove(err.c_str());
}

// Help that cannot be written is no success either.
TEST(OutputTest, HelpThatCannotBeWrittenIsAnError) {
  const std::string command = Quoted(VORLISK_HOST_COMMAND) + " --help >/dev/full 2>/dev/null";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 4);
}
#endif

}  // namespace
