// vorlisk-host: loads the plug-in modules of a plug-ins folder as the host
// application does and starts them, renders a scene with the Vorlisk shader
// (prepares each of its shader nodes and asks it for a colour) and ends the
// modules. Each console line a module writes is printed under the step that
// wrote it; what a module misused of the host is printed on standard error.
// The scene is the one in the scene file given, else the default scene; a
// scene file is checked whole before any module is loaded.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "vorlisk_host/host.h"
#include "vorlisk_host/kernel.h"
#include "vorlisk_scene_file/scene_file.h"
#include "vorlisk_host/shown_text.h"

namespace {

namespace fs = std::filesystem;
using vorlisk_host::Escaped;
using vorlisk_host::Quoted;
using vorlisk_host::ShownPath;

// Exit statuses besides 0; when several apply, the highest.
constexpr int EXIT_FAILED = 1;  // a scene, a module or the plug-ins folder failed
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_MISUSE = 3;  // a module misused the host
constexpr int EXIT_OUTPUT = 4;  // the output could not be written

constexpr const char* USAGE =
    "usage: vorlisk-host [--plugins FOLDER] [--declarations] [SCENE]\n"
    "       vorlisk-host --help | --version\n";

constexpr const char* HELP =
    "\n"
    "Loads the modules (*.xdl64) in the plug-ins folder and its direct subfolders,\n"
    "starts each, renders the scene with its Vorlisk shader and ends it. Each line\n"
    "a module writes to the console is printed, indented, under the step that\n"
    "wrote it: its \"==\" line (loading), \"start\", a material, or \"end\".\n"
    "\n"
    "  SCENE             a scene file (JSON), or - for standard input; without\n"
    "                    one, the default scene is rendered\n"
    "  --plugins FOLDER  the plug-ins folder (default: ../plugins from the\n"
    "                    command's own folder)\n"
    "  --declarations    also print what each module declared to the host's kernel\n"
    "  --help            print this help and exit\n"
    "  --version         print the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  every module ran the scene\n"
    "  1  the scene cannot be read or is not valid; a module cannot be found,\n"
    "     loaded, started or run; or an entry of the plug-ins folder cannot be read\n"
    "  2  the command line is not valid\n"
    "  3  a module misused the host (each misuse is printed on standard error)\n"
    "  4  the output could not be written\n"
    "When several apply, the highest.\n";

// The plug-in id under which the Vorlisk shader registers.
constexpr int32_t VORLISK_SHADER_ID = 1064117;

// Standard output. A write that fails loses its text; the first failure is
// kept, for the command to tell.
class Output {
 public:
  void Write(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) Failed();
  }
  void Line(std::string_view text) {
    Write(text);
    Write("\n");
  }
  // Writes what is buffered and closes standard output; 0, or the error
  // number of the first failure.
  int Close() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) Failed();
    if (std::fclose(stdout) != 0) Failed();
    return error_;
  }

 private:
  void Failed() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  }

  int error_ = 0;
};

void Complain(const std::string& what) { std::fprintf(stderr, "vorlisk-host: %s\n", what.c_str()); }

// Closes the output; status, raised when the output could not be written.
int Finish(Output& out, int status) {
  const int error = out.Close();
  if (error == 0) return status;
  Complain(std::string("cannot write the output: ") + std::strerror(error));
  return std::max(status, EXIT_OUTPUT);
}

fs::path ExecutableFolder() {
#if defined(_WIN32)
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(std::wstring(path, length)).parent_path();
#else
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error).parent_path();
#endif
}

void Unreadable(const fs::path& path, const std::error_code& error) {
  Complain("cannot read " + ShownPath(path) + ": " + error.message());
}

// Adds the module files (regular files named *.xdl64, also through a
// symbolic link) among the entries of folder to modules, and with subfolders
// those of each folder among them. Says on standard error what it could not
// read, and answers false then; never follows a link further.
bool AddModules(const fs::path& folder, bool subfolders, std::vector<fs::path>& modules) {
  bool complete = true;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    const bool named = path.extension() == ".xdl64";
    if (!named && !subfolders) continue;
    std::error_code failure;
    const fs::file_status status = it->status(failure);
    if (failure) {
      Unreadable(path, failure);
      complete = false;
    } else if (named && fs::is_regular_file(status)) {
      modules.push_back(path);
    } else if (subfolders && fs::is_directory(status)) {
      complete = AddModules(path, false, modules) && complete;
    }
  }
  if (!error) return complete;
  Unreadable(folder, error);
  return false;
}

// Prints the console lines that the host got since the last call, indented
// under the step that wrote them.
void PrintConsole(const vorlisk_host::Host& host, std::size_t& shown, Output& out) {
  const std::vector<vorlisk_host::ConsoleLine>& console = host.console();
  for (; shown < console.size(); ++shown) {
    const bool platform = console[shown].channel == vorlisk_host::ConsoleLine::Channel::Platform;
    out.Line(std::string(platform ? "  [platform] " : "  ") + Escaped(console[shown].text));
  }
}

// Builds the scene in the host, then for each Vorlisk shader node makes an
// instance through the registration record, prepares it for rendering and
// asks it for a colour, and prints the material with what its shader wrote.
// false when an instance could not be made.
bool Render(vorlisk_host::Host& host, const vorlisk_host::Registration& registration,
            const vorlisk_scene_file::SceneDescription& scene, std::size_t& shown, Output& out) {
  const ShaderRegistrationRecord& record = registration.record;
  const std::vector<vorlisk_scene_file::VorliskNode> nodes =
      vorlisk_scene_file::BuildScene(scene, host.scene());
  for (const vorlisk_scene_file::VorliskNode& node : nodes) {
    NodeHandler* instance = host.CreateInstance(registration);
    if (instance == nullptr) {
      Complain("the module made no shader instance");
      return false;
    }
    const int32_t prepared = record.PrepareRender(instance, node.node, nullptr);
    const HostVector colour = record.ComputeColor(instance, node.node, nullptr);
    host.DestroyInstance(registration, instance);
    char result[128];
    std::snprintf(result, sizeof result, ": PrepareRender answered %d, colour (%g, %g, %g)",
                  prepared, colour.x, colour.y, colour.z);
    out.Line("material " + Quoted(node.material) + result);
    PrintConsole(host, shown, out);
  }
  return true;
}

const vorlisk_host::Registration* FindVorlisk(const vorlisk_host::Host& host) {
  for (const vorlisk_host::Registration& registration : host.registrations())
    if (registration.id == VORLISK_SHADER_ID) return &registration;
  return nullptr;
}

// Loads, starts, renders with and ends one module; the exit status it gives.
int Run(const fs::path& module, const vorlisk_scene_file::SceneDescription& scene,
        bool declarations, Output& out) {
  const std::string name = ShownPath(module.filename());
  int status = 0;
  vorlisk_host::Host host;
  std::string error;
  if (host.Load(module, error)) {
    std::size_t shown = 0;
    out.Line("== " + name);
    PrintConsole(host, shown, out);
    if (declarations) out.Write(vorlisk_host::FormatDeclarations(host.declarations()));
    out.Line("start");
    const bool started = host.StartUp();
    PrintConsole(host, shown, out);
    if (!started) {
      Complain(name + " did not start: attach, message 1 and start did not all answer 1");
      status = EXIT_FAILED;
    }
    for (const vorlisk_host::Registration& registration : host.registrations())
      out.Line("registered plug-in " + std::to_string(registration.id) + " " +
               Quoted(registration.name));
    if (const vorlisk_host::Registration* vorlisk = FindVorlisk(host)) {
      if (!Render(host, *vorlisk, scene, shown, out)) status = EXIT_FAILED;
    } else {
      Complain(name + " registered no shader " + std::to_string(VORLISK_SHADER_ID));
      status = EXIT_FAILED;
    }
    out.Line("end");
    host.End();
    host.Unload();
    PrintConsole(host, shown, out);
  } else {
    Complain("cannot load " + ShownPath(module) + ": " + Escaped(error));
    status = EXIT_FAILED;
  }
  for (const std::string& misuse : host.misuses()) {
    Complain(name + " misused the host: " + Escaped(misuse));
    status = EXIT_MISUSE;
  }
  return status;
}

int UsageError(const std::string& what) {
  Complain(what);
  std::fputs(USAGE, stderr);
  return EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  _setmode(_fileno(stdin), _O_BINARY);
#else
  // A closed pipe is then a write error that the command reports.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  Output out;
  fs::path plugins = ExecutableFolder() / ".." / "plugins";
  std::optional<std::string> sceneFile;
  bool declarations = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help") {
      out.Write(USAGE);
      out.Write(HELP);
      return Finish(out, 0);
    } else if (argument == "--version") {
      out.Line("vorlisk-host " VORLISK_VERSION);
      return Finish(out, 0);
    } else if (argument == "--plugins") {
      if (++i == argc) return UsageError("--plugins needs a folder");
      plugins = argv[i];
    } else if (argument == "--declarations") {
      declarations = true;
    } else if (argument == "-" || !argument.starts_with("-")) {
      if (sceneFile) return UsageError("one scene at most: " + Quoted(argument) + " is a second");
      sceneFile = argument;
    } else {
      return UsageError("unknown option " + Quoted(argument));
    }
  }

  vorlisk_scene_file::SceneDescription scene;
  if (!sceneFile) {
    scene = vorlisk_scene_file::DefaultScene();
  } else {
    std::string error;
    std::optional<vorlisk_scene_file::SceneDescription> read =
        *sceneFile == "-" ? vorlisk_scene_file::ReadScene(fileno(stdin), "standard input", error)
                          : vorlisk_scene_file::ReadSceneFile(*sceneFile, error);
    if (!read) {
      Complain(error);
      return Finish(out, EXIT_FAILED);
    }
    scene = std::move(*read);
  }

  std::vector<fs::path> modules;
  int status = AddModules(plugins, true, modules) ? 0 : EXIT_FAILED;
  std::sort(modules.begin(), modules.end());
  if (modules.empty()) {
    Complain("no module (*.xdl64) in " + ShownPath(plugins) + " or its direct subfolders");
    return Finish(out, EXIT_FAILED);
  }
  for (const fs::path& module : modules)
    status = std::max(status, Run(module, scene, declarations, out));
  return Finish(out, status);
}
