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
    EXPECT_EQ(SiteOf(path), SiteOf("source/c4d_pmain.cpp", "NewObj<Filename>"));
    EXPECT_EQ(path.size, 8u);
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
  EXPECT_EQ(Count("Fn.Copy"), 1u);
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
  EXPECT_EQ(Count("Fn.Copy"), 0u);
}

TEST_F(EntryTest, OnlyTheLastEndTearsDown) {
  Load();
  ASSERT_EQ(host().Attach(), 1);
  ASSERT_EQ(host().Attach(), 1);
  ASSERT_EQ(host().Message(1), 1);

  MarkCalls();
  EXPECT_EQ(host().End(), 1);
  EXPECT_TRUE(CallNames().empty());

  // The resources go back first, then the folder asked for, then the path.
  EXPECT_EQ(host().End(), 1);
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"Lr.FreeResource", "Fn.Free", "Fn.Free"}));
  EXPECT_EQ(Details("Fn.Free"), (std::vector<std::string>{ResourceFolder(), VORLISK_MODULE_FILE}));
  EXPECT_EQ(host().LiveResources(), 0u);
  EXPECT_EQ(host().LiveAllocations(), 0u);
  // Only the host's own file name of the module remains.
  EXPECT_EQ(host().LiveFilenames(), 1u);
}

TEST_F(EntryTest, AttachmentWithoutMemoryForThePathStillSucceedsAndTheEndDeletesNothing) {
  Faults faults;
  faults.fail_allocations_from = 1;  // the first allocation of all, before which there is none
  faults.refused_allocations = 1;
  Load(faults);
  EXPECT_EQ(host().Attach(), 1);
  EXPECT_EQ(Count("Fn.Init"), 0u);
  // Without its path the module has no resource folder: nothing else, such as
  // the host's working folder, is asked for in its place.
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(Count("Lr.LoadResource"), 0u);
  EXPECT_EQ(host().End(), 1);
  EXPECT_EQ(Count("Fn.Free"), 0u);
  EXPECT_EQ(host().LiveAllocations(), 0u);

  // Once there is memory again, the next first attachment makes the path.
  EXPECT_EQ(host().Attach(), 1);
  EXPECT_EQ(Details("Fn.Copy"), std::vector<std::string>{VORLISK_MODULE_FILE});
  EXPECT_EQ(host().LiveAllocations(), 1u);
}

TEST_F(EntryTest, AfterTheLastEndTheNextAttachmentIsAFirstOneAgain) {
  Load();
  ASSERT_EQ(host().Attach(), 1);
  ASSERT_EQ(host().End(), 1);
  EXPECT_EQ(host().Attach(), 1);
  EXPECT_EQ(Count("Fn.Copy"), 2u);
  EXPECT_EQ(host().LiveAllocations(), 1u);
}

// After the last end the module holds nothing of the host's: after a
// refused first attachment with another table it has no path and no
// resources, whether or not it had loaded them before the end.
TEST_F(EntryTest, AfterTheLastEndARefusedAttachmentLeavesNoPathAndNoResources) {
  for (const bool loadedBefore : {false, true}) {
    SCOPED_TRACE(loadedBefore ? "resources loaded before the end" : "no resources before the end");
    Load();
    ASSERT_EQ(host().Attach(), 1);
    if (loadedBefore) {
      ASSERT_EQ(host().Message(1), 1);
    }
    ASSERT_EQ(host().End(), 1);

    HostFunctionTable older = host().table();
    older.version = 2024499;
    MarkCalls();
    EXPECT_EQ(host().Main(1, &older, nullptr, &host().module_filename()), -3);
    EXPECT_TRUE(CallNames().empty());

    // Message 1 has no path to ask for a folder beside, nor a folder kept.
    EXPECT_EQ(host().Message(1), -1);
    EXPECT_EQ(Count("Lr.LoadResource"), 0u);
    // The start binds no resources and finds no name.
    EXPECT_EQ(host().Start(), 1);
    EXPECT_EQ(Details("DescriptionLibrary.BindDescription"),
              std::vector<std::string>{"1064117 XVorlisk no resource"});
    ASSERT_EQ(host().registrations().size(), 1u);
    EXPECT_EQ(host().registrations()[0].name, "");
    EXPECT_EQ(host().LiveAllocations(), 0u);
    Unload();
  }
}

TEST_F(EntryTest, AttachmentAfterTheLastEndInstallsAndTestsTheTableItIsGiven) {
  Load();
  ASSERT_EQ(host().Attach(), 1);
  ASSERT_EQ(host().End(), 1);

  HostFunctionTable other = host().table();
  other.version = 2024600;
  other.Mt = nullptr;
  EXPECT_EQ(host().Main(1, &other, nullptr, &host().module_filename()), 1);
  ASSERT_EQ(host().console().size(), 1u);
  EXPECT_TRUE(EndsWith(host().console()[0].text, "Missing: t_C4DOS_Mt")) << host().console()[0].text;
  EXPECT_EQ(Count("Fn.Copy"), 2u);
  EXPECT_EQ(host().LiveAllocations(), 1u);
}

TEST_F(EntryTest, EndWithoutAnAttachmentCallsNothingAndLeavesTheNextAttachmentAFirstOne) {
  Load();
  EXPECT_EQ(host().End(), 1);
  EXPECT_EQ(host().End(), 1);
  EXPECT_TRUE(host().calls().empty());

  EXPECT_EQ(host().Attach(), 1);
  EXPECT_EQ(Count("Fn.Copy"), 1u);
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
  EXPECT_EQ(Count("Lr.LoadResource"), 1u);
  // Upper bits alone: message 0.
  EXPECT_EQ(host().Main(6, Pointer(std::uintptr_t{1} << 32), nullptr, nullptr), 1);
  EXPECT_EQ(Count("Lr.LoadResource"), 1u);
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
  EXPECT_EQ(Count("Lr.LoadResource"), 0u);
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
  EXPECT_EQ(line.text,
            "CRITICAL: the host function table must hold all 37 sub-tables: t_C4DOS_Ge t_C4DOS_Sh "
            "t_C4DOS_Hf t_C4DOS_Bc t_C4DOS_St t_C4DOS_Bm t_C4DOS_Ms t_C4DOS_Ba t_C4DOS_Fn "
            "t_C4DOS_Fl t_C4DOS_Bf t_C4DOS_Cd t_C4DOS_Cu t_C4DOS_Pr t_C4DOS_Lr t_C4DOS_Bl "
            "t_C4DOS_Tg t_C4DOS_Bo t_C4DOS_Bd t_C4DOS_Bt t_C4DOS_Mt t_C4DOS_Tx t_C4DOS_Bs "
            "t_C4DOS_Bu t_C4DOS_Br t_C4DOS_Bv t_C4DOS_Nb t_C4DOS_Pl t_C4DOS_Fi t_C4DOS_Pa "
            "t_C4DOS_Ln t_C4DOS_Gv t_C4DOS_Gd t_C4DOS_At t_C4DOS_CA t_C4DOS_Ne t_C4DOS_FL. "
            "Missing: t_C4DOS_Mt");
  EXPECT_EQ(SiteOf(line), SiteOf("frameworks/cinema/src/host_table.cpp", "maxon::WriteConsole("));
  EXPECT_EQ(host().LiveAllocations(), 1u);
}

TEST_F(EntryTest, CompleteTableWritesNoDiagnostic) {
  Load();
  ASSERT_EQ(host().Attach(), 1);
  EXPECT_TRUE(host().console().empty());
}

}  // namespace
