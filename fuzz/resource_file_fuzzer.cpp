// The host's resource file reader over any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlisk_host/resource_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  vorlisk_host::ParseResourceFile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
