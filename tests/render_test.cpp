// Render preparation and the layer-link inspection, end to end: the built
// module in the stand-in host, over scenes the host serves.
#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "render_fixture.h"

namespace {

using vorlisk_host::ConsoleLine;
using vorlisk_host::LayerEntry;
using vorlisk_host::LayerValue;
using Names = std::vector<std::string>;

constexpr const char* VALID = "GetLinkAtom() returns a valid pointer :-)";
constexpr const char* UNRESOLVED = "link.GetLinkAtom() returns a null pointer. ";
constexpr const char* NOT_SET = "gd.GetBaseLink() returns a null pointer.";

std::string TypeLine(int32_t type) {
  return "GeData::GetType() returns value " + std::to_string(type);
}

// The calls of a preparation that reaches a layer shader, up to the walk.
const Names CHAIN = {"At.GetAtomOwner", "At.GetAtomType", "Mt.GetMaterialChannel",
                     "Ba.GetChannelShader", "At.GetAtomType"};

Names Concat(Names head, const Names& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// ---- The chain from the shader node to the layer shader --------------------

struct ChainCase {
  const char* name;
  // Adds the shader node to prepare, and what it needs, to the scene.
  HostShader* (*build)(vorlisk_host::Scene& scene);
  Names calls;  // every call the preparation makes
};

HostShader* LayerShaderIn(vorlisk_host::Scene& scene, HostMaterial* material, int32_t channel) {
  HostShader* shader = scene.AddElement("Layers", 1011123, material);
  scene.AddLayer(shader, 2, LayerValue::OfType(15));
  scene.AddChannel(material, channel, shader);
  return shader;
}

const ChainCase CHAIN_CASES[] = {
    {"NoOwner",
     [](vorlisk_host::Scene& scene) { return scene.AddElement("Vorlisk", 1064117); },
     {"At.GetAtomOwner"}},
    {"OwnerOfAnotherType",
     [](vorlisk_host::Scene& scene) {
       HostMaterial* material = scene.AddElement("Material", 5702);
       LayerShaderIn(scene, material, 0);
       return scene.AddElement("Vorlisk", 1064117, material);
     },
     {"At.GetAtomOwner", "At.GetAtomType"}},
    {"NoChannel0",
     [](vorlisk_host::Scene& scene) {
       HostMaterial* material = scene.AddElement("Material", 5703);
       LayerShaderIn(scene, material, 1);
       return scene.AddElement("Vorlisk", 1064117, material);
     },
     {"At.GetAtomOwner", "At.GetAtomType", "Mt.GetMaterialChannel"}},
    {"Channel0WithoutShader",
     [](vorlisk_host::Scene& scene) {
       HostMaterial* material = scene.AddElement("Material", 5703);
       scene.AddChannel(material, 0, nullptr);
       LayerShaderIn(scene, material, 1);
       return scene.AddElement("Vorlisk", 1064117, material);
     },
     {"At.GetAtomOwner", "At.GetAtomType", "Mt.GetMaterialChannel", "Ba.GetChannelShader"}},
    {"Channel0ShaderOfAnotherType",
     [](vorlisk_host::Scene& scene) {
       HostMaterial* material = scene.AddElement("Material", 5703);
       HostShader* vorlisk = scene.AddElement("Vorlisk", 1064117, material);
       HostShader* other = scene.AddElement("Noise", 1011124, material);
       scene.AddLayer(other, 2, LayerValue::OfType(15));
       scene.AddChannel(material, 0, other);
       return vorlisk;
     },
     CHAIN},
};

void PrintTo(const ChainCase& test, std::ostream* out) { *out << test.name; }

class ChainTest : public RenderTest, public ::testing::WithParamInterface<ChainCase> {};

// Each missing or unexpected element ends the preparation quietly with OK,
// after the call that found it: nothing later is asked, the walk never runs
// (no layer library, no GeData) and no line is written.
TEST_P(ChainTest, StopsQuietlyAtTheFirstMissingElement) {
  ASSERT_NO_FATAL_FAILURE(Start());
  HostShader* node = GetParam().build(scene());
  EXPECT_EQ(Prepare(node), 0);
  EXPECT_EQ(CallNames(), GetParam().calls);
  EXPECT_TRUE(host().console().empty());
}

INSTANTIATE_TEST_SUITE_P(Chain, ChainTest, ::testing::ValuesIn(CHAIN_CASES),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RenderTest, ReachesTheLayerShaderInChannel0OfTheOwningMaterial) {
  ASSERT_NO_FATAL_FAILURE(Start());
  HostShader* node = LayeredMaterial({});
  EXPECT_EQ(Prepare(node), 0);
  // A layer shader without layers: the walk runs once, writes nothing and
  // releases its value once.
  EXPECT_EQ(CallNames(), Concat(CHAIN, {"Ge.FindLibrary", "LayerLibrary.FirstLayer", "Gd.Free"}));
  EXPECT_EQ(Details("At.GetAtomOwner"), Names{"Vorlisk"});
  EXPECT_EQ(Details("At.GetAtomType"), (Names{"Material", "Layers"}));
  EXPECT_EQ(Details("Mt.GetMaterialChannel"), Names{"Material 0"});
  EXPECT_EQ(Details("LayerLibrary.FirstLayer"), Names{"Layers"});
  EXPECT_TRUE(host().console().empty());
  EXPECT_EQ(scene().LiveValues(), 0u);
}

// ---- The walk ----------------------------------------------------------------

TEST_F(RenderTest, WalkWritesALineForEachReadLinkLayerUpToTheFirstResolvingLink) {
  ASSERT_NO_FATAL_FAILURE(Start());
  HostShader* node = LayeredMaterial({
      {1, LayerValue::OfType(15)},      // 0: another kind
      {2, LayerValue::OfType(15)},      // 1: another type
      {2, LayerValue::OfType(0)},       // 2: empty
      {2, LayerValue::Unreadable()},    // 3: passed over
      {2, LayerValue::Link(nullptr)},   // 4: not set
      {3, LayerValue::Link(cube_)},     // 5: another kind
      {2, LayerValue::Link(sphere_)},   // 6: in the other document
      {2, LayerValue::Link(sphere_)},   // 7: again
      {2, LayerValue::Link(cube_)},     // 8: resolves: the walk ends
      {2, LayerValue::Link(cube_)},     // 9
      {1, LayerValue::OfType(15)},      // 10
  });
  EXPECT_EQ(Prepare(node), 0);

  EXPECT_EQ(host().LoggedTexts(),
            (Names{TypeLine(15), TypeLine(0), NOT_SET, UNRESOLVED, UNRESOLVED, VALID}));
  // No later layer is asked for its kind, or for anything else.
  Names visited;
  for (int i = 0; i <= 8; ++i) visited.push_back("Layers layer " + std::to_string(i));
  EXPECT_EQ(Details("LayerLibrary.LayerKind"), visited);
  EXPECT_EQ(Details("LayerLibrary.NextLayer"), Names(visited.begin(), visited.end() - 1));
  EXPECT_EQ(Details("LayerLibrary.ReadLayerParameter"),
            (Names{"Layers layer 1 2002", "Layers layer 2 2002", "Layers layer 3 2002",
                   "Layers layer 4 2002", "Layers layer 6 2002", "Layers layer 7 2002",
                   "Layers layer 8 2002"}));
  EXPECT_EQ(Details("Ln.GetLinkAtom"),
            (Names{"Sphere in Scene 0", "Sphere in Scene 0", "Cube in Scene 0"}));

  // The document is asked for once per link, just before it is resolved.
  const Names calls = CallNames();
  EXPECT_EQ(Count("Ge.GetCurrentDocument"), 3u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i] == "Ln.GetLinkAtom") {
      EXPECT_EQ(calls[i - 1], "Ge.GetCurrentDocument") << i;
    }
  }

  // The value is released exactly once, after the early end.
  EXPECT_EQ(Count("Gd.Free"), 1u);
  EXPECT_EQ(calls.back(), "Gd.Free");
  EXPECT_EQ(scene().LiveValues(), 0u);

  // Every line goes to everyone with the default write option, from the
  // call in the module's source that writes its text.
  for (const ConsoleLine& line : host().console()) {
    SCOPED_TRACE(line.text);
    EXPECT_EQ(line.channel, ConsoleLine::Channel::Logger);
    EXPECT_EQ(line.audience, 14);
    EXPECT_EQ(line.write_meta, 1);
    const bool formatted = line.text.rfind("GeData::GetType()", 0) == 0;
    EXPECT_EQ(SiteOf(line),
              formatted ? SiteOf("source/vorlisk.cpp", "GeData::GetType() returns value @",
                                 "maxon::LogFormatted(")
                        : SiteOf("source/vorlisk.cpp", line.text, "maxon::LogText("));
  }
  // Each formatted line's string is made where it is formatted, and freed.
  const Site formattedSite = SiteOf("source/vorlisk.cpp", "maxon::FormatXArgs(");
  std::vector<std::size_t> sizes;
  for (const vorlisk_host::Allocation& allocation : host().allocations()) {
    if (SiteOf(allocation) != formattedSite) continue;
    sizes.push_back(allocation.size);
    EXPECT_TRUE(allocation.freed);
  }
  // A header, the text, a NUL.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{16 + TypeLine(15).size() + 1, 16 + TypeLine(0).size() + 1}));
}

TEST_F(RenderTest, WalkWithoutAResolvingLinkEndsAfterTheLastLayer) {
  ASSERT_NO_FATAL_FAILURE(Start());
  HostShader* node = LayeredMaterial({
      {2, LayerValue::Link(sphere_)},
      {1, LayerValue::Link(cube_)},
      {2, LayerValue::Link(sphere_)},
      {2, LayerValue::Unreadable()},
  });
  EXPECT_EQ(Prepare(node), 0);
  EXPECT_EQ(host().LoggedTexts(), (Names{UNRESOLVED, UNRESOLVED}));
  EXPECT_EQ(Details("LayerLibrary.NextLayer"),
            (Names{"Layers layer 0", "Layers layer 1", "Layers layer 2", "Layers layer 3"}));
  EXPECT_EQ(Count("Gd.Free"), 1u);
  EXPECT_EQ(scene().LiveValues(), 0u);
}

TEST_F(RenderTest, TheDocumentIsHandedOnAsItComes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  HostShader* node = LayeredMaterial({{2, LayerValue::Link(cube_)}});
  scene().SetActiveDocument(nullptr);
  EXPECT_EQ(Prepare(node), 0);
  // The document is handed on as it comes, null included.
  EXPECT_EQ(Details("Ln.GetLinkAtom"), Names{"Cube in (null) 0"});
  EXPECT_EQ(host().LoggedTexts(), Names{UNRESOLVED});
}

TEST_F(RenderTest, TwoPreparationsInARowWriteTheirLinesTwiceAndLookUpTheLibraryOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  HostShader* node = LayeredMaterial({{2, LayerValue::OfType(15)}, {2, LayerValue::Link(cube_)}});
  EXPECT_EQ(Prepare(node), 0);
  EXPECT_EQ(Prepare(node), 0);
  EXPECT_EQ(host().LoggedTexts(), (Names{TypeLine(15), VALID, TypeLine(15), VALID}));
  EXPECT_EQ(Count("At.GetAtomOwner"), 2u);
  EXPECT_EQ(LayerLibraryLookups(), 1u);
  EXPECT_EQ(Count("Gd.Free"), 2u);
  EXPECT_EQ(scene().LiveValues(), 0u);
}

// ---- The layer library missing, or one of its entries ------------------------

TEST_F(RenderTest, WithoutTheLayerLibraryNothingIsWrittenAndEachPreparationLooksAgain) {
  vorlisk_host::Faults faults;
  faults.offer_layer_library = false;
  ASSERT_NO_FATAL_FAILURE(Start(faults));
  HostShader* node = LayeredMaterial({{2, LayerValue::Link(cube_)}});
  EXPECT_EQ(Prepare(node), 0);
  EXPECT_EQ(Prepare(node), 0);
  const Names once = Concat(CHAIN, {"Ge.FindLibrary", "Gd.Free"});
  EXPECT_EQ(CallNames(), Concat(once, once));
  EXPECT_EQ(LayerLibraryLookups(), 2u);
  EXPECT_TRUE(host().console().empty());
}

struct EntryCase {
  LayerEntry withheld;
  const char* name;
  Names lines;
  Names library_calls;  // the calls of the layer library's entries, in order
};

const EntryCase ENTRY_CASES[] = {
    {LayerEntry::FirstLayer, "FirstLayer", {}, {}},
    {LayerEntry::NextLayer,
     "NextLayer",
     {UNRESOLVED},
     {"LayerLibrary.FirstLayer", "LayerLibrary.LayerKind", "LayerLibrary.ReadLayerParameter"}},
    {LayerEntry::LayerKind,
     "LayerKind",
     {},
     {"LayerLibrary.FirstLayer", "LayerLibrary.NextLayer", "LayerLibrary.NextLayer"}},
    {LayerEntry::ReadLayerParameter,
     "ReadLayerParameter",
     {},
     {"LayerLibrary.FirstLayer", "LayerLibrary.LayerKind", "LayerLibrary.NextLayer",
      "LayerLibrary.LayerKind", "LayerLibrary.NextLayer"}},
};

void PrintTo(const EntryCase& test, std::ostream* out) { *out << test.name; }

class WithheldEntryTest : public RenderTest, public ::testing::WithParamInterface<EntryCase> {};

// A missing entry answers as if there were nothing: no first layer, no next
// layer, kind 0 (every layer passed over) or a parameter that cannot be read.
TEST_P(WithheldEntryTest, AnswersAsIfThereWereNothing) {
  vorlisk_host::Faults faults;
  faults.withheld_layer_entry = GetParam().withheld;
  ASSERT_NO_FATAL_FAILURE(Start(faults));
  HostShader* node =
      LayeredMaterial({{2, LayerValue::Link(sphere_)}, {2, LayerValue::Link(cube_)}});
  EXPECT_EQ(Prepare(node), 0);
  EXPECT_EQ(host().LoggedTexts(), GetParam().lines);
  Names library;
  for (const std::string& call : CallNames())
    if (call.rfind("LayerLibrary.", 0) == 0) library.push_back(call);
  EXPECT_EQ(library, GetParam().library_calls);
  EXPECT_EQ(LayerLibraryLookups(), 1u);
  EXPECT_EQ(Count("Gd.Free"), 1u);
  EXPECT_EQ(scene().LiveValues(), 0u);
}

INSTANTIATE_TEST_SUITE_P(LayerLibrary, WithheldEntryTest, ::testing::ValuesIn(ENTRY_CASES),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Console output ------------------------------------------------------------

TEST_F(RenderTest, FormattedLineWithoutMemoryWritesConsoleOutputFailedAndTheWalkGoesOn) {
  const auto layered = [this] {
    return LayeredMaterial({{2, LayerValue::OfType(15)}, {2, LayerValue::Link(cube_)}});
  };
  // A first run counts the allocations before the preparation and finds the
  // formatted line's site.
  ASSERT_NO_FATAL_FAILURE(Start());
  HostShader* node = layered();
  const std::size_t before = host().allocations().size();
  Prepare(node);
  ASSERT_EQ(host().console().size(), 2u);
  const ConsoleLine formatted = host().console()[0];

  vorlisk_host::Faults faults;
  faults.fail_allocations_from = before + 1;
  ASSERT_NO_FATAL_FAILURE(Start(faults));
  EXPECT_EQ(Prepare(layered()), 0);
  ASSERT_EQ(host().console().size(), 2u);
  const ConsoleLine& failed = host().console()[0];
  EXPECT_EQ(failed.channel, ConsoleLine::Channel::Platform);
  EXPECT_EQ(failed.text, "Console output failed");
  EXPECT_EQ(failed.file, formatted.file);
  EXPECT_EQ(failed.line, formatted.line);
  EXPECT_EQ(host().LoggedTexts(), Names{VALID});
}

TEST_F(RenderTest, WithoutALoggerTheLinesAreDroppedAndTheWalkRunsTheSame) {
  const auto run = [this](vorlisk_host::Faults faults) {
    Start(faults);
    Prepare(LayeredMaterial({{2, LayerValue::OfType(15)},
                             {2, LayerValue::Link(nullptr)},
                             {2, LayerValue::Link(sphere_)},
                             {2, LayerValue::Link(cube_)}}));
    return CallNames();
  };
  const Names withLogger = run({});
  EXPECT_EQ(host().console().size(), 4u);
  vorlisk_host::Faults faults;
  faults.bind_logger = false;
  EXPECT_EQ(run(faults), withLogger);
  EXPECT_TRUE(host().console().empty());
  EXPECT_EQ(scene().LiveValues(), 0u);
}

// ---- Threads -------------------------------------------------------------------

// Two render threads prepare two shader nodes of a freshly loaded module at the
// same time, so both may look up the layer library and store it at once. Each
// load gives the two threads one more chance to meet on the empty slot.
TEST_F(RenderTest, ConcurrentPreparationsOnTwoThreads) {
  constexpr int LOADS = 50;
  constexpr int ROUNDS = 50;
  for (int load = 0; load < LOADS; ++load) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<Layer> layers = {{2, LayerValue::OfType(15)},
                                       {2, LayerValue::Link(sphere_)},
                                       {2, LayerValue::Link(cube_)}};
    HostShader* nodes[2] = {LayeredMaterial(layers), LayeredMaterial(layers)};
    NodeHandler* second = host().CreateInstance(registration_);
    ASSERT_NE(second, nullptr);
    NodeHandler* instances[2] = {instance_, second};

    // Both start together. Not a std::latch: without a futex, as on Windows,
    // GCC 12's library can lose a latch's wake-up and leave a waiter asleep.
    std::atomic<int> arrived{0};
    int32_t answers[2] = {-1, -1};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
      threads.emplace_back([&, t] {
        arrived.fetch_add(1);
        while (arrived.load() < 2) std::this_thread::yield();
        int32_t answer = 0;
        for (int round = 0; round < ROUNDS; ++round)
          answer |= registration_.record.PrepareRender(instances[t], nodes[t], nullptr);
        answers[t] = answer;
      });
    }
    for (std::thread& thread : threads) thread.join();
    host().DestroyInstance(registration_, second);

    EXPECT_EQ(answers[0], 0);
    EXPECT_EQ(answers[1], 0);
    const Names lines = host().LoggedTexts();
    EXPECT_EQ(lines.size(), 3u * 2 * ROUNDS);
    for (const std::string& text : {TypeLine(15), std::string(UNRESOLVED), std::string(VALID)})
      EXPECT_EQ(std::count(lines.begin(), lines.end(), text), 2 * ROUNDS) << text;
    // Each thread looks the library up until it has stored it: at most once each.
    EXPECT_GE(LayerLibraryLookups(), 1u);
    EXPECT_LE(LayerLibraryLookups(), 2u);
    EXPECT_EQ(Count("Gd.Free"), 2u * ROUNDS);
    EXPECT_EQ(scene().LiveValues(), 0u);
  }
}

}  // namespace
