// The frameworks' calls into the host when the host handed over no sub-table,
// or a sub-table whose entries are null: nothing is called, and each
// operation answers the host's "nothing" (null, false, 0, empty).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "c4d/filename.h"
#include "c4d/gedata.h"
#include "c4d/layer_library.h"
#include "c4d/library.h"
#include "c4d/registration.h"
#include "c4d/resource.h"
#include "c4d/scene.h"
#include "maxon/logger.h"
#include "maxon/system.h"
#include "vorlisk_host/host.h"

namespace {

// Leaves the frameworks as a library load finds them: no host table, no
// kernel.
void UninstallHost() {
  g_hostFunctionTable = nullptr;
#define UNINSTALL(name, type) t_C4DOS_##name = nullptr;
  HOST_SUB_TABLES(UNINSTALL)
#undef UNINSTALL
  g_maxon.kernel = nullptr;
}

// true: every sub-table is there and every entry in it is null; false: every
// sub-table is null.
class MissingHostEntries : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    host_.BindKernel(g_maxon);
    table_.version = 2024500;
    if (GetParam()) {
#define SERVE_EMPTY(name, type) table_.name = &name##_;
      HOST_SUB_TABLES(SERVE_EMPTY)
#undef SERVE_EMPTY
    }
    InstallHostFunctionTable(&table_);
  }

  void TearDown() override {
    UninstallHost();
    EXPECT_EQ(host_.LiveAllocations(), 0u);
    EXPECT_TRUE(host_.misuses().empty());
  }

  // A handle of the host's kind that nothing may follow.
  template <typename Handle>
  Handle* Opaque() {
    return reinterpret_cast<Handle*>(&opaque_);
  }

  vorlisk_host::Host host_;
  HostFunctionTable table_{};
#define EMPTY_SUB_TABLE(name, type) type name##_{};
  HOST_SUB_TABLES(EMPTY_SUB_TABLE)
#undef EMPTY_SUB_TABLE
  int opaque_ = 0;
};

TEST_P(MissingHostEntries, FileNamesStayEmpty) {
  Filename name;
  EXPECT_FALSE(name.CopyFrom(host_.module_filename()));
  EXPECT_FALSE(name.SetDirectoryOf(name));
  EXPECT_FALSE(name.Append("res"));
  EXPECT_EQ(name.Raw()->contents, nullptr);
}

TEST_P(MissingHostEntries, ValuesCannotBeFilledAndHoldNoLink) {
  GeData data;
  EXPECT_EQ(data.ToFill(), nullptr);
  EXPECT_EQ(data.GetBaseLink(), nullptr);
  GeData read;
  EXPECT_FALSE(ReadLayerParameter(Opaque<HostLayer>(), 2002, read));
}

TEST_P(MissingHostEntries, SceneAnswersNothing) {
  EXPECT_EQ(GetAtomOwner(Opaque<HostAtom>()), nullptr);
  EXPECT_EQ(GetAtomType(Opaque<HostAtom>()), 0);
  EXPECT_EQ(GetMaterialChannel(Opaque<HostMaterial>(), 0), nullptr);
  EXPECT_EQ(GetChannelShader(Opaque<HostChannel>()), nullptr);
  EXPECT_EQ(GetCurrentDocument(), nullptr);
  EXPECT_EQ(GetLinkAtom(Opaque<HostLink>(), nullptr, 0), nullptr);
  EXPECT_EQ(FindLibrary<LayerLibrary>(LAYER_LIBRARY_ID), nullptr);
  EXPECT_EQ(FirstLayer(Opaque<HostShader>()), nullptr);
}

TEST_P(MissingHostEntries, RegistrationIsRefused) {
  maxon::String name;
  ASSERT_TRUE(name.SetCString("Vorlisk", -1, maxon::StringDecodings::Utf8()));
  ShaderRegistrationRecord record{};
  EXPECT_FALSE(SubmitRegistration(PLUGINTYPE::SHADER, 1064117, name, &record, sizeof record));
  EXPECT_FALSE(BindDescription(1064117, name));
}

TEST_P(MissingHostEntries, ResourcesDoNotLoad) {
  Filename path;
  ModulePath = &path;
  ModuleResource resource;
  EXPECT_FALSE(LoadModuleResource(resource));
  EXPECT_EQ(resource.folder, nullptr);
  ModulePath = nullptr;

  // A handle from an earlier host is neither read nor given back through
  // entries that are missing.
  g_moduleResource.handle = Opaque<HostResource>();
  EXPECT_EQ(GetResourceString(20000).GetLength(), 0);
  ReleaseModuleResource();
  EXPECT_EQ(g_moduleResource.handle, nullptr);
}

// A host that can make file names or load resources but cannot free them is
// asked for neither: the module never holds what it could not give back.
TEST(MissingReleaseEntries, NothingIsMadeThatCouldNotBeFreed) {
  vorlisk_host::Host host;
  host.BindKernel(g_maxon);
  HostFunctionTable table = host.table();
  C4DOS_Fn fn = *table.Fn;
  fn.Free = nullptr;
  table.Fn = &fn;
  InstallHostFunctionTable(&table);
  {
    Filename name;
    EXPECT_FALSE(name.CopyFrom(host.module_filename()));
    EXPECT_FALSE(name.Append("res"));
    EXPECT_FALSE(name.SetDirectoryOf(name));
  }
  EXPECT_EQ(host.LiveFilenames(), 0u);

  table.Fn = host.table().Fn;
  C4DOS_Lr lr = *table.Lr;
  lr.FreeResource = nullptr;
  table.Lr = &lr;
  InstallHostFunctionTable(&table);
  {
    Filename path;
    ASSERT_TRUE(path.CopyFrom(host.module_filename()));
    ModulePath = &path;
    EXPECT_FALSE(LoadModuleResource(g_moduleResource));
    ModulePath = nullptr;
    ReleaseModuleResource();
    g_moduleResource.attempted = false;
  }
  EXPECT_EQ(host.CallCount("Lr.LoadResource"), 0u);
  EXPECT_EQ(host.LiveResources(), 0u);
  EXPECT_EQ(host.LiveFilenames(), 0u);

  UninstallHost();
  EXPECT_EQ(host.LiveAllocations(), 0u);
  EXPECT_TRUE(host.misuses().empty()) << host.misuses().front();
}

INSTANTIATE_TEST_SUITE_P(Host, MissingHostEntries, ::testing::Bool(),
                         [](const auto& test) {
                           return std::string(test.param ? "NullEntries" : "NullSubTables");
                         });

// The kernel's services with null entries: a system that could not take
// memory back gives none, and lines without a console or a logger's Write are
// dropped.
TEST(MissingKernelEntries, NoMemoryWithoutFreeAndNoLineWithoutWrite) {
  SystemInterface system{};
  system.AllocClear = [](std::size_t size, const CodeSite*) { return std::calloc(1, size); };
  const KernelInterface kernel{&system, [](const char*) {
                                 static const LoggerInterface silent{};
                                 return &silent;
                               }};
  g_maxon.kernel = &kernel;
  EXPECT_EQ(maxon::AllocClear(16, maxon::Here()), nullptr);
  int memory = 0;
  maxon::Free(&memory);
  maxon::WriteConsole("dropped", maxon::Here());
  maxon::LogText(maxon::TARGETAUDIENCE::ALL, maxon::WRITEMETA::DEFAULT, "dropped");
  g_maxon.kernel = nullptr;
}

}  // namespace
