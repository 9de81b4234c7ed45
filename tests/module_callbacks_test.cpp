// The start, message and end callbacks as the host sees them through c4d_main.
#include <cstdint>
#include <cstring>

#include "module_fixture.h"

namespace {

using vorlisk_host::ConsoleLine;
using vorlisk_host::Faults;

// Compared with the logged text character by character and also used to find the line's site in
// source/main.cpp, so it must match the module's wording exactly.
constexpr const char* LOAD_FAILED = "Vorlisk: failed to load resource file.";
constexpr const char* REGISTRATION_FAILED = "Failed to register the Vorlisk.";

class CallbacksTest : public ModuleTest {
 protected:

  // Each console line's text is a string made at the line's own site and
  // freed once written: one allocation there for each of count lines.
  void ExpectLineAllocations(const ConsoleLine& line, std::size_t count) {
    // Counted and compared at the end, so a loop that matches no allocation fails when lines are
    // expected instead of passing unnoticed.
    std::size_t found = 0;
    for (const vorlisk_host::Allocation& allocation : host().allocations()) {
      if (SiteOf(allocation) != SiteOf(line)) continue;
      found += 1;
      // For LOAD_FAILED, with its 38 characters, this is 16 + 38 + 1 = 55 bytes.
      EXPECT_EQ(allocation.size, 16 + line.text.size() + 1);  // header, text, NUL
      EXPECT_NE(allocation.class_name.find("StringInterface"), std::string::npos);
      EXPECT_TRUE(allocation.freed);
    }
    EXPECT_EQ(found, count);
  }
};

TEST_F(CallbacksTest, MessageZeroAnswersTrueAndReadsNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(Faults{}, Stage::Attached));
  // Neither pointer leads to readable memory, so a callback that followed its data would be
  // expected to crash here.
  for (void* data : {static_cast<void*>(nullptr), reinterpret_cast<void*>(std::uintptr_t{0xDEAD})})
    EXPECT_EQ(host().Message(0, data), 1);
  EXPECT_EQ(Count("Lr.LoadResource"), 0u);
  EXPECT_TRUE(host().console().empty());
}

TEST_F(CallbacksTest, ResourcesLoadOnceFromTheFolderBesideTheModule) {
  ASSERT_NO_FATAL_FAILURE(Start(Faults{}, Stage::Attached));
  EXPECT_EQ(host().Message(1), 1);
  EXPECT_EQ(host().Message(1, reinterpret_cast<void*>(std::uintptr_t{0xDEAD})), 1);
  // One entry for two messages: the second is answered from the resources already loaded. The
  // entry's detail is the folder that was asked for.
  EXPECT_EQ(Details("Lr.LoadResource"), std::vector<std::string>{ResourceFolder()});
  EXPECT_TRUE(host().console().empty());
}

// A refusal by the host is remembered, so later messages repeat the answer and the console line
// without another request.
TEST_F(CallbacksTest, FailedLoadIsReportedEveryTimeAndAskedOnlyOnce) {
  Faults faults;
  faults.unloadable_resources = true;
  ASSERT_NO_FATAL_FAILURE(Start(faults, Stage::Attached));
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(Count("Lr.LoadResource"), 1u);
  EXPECT_EQ(host().LoggedTexts(), std::vector<std::string>(3, LOAD_FAILED));

  const ConsoleLine& line = host().console().at(0);
  EXPECT_EQ(line.channel, ConsoleLine::Channel::Logger);
  EXPECT_EQ(SiteOf(line), SiteOf("source/main.cpp", LOAD_FAILED));
  EXPECT_EQ(line.audience, 14);
  EXPECT_EQ(line.write_meta, 1);
  ExpectLineAllocations(line, 3);
}

// Without memory for the folder's path the host is not asked, and the load
// is tried again at the next message 1.
TEST_F(CallbacksTest, NoMemoryForTheFolderPathFailsWithoutAskingTheHostAndIsTriedAgain) {
  // Allocations are numbered from 1, so attached + 1 is the first one after the attachment. If
  // attaching takes one allocation, number 2 is refused.
  const std::size_t attached = AllocationsUntil(Stage::Attached);
  Faults faults;
  faults.fail_allocations_from = attached + 1;
  // A single refusal hits the folder's path and leaves memory for the console line's string, which
  // is why the full text is still logged below.
  faults.refused_allocations = 1;
  ASSERT_NO_FATAL_FAILURE(Start(faults, Stage::Attached));
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(Count("Lr.LoadResource"), 0u);
  EXPECT_EQ(host().LoggedTexts(), std::vector<std::string>{LOAD_FAILED});
  // The host was not asked the first time, so that failure is not remembered as a refusal would
  // be, and this message loads the resources.
  EXPECT_EQ(host().Message(1), 1);
  EXPECT_EQ(Details("Lr.LoadResource"), std::vector<std::string>{ResourceFolder()});
  EXPECT_EQ(host().Message(1), 1);
  EXPECT_EQ(Count("Lr.LoadResource"), 1u);

  // With no memory at all the console line's own string gets none either:
  // it is written empty, every time.
  Unload();
  // Now each allocation from that number on is refused, including those of the console lines.
  faults.refused_allocations = SIZE_MAX;
  ASSERT_NO_FATAL_FAILURE(Start(faults, Stage::Attached));
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(Count("Lr.LoadResource"), 0u);
  EXPECT_EQ(host().LoggedTexts(), std::vector<std::string>(2, ""));
}

TEST_F(CallbacksTest, OtherMessagesAnswerFalseAndDoNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(Faults{}, Stage::Attached));
  // False from the message callback reaches the host as -1, while a false start reaches it as 0.
  for (const int32_t id : {2, 3, 1000, -1, INT32_MIN})
    EXPECT_EQ(host().Message(id, reinterpret_cast<void*>(std::uintptr_t{1})), -1) << id;
  EXPECT_EQ(Count("Lr.LoadResource"), 0u);
  EXPECT_TRUE(host().console().empty());
}

// Unlike the resource load, a registration is attempted anew at each start, so two starts give two
// refusals and two lines.
TEST_F(CallbacksTest, RefusedRegistrationIsReportedOncePerStart) {
  Faults faults;
  faults.refuse_registration = true;
  ASSERT_NO_FATAL_FAILURE(Start(faults, Stage::Attached));
  EXPECT_EQ(host().Start(), 0);
  EXPECT_EQ(host().Start(), 0);
  EXPECT_EQ(host().LoggedTexts(), std::vector<std::string>(2, REGISTRATION_FAILED));
  const ConsoleLine& line = host().console().at(0);
  EXPECT_EQ(SiteOf(line), SiteOf("source/main.cpp", REGISTRATION_FAILED));
  EXPECT_EQ(line.audience, 14);
  EXPECT_EQ(line.write_meta, 1);
  ExpectLineAllocations(line, 2);
}

TEST_F(CallbacksTest, AcceptedRegistrationWritesNothingAndEachStartRegistersAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(Faults{}, Stage::Attached));
  EXPECT_EQ(host().Start(), 1);
  EXPECT_EQ(host().Start(), 1);
  // Nothing filters out the repeated registration; the host receives both.
  EXPECT_EQ(host().registrations().size(), 2u);
  EXPECT_TRUE(host().console().empty());
}

TEST_F(CallbacksTest, WithoutALoggerEveryAnswerStaysAndNothingIsWritten) {
  Faults faults;
  faults.bind_logger = false;
  faults.unloadable_resources = true;
  faults.refuse_registration = true;
  ASSERT_NO_FATAL_FAILURE(Start(faults, Stage::Attached));
  EXPECT_EQ(host().Message(0), 1);
  EXPECT_EQ(host().Message(1), -1);
  // Taken after the first message 1, so whatever the load attempt keeps is already in the
  // baseline. The start and the second message must then leave nothing more behind.
  const std::size_t held = host().LiveAllocations();
  const std::size_t made = host().allocations().size();
  EXPECT_EQ(host().Start(), 0);
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_TRUE(host().console().empty());
  // The dropped lines' strings are made and freed all the same.
  EXPECT_GT(host().allocations().size(), made);
  EXPECT_EQ(host().LiveAllocations(), held);
}

// The last end gives back the path and the resources, so a later message 1 has no folder to ask
// for and fails without a request. The count of 1 is the load from before the end.
TEST_F(CallbacksTest, AfterTheLastEndResourcesAreNotAskedForAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(Faults{}, Stage::Attached));
  ASSERT_EQ(host().Message(1), 1);
  ASSERT_EQ(host().End(), 1);
  EXPECT_EQ(host().LiveAllocations(), 0u);

  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(Count("Lr.LoadResource"), 1u);
  // The line still arrives, which shows that the logger can be reached after the end.
  EXPECT_EQ(host().LoggedTexts(), std::vector<std::string>{LOAD_FAILED});
  // The late message's string is freed too, so nothing is left for an end that may not come.
  EXPECT_EQ(host().LiveAllocations(), 0u);
}

}  // namespace
