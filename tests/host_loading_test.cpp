// The stand-in host's loader: it refuses files that are no module, with a
// reason, and leaves nothing loaded; after the last end it reports what the
// module still holds as leaks.
#include <gtest/gtest.h>

#include <string>

#include "vorlisk_host/host.h"

namespace {

TEST(HostLoading, RefusesAMissingFile) {
  vorlisk_host::Host host;
  std::string error;
  EXPECT_FALSE(host.Load("no-such-folder/no-such-module.xdl64", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(host.module_info(), nullptr);
  EXPECT_EQ(host.Attach(), -1);
}

TEST(HostLoading, RefusesALibraryWithoutTheModulesExports) {
  vorlisk_host::Host host;
  std::string error;
  EXPECT_FALSE(host.Load(VORLISK_NO_ENTRY_MODULE, error));
  EXPECT_EQ(error, "it exports no c4d_main");
  EXPECT_EQ(host.module_info(), nullptr);
  EXPECT_EQ(host.Attach(), -1);
}

TEST(HostLoading, LoadsTheModuleAgainAfterARefusal) {
  vorlisk_host::Host host;
  std::string error;
  ASSERT_FALSE(host.Load(VORLISK_NO_ENTRY_MODULE, error));
  ASSERT_TRUE(host.Load(VORLISK_MODULE_FILE, error)) << error;
  EXPECT_NE(host.module_info(), nullptr);
  EXPECT_EQ(host.Attach(), 1);
}

// After the last end a module holds nothing: every allocation still live
// when it is unloaded is a leak, reported with its size and site, and left
// allocated for a leak checker to find.
TEST(HostServices, UnloadAfterTheLastEndReportsWhatIsStillAllocatedAsLeaks) {
  vorlisk_host::Host host;
  std::string error;
  ASSERT_TRUE(host.Load(VORLISK_MODULE_FILE, error)) << error;
  ASSERT_TRUE(host.StartUp());
  ASSERT_EQ(host.registrations().size(), 1u);
  const vorlisk_host::Registration& registration = host.registrations()[0];
  NodeHandler* kept = host.CreateInstance(registration);
  NodeHandler* lost = host.CreateInstance(registration);
  ASSERT_NE(lost, nullptr);
  host.DestroyInstance(registration, kept);
  ASSERT_EQ(host.End(), 1);
  EXPECT_TRUE(host.misuses().empty());

  host.Unload();
  ASSERT_EQ(host.misuses().size(), 1u);
  const std::string& leak = host.misuses()[0];
  EXPECT_EQ(leak.rfind("leak of 16 bytes from source/vorlisk.h:", 0), 0u) << leak;
  EXPECT_NE(leak.find("Vorlisk"), std::string::npos) << leak;
  EXPECT_EQ(host.LiveAllocations(), 0u);
  host.FreeLeaks();
}

// A module that was never ended may still hold its memory: nothing is a leak.
TEST(HostServices, UnloadWithoutTheLastEndReportsNoLeak) {
  vorlisk_host::Host host;
  std::string error;
  ASSERT_TRUE(host.Load(VORLISK_MODULE_FILE, error)) << error;
  ASSERT_EQ(host.Attach(), 1);
  ASSERT_EQ(host.Attach(), 1);
  ASSERT_EQ(host.End(), 1);
  host.Unload();
  EXPECT_TRUE(host.misuses().empty());
  EXPECT_EQ(host.LiveAllocations(), 1u);  // the module path
}

}  // namespace
