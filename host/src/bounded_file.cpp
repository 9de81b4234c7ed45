#include "vorlisk_host/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vorlisk_host {
namespace {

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

std::optional<std::string> ReadAtMost(int descriptor, std::size_t limit, std::string& reason) {
  // At most one byte past the limit, so that what grows while it is read is
  // refused all the same.
  std::string text;
  char buffer[65536];
  while (text.size() <= limit) {
    const auto count = read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      reason = std::strerror(errno);
      return std::nullopt;
    }
    if (count == 0) return text;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  reason = "is longer than the limit of " + std::to_string(limit) + " bytes";
  return std::nullopt;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t limit,
                                           std::string& reason) {
  const Descriptor descriptor{OpenToRead(file)};
  if (descriptor.value < 0) {
    const int failure = errno;
    // Windows refuses to open a directory; say what it is, not that access was denied.
    std::error_code ignored;
    reason = std::filesystem::is_directory(file, ignored)
                 ? std::make_error_code(std::errc::is_a_directory).message()
                 : std::strerror(failure);
    return std::nullopt;
  }
  struct stat status {};
  if (fstat(descriptor.value, &status) != 0) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  if (S_ISDIR(status.st_mode)) {
    reason = std::make_error_code(std::errc::is_a_directory).message();
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    reason = "not a regular file";
    return std::nullopt;
  }
  return ReadAtMost(descriptor.value, limit, reason);
}

}  // namespace vorlisk_host
