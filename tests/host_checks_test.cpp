// The host's checks of what a module hands back to it. Each test calls the
// served entries as a faulty module would: a freed or unknown handle, a null,
// a record with a null entry. Each is a recorded misuse and the call answers
// safely; under AddressSanitizer a missing check is a use after free.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "temp_path.h"
#include "vorlisk_host/host.h"

namespace {

namespace fs = std::filesystem;
using vorlisk_host::Host;
using Names = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so each test has its own host and its own
// list of misuses. Tests call through table() as a module would, check the answer, then compare
// NewMisuses() with the exact texts in the order of the calls. A missing, extra or reordered
// record therefore fails the test.
class HostChecksTest : public ::testing::Test {
 protected:
  const HostFunctionTable& table() const { return host_.table(); }

  const DescriptionLibrary& Descriptions() const {
    return *static_cast<const DescriptionLibrary*>(
        table().Ge->FindLibrary(REGISTRYTYPE_LIBRARY, DESCRIPTION_LIBRARY_ID));
  }

  // The misuses recorded since the last call.
  Names NewMisuses() {
    // This is a reference to the host's own growing list, so only the tail past seen_ is copied.
    // If 2 were seen and the list now holds 5, the result is entries 2, 3 and 4, and seen_ becomes
    // 5. A call that finds nothing new returns an empty list.
    const Names& all = host_.misuses();
    Names added(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return added;
  }

  // Resources loaded from a folder of the test's holding one string (1, "One")
  // and the description "D".
  HostResource* LoadResources() {
    // The order matters: the folder and its file must exist before LoadResource reads them, and
    // the name must be initialised before a path is appended. The name is freed here because the
    // resource does not depend on it afterwards. The caller frees the resource.
    const fs::path folder = TempPath("res");
    fs::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement. A named
    // stream still open at LoadResource could leave the text unwritten in its buffer.
    std::ofstream(folder / "resources.txt") << "string 1 One\ndescription D\n";
    HostFilename name;
    table().Fn->Init(&name);
    table().Fn->Append(&name, folder.string().c_str());
    HostResource* resource = table().Lr->LoadResource(&name);
    table().Fn->Free(&name);
    // The folder is gone before any test uses the resource, so the strings and descriptions have
    // to be served from what was read during the load.
    fs::remove_all(folder);
    return resource;
  }

  Host host_;
  // How many of the host's misuses NewMisuses() has already returned; it moves forward only there.
  std::size_t seen_ = 0;
};

// ---- Resources ---------------------------------------------------------------

TEST_F(HostChecksTest, LiveResourcesServeEveryEntry) {
  HostResource* resource = LoadResources();
  ASSERT_NE(resource, nullptr);
  EXPECT_STREQ(table().Lr->GetString(resource, 1), "One");
  // Asking for something the resource lacks is an ordinary miss, not a misuse. String 2 gives null
  // and description "E" below gives false, yet the list of misuses is still empty at the end.
  EXPECT_EQ(table().Lr->GetString(resource, 2), nullptr);
  EXPECT_TRUE(Descriptions().BindDescription(7, "D", 1, resource));
  EXPECT_FALSE(Descriptions().BindDescription(7, "E", 1, resource));
  table().Lr->FreeResource(resource);
  EXPECT_EQ(host_.LiveResources(), 0u);
  EXPECT_EQ(NewMisuses(), Names{});
}

TEST_F(HostChecksTest, AFreedOrUnknownResourceIsAMisuseOfEveryEntry) {
  HostResource* freed = LoadResources();
  ASSERT_NE(freed, nullptr);
  table().Lr->FreeResource(freed);
  int other = 0;
  // The address of a local int stands for a pointer the host never gave out. It is readable memory
  // but far too small for a resource, so the host has to recognise handles by address, without
  // looking inside.
  HostResource* unknown = reinterpret_cast<HostResource*>(&other);
  for (HostResource* resource : {freed, unknown}) {
    EXPECT_EQ(table().Lr->GetString(resource, 1), nullptr);
    EXPECT_FALSE(Descriptions().BindDescription(7, "D", 1, resource));
    table().Lr->FreeResource(resource);
    // The expected list stands in parentheses because the preprocessor would otherwise take the
    // commas within its braces for separators of macro arguments.
    EXPECT_EQ(NewMisuses(),
              (Names{"Lr.GetString of a resource the host did not give or has freed",
                     "DescriptionLibrary.BindDescription of a resource the host did not give or "
                     "has freed",
                     "Lr.FreeResource of a resource the host did not give or has freed"}));
  }
  EXPECT_EQ(table().Lr->GetString(nullptr, 1), nullptr);
  // Both the name and the resource are null here, but only the null name is recorded, which fixes
  // the order of the checks: the name comes first and ends the call.
  EXPECT_FALSE(Descriptions().BindDescription(7, nullptr, 1, nullptr));
  EXPECT_EQ(NewMisuses(), (Names{"Lr.GetString of a null resource",
                                 "DescriptionLibrary.BindDescription of a null name"}));
}

// ---- File names ----------------------------------------------------------------

// Storage that Fn.Init did not set up is no file name, zero included.
TEST_F(HostChecksTest, AFreedUnknownOrUnsetFileNameIsAMisuseOfEveryEntryAndIsNeverFollowed) {
  const C4DOS_Fn& fn = *table().Fn;
  HostFilename made;
  fn.Init(&made);
  fn.Append(&made, "folder");
  HostFilename freed = made;  // a copy of the struct: its contents go with made's
  fn.Free(&made);
  int other = 0;
  HostFilename unknown{&other};
  // Zeroed storage has null contents and gets a misuse text of its own, apart from the one shared
  // by freed and unknown names.
  HostFilename unset{};

  const struct {
    HostFilename* name;
    std::string misuse;
  } cases[] = {{&freed, " of a file name the host did not make or has freed"},
               {&unknown, " of a file name the host did not make or has freed"},
               {&unset, " of a file name that Fn.Init did not set up"}};
  // Each round makes a fresh good name, so a change caused by one bad name cannot hide in the next
  // round. The bad name takes both positions of Copy and GetDirectory, which is why those texts
  // appear twice among the seven.
  for (const auto& [name, misuse] : cases) {
    HostFilename good;
    fn.Init(&good);
    fn.Append(&good, "a/b");
    fn.Copy(&good, name);
    fn.Copy(name, &good);
    fn.GetDirectory(name, &good);
    fn.GetDirectory(&good, name);
    fn.Append(name, "c");
    EXPECT_EQ(table().Lr->LoadResource(name), nullptr);
    fn.Free(name);
    EXPECT_EQ(NewMisuses(), (Names{"Fn.Copy" + misuse, "Fn.Copy" + misuse,
                                   "Fn.GetDirectory" + misuse, "Fn.GetDirectory" + misuse,
                                   "Fn.Append" + misuse, "Lr.LoadResource" + misuse,
                                   "Fn.Free" + misuse}));
    // The misused calls left the good name as it was.
    EXPECT_EQ(Host::PathOf(good), "a/b");
    // Freed in every round, or the count of live file names at the end of the test would not be
    // zero.
    fn.Free(&good);
  }
  // None of the refused calls may set the name up as a side effect.
  EXPECT_EQ(unset.contents, nullptr);
  // A freed name stays set up, empty: it takes a path again.
  fn.Append(&made, "again");
  EXPECT_EQ(Host::PathOf(made), "again");
  // This is the second Free of made, and it is no misuse, unlike the Free of the stale copy above:
  // the struct that was freed itself stays usable, while a copy of its old contents does not.
  fn.Free(&made);
  EXPECT_EQ(NewMisuses(), Names{});
  EXPECT_EQ(host_.LiveFilenames(), 0u);
}

TEST_F(HostChecksTest, ANullFileNameOrComponentIsAMisuse) {
  const C4DOS_Fn& fn = *table().Fn;
  HostFilename good;
  fn.Init(&good);
  // The good name holds "a" as a witness: Copy with a null on either side and Append of a null
  // component must all leave it unchanged.
  fn.Append(&good, "a");
  fn.Init(nullptr);
  fn.Copy(nullptr, &good);
  fn.Copy(&good, nullptr);
  fn.Free(nullptr);
  fn.Append(&good, nullptr);
  EXPECT_EQ(table().Lr->LoadResource(nullptr), nullptr);
  EXPECT_EQ(NewMisuses(), (Names{"Fn.Init of a null file name", "Fn.Copy of a null file name",
                                 "Fn.Copy of a null file name", "Fn.Free of a null file name",
                                 "Fn.Append of a null component",
                                 "Lr.LoadResource of a null file name"}));
  EXPECT_EQ(Host::PathOf(good), "a");
  fn.Free(&good);
}

// ---- GeData values and their links -------------------------------------------

TEST_F(HostChecksTest, AReleasedOrUnknownValueAndItsLinkAreAMisuseOfEveryEntry) {
  vorlisk_host::Scene& scene = host_.scene();
  BaseDocument* document = scene.AddDocument("Scene");
  HostAtom* cube = scene.AddElement("Cube", 5100, nullptr, document);
  HostShader* shader = scene.AddElement("Layers", 1011123);
  HostLayer* layer = scene.AddLayer(shader, 2, vorlisk_host::LayerValue::Link(cube));
  const LayerLibrary& layers = *scene.layer_library();

  // The struct belongs to the test, but the value that ReadLayerParameter puts into it belongs to
  // the host and must go back through Gd.Free. The link taken from it lives only as long as that
  // value.
  HostGeData data{};
  ASSERT_TRUE(layers.ReadLayerParameter(layer, vorlisk_host::LAYER_VALUE_PARAMETER, &data));
  HostLink* link = table().Gd->GetBaseLink(&data);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(table().Ln->GetLinkAtom(link, document, 0), cube);
  EXPECT_EQ(NewMisuses(), Names{});

  HostGeData released = data;  // a copy of the struct: its value goes with data's
  // This one valid Free ends both the value and its link, so released and link are stale from here
  // on. They are paired in the first case below.
  table().Gd->Free(&data);
  int other = 0;
  HostGeData unknown{vorlisk_host::GEDATA_LINK_TYPE, 0, &other};
  const struct {
    HostGeData* data;
    HostLink* link;
  } stale[] = {{&released, link}, {&unknown, reinterpret_cast<HostLink*>(&other)}};
  for (const auto& [value, its_link] : stale) {
    EXPECT_EQ(table().Gd->GetBaseLink(value), nullptr);
    EXPECT_EQ(table().Ln->GetLinkAtom(its_link, document, 0), nullptr);
    table().Gd->Free(value);
    // Gd.Free clears the struct's pointer even when it refuses to release what it pointed to, so
    // the struct no longer carries the stale address.
    EXPECT_EQ(value->value, nullptr);
    EXPECT_EQ(NewMisuses(),
              (Names{"Gd.GetBaseLink of a value the host did not fill or has released",
                     "Ln.GetLinkAtom of a link that no live value holds",
                     "Gd.Free of a value the host did not fill or has released"}));
  }
  // Only the valid Free above lowered the count; the refused ones must not have disturbed it.
  EXPECT_EQ(scene.LiveValues(), 0u);
}

// ---- Scene handles -------------------------------------------------------------

struct HandleCase {
  // The entry's name serves twice: as the start of the expected misuse text and, after its dot, as
  // the name of the test.
  const char* entry;
  // Calls the entry with handle in the place of the handle it takes, and
  // checks the answer that says "nothing".
  void (*call)(const HostFunctionTable& table, const LayerLibrary& layers, void* handle);
};

// GoogleTest finds this overload by the type of its argument and uses it to show the parameter.
// Without it, the struct would be printed as raw bytes.
void PrintTo(const HandleCase& test, std::ostream* out) { *out << test.entry; }

// One row for each entry that takes a scene handle. The lambdas capture nothing, so they convert
// to plain function pointers, and each casts the void pointer to the handle type its entry
// expects. Add a row here for a new entry of this sort.
const HandleCase HANDLE_CASES[] = {
    {"At.GetAtomOwner",
     [](const HostFunctionTable& table, const LayerLibrary&, void* handle) {
       EXPECT_EQ(table.At->GetAtomOwner(static_cast<HostAtom*>(handle)), nullptr);
     }},
    {"At.GetAtomType",
     [](const HostFunctionTable& table, const LayerLibrary&, void* handle) {
       EXPECT_EQ(table.At->GetAtomType(static_cast<HostAtom*>(handle)), 0);
     }},
    {"Mt.GetMaterialChannel",
     [](const HostFunctionTable& table, const LayerLibrary&, void* handle) {
       EXPECT_EQ(table.Mt->GetMaterialChannel(static_cast<HostMaterial*>(handle), 0), nullptr);
     }},
    {"Ba.GetChannelShader",
     [](const HostFunctionTable& table, const LayerLibrary&, void* handle) {
       EXPECT_EQ(table.Ba->GetChannelShader(static_cast<HostChannel*>(handle)), nullptr);
     }},
    {"LayerLibrary.FirstLayer",
     [](const HostFunctionTable&, const LayerLibrary& layers, void* handle) {
       EXPECT_EQ(layers.FirstLayer(static_cast<HostShader*>(handle)), nullptr);
     }},
    {"LayerLibrary.NextLayer",
     [](const HostFunctionTable&, const LayerLibrary& layers, void* handle) {
       EXPECT_EQ(layers.NextLayer(static_cast<HostLayer*>(handle)), nullptr);
     }},
    {"LayerLibrary.LayerKind",
     [](const HostFunctionTable&, const LayerLibrary& layers, void* handle) {
       EXPECT_EQ(layers.LayerKind(static_cast<HostLayer*>(handle)), 0);
     }},
    {"LayerLibrary.ReadLayerParameter",
     [](const HostFunctionTable&, const LayerLibrary& layers, void* handle) {
       HostGeData data{};
       EXPECT_FALSE(layers.ReadLayerParameter(static_cast<HostLayer*>(handle),
                                              vorlisk_host::LAYER_VALUE_PARAMETER, &data));
       // A refused read leaves the zeroed value unfilled, so there is nothing to free.
       EXPECT_EQ(data.value, nullptr);
     }},
};

class HandleTest : public HostChecksTest, public ::testing::WithParamInterface<HandleCase> {};

// An unknown pointer, a handle of another kind (a document) and null.
TEST_P(HandleTest, AHandleTheSceneDidNotMakeIsAMisuseAndIsNeverFollowed) {
  int other = 0;
  BaseDocument* document = host_.scene().AddDocument("Scene");
  const std::string entry = GetParam().entry;
  const LayerLibrary& layers = *host_.scene().layer_library();
  GetParam().call(table(), layers, &other);
  // The document really was made by this scene, yet it is refused with the same text as the
  // unknown pointer. Being known to the scene is not enough; the handle must be of the kind the
  // entry takes.
  GetParam().call(table(), layers, document);
  GetParam().call(table(), layers, nullptr);
  EXPECT_EQ(NewMisuses(), (Names{entry + " of a handle the host did not give",
                                 entry + " of a handle the host did not give",
                                 entry + " of a null handle"}));
}

INSTANTIATE_TEST_SUITE_P(Scene, HandleTest, ::testing::ValuesIn(HANDLE_CASES),
                         [](const auto& test) {
                           // GoogleTest allows no dot in a test name, so everything up to and
                           // including the dot is erased: "At.GetAtomOwner" has its dot at index
                           // 2, loses 3 characters and becomes "GetAtomOwner". The names left must
                           // differ from one another within the suite.
                           std::string name = test.param.entry;
                           name.erase(0, name.find('.') + 1);
                           return name;
                         });

TEST_F(HostChecksTest, ALinkIsResolvedOnlyInADocumentTheSceneMade) {
  vorlisk_host::Scene& scene = host_.scene();
  BaseDocument* document = scene.AddDocument("Scene");
  HostAtom* cube = scene.AddElement("Cube", 5100, nullptr, document);
  HostLayer* layer = scene.AddLayer(scene.AddElement("Layers", 1011123), 2,
                                    vorlisk_host::LayerValue::Link(cube));
  HostGeData data{};
  ASSERT_TRUE(scene.layer_library()->ReadLayerParameter(
      layer, vorlisk_host::LAYER_VALUE_PARAMETER, &data));
  HostLink* link = table().Gd->GetBaseLink(&data);
  int other = 0;
  EXPECT_EQ(table().Ln->GetLinkAtom(link, reinterpret_cast<BaseDocument*>(&other), 0), nullptr);
  // A null document also resolves to null but is not recorded, so the list below holds just the
  // misuse from the unknown document.
  EXPECT_EQ(table().Ln->GetLinkAtom(link, nullptr, 0), nullptr);
  EXPECT_EQ(NewMisuses(), Names{"Ln.GetLinkAtom of a handle the host did not give"});
  table().Gd->Free(&data);
}

// ---- The registration record and its instances -------------------------------

int g_destroyed = 0;

// A record whose entries are all set; its instances are heap ints.
ShaderRegistrationRecord CompleteRecord() {
  ShaderRegistrationRecord record{};
  record.node.size = sizeof record;
  // The instance is really an int behind a NodeHandler pointer. That works because the entries of
  // this record never look inside it, and Destroy casts it back to int before deleting it.
  record.node.Allocate = [] { return reinterpret_cast<NodeHandler*>(new int(0)); };
  record.node.Destroy = [](NodeHandler* instance) {
    // A null instance returns before the count, so g_destroyed counts real instances only.
    if (instance == nullptr) return;
    g_destroyed += 1;
    delete reinterpret_cast<int*>(instance);
  };
  record.node.SetUpNode = [](NodeHandler*, HostAtom*, bool) { return true; };
  record.node.TearDownNode = [](NodeHandler*, HostAtom*) {};
  record.node.HandleNodeMessage = [](NodeHandler*, HostAtom*, int32_t, void*) { return true; };
  record.HandleShaderMessage = [](NodeHandler*, HostShader*, int32_t, void*) { return true; };
  record.PrepareRender = [](NodeHandler*, HostShader*, const RenderInitRecord*) { return 0; };
  record.FinishRender = [](NodeHandler*, HostShader*) {};
  record.ComputeColor = [](NodeHandler*, HostShader*, SampleContext*) { return HostVector{}; };
  record.QueryShaderInfo = [](NodeHandler*, HostShader*) { return 0; };
  record.ComputeAlpha = [](NodeHandler*, HostShader*, SampleContext*) { return 1.0; };
  return record;
}

struct NullEntryCase {
  const char* entry;
  void (*clear)(ShaderRegistrationRecord& record);
};

void PrintTo(const NullEntryCase& test, std::ostream* out) { *out << test.entry; }

// One row for each function pointer that CompleteRecord sets. An entry added to the record needs a
// line in both places, or its null check goes untested.
const NullEntryCase NULL_ENTRY_CASES[] = {
    {"Allocate", [](ShaderRegistrationRecord& r) { r.node.Allocate = nullptr; }},
    {"Destroy", [](ShaderRegistrationRecord& r) { r.node.Destroy = nullptr; }},
    {"SetUpNode", [](ShaderRegistrationRecord& r) { r.node.SetUpNode = nullptr; }},
    {"TearDownNode", [](ShaderRegistrationRecord& r) { r.node.TearDownNode = nullptr; }},
    {"HandleNodeMessage", [](ShaderRegistrationRecord& r) { r.node.HandleNodeMessage = nullptr; }},
    {"HandleShaderMessage", [](ShaderRegistrationRecord& r) { r.HandleShaderMessage = nullptr; }},
    {"PrepareRender", [](ShaderRegistrationRecord& r) { r.PrepareRender = nullptr; }},
    {"FinishRender", [](ShaderRegistrationRecord& r) { r.FinishRender = nullptr; }},
    {"ComputeColor", [](ShaderRegistrationRecord& r) { r.ComputeColor = nullptr; }},
    {"QueryShaderInfo", [](ShaderRegistrationRecord& r) { r.QueryShaderInfo = nullptr; }},
    {"ComputeAlpha", [](ShaderRegistrationRecord& r) { r.ComputeAlpha = nullptr; }},
};

class NullEntryTest : public HostChecksTest,
                      public ::testing::WithParamInterface<NullEntryCase> {
 protected:
  bool Submit(const ShaderRegistrationRecord& record) {
    return table().Ge->SubmitRegistration(2024500, PLUGINTYPE_SHADER, 7, "T", 1, &record,
                                          sizeof record);
  }
};

TEST_P(NullEntryTest, ARecordWithANullEntryIsRefusedAtSubmission) {
  // The complete record is accepted first, which shows that the null entry alone causes the
  // refusal that follows. The count of 1 afterwards shows that the refused record was not added.
  ASSERT_TRUE(Submit(CompleteRecord()));
  ShaderRegistrationRecord record = CompleteRecord();
  GetParam().clear(record);
  EXPECT_FALSE(Submit(record));
  EXPECT_EQ(host_.registrations().size(), 1u);
  EXPECT_EQ(NewMisuses(),
            Names{std::string("SubmitRegistration with a record whose ") + GetParam().entry +
                  " is null"});
}

// The record is complete, so the null name with a length of 1 is the only possible reason for the
// refusal.
TEST_F(HostChecksTest, ANullNameOfSomeLengthIsRefusedAtSubmission) {
  const ShaderRegistrationRecord record = CompleteRecord();
  EXPECT_FALSE(table().Ge->SubmitRegistration(2024500, PLUGINTYPE_SHADER, 7, nullptr, 1, &record,
                                              sizeof record));
  EXPECT_TRUE(host_.registrations().empty());
  EXPECT_EQ(NewMisuses(), Names{"SubmitRegistration of a null name"});
}

INSTANTIATE_TEST_SUITE_P(Record, NullEntryTest, ::testing::ValuesIn(NULL_ENTRY_CASES),
                         [](const auto& test) { return std::string(test.param.entry); });

TEST_F(HostChecksTest, OnlyALiveInstanceIsHandedToTheRecordsDestroy) {
  ShaderRegistrationRecord record = CompleteRecord();
  ASSERT_TRUE(table().Ge->SubmitRegistration(2024500, PLUGINTYPE_SHADER, 7, "T", 1, &record,
                                             sizeof record));
  const vorlisk_host::Registration& registration = host_.registrations().at(0);
  // The counter is a global, because the record's lambdas cannot capture, and so it outlives each
  // test. It is reset before the instances of this test are made.
  g_destroyed = 0;
  NodeHandler* instance = host_.CreateInstance(registration);
  ASSERT_NE(instance, nullptr);
  host_.DestroyInstance(registration, instance);
  // Of the four calls, the first destroys the live instance. This repeat and the unknown pointer
  // are recorded and stopped by the host, and the null reaches the record but is not counted. That
  // gives a count of 1 and two misuses.
  host_.DestroyInstance(registration, instance);
  int other = 0;
  host_.DestroyInstance(registration, reinterpret_cast<NodeHandler*>(&other));
  host_.DestroyInstance(registration, nullptr);  // handed on: the record ignores it
  EXPECT_EQ(g_destroyed, 1);
  const std::string misuse = "Destroy of an instance that Allocate did not give or that was destroyed";
  EXPECT_EQ(NewMisuses(), (Names{misuse, misuse}));
}

TEST_F(HostChecksTest, AnInstanceThatIsLiveAlreadyIsNoNewInstance) {
  ShaderRegistrationRecord record = CompleteRecord();
  record.node.Allocate = [] {
    // The static gives every call of Allocate the same address, so the second CreateInstance
    // receives an instance that is still live. Destroy below only counts, since a static must not
    // be deleted.
    static int only = 0;
    return reinterpret_cast<NodeHandler*>(&only);
  };
  record.node.Destroy = [](NodeHandler*) { g_destroyed += 1; };
  ASSERT_TRUE(table().Ge->SubmitRegistration(2024500, PLUGINTYPE_SHADER, 7, "T", 1, &record,
                                             sizeof record));
  const vorlisk_host::Registration& registration = host_.registrations().at(0);
  g_destroyed = 0;
  NodeHandler* first = host_.CreateInstance(registration);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(host_.CreateInstance(registration), nullptr);
  EXPECT_EQ(NewMisuses(), Names{"Allocate gave an instance that is live already"});
  // The refused second creation must leave the first instance live. It can still be destroyed
  // once, and the count of 1 shows that the refusal itself did not call Destroy.
  host_.DestroyInstance(registration, first);
  EXPECT_EQ(g_destroyed, 1);
}

// ---- The logger ------------------------------------------------------------------

TEST_F(HostChecksTest, TheLoggerWritesOnlyForItselfAndNeverFromANullText) {
  ModuleInfo info{};
  host_.BindKernel(info);
  const LoggerInterface* logger = info.kernel->FindLogger("net.maxon.core.logger.default");
  ASSERT_NE(logger, nullptr);
  // The copy has the same contents as the host's logger but another address, so the host must tell
  // its logger by address.
  const LoggerInterface foreign = *logger;
  logger->Write(&foreign, 14, "a", 1, nullptr, 1);
  // The null text comes with a length of 3, so a logger that trusted the length would read from
  // null. Only the last write, with both a valid logger and a text, is logged.
  logger->Write(logger, 14, nullptr, 3, nullptr, 1);
  logger->Write(logger, 14, "b", 1, nullptr, 1);
  EXPECT_EQ(host_.LoggedTexts(), Names{"b"});
  EXPECT_EQ(NewMisuses(), (Names{"Logger.Write of a logger the host did not give",
                                 "Logger.Write of a null text"}));
}

}  // namespace
