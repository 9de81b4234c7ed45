#include "vorlisk_host/resource_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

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

#if defined(_WIN32)
// Windows' file system holds no FIFOs: opening a file never waits.
int OpenToRead(const std::filesystem::path& file) {
  return _wopen(file.c_str(), _O_RDONLY | _O_BINARY);
}
#else
// Without O_NONBLOCK, opening a FIFO would wait for a writer.
int OpenToRead(const std::filesystem::path& file) {
  return open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}
#endif

struct Descriptor {
  int value;
  ~Descriptor() {
    if (value >= 0) close(value);
  }
};

}  // namespace

std::optional<ResourceFile> ParseResourceFile(std::string_view text) {
  // A NUL would cut a string short where the module reads it.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  ResourceFile resource;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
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
  // What is checked is what was opened: nothing can be swapped in between.
  const Descriptor descriptor{OpenToRead(file)};
  struct stat status {};
  if (descriptor.value < 0 || fstat(descriptor.value, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uintmax_t>(status.st_size) > RESOURCE_FILE_LIMIT)
    return std::nullopt;
  // At most one byte past the limit, so that a file that grows while it is
  // read is refused all the same.
  std::string text;
  char buffer[4096];
  while (text.size() <= RESOURCE_FILE_LIMIT) {
    const auto count = read(descriptor.value, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  if (text.size() > RESOURCE_FILE_LIMIT) return std::nullopt;
  return ParseResourceFile(text);
}

}  // namespace vorlisk_host
