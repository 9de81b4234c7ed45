// vorlisk-host: loads the plug-in modules of a plug-ins folder as the host
// application does and starts them, renders a scene with the Vorlisk shader
// (prepares each of its shader nodes and asks it for a colour), ends the
// modules and prints the console. The scene is the one in the scene file
// given, else the default scene; a scene file is checked whole before any
// module is loaded. With --declarations it first prints what each module
// declared to the host's kernel.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "vorlisk_host/host.h"
#include "vorlisk_host/kernel.h"
#include "vorlisk_scene_file/scene_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* USAGE = "usage: vorlisk-host [--plugins FOLDER] [--declarations] [SCENE.json]\n";

// The plug-in id under which the Vorlisk shader registers.
constexpr int32_t VORLISK_SHADER_ID = 1064117;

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

// The module files in folder and in its direct subfolders, in name order.
std::vector<fs::path> FindModules(const fs::path& folder) {
  std::vector<fs::path> modules;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it.depth() > 1) it.disable_recursion_pending();
    if (it->is_regular_file() && it->path().extension() == ".xdl64") modules.push_back(it->path());
  }
  std::sort(modules.begin(), modules.end());
  return modules;
}

void PrintConsole(const vorlisk_host::Host& host) {
  for (const vorlisk_host::ConsoleLine& line : host.console()) {
    const bool platform = line.channel == vorlisk_host::ConsoleLine::Channel::Platform;
    std::printf("%s%s\n", platform ? "[platform] " : "", line.text.c_str());
  }
}

// Builds the scene in the host, then for each Vorlisk shader node makes an
// instance through the registration record, prepares it for rendering and
// asks it for a colour. false when an instance could not be made.
bool Render(vorlisk_host::Host& host, const vorlisk_host::Registration& registration,
            const vorlisk_scene_file::SceneDescription& scene) {
  const ShaderRegistrationRecord& record = registration.record;
  const std::vector<vorlisk_scene_file::VorliskNode> nodes =
      vorlisk_scene_file::BuildScene(scene, host.scene());
  for (const vorlisk_scene_file::VorliskNode& node : nodes) {
    NodeHandler* instance = host.CreateInstance(registration);
    if (instance == nullptr) {
      std::fprintf(stderr, "vorlisk-host: the module made no shader instance\n");
      return false;
    }
    const int32_t prepared = record.PrepareRender(instance, node.node, nullptr);
    const HostVector colour = record.ComputeColor(instance, node.node, nullptr);
    std::printf("material \"%s\": PrepareRender answered %d, colour (%g, %g, %g)\n",
                node.material.c_str(), prepared, colour.x, colour.y, colour.z);
    host.DestroyInstance(registration, instance);
  }
  return true;
}

const vorlisk_host::Registration* FindVorlisk(const vorlisk_host::Host& host) {
  for (const vorlisk_host::Registration& registration : host.registrations())
    if (registration.id == VORLISK_SHADER_ID) return &registration;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path plugins = ExecutableFolder() / ".." / "plugins";
  std::optional<fs::path> sceneFile;
  bool declarations = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--plugins" && i + 1 < argc) {
      plugins = argv[++i];
    } else if (argument == "--declarations") {
      declarations = true;
    } else if (!argument.empty() && argument[0] != '-' && !sceneFile) {
      sceneFile = argument;
    } else {
      std::fputs(USAGE, stderr);
      return 2;
    }
  }

  vorlisk_scene_file::SceneDescription scene;
  if (sceneFile) {
    std::string error;
    std::optional<vorlisk_scene_file::SceneDescription> read =
        vorlisk_scene_file::ReadSceneFile(*sceneFile, error);
    if (!read) {
      std::fprintf(stderr, "vorlisk-host: %s\n", error.c_str());
      return 1;
    }
    scene = std::move(*read);
  } else {
    scene = vorlisk_scene_file::DefaultScene();
  }

  const std::vector<fs::path> modules = FindModules(plugins);
  if (modules.empty()) {
    std::fprintf(stderr, "vorlisk-host: no module (*.xdl64) in %s\n", plugins.string().c_str());
    return 1;
  }

  int status = 0;
  for (const fs::path& module : modules) {
    vorlisk_host::Host host;
    std::string error;
    if (!host.Load(module, error)) {
      std::fprintf(stderr, "vorlisk-host: cannot load %s: %s\n", module.string().c_str(),
                   error.c_str());
      status = 1;
      continue;
    }
    std::printf("== %s\n", module.filename().string().c_str());
    if (declarations) std::fputs(vorlisk_host::FormatDeclarations(host.declarations()).c_str(), stdout);
    if (!host.StartUp()) status = 1;
    for (const vorlisk_host::Registration& registration : host.registrations())
      std::printf("registered plug-in %d \"%s\"\n", registration.id, registration.name.c_str());
    if (const vorlisk_host::Registration* vorlisk = FindVorlisk(host)) {
      if (!Render(host, *vorlisk, scene)) status = 1;
    } else {
      std::fprintf(stderr, "vorlisk-host: %s registered no shader %d\n",
                   module.filename().string().c_str(), VORLISK_SHADER_ID);
      status = 1;
    }
    host.End();
    PrintConsole(host);
    host.Unload();
  }
  return status;
}
