// The host's resource file: "resources.txt" in a module's "res" folder, in
// the README's "The resource format". A file that is not of it loads nothing
// at all, so that a module never runs on half of its resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vorlisk_host {

// The longest resource file the host reads, in bytes.
inline constexpr std::size_t RESOURCE_FILE_LIMIT = 64 * 1024;

struct ResourceFile {
  std::map<int32_t, std::string> strings;  // by id
  std::set<std::string> descriptions;
};

// The entries of text, a whole resource file; nothing when it is not of the
// format. Any bytes of any length: the limit is the reader's.
std::optional<ResourceFile> ParseResourceFile(std::string_view text);

// Reads and parses file. Nothing when it is missing or cannot be read, is no
// regular file (a folder, a FIFO or a device, which it never waits on), is
// longer than RESOURCE_FILE_LIMIT or is not of the format.
std::optional<ResourceFile> ReadResourceFile(const std::filesystem::path& file);

}  // namespace vorlisk_host
