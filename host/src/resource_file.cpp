#include "vorlisk_host/resource_file.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace vorlisk_host {

std::optional<ResourceFile> ParseResourceFile(std::string_view text) {
  std::istringstream in{std::string(text)};
  ResourceFile resource;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "string") {
      int32_t id = 0;
      std::string value;
      if (!(words >> id)) return std::nullopt;
      std::getline(words >> std::ws, value);
      resource.strings[id] = value;
    } else if (kind == "description") {
      std::string name;
      std::string rest;
      if (!(words >> name) || (words >> rest)) return std::nullopt;
      resource.descriptions.insert(name);
    } else {
      return std::nullopt;
    }
  }
  return resource;
}

std::optional<ResourceFile> ReadResourceFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ParseResourceFile(text);
}

}  // namespace vorlisk_host
