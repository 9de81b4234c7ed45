// The shader registration record that the frameworks build for a handler type,
// with the stand-in host's kernel bound in place of a loaded module.
#include <gtest/gtest.h>

#include <optional>

#include "c4d/registration.h"
#include "vorlisk_host/host.h"

namespace {

// A handler type that others derive from: its record must reach the
// overrides of the instance's own type, not only Tinted's.
struct Tinted : ShaderHandler {
  Vector ComputeColor(HostShader*, SampleContext*) override { return Vector(0.5); }
  SHADERINFO QueryShaderInfo(HostShader*) override { return SHADERINFO::TRANSFORM; }
};

int g_darkDestroyed = 0;

struct Dark final : Tinted {
  ~Dark() override { g_darkDestroyed += 1; }
  Vector ComputeColor(HostShader*, SampleContext*) override { return Vector(0.25, 0.5, 0.75); }
};

NodeHandler* CreateDark() { return maxon::NewObj<Dark>(); }

class ShaderRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.emplace();
    host_->BindKernel(g_maxon);
    g_darkDestroyed = 0;
  }
  void TearDown() override {
    EXPECT_TRUE(host_->misuses().empty());
    g_maxon.kernel = nullptr;
  }

  std::optional<vorlisk_host::Host> host_;
};

TEST_F(ShaderRecordTest, EntriesOfABaseTypeReachTheInstancesOverridesAndDestructor) {
  const ShaderRegistrationRecord record = ShaderRecord<Tinted>(7, &CreateDark, 3);
  EXPECT_EQ(record.node.info, 7);
  EXPECT_EQ(record.node.disk_level, 3);
  EXPECT_EQ(record.node.Allocate, &CreateDark);

  NodeHandler* instance = record.node.Allocate();
  ASSERT_NE(instance, nullptr);
  const HostVector colour = record.ComputeColor(instance, nullptr, nullptr);
  EXPECT_EQ(colour.x, 0.25);
  EXPECT_EQ(colour.y, 0.5);
  EXPECT_EQ(colour.z, 0.75);
  EXPECT_EQ(record.QueryShaderInfo(instance, nullptr), 4);
  // The hooks neither type overrides keep ShaderHandler's defaults.
  EXPECT_EQ(record.ComputeAlpha(instance, nullptr, nullptr), 1.0);
  EXPECT_EQ(record.PrepareRender(instance, nullptr, nullptr), 0);
  EXPECT_TRUE(record.node.SetUpNode(instance, nullptr, false));
  EXPECT_TRUE(record.HandleShaderMessage(instance, nullptr, 1, nullptr));

  record.node.Destroy(instance);
  EXPECT_EQ(g_darkDestroyed, 1);
  EXPECT_EQ(host_->LiveAllocations(), 0u);
  record.node.Destroy(nullptr);
  EXPECT_EQ(g_darkDestroyed, 1);
}

}  // namespace
