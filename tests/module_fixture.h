// Loads the built module into a fresh stand-in host, so that every test sees
// the module's globals as a newly loaded library has them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlisk_host/host.h"

class ModuleTest : public ::testing::Test {
 protected:
  // Loads the module into a host with these faults.
  void Load(vorlisk_host::Faults faults = {}) {
    host_.emplace(faults);
    seen_misuses_ = 0;
    std::string error;
    ASSERT_TRUE(host_->Load(VORLISK_MODULE_FILE, error)) << error;
  }

  // Reports the host's misuses that no test expected and drops the host with
  // the module.
  void Unload() {
    if (!host_.has_value()) return;
    for (const std::string& misuse : NewMisuses()) ADD_FAILURE() << "host misuse: " << misuse;
    host_.reset();
  }

  // The misuses the host recorded since the last call, which the test
  // expects: they are not reported again.
  std::vector<std::string> NewMisuses() {
    const std::vector<std::string>& all = host_->misuses();
    std::vector<std::string> misuses(all.begin() + static_cast<std::ptrdiff_t>(seen_misuses_), all.end());
    seen_misuses_ = all.size();
    return misuses;
  }

  void TearDown() override { Unload(); }

  vorlisk_host::Host& host() { return *host_; }

  // The names of the calls the module made into the host from the call with
  // that index on, in order.
  std::vector<std::string> CallNames(std::size_t from = 0) const {
    std::vector<std::string> names;
    for (std::size_t i = from; i < host_->calls().size(); ++i) names.push_back(host_->calls()[i].name);
    return names;
  }

  // The detail of every call of that name from the call with that index on,
  // in order.
  std::vector<std::string> Details(std::string_view name, std::size_t from = 0) const {
    std::vector<std::string> details;
    for (std::size_t i = from; i < host_->calls().size(); ++i)
      if (host_->calls()[i].name == name) details.push_back(host_->calls()[i].detail);
    return details;
  }

  // The folder "res" beside the loaded module file, as the host spells it.
  static std::string ResourceFolder() {
    std::string path = VORLISK_MODULE_FILE;
    return path.substr(0, path.find_last_of("/\\")) + "/res";
  }

  static bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
  }

  std::optional<vorlisk_host::Host> host_;
  std::size_t seen_misuses_ = 0;
};
