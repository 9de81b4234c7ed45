#include "vorlisk_host/resource_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

#include "vorlisk_host/bounded_file.h"

namespace vorlisk_host {
namespace {

constexpr std::string_view BLANKS = " \t";

// Takes the word at the front of rest, up to the next blank or the end, and
// the blanks after it.
std::string_view TakeWord(std::string_view& rest) {
  const std::size_t end = std::min(rest.find_first_of(BLANKS), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  rest.remove_prefix(std::min(rest.find_first_not_of(BLANKS), rest.size()));
  return word;
}

// A decimal integer of 32 bits, with a '-' if negative, and nothing else.
std::optional<int32_t> ParseId(std::string_view word) {
  int32_t id = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, id);
  if (word.empty() || error != std::errc() || stop != end) return std::nullopt;
  return id;
}

}  // namespace

std::optional<ResourceFile> ParseResourceFile(std::string_view text) {
  // A NUL would cut a string short where the module reads it.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  ResourceFile resource;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Only a CR before an LF ends a line.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) return std::nullopt;
    if (line.find_first_not_of(BLANKS) == std::string_view::npos || line.front() == '#') continue;

    std::string_view rest = line;
    const std::string_view keyword = TakeWord(rest);
    if (keyword == "string") {
      const std::optional<int32_t> id = ParseId(TakeWord(rest));
      if (!id || !resource.strings.emplace(*id, rest).second) return std::nullopt;
    } else if (keyword == "description") {
      const std::string_view name = TakeWord(rest);
      if (name.empty() || !rest.empty() || !resource.descriptions.emplace(name).second)
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return resource;
}

std::optional<ResourceFile> ReadResourceFile(const std::filesystem::path& file) {
  std::string reason;
  const std::optional<std::string> text = ReadRegularFile(file, RESOURCE_FILE_LIMIT, reason);
  if (!text) return std::nullopt;
  return ParseResourceFile(*text);
}

}  // namespace vorlisk_host
