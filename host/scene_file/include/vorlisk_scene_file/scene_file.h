// The scenes that vorlisk-host renders: read from a scene file (JSON) or
// standard input, or the default scene built into the command, and checked
// whole before anything runs. The format, and the messages of a scene that is
// refused, are in the README's section "Scene files".
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlisk_host/scene.h"

namespace vorlisk_scene_file {

struct LayerDescription {
  int32_t kind = 0;
  bool readable = false;
  int32_t type = 0;
  std::optional<std::string> link;  // for a link: the object's name; none: not set
};

struct ShaderDescription {
  int32_t type = 0;
  std::vector<LayerDescription> layers;
};

struct MaterialDescription {
  std::string name;
  int32_t type = 0;
  bool has_channel0 = false;
  std::optional<ShaderDescription> shader;  // in channel 0
};

struct DocumentDescription {
  std::string name;
  bool active = false;
  std::vector<std::string> objects;
};

struct SceneDescription {
  std::vector<DocumentDescription> documents;
  std::vector<MaterialDescription> materials;
};

// The most bytes a scene may have.
inline constexpr std::size_t MAX_SCENE_SIZE = 16 * 1024 * 1024;
// The most arrays and objects that may stand one inside the other in a scene;
// a scene itself needs 7.
inline constexpr std::size_t MAX_SCENE_DEPTH = 64;

// The scene that text describes; none, with error set to "PLACE: WHAT", when
// it is not a valid scene. PLACE is "line L, column C" for what the JSON
// parser refuses (a syntax error, a number out of the range of a double, a
// key that stands twice in one object, nesting deeper than MAX_SCENE_DEPTH),
// else the JSON pointer of the
// offending value, or "top level" for the whole document. WHAT quotes at most
// QUOTE_LIMIT bytes of the text at each place, escaped.
std::optional<SceneDescription> ParseScene(std::string_view text, std::string& error);

// The scene that descriptor gives, read to its end; name stands for it in
// error, which is set to "NAME: PLACE: WHAT" as for ParseScene, or to
// "NAME: REASON" when it cannot be read or gives more than MAX_SCENE_SIZE
// bytes. The descriptor stays the caller's.
std::optional<SceneDescription> ReadScene(int descriptor, std::string_view name,
                                          std::string& error);

// The scene in file, as ReadScene names it by its path. A file that is
// missing, cannot be opened, or is a directory or something else that is no
// regular file gets its reason, and is never waited on.
std::optional<SceneDescription> ReadSceneFile(const std::filesystem::path& file,
                                              std::string& error);

// The scene the command renders when it is given no scene file: one material
// whose layers give every line the Vorlisk shader writes.
SceneDescription DefaultScene();

// A Vorlisk shader node of the built scene and the material that holds it.
struct VorliskNode {
  std::string material;
  HostShader* node = nullptr;
};

// Builds description into scene; the Vorlisk shader nodes, in material order.
std::vector<VorliskNode> BuildScene(const SceneDescription& description,
                                    vorlisk_host::Scene& scene);

}  // namespace vorlisk_scene_file
