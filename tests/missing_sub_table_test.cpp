// A host table without one of the sub-tables the module uses, through a whole
// session: attach, message 1, start, a preparation over a scene with links, a
// colour, end. After the attachment's one critical diagnostic every call
// through the missing sub-table fails as a missing library does, and the
// answers follow from that failure.
#include <ostream>
#include <string>
#include <vector>

#include "module_fixture.h"

namespace {

using vorlisk_host::ConsoleLine;
using vorlisk_host::LayerValue;
using Names = std::vector<std::string>;

constexpr const char* LOAD_FAILED = "Vorlisk: failed to load resource file.";
constexpr const char* REGISTRATION_FAILED = "Failed to register the Vorlisk.";
constexpr const char* TYPE_15 = "GeData::GetType() returns value 15";
constexpr const char* VALID = "GetLinkAtom() returns a valid pointer :-)";
constexpr const char* UNRESOLVED = "link.GetLinkAtom() returns a null pointer. ";

struct SessionCase {
  const char* name;  // of the null sub-table
  int index;         // in the host table; -1: none is null
  int32_t message;   // the answer to message 1
  int32_t start;
  Names start_up;         // the lines of message 1 and start
  const char* shader;     // the registered name; null: nothing registered
  Names prepared;         // the lines of the preparation
};

const SessionCase CASES[] = {
    {"None", -1, 1, 1, {}, "Vorlisk", {TYPE_15, UNRESOLVED, VALID}},
    // No registration: nothing to prepare.
    {"Ge", 0, 1, 0, {REGISTRATION_FAILED}, nullptr, {}},
    // The chain to the layer shader ends at the first element it cannot get.
    {"Ba", 7, 1, 1, {}, "Vorlisk", {}},
    {"Mt", 20, 1, 1, {}, "Vorlisk", {}},
    {"At", 33, 1, 1, {}, "Vorlisk", {}},
    // No module path, or no resource loader: no resources, so the shader is
    // registered without its name.
    {"Fn", 8, -1, 1, {LOAD_FAILED}, "", {TYPE_15, UNRESOLVED, VALID}},
    {"Lr", 14, -1, 1, {LOAD_FAILED}, "", {TYPE_15, UNRESOLVED, VALID}},
    // A value that could not be released is never filled: no layer is read.
    {"Gd", 32, 1, 1, {}, "Vorlisk", {}},
    // No link resolves: the walk goes to the last layer.
    {"Ln", 30, 1, 1, {}, "Vorlisk", {TYPE_15, UNRESOLVED, UNRESOLVED}},
};

void PrintTo(const SessionCase& test, std::ostream* out) { *out << test.name; }

class MissingSubTableTest : public ModuleTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(MissingSubTableTest, SessionAnswersWhatTheFailureLeaves) {
  const SessionCase& test = GetParam();
  vorlisk_host::Faults faults;
  faults.null_sub_table = test.index;
  ASSERT_NO_FATAL_FAILURE(Load(faults));

  EXPECT_EQ(host().Attach(), 1);
  const std::size_t diagnostics = test.index < 0 ? 0 : 1;
  ASSERT_EQ(host().console().size(), diagnostics);
  if (diagnostics != 0) {
    EXPECT_EQ(host().console()[0].channel, ConsoleLine::Channel::Platform);
    EXPECT_TRUE(EndsWith(host().console()[0].text, std::string("Missing: t_C4DOS_") + test.name))
        << host().console()[0].text;
  }
  EXPECT_EQ(host().Message(1), test.message);
  EXPECT_EQ(host().Start(), test.start);
  EXPECT_EQ(host().LoggedTexts(), test.start_up);

  if (test.shader == nullptr) {
    EXPECT_TRUE(host().registrations().empty());
  } else {
    ASSERT_EQ(host().registrations().size(), 1u);
    const vorlisk_host::Registration registration = host().registrations().front();
    EXPECT_EQ(registration.name, test.shader);
    NodeHandler* instance = host().CreateInstance(registration);
    ASSERT_NE(instance, nullptr);

    vorlisk_host::Scene& scene = host().scene();
    BaseDocument* active = scene.AddDocument("Scene");
    scene.SetActiveDocument(active);
    HostAtom* cube = scene.AddElement("Cube", 5100, nullptr, active);
    HostAtom* sphere = scene.AddElement("Sphere", 5100, nullptr, scene.AddDocument("Other"));
    HostMaterial* material = scene.AddElement("Material", 5703);
    HostShader* layers = scene.AddElement("Layers", 1011123, material);
    scene.AddLayer(layers, 2, LayerValue::OfType(15));
    scene.AddLayer(layers, 2, LayerValue::Link(sphere));
    scene.AddLayer(layers, 2, LayerValue::Link(cube));
    scene.AddChannel(material, 0, layers);
    HostShader* node = scene.AddElement("Vorlisk", 1064117, material);

    EXPECT_EQ(registration.record.PrepareRender(instance, node, nullptr), 0);
    Names prepared = host().LoggedTexts();
    prepared.erase(prepared.begin(), prepared.begin() + static_cast<std::ptrdiff_t>(test.start_up.size()));
    EXPECT_EQ(prepared, test.prepared);
    const HostVector colour = registration.record.ComputeColor(instance, node, nullptr);
    EXPECT_EQ(colour.x, 1.0);
    EXPECT_EQ(colour.y, 1.0);
    EXPECT_EQ(colour.z, 1.0);
    host().DestroyInstance(registration, instance);
    EXPECT_EQ(scene.LiveValues(), 0u);
  }

  EXPECT_EQ(host().End(), 1);
  EXPECT_EQ(host().LiveAllocations(), 0u);
  EXPECT_EQ(host().LiveResources(), 0u);
  EXPECT_EQ(host().LiveFilenames(), 1u);  // the host's own name of the module file
}

INSTANTIATE_TEST_SUITE_P(NullSubTable, MissingSubTableTest, ::testing::ValuesIn(CASES),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
