// Each loaded module fills its own g_maxon, whatever else in the process
// exports that name: this program exports one of its own (it is linked to
// export its symbols, as with -rdynamic), and a second copy of the module is
// loaded beside the first, on ELF into the global scope.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#define PROGRAM_EXPORT __declspec(dllexport)
#else
#include <dlfcn.h>
#define PROGRAM_EXPORT __attribute__((visibility("default")))
#endif

#include "temp_path.h"
#include "vorlisk_host/host.h"
#include "vorlisk_host/kernel.h"

// The program's own, which nothing may write into.
extern "C" {
PROGRAM_EXPORT ModuleInfo g_maxon{};
}

namespace {

// A module file opened so that its exports join the process's global symbols
// where the loader has such a scope (RTLD_GLOBAL on ELF).
class GlobalLibrary {
 public:
  explicit GlobalLibrary(const std::filesystem::path& file) {
#if defined(_WIN32)
    handle_ = LoadLibraryW(file.wstring().c_str());
#else
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
#endif
  }
  ~GlobalLibrary() {
    if (handle_ == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
  }
  GlobalLibrary(const GlobalLibrary&) = delete;
  GlobalLibrary& operator=(const GlobalLibrary&) = delete;

  const ModuleInfo* Info() const {
    if (handle_ == nullptr) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<const ModuleInfo*>(
        GetProcAddress(static_cast<HMODULE>(handle_), MODULE_INFO_NAME));
#else
    return static_cast<const ModuleInfo*>(dlsym(handle_, MODULE_INFO_NAME));
#endif
  }

 private:
  void* handle_ = nullptr;
};

// What info declares: the frameworks and the module, each naming info as the
// g_maxon that holds it.
void ExpectOwnList(const ModuleInfo& info) {
  EXPECT_EQ(info.compatible_version, 2023904u);
  EXPECT_EQ(info.api_version, 2024500u);
  std::vector<std::string> misuses;
  const vorlisk_host::Declarations declarations = vorlisk_host::ReadDeclarations(info, misuses);
  EXPECT_TRUE(misuses.empty()) << misuses.front();
  ASSERT_EQ(declarations.modules.size(), 4u);
  EXPECT_EQ(declarations.modules.back().entity.id, "net.vorlisk.vorlisk");
  for (const vorlisk_host::Module& module : declarations.modules)
    EXPECT_EQ(module.info, &info) << module.entity.id;
}

TEST(OwnModuleInfo, ModuleFillsItsOwnBesideTheProgramsExport) {
  vorlisk_host::Host host;
  std::string error;
  ASSERT_TRUE(host.Load(VORLISK_MODULE_FILE, error)) << error;
  ASSERT_NE(host.module_info(), &g_maxon);
  ExpectOwnList(*host.module_info());

  EXPECT_EQ(g_maxon.compatible_version, 0u);
  EXPECT_EQ(g_maxon.api_version, 0u);
  EXPECT_EQ(g_maxon.modules, nullptr);
  EXPECT_EQ(g_maxon.load_trace, nullptr);
  EXPECT_EQ(g_maxon.id.text, nullptr);
}

TEST(OwnModuleInfo, TwoCopiesOfTheModuleEachHoldTheirOwnList) {
  const std::filesystem::path folder = TempPath("copies");
  const std::filesystem::path copies[] = {folder / "first" / "vorlisk.xdl64",
                                          folder / "second" / "vorlisk.xdl64"};
  for (const std::filesystem::path& copy : copies) {
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(VORLISK_MODULE_FILE, copy);
  }
  {
    const GlobalLibrary first(copies[0]);
    const GlobalLibrary second(copies[1]);
    ASSERT_NE(first.Info(), nullptr);
    ASSERT_NE(second.Info(), nullptr);
    ASSERT_NE(first.Info(), second.Info());
    {
      SCOPED_TRACE("first");
      ExpectOwnList(*first.Info());
    }
    {
      SCOPED_TRACE("second");
      ExpectOwnList(*second.Info());
    }
    EXPECT_NE(first.Info()->modules, second.Info()->modules);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
