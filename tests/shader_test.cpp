// The shader type: its registration, its instances and its fixed answers.
#include "module_fixture.h"

namespace {

using vorlisk_host::Faults;
using vorlisk_host::Registration;

constexpr int32_t SHADER_ID = 1064117;

class ShaderTest : public ModuleTest {
 protected:
  // Loads, attaches, loads the resources and starts: the host's normal start.
  const Registration& Started(Faults faults = {}) {
    Load(faults);
    EXPECT_TRUE(host().StartUp());
    EXPECT_EQ(host().registrations().size(), 1u);
    return host().registrations().at(0);
  }
};

TEST_F(ShaderTest, RegistrationCarriesTheShadersIdNameAndRecord) {
  const Registration& registration = Started();
  EXPECT_EQ(registration.api_version, 2024500);
  EXPECT_EQ(registration.plugin_type, 1);
  EXPECT_EQ(registration.id, SHADER_ID);
  EXPECT_EQ(registration.name, "Vorlisk");
  EXPECT_EQ(registration.record.node.info, 0);
  EXPECT_EQ(registration.record.node.disk_level, 0);
  EXPECT_EQ(Details("DescriptionLibrary.BindDescription"),
            std::vector<std::string>{"1064117 XVorlisk resource"});
  EXPECT_TRUE(host().console().empty());
}

// The host knows a shader record by its size: one built with another size
// is refused before the host reads an entry of it.
TEST_F(ShaderTest, RecordOfAnotherSizeIsRefused) {
  const Registration& registration = Started();
  EXPECT_EQ(registration.record_size, sizeof(ShaderRegistrationRecord));
  EXPECT_EQ(registration.record.node.size, sizeof(ShaderRegistrationRecord));

  ShaderRegistrationRecord record = registration.record;
  const auto submit = [&](std::size_t size) {
    return host().table().Ge->SubmitRegistration(2024500, 1, SHADER_ID, "Vorlisk", 7, &record,
                                                 size);
  };
  for (const std::size_t built : {std::size_t{0}, sizeof record - sizeof(void*), sizeof record + 1}) {
    record.node.size = built;
    EXPECT_FALSE(submit(sizeof record)) << built;
    EXPECT_EQ(NewMisuses().size(), 1u) << built;
  }
  record.node.size = sizeof record;
  EXPECT_FALSE(submit(sizeof record - sizeof(void*)));
  EXPECT_EQ(NewMisuses().size(), 1u);
  EXPECT_EQ(host().registrations().size(), 1u);
  EXPECT_TRUE(submit(sizeof record));
}

TEST_F(ShaderTest, StartBeforeTheResourcesRegistersAnEmptyName) {
  Load();
  ASSERT_EQ(host().Attach(), 1);
  ASSERT_EQ(host().Start(), 1);
  ASSERT_EQ(host().registrations().size(), 1u);
  EXPECT_EQ(host().registrations()[0].name, "");
  EXPECT_EQ(host().CallCount("Lr.LoadResource"), 0u);
  EXPECT_EQ(Details("DescriptionLibrary.BindDescription"),
            std::vector<std::string>{"1064117 XVorlisk no resource"});
}

TEST_F(ShaderTest, MissingDescriptionLibraryFailsTheRegistrationBeforeSubmitting) {
  Faults faults;
  faults.offer_description_library = false;
  Load(faults);
  ASSERT_EQ(host().Attach(), 1);
  ASSERT_EQ(host().Message(1), 1);
  EXPECT_EQ(host().Start(), 0);
  EXPECT_EQ(host().CallCount("Ge.SubmitRegistration"), 0u);
  EXPECT_EQ(host().LoggedTexts(), std::vector<std::string>{"Failed to register the Vorlisk."});
}

TEST_F(ShaderTest, DescriptionNameWithoutMemorySkipsTheBindingAndStillSubmits) {
  Faults faults;
  faults.fail_allocations_from = 2;  // only the module path gets memory
  Load(faults);
  ASSERT_EQ(host().Attach(), 1);
  EXPECT_EQ(host().Start(), 1);
  EXPECT_EQ(host().CallCount("DescriptionLibrary.BindDescription"), 0u);
  EXPECT_EQ(host().registrations().size(), 1u);
}

TEST_F(ShaderTest, RegistrationLeavesNothingAllocated) {
  Started();
  EXPECT_EQ(host().LiveAllocations(), 2u);  // the module path and the resource folder
  host().End();
  EXPECT_EQ(host().LiveAllocations(), 0u);
}

TEST_F(ShaderTest, InstancesComeFromThePlatformAllocatorAndGoBackOnce) {
  const Registration& registration = Started();
  const std::size_t before = host().allocations().size();

  NodeHandler* first = host().CreateInstance(registration);
  NodeHandler* second = host().CreateInstance(registration);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  ASSERT_EQ(host().allocations().size(), before + 2);
  const vorlisk_host::Allocation& made = host().allocations()[before];
  EXPECT_EQ(made.size, 16u);
  EXPECT_TRUE(EndsWith(made.file, "source/vorlisk.h")) << made.file;
  EXPECT_GT(made.line, 0);
  EXPECT_NE(made.class_name.find("Vorlisk"), std::string::npos) << made.class_name;

  host().DestroyInstance(registration, first);
  EXPECT_TRUE(host().allocations()[before].freed);
  EXPECT_FALSE(host().allocations()[before + 1].freed);
  host().DestroyInstance(registration, second);
  host().DestroyInstance(registration, nullptr);
  EXPECT_EQ(host().allocations().size(), before + 2);
  EXPECT_EQ(host().LiveAllocations(), 2u);
}

TEST_F(ShaderTest, NoMemoryForAnInstanceGivesNull) {
  Faults faults;
  faults.fail_allocations_from = 3;  // the module path and the resource folder get memory
  const Registration& registration = Started(faults);
  EXPECT_EQ(host().CreateInstance(registration), nullptr);
  EXPECT_EQ(host().LiveAllocations(), 2u);
}

TEST_F(ShaderTest, HooksGiveTheirFixedAnswersAndTheBaseDefaults) {
  const Registration& registration = Started();
  const ShaderRegistrationRecord& record = registration.record;
  NodeHandler* instance = host().CreateInstance(registration);
  ASSERT_NE(instance, nullptr);
  auto* node = reinterpret_cast<HostAtom*>(instance);  // any pointer: no hook reads it
  const std::size_t callsBefore = host().calls().size();

  for (HostAtom* atom : {static_cast<HostAtom*>(nullptr), node}) {
    EXPECT_TRUE(record.node.SetUpNode(instance, atom, true));
    EXPECT_TRUE(record.node.SetUpNode(instance, atom, false));
    record.node.TearDownNode(instance, atom);
    record.FinishRender(instance, atom);
    record.FinishRender(instance, atom);
    const HostVector colour = record.ComputeColor(instance, atom, nullptr);
    EXPECT_EQ(colour.x, 1.0);
    EXPECT_EQ(colour.y, 1.0);
    EXPECT_EQ(colour.z, 1.0);
    EXPECT_EQ(record.QueryShaderInfo(instance, atom), 16 | 32);
    // The hooks the shader leaves to its bases.
    EXPECT_TRUE(record.node.HandleNodeMessage(instance, atom, 1, nullptr));
    EXPECT_TRUE(record.HandleShaderMessage(instance, atom, 1, nullptr));
    EXPECT_EQ(record.ComputeAlpha(instance, atom, nullptr), 1.0);
  }
  EXPECT_EQ(host().calls().size(), callsBefore);
  host().DestroyInstance(registration, instance);
}

}  // namespace
