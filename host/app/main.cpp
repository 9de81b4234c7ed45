// vorlisk-host: loads the plug-in modules of a plug-ins folder as the host
// application does, starts them, ends them and prints the console; with
// --declarations it first prints what each module declared to the kernel.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "vorlisk_host/host.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* USAGE = "usage: vorlisk-host [--plugins FOLDER] [--declarations]\n";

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

}  // namespace

int main(int argc, char** argv) {
  fs::path plugins = ExecutableFolder() / ".." / "plugins";
  bool declarations = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--plugins" && i + 1 < argc) {
      plugins = argv[++i];
    } else if (argument == "--declarations") {
      declarations = true;
    } else {
      std::fputs(USAGE, stderr);
      return 2;
    }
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
    host.End();
    PrintConsole(host);
    host.Unload();
  }
  return status;
}
