// The shader type: its registration, its instances and its fixed answers.
#include <iterator>
#include <vector>

#include "module_fixture.h"

namespace {

using vorlisk_host::Faults;
using vorlisk_host::Registration;

// The binding details expected below spell this number out as text ("1064117 XVorlisk ..."), so a
// changed id has to be changed there as well.
constexpr int32_t SHADER_ID = 1064117;

// Start without a stage takes the module through its registration. With Stage::Attached it stops
// earlier, and the test itself sends Message(1) and calls host().Start(), which lets it check the
// state between those steps.
class ShaderTest : public ModuleTest {};

TEST_F(ShaderTest, RegistrationCarriesTheShadersIdNameAndRecord) {
  // A newer host: the registration carries the version the module was built for.
  Faults faults;
  faults.interface_version = 2024600;
  ASSERT_NO_FATAL_FAILURE(Start(faults));
  const Registration& registration = this->registration();
  // The host reports 2024600 here, so a registration that merely echoed the host's version would
  // fail.
  EXPECT_EQ(registration.api_version, 2024500);
  EXPECT_EQ(registration.plugin_type, 1);
  EXPECT_EQ(registration.id, SHADER_ID);
  EXPECT_EQ(registration.name, "Vorlisk");
  EXPECT_EQ(registration.record.node.info, 0);
  EXPECT_EQ(registration.record.node.disk_level, 0);
  // Comparing the whole list also proves that the description was bound exactly once.
  EXPECT_EQ(Details("DescriptionLibrary.BindDescription"),
            std::vector<std::string>{"1064117 XVorlisk resource"});
  EXPECT_TRUE(host().console().empty());
}

// The host knows a shader record by its size: one built with another size
// is refused before the host reads an entry of it.
TEST_F(ShaderTest, RecordOfAnotherSizeIsRefused) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // A copy, so the wrong sizes set below leave the host's stored registration as it was.
  ShaderRegistrationRecord record = registration().record;
  // The record is captured by reference: each call submits whatever size the record holds at that
  // moment. The size argument is separate, so the two can be made to disagree.
  const auto submit = [&](std::size_t size) {
    return host().table().Ge->SubmitRegistration(2024500, 1, SHADER_ID, "Vorlisk", 7, &record,
                                                 size);
  };
  // The argument stays right while the record's own size is zero, one pointer short or one byte
  // too long.
  for (const std::size_t built : {std::size_t{0}, sizeof record - sizeof(void*), sizeof record + 1}) {
    record.node.size = built;
    EXPECT_FALSE(submit(sizeof record)) << built;
    // One new misuse is expected in every round, so the list has to be read after each refusal or
    // the counts would add up.
    EXPECT_EQ(NewMisuses().size(), 1u) << built;
  }
  // Now the other way round: the record's own size is right and the argument is one pointer short.
  record.node.size = sizeof record;
  EXPECT_FALSE(submit(sizeof record - sizeof(void*)));
  EXPECT_EQ(NewMisuses().size(), 1u);
  // Only the registration made by Start is there; refused records are not kept.
  EXPECT_EQ(host().registrations().size(), 1u);
  // The same id and name pass once both sizes agree, so the refusals above came from the size
  // alone.
  EXPECT_TRUE(submit(sizeof record));
}

TEST_F(ShaderTest, StartBeforeTheResourcesRegistersAnEmptyName) {
  // Message(1) is left out before host().Start(), so no resource is loaded. The start still
  // answers 1 and registers, with an empty name and a binding that reports no resource.
  ASSERT_NO_FATAL_FAILURE(Start(Faults{}, Stage::Attached));
  ASSERT_EQ(host().Start(), 1);
  ASSERT_EQ(host().registrations().size(), 1u);
  EXPECT_EQ(host().registrations()[0].name, "");
  EXPECT_EQ(Count("Lr.LoadResource"), 0u);
  EXPECT_EQ(Details("DescriptionLibrary.BindDescription"),
            std::vector<std::string>{"1064117 XVorlisk no resource"});
}

// A description that cannot be bound ends the start before anything is
// submitted; a library that binds again lets the next start register.
TEST_F(ShaderTest, UnboundDescriptionFailsTheStartBeforeSubmitting) {
  struct Case {
    const char* name;
    bool offered;
    // How many bindings the library turns down before it accepts one.
    std::size_t refusals;
    std::vector<int32_t> starts;  // the answers of two starts
    // Binding attempts over both starts, refused ones included: one refusal and one success make
    // 2, while a missing library is never asked and gives 0.
    std::size_t bindings;
  };
  for (const Case& c : {Case{"missing library", false, 0, {0, 0}, 0},
                        Case{"library refusing once", true, 1, {0, 1}, 2}}) {
    SCOPED_TRACE(c.name);
    Faults faults;
    faults.offer_description_library = c.offered;
    faults.refused_description_bindings = c.refusals;
    ASSERT_NO_FATAL_FAILURE(Start(faults, Stage::Attached));
    ASSERT_EQ(host().Message(1), 1);
    std::vector<int32_t> starts;
    starts.push_back(host().Start());
    // Checked between the two starts, because the second one may rightly submit.
    EXPECT_EQ(Count("Ge.SubmitRegistration"), 0u);
    starts.push_back(host().Start());
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(Count("DescriptionLibrary.BindDescription"), c.bindings);
    EXPECT_EQ(host().registrations().size(), c.starts.back() == 1 ? 1u : 0u);
    EXPECT_EQ(host().LoggedTexts().front(), "Failed to register the Vorlisk.");
    // Each failed start logs one text: two for the missing library, one for the library that
    // accepts the second time.
    EXPECT_EQ(host().LoggedTexts().size(), c.starts.back() == 1 ? 1u : 2u);
    // The next case calls Start again on the same fixture, so this module has to be gone first.
    Unload();
  }
}

TEST_F(ShaderTest, DescriptionNameWithoutMemorySkipsTheBindingAndStillSubmits) {
  const std::size_t attached = AllocationsUntil(Stage::Attached);
  Faults faults;
  // Refusal begins with the first allocation after attaching. Message(1) is not sent, so that
  // allocation falls inside host().Start().
  faults.fail_allocations_from = attached + 1;
  ASSERT_NO_FATAL_FAILURE(Start(faults, Stage::Attached));
  EXPECT_EQ(host().Start(), 1);
  EXPECT_EQ(Count("DescriptionLibrary.BindDescription"), 0u);
  EXPECT_EQ(host().registrations().size(), 1u);
}

// Every allocation of a start and of an instance, with its exact site and
// size: the module path, the resource folder, the shader's name and its
// description name, and the instance.
TEST_F(ShaderTest, EveryAllocationHasItsSiteAndSize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  NodeHandler* instance = host().CreateInstance(registration());
  ASSERT_NE(instance, nullptr);
  struct Expected {
    Site site;
    std::size_t size;
    const char* class_name;
  };
  // Listed in the order the allocations happen, since the loop compares by index. The middle terms
  // are the lengths of "Vorlisk" (7) and "XVorlisk" (8), giving 24 and 25 bytes; renaming either
  // changes its size.
  const Expected expected[] = {
      {SiteOf("source/c4d_pmain.cpp", "NewObj<Filename>"), 8, "Filename"},
      {SiteOf("frameworks/cinema/src/resource.cpp", "NewObj<Filename>"), 8, "Filename"},
      {SiteOf("source/vorlisk.cpp", "GetResourceString(SHADER_NAME_ID)"), 16 + 7 + 1, "StringInterface"},
      {SiteOf("source/vorlisk.cpp", "SetCString(SHADER_DESCRIPTION"), 16 + 8 + 1, "StringInterface"},
      {SiteOf("source/vorlisk.h", "NewObj<Vorlisk>"), 16, "Vorlisk"},
  };
  // Must stop the test on a mismatch, as the loop indexes the host's list by the length of this
  // one.
  ASSERT_EQ(host().allocations().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const vorlisk_host::Allocation& made = host().allocations()[i];
    EXPECT_EQ(SiteOf(made), expected[i].site);
    EXPECT_EQ(made.size, expected[i].size);
    EXPECT_NE(made.class_name.find(expected[i].class_name), std::string::npos) << made.class_name;
  }
  host().DestroyInstance(registration(), instance);
}

TEST_F(ShaderTest, RegistrationLeavesNothingAllocated) {
  ASSERT_NO_FATAL_FAILURE(Start(Faults{}, Stage::Attached));
  ASSERT_EQ(host().Message(1), 1);
  // Taken after Message(1), so it includes what that step keeps. The start may allocate its name
  // strings but must release them before it returns.
  const std::size_t held = host().LiveAllocations();
  ASSERT_EQ(host().Start(), 1);
  EXPECT_EQ(host().LiveAllocations(), held);
  host().End();
  EXPECT_EQ(host().LiveAllocations(), 0u);
}

TEST_F(ShaderTest, InstancesComeFromThePlatformAllocatorAndGoBackOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Registration& registration = this->registration();
  // Freed allocations stay in the host's list, so this count is also the index of the first
  // instance's entry, and the next index is the second's.
  const std::size_t before = host().allocations().size();
  const std::size_t held = host().LiveAllocations();

  NodeHandler* first = host().CreateInstance(registration);
  NodeHandler* second = host().CreateInstance(registration);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  ASSERT_EQ(host().allocations().size(), before + 2);

  host().DestroyInstance(registration, first);
  EXPECT_TRUE(host().allocations()[before].freed);
  EXPECT_FALSE(host().allocations()[before + 1].freed);
  host().DestroyInstance(registration, second);
  // Destroying null must change nothing: the live count below still has to equal the one from
  // before both instances.
  host().DestroyInstance(registration, nullptr);
  EXPECT_EQ(host().allocations().size(), before + 2);
  EXPECT_EQ(host().LiveAllocations(), held);
}

TEST_F(ShaderTest, NoMemoryForAnInstanceGivesNullAndTheNextAllocationAnInstance) {
  const std::size_t started = AllocationsUntil(Stage::Started);
  Faults faults;
  faults.fail_allocations_from = started + 1;
  // Exactly one allocation is refused, the first after the start, so the second CreateInstance
  // succeeds.
  faults.refused_allocations = 1;
  ASSERT_NO_FATAL_FAILURE(Start(faults));
  const std::size_t held = host().LiveAllocations();
  EXPECT_EQ(host().CreateInstance(registration()), nullptr);
  EXPECT_EQ(host().LiveAllocations(), held);
  NodeHandler* instance = host().CreateInstance(registration());
  ASSERT_NE(instance, nullptr);
  const ShaderRegistrationRecord& record = registration().record;
  // A colour read through the record shows that the instance is usable, not just non-null.
  EXPECT_EQ(record.ComputeColor(instance, nullptr, nullptr).x, 1.0);
  host().DestroyInstance(registration(), instance);
  EXPECT_EQ(host().LiveAllocations(), held);
}

TEST_F(ShaderTest, HooksGiveTheirFixedAnswersAndTheBaseDefaults) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Registration& registration = this->registration();
  const ShaderRegistrationRecord& record = registration.record;
  NodeHandler* instance = host().CreateInstance(registration);
  ASSERT_NE(instance, nullptr);
  auto* node = reinterpret_cast<HostAtom*>(instance);  // any pointer: no hook reads it
  // Counted after the instance is made and compared before it is destroyed, so only host calls
  // made by the hooks themselves could raise it.
  const std::size_t callsBefore = host().calls().size();

  for (HostAtom* atom : {static_cast<HostAtom*>(nullptr), node}) {
    EXPECT_TRUE(record.node.SetUpNode(instance, atom, true));
    EXPECT_TRUE(record.node.SetUpNode(instance, atom, false));
    record.node.TearDownNode(instance, atom);
    // Called twice, and without PrepareRender before it: finishing must not depend on a matching
    // preparation.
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
