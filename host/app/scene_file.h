// The scenes the command renders: read from a JSON scene file, or the default
// scene built into the command, and checked whole before anything runs.
//
// The format (every key not listed is an error):
//   {"documents": [DOCUMENT, ...], "materials": [MATERIAL, ...]}
//   DOCUMENT: {"name": TEXT, "active": BOOL (default false), "objects": [TEXT, ...]}
//             exactly one document is active; document and object names are unique
//   MATERIAL: {"name": TEXT, "type": INT (default 5703), "channel0": SHADER or null}
//             names are unique; without "channel0" the material has no channel 0,
//             with null its channel 0 holds no shader. Each material also holds one
//             Vorlisk shader, which the command prepares and asks for a colour.
//   SHADER:   {"type": INT (default 1011123, the layer shader), "layers": [LAYER, ...]}
//   LAYER:    {"kind": INT, "value": VALUE}; without "value" the layer's
//             parameter cannot be read
//   VALUE:    {"link": TEXT} a link to the object of that name, {"link": null} a
//             link that is not set, or {"type": INT} a value of that type code
//             (0: empty; 133 is a link and must be written with "link")
//   INT:      an integer of 32 bits
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vorlisk_host/scene.h"

namespace vorlisk_command {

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

// The scene in file; none, with error set to "FILE: PLACE: WHAT" (or
// "FILE: WHAT" when it cannot be read) when it is not a valid scene. PLACE is
// a line and column for a syntax error, else the JSON pointer of the
// offending value ("top level" for the whole document).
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

}  // namespace vorlisk_command
