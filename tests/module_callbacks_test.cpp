// The start, message and end callbacks as the host sees them through c4d_main.
#include <cstdint>

#include "module_fixture.h"

namespace {

using vorlisk_host::ConsoleLine;
using vorlisk_host::Faults;

constexpr const char* LOAD_FAILED = "Vorlisk: failed to load resource file.";
constexpr const char* REGISTRATION_FAILED = "Failed to register the Vorlisk.";

class CallbacksTest : public ModuleTest {
 protected:
  void Attach(Faults faults = {}) {
    Load(faults);
    ASSERT_EQ(host().Attach(), 1);
  }
};

TEST_F(CallbacksTest, MessageZeroAnswersTrueAndReadsNothing) {
  Attach();
  for (void* data : {static_cast<void*>(nullptr), reinterpret_cast<void*>(std::uintptr_t{0xDEAD})})
    EXPECT_EQ(host().Message(0, data), 1);
  EXPECT_EQ(host().CallCount("Lr.LoadResource"), 0u);
  EXPECT_TRUE(host().console().empty());
}

TEST_F(CallbacksTest, ResourcesLoadOnceFromTheFolderBesideTheModule) {
  Attach();
  EXPECT_EQ(host().Message(1), 1);
  EXPECT_EQ(host().Message(1, reinterpret_cast<void*>(std::uintptr_t{0xDEAD})), 1);
  EXPECT_EQ(Details("Lr.LoadResource"), std::vector<std::string>{ResourceFolder()});
  EXPECT_TRUE(host().console().empty());
}

TEST_F(CallbacksTest, FailedLoadIsReportedEveryTimeAndAskedOnlyOnce) {
  Faults faults;
  faults.unloadable_resources = true;
  Attach(faults);
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().CallCount("Lr.LoadResource"), 1u);
  EXPECT_EQ(host().LoggedTexts(), std::vector<std::string>(3, LOAD_FAILED));

  const ConsoleLine& line = host().console().at(0);
  EXPECT_EQ(line.channel, ConsoleLine::Channel::Logger);
  EXPECT_TRUE(EndsWith(line.file, "source/main.cpp")) << line.file;
  EXPECT_GT(line.line, 0);
  EXPECT_EQ(line.audience, 14);
  EXPECT_EQ(line.write_meta, 1);
}

TEST_F(CallbacksTest, NoMemoryForTheFolderPathFailsWithoutAskingTheHost) {
  Faults faults;
  faults.fail_allocations_from = 2;  // the module path gets memory, nothing after it
  Attach(faults);
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().CallCount("Lr.LoadResource"), 0u);
  // The console line's own string got no memory either: it is written empty.
  EXPECT_EQ(host().LoggedTexts(), std::vector<std::string>(2, ""));
}

TEST_F(CallbacksTest, OtherMessagesAnswerFalseAndDoNothing) {
  Attach();
  for (const int32_t id : {2, 3, 1000, -1, INT32_MIN})
    EXPECT_EQ(host().Message(id, reinterpret_cast<void*>(std::uintptr_t{1})), -1) << id;
  EXPECT_EQ(host().CallCount("Lr.LoadResource"), 0u);
  EXPECT_TRUE(host().console().empty());
}

TEST_F(CallbacksTest, RefusedRegistrationIsReportedOncePerStart) {
  Faults faults;
  faults.refuse_registration = true;
  Attach(faults);
  EXPECT_EQ(host().Start(), 0);
  EXPECT_EQ(host().Start(), 0);
  EXPECT_EQ(host().LoggedTexts(), std::vector<std::string>(2, REGISTRATION_FAILED));
  EXPECT_TRUE(EndsWith(host().console().at(0).file, "source/main.cpp"));
}

TEST_F(CallbacksTest, AcceptedRegistrationWritesNothingAndEachStartRegistersAgain) {
  Attach();
  EXPECT_EQ(host().Start(), 1);
  EXPECT_EQ(host().Start(), 1);
  EXPECT_EQ(host().registrations().size(), 2u);
  EXPECT_TRUE(host().console().empty());
}

TEST_F(CallbacksTest, WithoutALoggerEveryAnswerStaysAndNothingIsWritten) {
  Faults faults;
  faults.bind_logger = false;
  faults.unloadable_resources = true;
  faults.refuse_registration = true;
  Attach(faults);
  EXPECT_EQ(host().Message(0), 1);
  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().Start(), 0);
  EXPECT_TRUE(host().console().empty());
  // The dropped lines' strings are freed all the same.
  EXPECT_EQ(host().LiveAllocations(), 2u);  // the module path and the resource folder
}

TEST_F(CallbacksTest, AfterTheLastEndResourcesAreNotAskedForAgain) {
  Attach();
  ASSERT_EQ(host().Message(1), 1);
  ASSERT_EQ(host().End(), 1);
  EXPECT_EQ(host().LiveAllocations(), 0u);

  EXPECT_EQ(host().Message(1), -1);
  EXPECT_EQ(host().CallCount("Lr.LoadResource"), 1u);
  EXPECT_EQ(host().LoggedTexts(), std::vector<std::string>{LOAD_FAILED});
  EXPECT_EQ(host().LiveAllocations(), 0u);
}

}  // namespace
