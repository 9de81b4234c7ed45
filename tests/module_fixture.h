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
    std::string error;
    ASSERT_TRUE(host_->Load(VORLISK_MODULE_FILE, error)) << error;
  }

  void TearDown() override {
    if (host_.has_value()) {
      for (const std::string& misuse : host_->misuses()) ADD_FAILURE() << "host misuse: " << misuse;
    }
  }

  vorlisk_host::Host& host() { return *host_; }

  // The calls the module made into the host, by name, in order.
  std::vector<std::string> CallNames() const {
    std::vector<std::string> names;
    for (const vorlisk_host::Call& call : host_->calls()) names.push_back(call.name);
    return names;
  }

  // The detail of every call of that name, in order.
  std::vector<std::string> Details(std::string_view name) const {
    std::vector<std::string> details;
    for (const vorlisk_host::Call& call : host_->calls())
      if (call.name == name) details.push_back(call.detail);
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
};
