// What the stand-in host keeps of the module's calls and console lines, and
// what it counts of them.
#include <gtest/gtest.h>

#include "vorlisk_host/host.h"

namespace {

using vorlisk_host::Records;

// Drives the same two console lines and three host calls through a keeping host and a counting
// one, and expects equal counts from both. The logger's line and the system's line add up to 2 in
// ConsoleLineCount and do not enter CallCount, which holds the two library searches and the
// document query.
TEST(HostRecords, AHostThatOnlyCountsCountsWhatAKeepingHostKeeps) {
  for (const Records records : {Records::Kept, Records::Counted}) {
    SCOPED_TRACE(records == Records::Kept ? "kept" : "counted");
    vorlisk_host::Host host({}, records);
    ModuleInfo info{};
    host.BindKernel(info);
    const LoggerInterface* logger = info.kernel->FindLogger("net.maxon.core.logger.default");
    ASSERT_NE(logger, nullptr);
    logger->Write(logger, 14, "one", 3, nullptr, 1);
    info.kernel->system->WriteConsole("two", nullptr);
    host.table().Ge->FindLibrary(REGISTRYTYPE_LIBRARY, LAYER_LIBRARY_ID);
    host.table().Ge->FindLibrary(REGISTRYTYPE_LIBRARY, DESCRIPTION_LIBRARY_ID);
    host.table().Ge->GetCurrentDocument();

    EXPECT_EQ(host.ConsoleLineCount(), 2u);
    EXPECT_EQ(host.CallCount(), 3u);
    EXPECT_EQ(host.CallCount("Ge.FindLibrary"), 2u);
    EXPECT_EQ(host.CallCount("Ge.GetCurrentDocument"), 1u);
    EXPECT_EQ(host.CallCount("Fn.Copy"), 0u);
    const bool kept = records == Records::Kept;
    // Counts do not come from these lists: under Counted both stay empty while the counts above
    // still read 3 and 2.
    EXPECT_EQ(host.calls().size(), kept ? 3u : 0u);
    EXPECT_EQ(host.console().size(), kept ? 2u : 0u);
  }
}

}  // namespace
