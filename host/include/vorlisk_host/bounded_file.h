// Reading what a user or a module hands the host: a file that is no regular
// file (a FIFO, a device) is never waited on, and nothing is read without end.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace vorlisk_host {

// All that descriptor gives up to its end, at most limit bytes; nothing, with
// reason set (in the system's words, or "is longer than ..."), when reading
// fails or there is more. The descriptor stays the caller's.
std::optional<std::string> ReadAtMost(int descriptor, std::size_t limit, std::string& reason);

// The whole of file when it is a regular file of at most limit bytes; nothing,
// with reason set, when it is missing, cannot be opened, is a directory or
// anything else that is no regular file, or is longer. What is checked is what
// was opened, so nothing can be swapped in between.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t limit,
                                           std::string& reason);

}  // namespace vorlisk_host
