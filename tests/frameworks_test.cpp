// The frameworks' own logic, with the stand-in host's kernel bound into this
// test program in place of a loaded module.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "c4d/host_table.h"
#include "c4d/library.h"
#include "c4d/registration.h"
#include "maxon/logger.h"
#include "maxon/string.h"
#include "vorlisk_host/host.h"

namespace {

using maxon::String;
using vorlisk_host::ConsoleLine;
using vorlisk_host::Faults;

class FrameworksTest : public ::testing::Test {
 protected:
  // Called once at the start of a test, before any framework call. The faults are given to the
  // host as it is made, so they have to be set up beforehand.
  void Bind(Faults faults = {}) {
    host_.emplace(faults);
    host_->BindKernel(g_maxon);
  }
  void TearDown() override {
    if (host_.has_value()) {
      EXPECT_TRUE(host_->misuses().empty());
    }
    // g_maxon outlives the fixture, so it must not keep the kernel of a host that is about to be
    // destroyed.
    g_maxon.kernel = nullptr;
  }
  // Valid only after Bind: until then the optional is empty and must not be dereferenced.
  vorlisk_host::Host& host() { return *host_; }

  std::optional<vorlisk_host::Host> host_;
};

TEST_F(FrameworksTest, StringTakesTextUpToItsNulOrACount) {
  Bind();
  String whole;
  EXPECT_TRUE(whole.SetCString("Vorlisk", -1, maxon::StringDecodings::Utf8()));
  EXPECT_EQ(whole.GetLength(), 7);
  EXPECT_STREQ(whole.GetCString(), "Vorlisk");

  String part;
  // A count of 3 takes the first three bytes, and GetCString still ends them with a NUL, so
  // "Vorlisk" reads as "Vor". The -1 above takes the text up to its own NUL.
  EXPECT_TRUE(part.SetCString("Vorlisk", 3, maxon::StringDecodings::Utf8()));
  EXPECT_STREQ(part.GetCString(), "Vor");

  String empty;
  EXPECT_EQ(empty.GetLength(), 0);
  EXPECT_STREQ(empty.GetCString(), "");
}

TEST_F(FrameworksTest, CopiesShareOneTextObjectThatTheLastReleases) {
  Bind();
  {
    String original;
    ASSERT_TRUE(original.SetCString("shared", -1, maxon::StringDecodings::Utf8()));
    String copy = original;
    String assigned;
    assigned = copy;
    // The cast does what std::move does. The moved-from string has to be empty afterwards, not a
    // further holder of the text.
    String moved = static_cast<String&&>(original);
    EXPECT_EQ(original.GetLength(), 0);
    EXPECT_STREQ(moved.GetCString(), "shared");
    // Four strings took part, but the text was allocated once: copying and assigning add holders,
    // not memory.
    EXPECT_EQ(host().allocations().size(), 1u);
    EXPECT_EQ(host().LiveAllocations(), 1u);
  }
  // Each of the strings has been destroyed by now. One release too few would leave 1 here.
  EXPECT_EQ(host().LiveAllocations(), 0u);
}

TEST_F(FrameworksTest, SettingOrAssigningTextReleasesThePreviousOne) {
  Bind();
  String text;
  ASSERT_TRUE(text.SetCString("first", -1, maxon::StringDecodings::Utf8()));
  ASSERT_TRUE(text.SetCString("second", -1, maxon::StringDecodings::Utf8()));
  EXPECT_STREQ(text.GetCString(), "second");
  EXPECT_EQ(host().LiveAllocations(), 1u);

  String other;
  ASSERT_TRUE(other.SetCString("other", -1, maxon::StringDecodings::Utf8()));
  text = other;
  EXPECT_STREQ(text.GetCString(), "other");
  EXPECT_EQ(host().LiveAllocations(), 1u);

  String moved;
  ASSERT_TRUE(moved.SetCString("moved", -1, maxon::StringDecodings::Utf8()));
  text = static_cast<String&&>(moved);
  EXPECT_STREQ(text.GetCString(), "moved");
  EXPECT_STREQ(other.GetCString(), "other");
  // The text "moved" is live in text and "other" is live in other. The assignment gave up just one
  // share of "other", so that text must not be freed.
  EXPECT_EQ(host().LiveAllocations(), 2u);
}

TEST_F(FrameworksTest, Utf8DecodingRefusesMalformedInputAndLeavesTheStringEmpty) {
  Bind();
  struct Case {
    const char* text;
    bool valid;
  };
  // The refused inputs break UTF-8 in different ways: a lead byte with nothing after it, an
  // overlong form, an encoded surrogate, a sequence cut short and a code point above U+10FFFF. The
  // accepted ones include two-byte and four-byte characters.
  for (const Case& c : {Case{"plain", true}, Case{"caf\xC3\xA9", true},
                        Case{"\xF0\x9F\x98\x80", true}, Case{"\xE9", false},
                        Case{"\xC0\xAF", false}, Case{"\xED\xA0\x80", false},
                        Case{"\xE2\x82", false}, Case{"\xF4\x90\x80\x80", false}}) {
    String text;
    EXPECT_EQ(text.SetCString(c.text, -1, maxon::StringDecodings::Utf8()), c.valid) << c.text;
    // The length counts bytes, not characters: the second case shows four characters and has
    // length 5.
    EXPECT_EQ(text.GetLength(), c.valid ? static_cast<maxon::Int>(std::string(c.text).size()) : 0);
  }
  EXPECT_EQ(host().LiveAllocations(), 0u);
}

TEST_F(FrameworksTest, StringWithoutMemoryIsEmpty) {
  Faults faults;
  // The first allocation already fails, so SetCString has no memory for its text and must answer
  // false.
  faults.fail_allocations_from = 1;
  Bind(faults);
  String text;
  EXPECT_FALSE(text.SetCString("text", -1, maxon::StringDecodings::Utf8()));
  EXPECT_EQ(text.GetLength(), 0);
}

TEST_F(FrameworksTest, AllocationCarriesTheCallersCodeSite) {
  Bind();
  String text;
  // Has to stay directly above the call, because the expected line is this one plus 1. SetCString
  // gets the place of its caller through a default argument.
  const int line = __LINE__ + 1;
  text.SetCString("site", -1, maxon::StringDecodings::Utf8());
  ASSERT_EQ(host().allocations().size(), 1u);
  EXPECT_EQ(host().allocations()[0].line, line);
  // The form of the path depends on how the compiler was called, so just the file name is looked
  // for.
  EXPECT_NE(host().allocations()[0].file.find("frameworks_test.cpp"), std::string::npos);
}

TEST_F(FrameworksTest, FormatPutsTheValueInPlaceOfTheFirstPlaceholder) {
  Bind();
  struct Case {
    const char* format;
    maxon::Int32 value;
    const char* text;
  };
  // INT_MIN is here because its positive counterpart does not fit into 32 bits, so a conversion
  // that merely negates would overflow. The last two cases show that a second placeholder stays as
  // it is and that a value without a placeholder is dropped.
  for (const Case& c : {Case{"GeData::GetType() returns value @", 0, "GeData::GetType() returns value 0"},
                        Case{"GeData::GetType() returns value @", 19, "GeData::GetType() returns value 19"},
                        Case{"v @", -7, "v -7"},
                        Case{"v @", INT_MIN, "v -2147483648"},
                        Case{"v @", INT_MAX, "v 2147483647"},
                        Case{"@ and @", 1, "1 and @"},
                        Case{"none", 5, "none"}}) {
    const std::optional<String> formatted = maxon::FormatXArgs(c.format, c.value);
    ASSERT_TRUE(formatted.has_value()) << c.format;
    EXPECT_STREQ(formatted->GetCString(), c.text);
  }
  EXPECT_EQ(host().LiveAllocations(), 0u);
}

TEST_F(FrameworksTest, FormattedLineIsWrittenAndFreed) {
  Bind();
  // The expected site is the line on which LogFormatted is called, not the following one with
  // FormatXArgs.
  const int line = __LINE__ + 1;
  maxon::LogFormatted(maxon::TARGETAUDIENCE::ALL, maxon::WRITEMETA::DEFAULT,
                      maxon::FormatXArgs("value @", 133));
  ASSERT_EQ(host().console().size(), 1u);
  const ConsoleLine& written = host().console()[0];
  EXPECT_EQ(written.channel, ConsoleLine::Channel::Logger);
  EXPECT_EQ(written.text, "value 133");
  EXPECT_EQ(written.line, line);
  EXPECT_EQ(written.audience, 14);
  EXPECT_EQ(written.write_meta, 1);
  EXPECT_EQ(host().LiveAllocations(), 0u);
}

TEST_F(FrameworksTest, UnformattableLineGoesToThePlatformConsole) {
  Faults faults;
  faults.fail_allocations_from = 1;
  Bind(faults);
  const std::optional<String> formatted = maxon::FormatXArgs("value @", 1);
  EXPECT_FALSE(formatted.has_value());
  // The empty optional is passed on as it is: LogFormatted answers it with a fixed text on the
  // platform's console, which still works while allocations fail.
  maxon::LogFormatted(maxon::TARGETAUDIENCE::ALL, maxon::WRITEMETA::DEFAULT, formatted);
  ASSERT_EQ(host().console().size(), 1u);
  EXPECT_EQ(host().console()[0].channel, ConsoleLine::Channel::Platform);
  EXPECT_EQ(host().console()[0].text, "Console output failed");
}

TEST_F(FrameworksTest, LinesAreDroppedWithoutALogger) {
  Faults faults;
  faults.bind_logger = false;
  Bind(faults);
  String text;
  text.SetCString("dropped", -1, maxon::StringDecodings::Utf8());
  maxon::LogString(maxon::TARGETAUDIENCE::ALL, maxon::WRITEMETA::DEFAULT, text);
  maxon::LogText(maxon::TARGETAUDIENCE::ALL, maxon::WRITEMETA::DEFAULT, "dropped");
  maxon::LogFormatted(maxon::TARGETAUDIENCE::ALL, maxon::WRITEMETA::DEFAULT,
                      maxon::FormatXArgs("dropped @", 1));
  EXPECT_TRUE(host().console().empty());
  // The one live allocation is that of text. The formatted string was a temporary and is gone, so
  // a dropped line leaves nothing behind.
  EXPECT_EQ(host().LiveAllocations(), 1u);
}

TEST_F(FrameworksTest, WithoutASystemInterfaceThereIsNoMemoryAndNoConsole) {
  Faults faults;
  faults.bind_system = false;
  Bind(faults);
  // Without the system interface there is nobody to ask for memory, so the answer is null; the two
  // calls below must return quietly.
  EXPECT_EQ(maxon::AllocClear(8, maxon::Here()), nullptr);
  maxon::WriteConsole("lost", maxon::Here());
  maxon::Free(nullptr);
  EXPECT_TRUE(host().console().empty());
  EXPECT_TRUE(host().allocations().empty());
}

// A shader whose hooks keep what they were given and answer values the
// module's shader never does, so that every entry of the registration record
// shows that it hands on the host's arguments and the hook's answer unchanged.
class Probe final : public ShaderHandler {
 public:
  bool SetUpNode(HostAtom* node, bool flag) override {
    Saw(node);
    return flag;
  }
  void TearDownNode(HostAtom* node) override { Saw(node); }
  bool HandleNodeMessage(HostAtom* node, maxon::Int32 id, void* data) override {
    Saw(node, id, data);
    // True for 7 here and for 8 in the shader's message hook, so a record that mixed up the two
    // entries would give a wrong answer.
    return id == 7;
  }
  bool HandleShaderMessage(HostShader* shader, maxon::Int32 id, void* data) override {
    Saw(shader, id, data);
    return id == 8;
  }
  INITRENDERRESULT PrepareRender(HostShader* shader, const RenderInitRecord* record) override {
    Saw(shader, 0, record);
    return INITRENDERRESULT::OK;
  }
  void FinishRender(HostShader* shader) override { Saw(shader); }
  Vector ComputeColor(HostShader* shader, SampleContext* sample) override {
    Saw(shader, 0, sample);
    return Vector(0.25, 0.5, 0.75);
  }
  SHADERINFO QueryShaderInfo(HostShader* shader) override {
    Saw(shader);
    return SHADERINFO::TRANSFORM | SHADERINFO::TIMEDEPENDENT;
  }
  maxon::Float64 ComputeAlpha(HostShader* shader, SampleContext* sample) override {
    Saw(shader, 0, sample);
    return 0.125;
  }

  // Takes the memory from the host, so that LiveAllocations counts the instance. Null is passed on
  // without running the constructor, since an object must not be built at a null address.
  static NodeHandler* Create() {
    void* memory = maxon::AllocClear(sizeof(Probe), maxon::Here());
    return memory != nullptr ? new (memory) Probe : nullptr;
  }

  // What the latest hook was given, and how many hooks ran.
  HostAtom* seen_node = nullptr;
  maxon::Int32 seen_id = 0;
  const void* seen_data = nullptr;
  int calls = 0;

 private:
  // A hook without an id or data stores 0 and null through the defaults. This wipes what an
  // earlier hook left, so old values cannot pass for new ones.
  void Saw(HostAtom* node, maxon::Int32 id = 0, const void* data = nullptr) {
    seen_node = node;
    seen_id = id;
    seen_data = data;
    calls += 1;
  }
};

// The host's table installed for one test, and taken away again.
class InstalledTable {
 public:
  explicit InstalledTable(const HostFunctionTable& table) { InstallHostFunctionTable(&table); }
  ~InstalledTable() {
    g_hostFunctionTable = nullptr;
// HOST_SUB_TABLES applies the macro to its list of tables, so the clearing follows that list and
// no pointer has to be named here.
#define CLEAR_SUB_TABLE(name, type) t_C4DOS_##name = nullptr;
    HOST_SUB_TABLES(CLEAR_SUB_TABLE)
#undef CLEAR_SUB_TABLE
  }
  // A copy would clear the pointers in its own destructor while the first object still needs them.
  InstalledTable(const InstalledTable&) = delete;
  InstalledTable& operator=(const InstalledTable&) = delete;
};

TEST_F(FrameworksTest, ShaderRecordHandsEveryHookItsArgumentsAndAnswersUnchanged) {
  Bind();
  const InstalledTable installed(host().table());
  String name;
  ASSERT_TRUE(name.SetCString("Probe", -1, maxon::StringDecodings::Utf8()));
  // The 3 and the 4 differ so that info and disk_level, checked below, cannot be exchanged
  // unnoticed.
  ASSERT_TRUE(RegisterShaderType<Probe>(1000001, name, 3, &Probe::Create, String(), 4));
  ASSERT_EQ(host().registrations().size(), 1u);
  const vorlisk_host::Registration& registration = host().registrations()[0];
  EXPECT_EQ(registration.api_version, 2024500);
  EXPECT_EQ(registration.plugin_type, 1);
  EXPECT_EQ(registration.id, 1000001);
  EXPECT_EQ(registration.name, "Probe");
  const ShaderRegistrationRecord& record = registration.record;
  EXPECT_EQ(record.node.size, sizeof(ShaderRegistrationRecord));
  EXPECT_EQ(record.node.info, 3);
  EXPECT_EQ(record.node.disk_level, 4);

  NodeHandler* instance = record.node.Allocate();
  ASSERT_NE(instance, nullptr);
  const Probe& probe = *static_cast<Probe*>(instance);
  // Three distinct addresses play the host's objects. They are compared and never read through, so
  // their real type does not matter.
  int things[3] = {};
  auto* node = reinterpret_cast<HostAtom*>(&things[0]);
  auto* other = reinterpret_cast<void*>(&things[1]);
  auto* sample = reinterpret_cast<SampleContext*>(&things[2]);
  // Checks what the latest hook received and how many have run since the instance was made. A
  // record entry that called its hook twice or not at all would upset the count.
  const auto saw = [&](HostAtom* seenNode, maxon::Int32 seenId, const void* seenData, int calls) {
    EXPECT_EQ(probe.seen_node, seenNode);
    EXPECT_EQ(probe.seen_id, seenId);
    EXPECT_EQ(probe.seen_data, seenData);
    EXPECT_EQ(probe.calls, calls);
  };

  EXPECT_TRUE(record.node.SetUpNode(instance, node, true));
  EXPECT_FALSE(record.node.SetUpNode(instance, node, false));
  saw(node, 0, nullptr, 2);
  EXPECT_TRUE(record.node.HandleNodeMessage(instance, node, 7, other));
  saw(node, 7, other, 3);
  EXPECT_FALSE(record.node.HandleNodeMessage(instance, node, 8, nullptr));
  EXPECT_TRUE(record.HandleShaderMessage(instance, node, 8, other));
  // The count rises from 3 to 5, as two hooks ran since the last check. The same id 8 was refused
  // by the node's hook and accepted by the shader's.
  saw(node, 8, other, 5);
  const auto* render = reinterpret_cast<const RenderInitRecord*>(other);
  EXPECT_EQ(record.PrepareRender(instance, node, render), 0);
  saw(node, 0, render, 6);
  const HostVector colour = record.ComputeColor(instance, node, sample);
  EXPECT_EQ(colour.x, 0.25);
  EXPECT_EQ(colour.y, 0.5);
  EXPECT_EQ(colour.z, 0.75);
  saw(node, 0, sample, 7);
  EXPECT_EQ(record.ComputeAlpha(instance, node, sample), 0.125);
  saw(node, 0, sample, 8);
  EXPECT_EQ(record.QueryShaderInfo(instance, node), 4 | 1024);
  record.FinishRender(instance, node);
  record.node.TearDownNode(instance, node);
  // Three more hooks have run since the count of 8: QueryShaderInfo, FinishRender and
  // TearDownNode.
  saw(node, 0, nullptr, 11);

  // From here on probe refers to freed memory and must not be used.
  record.node.Destroy(instance);
  EXPECT_EQ(host().LiveAllocations(), 1u);  // the name
}

// A table that begins with its own size, from which LibraryEntry can tell how many of the entries
// are really provided.
struct TwoEntryTable {
  std::size_t size;
  void (*first)();
  void (*second)();
};

void Entry() {}

TEST(LibraryEntryTest, EntryIsMissingWhenTheTableIsNullShortOrEmptyThere) {
  const TwoEntryTable full{sizeof(TwoEntryTable), &Entry, &Entry};
  // The size ends where second begins. With 8-byte pointers that is 16 of 24 bytes, so first is
  // covered and second is not, although a valid pointer lies there.
  const TwoEntryTable shorter{offsetof(TwoEntryTable, second), &Entry, &Entry};
  const TwoEntryTable withheld{sizeof(TwoEntryTable), &Entry, nullptr};
  EXPECT_EQ(LibraryEntry(&full, &TwoEntryTable::second), &Entry);
  EXPECT_EQ(LibraryEntry(&shorter, &TwoEntryTable::first), &Entry);
  EXPECT_EQ(LibraryEntry(&shorter, &TwoEntryTable::second), nullptr);
  EXPECT_EQ(LibraryEntry(&withheld, &TwoEntryTable::second), nullptr);
  // The cast gives the null pointer a table type, which the template needs in order to deduce its
  // arguments.
  EXPECT_EQ(LibraryEntry(static_cast<const TwoEntryTable*>(nullptr), &TwoEntryTable::first), nullptr);
}

}  // namespace
