// The host's resource file: "resources.txt" in a module's "res" folder, in
// the README's "The resource format". A file that is not of it loads nothing
// at all, so that a module never runs on half of its resources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vorlisk_host {

struct ResourceFile {
  std::map<int32_t, std::string> strings;  // by id
  std::set<std::string> descriptions;
};

// The entries of text, a whole resource file; nothing when a line is not of
// the format.
std::optional<ResourceFile> ParseResourceFile(std::string_view text);

// Reads and parses file; nothing when it is missing or not of the format.
std::optional<ResourceFile> ReadResourceFile(const std::filesystem::path& file);

}  // namespace vorlisk_host
