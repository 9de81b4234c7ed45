// Paths in the tests' temporary folder.
#pragma once

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <system_error>

// A path in the temporary folder for the running test, ending in suffix.
// The folder is shared with every other run of the suite, so the name
// carries the test's and the process's; nothing is there, whatever an earlier
// run left.
inline std::string TempPath(const std::string& suffix) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
#if defined(_WIN32)
  const int process = _getpid();
#else
  const int process = static_cast<int>(getpid());
#endif
  std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." +
                     std::to_string(process) + "." + suffix;
  for (char& c : name)
    if (c == '/') c = '_';
  const std::string path = ::testing::TempDir() + name;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  return path;
}
