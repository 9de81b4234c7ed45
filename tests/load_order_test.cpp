// A unit that registers without its load order is caught at load: its
// registration runs after g_maxon's construction, and the host reports it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorlisk_host/host.h"

namespace {

TEST(LoadOrder, RegistrationAfterTheConstructionOfGMaxonIsAMisuse) {
  vorlisk_host::Host host;
  std::string error;
  ASSERT_TRUE(host.Load(VORLISK_LATE_UNIT_MODULE, error)) << error;
  const std::string late =
      "a registration from tests/fixtures/late_unit.cpp ran after g_maxon was constructed: its "
      "unit has no load order";
  // The unit entity and its use.
  EXPECT_EQ(host.misuses(), std::vector<std::string>(2, late));
}

}  // namespace
