// The scene reader over any text. What it refuses gets one line of bounded
// size, so that no input can forge or flood the command's output; a scene it
// accepts builds into the host's scene, as the command builds it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "vorlisk_host/scene.h"
#include "vorlisk_scene_file/scene_file.h"

namespace {

// Enough for the longest message: two bounded quotes, each escaped, within
// the longest fixed text and place.
constexpr std::size_t MAX_ERROR_SIZE = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string error;
  const std::optional<vorlisk_scene_file::SceneDescription> scene = vorlisk_scene_file::ParseScene(
      std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!scene) {
    if (error.empty() || error.size() > MAX_ERROR_SIZE || error.find('\n') != std::string::npos)
      std::abort();
    return 0;
  }
  vorlisk_host::Scene built([](std::string, std::string) {}, [](std::string) {},
                            vorlisk_host::LayerEntry::None);
  vorlisk_scene_file::BuildScene(*scene, built);
  return 0;
}
