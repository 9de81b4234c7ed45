// The host's resource file parser over any text. What it accepts, written out
// again in the format's plainest form, must parse back to the same entries:
// a text it keeps in a way that the format cannot say is a fault of the parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "vorlisk_host/resource_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using vorlisk_host::ResourceFile;
  const std::optional<ResourceFile> parsed =
      vorlisk_host::ParseResourceFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  std::string written;
  for (const auto& [id, text] : parsed->strings)
    written += "string " + std::to_string(id) + " " + text + "\n";
  for (const std::string& name : parsed->descriptions) written += "description " + name + "\n";
  const std::optional<ResourceFile> again = vorlisk_host::ParseResourceFile(written);
  if (!again || again->strings != parsed->strings || again->descriptions != parsed->descriptions)
    std::abort();
  return 0;
}
