// The host's loader: files that are no module are refused with a reason and
// leave nothing loaded.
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

}  // namespace
