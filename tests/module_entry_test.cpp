// The module's entry: actions, results, the attachment count and the module path.
#include <climits>
#include <cstdint>

#include "module_fixture.h"

namespace {

using vorlisk_host::Faults;

void* Pointer(std::uintptr_t value) { return reinterpret_cast<void*>(value); }

class EntryTest : public ModuleTest {};

struct VersionCase {
  int32_t version;
  int32_t answer;
};

class AttachVersionTest : public EntryTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(AttachVersionTest, FirstAttachmentTestsTheVersionAndKeepsAPathOnlyWhenAccepted) {
  Faults faults;
  faults.interface_version = GetParam().version;
  Load(faults);

  EXPECT_EQ(host().Attach(), GetParam().answer);

  const bool accepted = GetParam().answer == 1;
  EXPECT_EQ(host().LiveAllocations(), accepted ? 1u : 0u);
  EXPECT_EQ(Details("Fn.Copy"),
            accepted ? std::vector<std::string>{VORLISK_MODULE_FILE} : std::vector<std::string>{});
  if (accepted) {
    const vorlisk_host::Allocation& path = host().allocations().at(0);
    EXPECT_TRUE(EndsWith(path.file, "source/c4d_pmain.cpp")) << path.file;
    EXPECT_NE(path.class_name.find("Filename"), std::string::npos) << path.class_name;
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, AttachVersionTest,
                         ::testing::Values(VersionCase{2024500, 1}, VersionCase{2024501, 1},
                                           VersionCase{INT32_MAX, 1}, VersionCase{2024499, -3},
                                           VersionCase{0, -3}, VersionCase{-1, -3},
                                           VersionCase{INT32_MIN, -3}));

TEST_F(EntryTest, FirstAttachmentWithoutAPathIsRefusedAndAllocatesNothing) {
  Load();
  EXPECT_EQ(host().Main(1, const_cast<HostFunctionTable*>(&host().table()), nullptr, nullptr), -3);
  EXPECT_TRUE(host().allocations().empty());
  EXPECT_TRUE(host().calls().empty());
}

TEST_F(EntryTest, LaterAttachmentsOnlyCountAndKeepTheFirstPath) {
  Load();
  ASSERT_EQ(host().Attach(), 1);

  // Neither a null table nor another path is read.
  HostFilename otherPath{};
  EXPECT_EQ(host().Main(1, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(host().Main(1, Pointer(0x10), nullptr, &otherPath), 1);
  EXPECT_EQ(host().CallCount("Fn.Copy"), 1u);
  EXPECT_EQ(host().LiveAllocations(), 1u);

  // The kept copy outlives the host's own file name.
  host().table().Fn->Free(&host().module_filename());
  EXPECT_EQ(host().Message(1), 1);
  EXPECT_EQ(Details("Lr.LoadResource"), std::vector<std::string>{ResourceFolder()});
}

TEST_F(EntryTest, AttachmentAfterARefusedOneAnswersOneAndMakesNoPath) {
  Faults faults;
  faults.interface_version = 2024499;
  Load(faults);
  ASSERT_EQ(host().Attach(), -3);
  EXPECT_EQ(host().Attach(), 1);
  EXPECT_TRUE(host().allocations().empty());
  EXPECT_EQ(host().CallCount("Fn.Copy"), 0u);
}

TEST_F(EntryTest, OnlyTheLastEndTearsDown) {
  Load();
  ASSERT_EQ(host().Attach(), 1);
  ASSERT_EQ(host().Attach(), 1);
  ASSERT_EQ(host().Message(1), 1);

  EXPECT_EQ(host().End(), 1);
  EXPECT_EQ(host().CallCount("Lr.FreeResource"), 0u);
  EXPECT_EQ(host().CallCount("Fn.Free"), 0u);

  EXPECT_EQ(host().End(), 1);
  EXPECT_EQ(host().CallCount("Lr.FreeResource"), 1u);
  EXPECT_EQ(host().LiveResources(), 0u);
  EXPECT_EQ(host().LiveAllocations(), 0u);
  // Only the host's own file name of the module remains.
  EXPECT_EQ(host().LiveFilenames(), 1u);
}

TEST_F(EntryTest, AttachmentWithoutMemoryForThePathStillSucceedsAndTheEndDeletesNothing) {
  Faults faults;
  faults.fail_allocations_from = 1;
  Load(faults);
  EXPECT_EQ(host().Attach(), 1);
  EXPECT_EQ(host().CallCount("Fn.Init"), 0u);
  // Without its path the module has no resource folder: nothing else, such as
  // the host's working folder, is asked for in its place.
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().CallCount("Lr.LoadResource"), 0u);
  EXPECT_EQ(host().End(), 1);
  EXPECT_EQ(host().CallCount("Fn.Free"), 0u);
  EXPECT_EQ(host().LiveAllocations(), 0u);
}

TEST_F(EntryTest, AfterTheLastEndTheNextAttachmentIsAFirstOneAgain) {
  Load();
  ASSERT_EQ(host().Attach(), 1);
  ASSERT_EQ(host().End(), 1);
  EXPECT_EQ(host().Attach(), 1);
  EXPECT_EQ(host().CallCount("Fn.Copy"), 2u);
  EXPECT_EQ(host().LiveAllocations(), 1u);
}

TEST_F(EntryTest, EndWithoutAnAttachmentCallsNothingAndLeavesTheNextAttachmentAFirstOne) {
  Load();
  EXPECT_EQ(host().End(), 1);
  EXPECT_EQ(host().End(), 1);
  EXPECT_TRUE(host().calls().empty());

  EXPECT_EQ(host().Attach(), 1);
  EXPECT_EQ(host().CallCount("Fn.Copy"), 1u);
  EXPECT_EQ(host().Start(), 1);
  EXPECT_EQ(host().registrations().size(), 1u);
}

TEST_F(EntryTest, QueryAnswersFiveAtAnyCount) {
  Load();
  EXPECT_EQ(host().Main(4, nullptr, nullptr, nullptr), 5);
  ASSERT_EQ(host().Attach(), 1);
  EXPECT_EQ(host().Main(4, Pointer(1), Pointer(2), Pointer(3)), 5);
}

TEST_F(EntryTest, UnknownActionsAnswerMinusOneAndCallNothing) {
  Load();
  ASSERT_EQ(host().Attach(), 1);
  const std::size_t callsBefore = host().calls().size();
  for (const int32_t action : {0, 5, 7, 8, 100, -1, INT32_MIN, INT32_MAX})
    EXPECT_EQ(host().Main(action, Pointer(1), Pointer(1), Pointer(1)), -1) << action;
  EXPECT_EQ(host().calls().size(), callsBefore);
  EXPECT_EQ(host().LiveAllocations(), 1u);
}

TEST_F(EntryTest, StartAnswersZeroAndMessageMinusOneWhenTheCallbacksAnswerFalse) {
  Faults faults;
  faults.refuse_registration = true;
  Load(faults);
  ASSERT_EQ(host().Attach(), 1);
  EXPECT_EQ(host().Start(), 0);
  EXPECT_EQ(host().Message(2), -1);
}

TEST_F(EntryTest, MessageTakesOnlyTheLowThirtyTwoBitsOfItsId) {
  Load();
  ASSERT_EQ(host().Attach(), 1);
  EXPECT_EQ(host().Main(6, Pointer((std::uintptr_t{0xABCD} << 32) | 1), nullptr, nullptr), 1);
  EXPECT_EQ(host().CallCount("Lr.LoadResource"), 1u);
  // Upper bits alone: message 0.
  EXPECT_EQ(host().Main(6, Pointer(std::uintptr_t{1} << 32), nullptr, nullptr), 1);
  EXPECT_EQ(host().CallCount("Lr.LoadResource"), 1u);
}

TEST_F(EntryTest, StartAndMessagesBeforeAnyTableIsInstalledReachNoHost) {
  Load();
  EXPECT_EQ(host().Start(), 0);
  EXPECT_EQ(host().Message(0), -1);
  EXPECT_EQ(host().Message(1), -1);

  // A first attachment without a table is refused and installs nothing.
  EXPECT_EQ(host().Main(1, nullptr, nullptr, &host().module_filename()), -3);
  EXPECT_EQ(host().Start(), 0);
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_TRUE(host().calls().empty());
  EXPECT_TRUE(host().console().empty());
}

TEST_F(EntryTest, RefusedAttachmentKeepsTheInstalledTable) {
  Faults faults;
  faults.interface_version = 2024499;
  Load(faults);
  ASSERT_EQ(host().Attach(), -3);
  // The table stays installed: the callbacks reach the host through it.
  EXPECT_EQ(host().Start(), 1);
  EXPECT_EQ(host().registrations().size(), 1u);
  // There is no module path, so there is no resource folder of the module's
  // own to ask for.
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().CallCount("Lr.LoadResource"), 0u);
  EXPECT_EQ(host().LoggedTexts(), std::vector<std::string>{"Vorlisk: failed to load resource file."});
}

TEST_F(EntryTest, NullSubTableIsReportedOnceAndDoesNotRefuseTheAttachment) {
  Faults faults;
  faults.null_sub_table = 20;  // Mt
  Load(faults);
  EXPECT_EQ(host().Attach(), 1);

  ASSERT_EQ(host().console().size(), 1u);
  const vorlisk_host::ConsoleLine& line = host().console()[0];
  EXPECT_EQ(line.channel, vorlisk_host::ConsoleLine::Channel::Platform);
  for (const char* name : {"t_C4DOS_Ge", "t_C4DOS_Sh", "t_C4DOS_Lr", "t_C4DOS_Gd", "t_C4DOS_FL"})
    EXPECT_NE(line.text.find(name), std::string::npos) << name;
  EXPECT_NE(line.text.find("Missing: t_C4DOS_Mt"), std::string::npos) << line.text;
  EXPECT_EQ(host().LiveAllocations(), 1u);
}

TEST_F(EntryTest, CompleteTableWritesNoDiagnostic) {
  Load();
  ASSERT_EQ(host().Attach(), 1);
  EXPECT_TRUE(host().console().empty());
}

}  // namespace
