// Loads the built module into a fresh stand-in host, so that every test sees
// the module's globals as a newly loaded library has them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlisk_host/host.h"

class ModuleTest : public ::testing::Test {
 protected:
  // How far Start goes.
  enum class Stage {
    Attached,  // attached
    Started,   // attached, resources loaded, started
  };

  // Loads the module into a host with these faults.
  void Load(vorlisk_host::Faults faults = {}) {
    host_.emplace(faults);
    seen_misuses_ = 0;
    mark_ = 0;
    std::string error;
    ASSERT_TRUE(host_->Load(VORLISK_MODULE_FILE, error)) << error;
  }

  // Loads the module and starts it as the host does, up to stage: attaches
  // it, then sends RESOURCE_LOAD_MESSAGE and starts it; each answers 1, and
  // the start registers the one shader.
  void Start(vorlisk_host::Faults faults = {}, Stage stage = Stage::Started) {
    ASSERT_NO_FATAL_FAILURE(Load(faults));
    ASSERT_EQ(host_->Attach(), 1);
    if (stage == Stage::Attached) return;
    ASSERT_EQ(host_->Message(1), 1);
    ASSERT_EQ(host_->Start(), 1);
    ASSERT_EQ(host_->registrations().size(), 1u);
  }

  // The registration of the start.
  const vorlisk_host::Registration& registration() const { return host_->registrations().front(); }

  // The allocations that a start without faults makes up to stage, measured
  // in a host of its own that is ended and dropped again: a test refuses the
  // allocation after them whatever the start allocates.
  std::size_t AllocationsUntil(Stage stage) {
    Start({}, stage);
    const std::size_t count = host_.has_value() ? host_->allocations().size() : 0;
    if (host_.has_value()) host_->End();
    Unload();
    return count;
  }

  // Unloads the module as it stands (without ending it), reports the host's
  // misuses that no test expected and drops the host.
  void Unload() {
    if (!host_.has_value()) return;
    host_->Unload();
    for (const std::string& misuse : NewMisuses()) ADD_FAILURE() << "host misuse: " << misuse;
    host_.reset();
  }

  void TearDown() override { Unload(); }

  vorlisk_host::Host& host() { return *host_; }

  // The misuses the host recorded since the last call, which the test
  // expects: they are not reported again.
  std::vector<std::string> NewMisuses() {
    const std::vector<std::string>& all = host_->misuses();
    std::vector<std::string> misuses(all.begin() + static_cast<std::ptrdiff_t>(seen_misuses_),
                                     all.end());
    seen_misuses_ = all.size();
    return misuses;
  }

  // From now on CallNames and Details look only at the calls made after this.
  void MarkCalls() { mark_ = host_->calls().size(); }

  // The names of the calls the module made into the host since the mark, in
  // order.
  std::vector<std::string> CallNames() const {
    std::vector<std::string> names;
    for (std::size_t i = mark_; i < host_->calls().size(); ++i) names.push_back(host_->calls()[i].name);
    return names;
  }

  // The detail of every call of that name since the mark, in order.
  std::vector<std::string> Details(std::string_view name) const {
    std::vector<std::string> details;
    for (std::size_t i = mark_; i < host_->calls().size(); ++i)
      if (host_->calls()[i].name == name) details.push_back(host_->calls()[i].detail);
    return details;
  }

  std::size_t Count(std::string_view name) const { return Details(name).size(); }

  // The folder "res" beside the loaded module file, as the host spells it.
  static std::string ResourceFolder() {
    std::string path = VORLISK_MODULE_FILE;
    return path.substr(0, path.find_last_of("/\\")) + "/res";
  }

  static bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
  }

  // The line of a code site in file (relative to the project): that of the
  // last line holding call at or before the first line holding text (call
  // empty: that line itself). 0, with a failure, when there is none.
  static int32_t SourceLine(const std::string& file, std::string_view text,
                            std::string_view call = {}) {
    std::ifstream in(std::string(VORLISK_SOURCE_DIR) + "/" + file);
    int32_t number = 0;
    int32_t site = 0;
    for (std::string line; std::getline(in, line);) {
      number += 1;
      if (!call.empty() && line.find(call) != std::string::npos) site = number;
      if (line.find(text) == std::string::npos) continue;
      if (call.empty()) site = number;
      if (site != 0) return site;
      break;
    }
    ADD_FAILURE() << "no code site of " << text << " in " << file;
    return 0;
  }

  // The site of an allocation or console line: file and line.
  struct Site {
    std::string file;
    int32_t line;
    bool operator==(const Site&) const = default;
  };
  friend void PrintTo(const Site& site, std::ostream* out) { *out << site.file << ":" << site.line; }

  static Site SiteOf(const std::string& file, std::string_view text, std::string_view call = {}) {
    return {file, SourceLine(file, text, call)};
  }
  static Site SiteOf(const vorlisk_host::Allocation& allocation) {
    return {allocation.file, allocation.line};
  }
  static Site SiteOf(const vorlisk_host::ConsoleLine& line) { return {line.file, line.line}; }

  std::optional<vorlisk_host::Host> host_;

 private:
  std::size_t seen_misuses_ = 0;
  std::size_t mark_ = 0;
};
