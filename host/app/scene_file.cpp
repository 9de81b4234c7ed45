/*
 * Turns JSON text into a plain scene description, then builds that description into a host scene
 * as a separate step, so a faulty text is rejected before the host scene is touched. The readers
 * walk the parsed tree from the top down and carry a JSON pointer along; the first fault is thrown
 * as a SceneError, which Parse turns into an error text. Documents are read before materials
 * because a layer's link is checked against the object names they declare. BuildScene repeats none
 * of these checks and relies on a description that has passed them.
 */
#include "scene_file.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

namespace vorlisk_command {
namespace {

using nlohmann::json;

// Used when a material has no "type" key; a key that is present must hold a valid integer, so null
// does not select this default.
constexpr int32_t MATERIAL_TYPE = 5703;
constexpr int32_t LAYER_SHADER_TYPE = 1011123;
// Not settable from a scene file: BuildScene gives this type to the one extra shader it adds to
// each material.
constexpr int32_t VORLISK_SHADER_TYPE = 1064117;
constexpr int32_t OBJECT_TYPE = 5100;
constexpr int32_t CHANNEL_0 = 0;

// Must stay valid under the rules in Read, since DefaultScene uses the parsed result without
// testing it. The layers mix a plain type, an unset link and links into both the active and the
// inactive document, with Cube and Sphere each linked twice. The material and its shader omit
// "type", so the defaults above apply.
constexpr const char* DEFAULT_SCENE = R"({
  "documents": [
    {"name": "Scene", "active": true, "objects": ["Cube"]},
    {"name": "Other", "objects": ["Sphere"]}
  ],
  "materials": [
    {
      "name": "Layered",
      "channel0": {
        "layers": [
          {"kind": 1, "value": {"link": "Cube"}},
          {"kind": 2, "value": {"type": 15}},
          {"kind": 2, "value": {"link": null}},
          {"kind": 2, "value": {"link": "Sphere"}},
          {"kind": 2, "value": {"link": "Cube"}},
          {"kind": 2, "value": {"link": "Sphere"}}
        ]
      }
    }
  ]
})";

// What is wrong with a scene, and where.
struct SceneError {
  // Empty means the whole document, which Parse prints as "top level".
  std::string place;  // a JSON pointer
  std::string what;
};

// Never returning matters to the callers: Require, for one, dereferences its pointer right after
// the null test that calls this.
[[noreturn]] void Fail(const std::string& place, std::string what) {
  throw SceneError{place, std::move(what)};
}

// The pointer to member key of the object at place.
std::string Member(const std::string& place, const std::string& key) {
  // Escapes one character at a time, so the "~" of an inserted "~1" is not escaped again. The key
  // "a/b~c" becomes "a~1b~0c".
  std::string token;
  for (const char c : key) {
    if (c == '~') token += "~0";
    else if (c == '/') token += "~1";
    else token += c;
  }
  return place + "/" + token;
}

std::string Element(const std::string& place, std::size_t index) {
  return place + "/" + std::to_string(index);
}

// value is an object whose keys are all among keys.
void ExpectObject(const json& value, const std::string& place,
                  std::initializer_list<const char*> keys) {
  // Checks only for keys that do not belong. A missing key passes here and is left to Require or
  // to the caller's default, so an empty object is accepted.
  if (!value.is_object()) Fail(place, "expected an object");
  for (const auto& item : value.items()) {
    bool known = false;
    for (const char* key : keys) known = known || item.key() == key;
    if (!known) Fail(Member(place, item.key()), "unknown key \"" + item.key() + "\"");
  }
}

// Null means the key is absent. A key holding JSON null gives a non-null pointer to that null
// value, and the "link" and "channel0" cases depend on the difference. The result points into
// object and lives no longer than it does.
const json* Find(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() ? &*found : nullptr;
}

const json& Require(const json& object, const std::string& place, const char* key) {
  const json* value = Find(object, key);
  if (value == nullptr) Fail(place, std::string("missing key \"") + key + "\"");
  return *value;
}

// Hands back the same reference it was given, so a loop condition can check and measure the array
// in one expression. The condition runs at least once, so a value of the wrong type is reported
// before any element is read.
const json& Array(const json& value, const std::string& place) {
  if (!value.is_array()) Fail(place, "expected an array");
  return value;
}

std::string Name(const json& value, const std::string& place) {
  // The type test has to come first, because get_ref throws the library's own exception for a
  // value that is not a string, and Parse does not catch that one.
  if (!value.is_string() || value.get_ref<const std::string&>().empty())
    Fail(place, "expected a name: a string that is not empty");
  return value.get<std::string>();
}

int32_t Int32(const json& value, const std::string& place) {
  constexpr auto lowest = std::numeric_limits<int32_t>::min();
  constexpr auto highest = std::numeric_limits<int32_t>::max();
  // Unsigned values are compared as unsigned. Read as int64_t, 18446744073709551615 would wrap to
  // -1 and pass the range test. A number written with a fraction, such as 5.0, is stored as
  // floating point and fails both branches.
  const bool fits = value.is_number_unsigned()
                        ? value.get<uint64_t>() <= static_cast<uint64_t>(highest)
                        : value.is_number_integer() && value.get<int64_t>() >= lowest &&
                              value.get<int64_t>() <= highest;
  if (!fits)
    Fail(place, "expected an integer from " + std::to_string(lowest) + " to " +
                    std::to_string(highest));
  return static_cast<int32_t>(value.get<int64_t>());
}

bool Bool(const json& value, const std::string& place) {
  if (!value.is_boolean()) Fail(place, "expected true or false");
  return value.get<bool>();
}

// Object names seen so far, for links to check against.
using ObjectNames = std::map<std::string, std::string>;  // name -> its document

// Yields one of four results: no value (readable stays false), a plain type, an unset link, or a
// link to a known object. Only the last one sets link.
LayerDescription ReadLayer(const json& value, const std::string& place,
                           const ObjectNames& objects) {
  ExpectObject(value, place, {"kind", "value"});
  LayerDescription layer;
  layer.kind = Int32(Require(value, place, "kind"), Member(place, "kind"));
  const json* held = Find(value, "value");
  if (held == nullptr) return layer;
  const std::string at = Member(place, "value");
  ExpectObject(*held, at, {"link", "type"});
  const json* link = Find(*held, "link");
  const json* type = Find(*held, "type");
  // Equal null tests mean that both keys are present or both are missing, and either is an error.
  // {"link": null} counts as present, so it passes and becomes an unset link.
  if ((link == nullptr) == (type == nullptr))
    Fail(at, "expected exactly one of \"link\" and \"type\"");
  layer.readable = true;
  if (type != nullptr) {
    layer.type = Int32(*type, Member(at, "type"));
    // Refused because a link written as a bare type would look the same as an unset link in the
    // description.
    if (layer.type == vorlisk_host::GEDATA_LINK_TYPE)
      Fail(Member(at, "type"), "type 133 is a link: write {\"link\": ...} instead");
    return layer;
  }
  layer.type = vorlisk_host::GEDATA_LINK_TYPE;
  if (link->is_null()) return layer;
  const std::string name = Name(*link, Member(at, "link"));
  // Names from every document count, so a link may lead to an object outside the active document.
  if (objects.count(name) == 0)
    Fail(Member(at, "link"), "no object named \"" + name + "\" in any document");
  layer.link = name;
  return layer;
}

ShaderDescription ReadShader(const json& value, const std::string& place,
                             const ObjectNames& objects) {
  ExpectObject(value, place, {"type", "layers"});
  ShaderDescription shader;
  const json* type = Find(value, "type");
  shader.type = type != nullptr ? Int32(*type, Member(place, "type")) : LAYER_SHADER_TYPE;
  // Without "layers", or with an empty array, the shader simply has no layers.
  if (const json* layers = Find(value, "layers")) {
    const std::string at = Member(place, "layers");
    for (std::size_t i = 0; i < Array(*layers, at).size(); ++i)
      shader.layers.push_back(ReadLayer((*layers)[i], Element(at, i), objects));
  }
  return shader;
}

SceneDescription Read(const json& root) {
  ExpectObject(root, "", {"documents", "materials"});
  SceneDescription scene;
  // Filled completely by the document loop before the first material is read, so a link can name
  // an object from whichever document declares it.
  ObjectNames objects;

  const json& documents = Array(Require(root, "", "documents"), "/documents");
  std::set<std::string> documentNames;
  std::optional<std::string> active;  // the active document's name
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const std::string place = Element("/documents", i);
    const json& value = documents[i];
    ExpectObject(value, place, {"name", "active", "objects"});
    DocumentDescription document;
    document.name = Name(Require(value, place, "name"), Member(place, "name"));
    // insert reports false in second when the name is already in the set, so one step both tests
    // and records it.
    if (!documentNames.insert(document.name).second)
      Fail(Member(place, "name"), "a second document named \"" + document.name + "\"");
    if (const json* flag = Find(value, "active")) {
      document.active = Bool(*flag, Member(place, "active"));
      // An explicit "active": false does not count. The name is kept, not just a flag, so that the
      // message can say which document came first.
      if (document.active && active)
        Fail(Member(place, "active"),
             "a second active document (\"" + *active + "\" is active already)");
      if (document.active) active = document.name;
    }
    if (const json* names = Find(value, "objects")) {
      const std::string at = Member(place, "objects");
      for (std::size_t j = 0; j < Array(*names, at).size(); ++j) {
        const std::string name = Name((*names)[j], Element(at, j));
        // When the name is taken, emplace changes nothing and found points at the earlier entry,
        // so the message names the document that already has the object. Names are unique across
        // all documents, not within one, because a link carries no document name.
        const auto [found, added] = objects.emplace(name, document.name);
        if (!added)
          Fail(Element(at, j),
               "a second object named \"" + name + "\" (one is in \"" + found->second + "\")");
        document.objects.push_back(name);
      }
    }
    scene.documents.push_back(std::move(document));
  }
  // Also the error for an empty "documents" array.
  if (!active) Fail("/documents", "no document is active");

  const json& materials = Array(Require(root, "", "materials"), "/materials");
  std::set<std::string> materialNames;
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const std::string place = Element("/materials", i);
    const json& value = materials[i];
    ExpectObject(value, place, {"name", "type", "channel0"});
    MaterialDescription material;
    material.name = Name(Require(value, place, "name"), Member(place, "name"));
    if (!materialNames.insert(material.name).second)
      Fail(Member(place, "name"), "a second material named \"" + material.name + "\"");
    const json* type = Find(value, "type");
    material.type = type != nullptr ? Int32(*type, Member(place, "type")) : MATERIAL_TYPE;
    if (const json* channel = Find(value, "channel0")) {
      // Set even when the value is null. Together with an empty shader this records a channel that
      // holds nothing, as distinct from a material without the channel.
      material.has_channel0 = true;
      if (!channel->is_null())
        material.shader = ReadShader(*channel, Member(place, "channel0"), objects);
    }
    scene.materials.push_back(std::move(material));
  }
  return scene;
}

// The scene that text describes; none, with error set to "PLACE: WHAT", when
// it is not a valid scene. PLACE is a line and column for a syntax error,
// else the JSON pointer of the offending value.
std::optional<SceneDescription> Parse(std::string_view text, std::string& error) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& failure) {
    // "[json.exception.parse_error.101] parse error at line 3, column 7: ..."
    const std::string what = failure.what();
    const std::string::size_type at = what.find(" at line ");
    error = at != std::string::npos ? what.substr(at + 4) : what;
    return std::nullopt;
  }
  try {
    return Read(root);
  } catch (const SceneError& failure) {
    error = (failure.place.empty() ? std::string("top level") : failure.place) + ": " +
            failure.what;
    return std::nullopt;
  }
}

}  // namespace

std::optional<SceneDescription> ReadSceneFile(const std::filesystem::path& file,
                                              std::string& error) {
  // Passing an error code keeps is_directory from throwing. For a missing file it answers false,
  // and the stream test reports the failure instead.
  std::error_code ignored;
  std::ifstream in(file, std::ios::binary);
  // Directories are tested separately because on some platforms opening one as a stream succeeds
  // and only the reading fails.
  if (std::filesystem::is_directory(file, ignored) || !in) {
    error = file.string() + ": cannot be opened as a file";
    return std::nullopt;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::optional<SceneDescription> scene = Parse(text, error);
  // Parse has already set error to the place and the fault, so a result reads like "scene.json:
  // /documents/1/name: expected a name: ...".
  if (!scene) error = file.string() + ": " + error;
  return scene;
}

SceneDescription DefaultScene() {
  std::string error;
  return *Parse(DEFAULT_SCENE, error);
}

std::vector<VorliskNode> BuildScene(const SceneDescription& description,
                                    vorlisk_host::Scene& scene) {
  // Maps each name to the element made for it, for the links below. One entry per name is enough
  // because Read rejects duplicates.
  std::map<std::string, HostAtom*> objects;
  for (const DocumentDescription& document : description.documents) {
    BaseDocument* made = scene.AddDocument(document.name);
    if (document.active) scene.SetActiveDocument(made);
    for (const std::string& name : document.objects)
      objects[name] = scene.AddElement(name, OBJECT_TYPE, nullptr, made);
  }

  std::vector<VorliskNode> nodes;
  for (const MaterialDescription& material : description.materials) {
    HostMaterial* made = scene.AddElement(material.name, material.type);
    // Comes before the channel test, so a material without channel 0 still contributes a node and
    // the result has one entry per material.
    nodes.push_back({material.name, scene.AddElement(material.name + " Vorlisk",
                                                     VORLISK_SHADER_TYPE, made)});
    if (!material.has_channel0) continue;
    // Stays null for a channel that holds no shader, and is passed on that way to AddChannel.
    HostShader* shader = nullptr;
    if (material.shader) {
      shader = scene.AddElement(material.name + " channel 0 shader", material.shader->type, made);
      for (const LayerDescription& layer : material.shader->layers) {
        // Kept as it is for a layer without "value"; the branches below replace it only when the
        // layer is readable.
        vorlisk_host::LayerValue value = vorlisk_host::LayerValue::Unreadable();
        // An unset link is passed as a null object. The at lookup would throw for an unknown name,
        // which ReadLayer has already ruled out.
        if (layer.readable && layer.type != vorlisk_host::GEDATA_LINK_TYPE)
          value = vorlisk_host::LayerValue::OfType(layer.type);
        else if (layer.readable)
          value = vorlisk_host::LayerValue::Link(layer.link ? objects.at(*layer.link) : nullptr);
        scene.AddLayer(shader, layer.kind, value);
      }
    }
    scene.AddChannel(made, CHANNEL_0, shader);
  }
  return nodes;
}

}  // namespace vorlisk_command
