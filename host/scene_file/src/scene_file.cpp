/*
 * Turns JSON text into a scene description in two passes, then replays that description into a
 * live host scene. The first pass is event driven: the parser's callbacks assemble a JSON tree and
 * stop at the first syntax error, repeated key or excess of depth, with a line and column. The
 * second pass walks the finished tree and throws on the first value that breaks the format,
 * carrying a JSON pointer that becomes the error text. Documents are read before materials,
 * because links in layers are checked against the object names gathered so far. Building relies on
 * those checks having passed and does not repeat them.
 */
#include "vorlisk_scene_file/scene_file.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "vorlisk_host/bounded_file.h"
#include "vorlisk_host/shown_text.h"

namespace vorlisk_scene_file {
namespace {

using vorlisk_host::QUOTE_LIMIT;
using vorlisk_host::Quoted;
using vorlisk_host::ShownPath;

using nlohmann::json;

// Stands in for a material's "type" when the scene leaves that key out; LAYER_SHADER_TYPE does the
// same for the shader in "channel0".
constexpr int32_t MATERIAL_TYPE = 5703;
constexpr int32_t LAYER_SHADER_TYPE = 1011123;
constexpr int32_t VORLISK_SHADER_TYPE = 1064117;
constexpr int32_t OBJECT_TYPE = 5100;
constexpr int32_t CHANNEL_0 = 0;

// Read through ParseScene like a scene from a file, so it must keep to the format. Cube belongs to
// the active document and Sphere to the other one, so the layers cover links into both, a link
// that is not set and a value that is no link.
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
  std::string place;  // a JSON pointer
  std::string what;
};

// Ends the reading at the first fault. ParseScene catches the SceneError, so the functions that
// read the tree can use a checked value without passing failures back.
[[noreturn]] void Fail(const std::string& place, std::string what) {
  throw SceneError{place, std::move(what)};
}

// The pointer to member key of the object at place. key is one of the
// format's own keys, which need no escaping in a pointer.
std::string Member(const std::string& place, const char* key) { return place + "/" + key; }

// Indexes count from 0 as in JSON pointers: "/documents" and 1 give "/documents/1".
std::string Element(const std::string& place, std::size_t index) {
  return place + "/" + std::to_string(index);
}

// value is an object whose keys are all among keys.
void ExpectObject(const json& value, const std::string& place,
                  std::initializer_list<const char*> keys) {
  if (!value.is_object()) Fail(place, "expected an object");
  // Unknown keys are refused rather than skipped, so a misspelt optional key is reported instead
  // of silently leaving its default. The place is that of the object; the key appears in the
  // message.
  for (const auto& item : value.items()) {
    bool known = false;
    for (const char* key : keys) known = known || item.key() == key;
    if (!known) Fail(place, "unknown key " + Quoted(item.key(), QUOTE_LIMIT));
  }
}

// Null means the key is absent. A key whose value is JSON null gives a pointer to that null value,
// a difference that "link" and "channel0" depend on. The pointer leads into the parsed tree and is
// valid as long as the tree is.
const json* Find(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() ? &*found : nullptr;
}

const json& Require(const json& object, const std::string& place, const char* key) {
  const json* value = Find(object, key);
  if (value == nullptr) Fail(place, std::string("missing key \"") + key + "\"");
  return *value;
}

// Hands the same value back once checked, so that a caller can take its size or keep the reference
// in one expression.
const json& Array(const json& value, const std::string& place) {
  if (!value.is_array()) Fail(place, "expected an array");
  return value;
}

std::string Name(const json& value, const std::string& place) {
  // The type is tested first because get_ref throws the library's own exception on a value that is
  // no string, and ParseScene catches only SceneError.
  if (!value.is_string() || value.get_ref<const std::string&>().empty())
    Fail(place, "expected a name: a string that is not empty");
  return value.get<std::string>();
}

int32_t Int32(const json& value, const std::string& place) {
  constexpr auto lowest = std::numeric_limits<int32_t>::min();
  constexpr auto highest = std::numeric_limits<int32_t>::max();
  // Unsigned values are compared before any conversion to int64_t: 18446744073709551615 would turn
  // into -1 there and pass for a valid number. A number written with a fraction, such as 5.0, is
  // neither kind of integer and is refused.
  const bool fits = value.is_number_unsigned()
                        ? value.get<uint64_t>() <= static_cast<uint64_t>(highest)
                        : value.is_number_integer() && value.get<int64_t>() >= lowest &&
                              value.get<int64_t>() <= highest;
  if (!fits)
    Fail(place, "expected an integer from " + std::to_string(lowest) + " to " +
                    std::to_string(highest));
  // The range check above makes both conversions exact.
  return static_cast<int32_t>(value.get<int64_t>());
}

bool Bool(const json& value, const std::string& place) {
  if (!value.is_boolean()) Fail(place, "expected true or false");
  return value.get<bool>();
}

// Object names seen so far, for links to check against.
using ObjectNames = std::map<std::string, std::string>;  // name -> its document

// Gives one of three results: no "value" leaves the layer unreadable, "type" makes it readable
// with that type code, and "link" makes it readable with GEDATA_LINK_TYPE and perhaps an object's
// name. BuildScene tells them apart by readable and type.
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
  // True when both keys are present or both are missing, so {} and {"link": null, "type": 15} are
  // refused alike.
  if ((link == nullptr) == (type == nullptr))
    Fail(at, "expected exactly one of \"link\" and \"type\"");
  layer.readable = true;
  if (type != nullptr) {
    layer.type = Int32(*type, Member(at, "type"));
    // Keeps a link to one spelling. GEDATA_LINK_TYPE in a description then means that "link" was
    // written, and an empty link means it was null.
    if (layer.type == vorlisk_host::GEDATA_LINK_TYPE)
      Fail(Member(at, "type"), "type 133 is a link: write {\"link\": ...} instead");
    return layer;
  }
  layer.type = vorlisk_host::GEDATA_LINK_TYPE;
  // A link that is not set: readable and of the link type, but without a name, so BuildScene
  // passes a null element.
  if (link->is_null()) return layer;
  const std::string name = Name(*link, Member(at, "link"));
  // Objects of inactive documents count too. This check is what lets BuildScene look the name up
  // without handling a miss.
  if (objects.count(name) == 0)
    Fail(Member(at, "link"), "no object named " + Quoted(name, QUOTE_LIMIT) + " in any document");
  layer.link = name;
  return layer;
}

ShaderDescription ReadShader(const json& value, const std::string& place,
                             const ObjectNames& objects) {
  ExpectObject(value, place, {"type", "layers"});
  ShaderDescription shader;
  const json* type = Find(value, "type");
  shader.type = type != nullptr ? Int32(*type, Member(place, "type")) : LAYER_SHADER_TYPE;
  if (const json* layers = Find(value, "layers")) {
    const std::string at = Member(place, "layers");
    // Array runs before the first index is taken, so a "layers" that is no array fails here even
    // though the loop has not begun.
    for (std::size_t i = 0; i < Array(*layers, at).size(); ++i)
      shader.layers.push_back(ReadLayer((*layers)[i], Element(at, i), objects));
  }
  return shader;
}

// Fails by throwing SceneError, so a partly filled scene never reaches the caller. Strings are
// copied out of root, and the result does not depend on the tree.
SceneDescription Read(const json& root) {
  ExpectObject(root, "", {"documents", "materials"});
  SceneDescription scene;
  ObjectNames objects;

  const json& documents = Array(Require(root, "", "documents"), "/documents");
  std::set<std::string> documentNames;
  // Holds the name rather than a flag so that a second active document can be reported together
  // with the first.
  std::optional<std::string> active;  // the active document's name
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const std::string place = Element("/documents", i);
    const json& value = documents[i];
    ExpectObject(value, place, {"name", "active", "objects"});
    DocumentDescription document;
    document.name = Name(Require(value, place, "name"), Member(place, "name"));
    if (!documentNames.insert(document.name).second)
      Fail(Member(place, "name"), "a second document named " + Quoted(document.name, QUOTE_LIMIT));
    if (const json* flag = Find(value, "active")) {
      document.active = Bool(*flag, Member(place, "active"));
      // An explicit false is the same as leaving the key out; two documents clash only when both
      // say true.
      if (document.active && active)
        Fail(Member(place, "active"),
             "a second active document (" + Quoted(*active, QUOTE_LIMIT) + " is active already)");
      if (document.active) active = document.name;
    }
    if (const json* names = Find(value, "objects")) {
      const std::string at = Member(place, "objects");
      for (std::size_t j = 0; j < Array(*names, at).size(); ++j) {
        const std::string name = Name((*names)[j], Element(at, j));
        // Object names are unique across all documents, since a link gives a name and no document.
        // On a duplicate, emplace keeps the earlier entry, so found->second is the document that
        // already has the object.
        const auto [found, added] = objects.emplace(name, document.name);
        if (!added)
          Fail(Element(at, j),
               "a second object named " + Quoted(name, QUOTE_LIMIT) + " (one is in " +
                   Quoted(found->second, QUOTE_LIMIT) + ")");
        document.objects.push_back(name);
      }
    }
    scene.documents.push_back(std::move(document));
  }
  // Also refuses an empty "documents" array, which has no active document either.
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
      Fail(Member(place, "name"), "a second material named " + Quoted(material.name, QUOTE_LIMIT));
    const json* type = Find(value, "type");
    material.type = type != nullptr ? Int32(*type, Member(place, "type")) : MATERIAL_TYPE;
    // Three cases stay distinct: no "channel0" means no channel, null means a channel without a
    // shader, and an object means a channel with the shader it describes.
    if (const json* channel = Find(value, "channel0")) {
      material.has_channel0 = true;
      if (!channel->is_null())
        material.shader = ReadShader(*channel, Member(place, "channel0"), objects);
    }
    scene.materials.push_back(std::move(material));
  }
  return scene;
}

// Reads the text for the parser one byte at a time and keeps how far it has
// got, so that what the parser's handler refuses has a place.
class TrackedReader {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // read receives the position after each byte taken.
  TrackedReader(const char* at, const char** read) : at_(at), read_(read) {}
  const char& operator*() const { return *at_; }
  // Writes through the pointer because the parser works on its own copies of the reader; a
  // position kept inside the reader would be lost to DocumentBuilder.
  TrackedReader& operator++() {
    *read_ = ++at_;
    return *this;
  }
  TrackedReader operator++(int) {
    TrackedReader before = *this;
    ++*this;
    return before;
  }
  // Compares the position alone, which is how the parser finds the end of the text.
  bool operator==(const TrackedReader& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char** read_;
};

// Makes the document from the parser's events; refuses a key that stands
// twice in one object, and nesting deeper than MAX_SCENE_DEPTH, whose
// document would take far more memory than its text. Keeps the first failure
// as "PLACE: WHAT".
class DocumentBuilder final : public json::json_sax_t {
 public:
  // Keeps a view of text, so the text must outlive the builder. read_ begins at the first byte,
  // which makes the count of bytes read 0.
  explicit DocumentBuilder(std::string_view text) : text_(text), read_(text.data()) {}

  // The document, when the whole text is one JSON value.
  bool Build() {
    // Parsing is strict by default, so anything but whitespace after the value is an error. A
    // handler that returns false stops the parser and makes this false, with failure_ already set.
    return json::sax_parse(TrackedReader(text_.data(), &read_),
                           TrackedReader(text_.data() + text_.size(), &read_), this);
  }
  json& root() { return root_; }
  const std::string& failure() const { return failure_; }

  bool null() override { return Add(nullptr); }
  bool boolean(bool value) override { return Add(value); }
  bool number_integer(json::number_integer_t value) override { return Add(value); }
  bool number_unsigned(json::number_unsigned_t value) override { return Add(value); }
  bool number_float(json::number_float_t value, const json::string_t&) override {
    return Add(value);
  }
  // The string belongs to the parser, which allows a handler to move from it.
  bool string(json::string_t& value) override { return Add(std::move(value)); }
  // JSON text has no binary values; the interface requires the handler all the same.
  bool binary(json::binary_t& value) override { return Add(std::move(value)); }
  bool start_object(std::size_t) override { return Open(json::object()); }
  bool start_array(std::size_t) override { return Open(json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(json::string_t& key) override {
    if (open_.back()->contains(key)) {
      failure_ = Place(Read()) + ": a second key " + Quoted(key, QUOTE_LIMIT) + " in one object";
      return false;
    }
    key_ = std::move(key);
    return true;
  }

  // Any failure of the parser, a number out of the range of a double among
  // them. The library's text quotes the last token read in full: that quote
  // is bounded here.
  bool parse_error(std::size_t position, const std::string& last_token,
                   const json::exception& error) override {
    // "[json.exception.parse_error.101] parse error at line 3, column 7: ..."
    std::string what = error.what();
    const std::size_t name_end = what.find("] ");
    if (name_end != std::string::npos) what.erase(0, name_end + 2);
    const std::size_t position_end = what.find(": ");
    // Messages without a position of their own, such as the one for a number out of range, do not
    // begin this way and keep their whole text.
    if (what.starts_with("parse error") && position_end != std::string::npos)
      what.erase(0, position_end + 2);
    // Searched for with its quotes, so that a short token does not match inside an ordinary word
    // of the message.
    const std::string token = "'" + last_token + "'";
    const std::size_t quote = what.find(token);
    if (quote != std::string::npos)
      what.replace(quote, token.size(), Quoted(last_token, QUOTE_LIMIT));
    failure_ = Place(position) + ": " + what;
    return false;
  }

 private:
  // How many bytes the parser has read.
  std::size_t Read() const { return static_cast<std::size_t>(read_ - text_.data()); }

  // The place of the byte before offset, as the parser counts it.
  std::string Place(std::size_t offset) const {
    const std::string_view before = text_.substr(0, offset);
    const auto lines = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = lines == 0 ? 0 : before.rfind('\n') + 1;
    return "line " + std::to_string(lines + 1) + ", column " + std::to_string(offset - line_start);
  }

  // Puts value into the innermost open array, or under the last key of the
  // innermost open object, or at the root.
  bool Add(json value) {
    Put(std::move(value));
    return true;
  }

  // Puts value as Add does; where it now lives. Values are only ever added
  // to the innermost open array or object, so that an open one stays where it
  // is until it is closed.
  json* Put(json value) {
    // With nothing open, the value is the outermost one of the document.
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    // key() has just set key_ and made sure that it is new here. A nested object may overwrite
    // key_ later, which does no harm: in {"a":{"b":1},"c":2} the inner object is stored under a
    // before b is read.
    return &(parent[key_] = std::move(value));
  }

  bool Open(json value) {
    // Tested before the value is stored: with 64 open, the 65th opening bracket is refused.
    if (open_.size() == MAX_SCENE_DEPTH) {
      failure_ = Place(Read()) + ": nested deeper than " + std::to_string(MAX_SCENE_DEPTH) +
                 " arrays and objects";
      return false;
    }
    open_.push_back(Put(std::move(value)));
    return true;
  }

  // Drops the pointer only; the finished value already sits in its parent, and what follows goes
  // to the next one out.
  bool Close() {
    open_.pop_back();
    return true;
  }

  std::string_view text_;
  const char* read_;
  json root_;
  std::vector<json*> open_;  // the arrays and objects not yet closed, innermost last
  std::string key_;          // the key of the next value of the innermost object
  std::string failure_;
};

}  // namespace

// Syntax is settled before the format is looked at, so a syntax error near the end is reported
// ahead of an unknown key near the start. error is left as it was on success.
std::optional<SceneDescription> ParseScene(std::string_view text, std::string& error) {
  DocumentBuilder document(text);
  if (!document.Build()) {
    error = document.failure();
    return std::nullopt;
  }
  try {
    return Read(document.root());
  } catch (const SceneError& failure) {
    // The root's JSON pointer is the empty string, which would leave nothing before the colon. A
    // scene of {} gives: top level: missing key "documents".
    error = (failure.place.empty() ? std::string("top level") : failure.place) + ": " +
            failure.what;
    return std::nullopt;
  }
}

std::optional<SceneDescription> ReadScene(int descriptor, std::string_view name,
                                          std::string& error) {
  // Takes either the reason the read failed or ParseScene's message, so one line below can put the
  // name before both. error is not touched on success.
  std::string reason;
  std::optional<SceneDescription> scene;
  if (const std::optional<std::string> text =
          vorlisk_host::ReadAtMost(descriptor, MAX_SCENE_SIZE, reason))
    scene = ParseScene(*text, reason);
  if (!scene) error = std::string(name) + ": " + reason;
  return scene;
}

std::optional<SceneDescription> ReadSceneFile(const std::filesystem::path& file,
                                              std::string& error) {
  std::string reason;
  std::optional<SceneDescription> scene;
  if (const std::optional<std::string> text =
          vorlisk_host::ReadRegularFile(file, MAX_SCENE_SIZE, reason))
    scene = ParseScene(*text, reason);
  // The path is escaped here, since a file name may hold control characters.
  if (!scene) error = ShownPath(file) + ": " + reason;
  return scene;
}

SceneDescription DefaultScene() {
  std::string error;
  // Dereferenced without a check: an edit that makes DEFAULT_SCENE invalid would make this
  // undefined behaviour, with the message lost in error.
  return *ParseScene(DEFAULT_SCENE, error);
}

// Expects a description that keeps ParseScene's rules. One made by hand with a link to an unknown
// object makes objects.at throw std::out_of_range, with part of the scene already built.
std::vector<VorliskNode> BuildScene(const SceneDescription& description,
                                    vorlisk_host::Scene& scene) {
  // Filled for all documents before any material is built, so that layers can link to objects of
  // any of them.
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
    // Made for each material, even one without channel 0, and owned by it. The result therefore
    // has one node per material, in the same order.
    nodes.push_back({material.name, scene.AddElement(material.name + " Vorlisk",
                                                     VORLISK_SHADER_TYPE, made)});
    if (!material.has_channel0) continue;
    HostShader* shader = nullptr;
    if (material.shader) {
      shader = scene.AddElement(material.name + " channel 0 shader", material.shader->type, made);
      for (const LayerDescription& layer : material.shader->layers) {
        // Stays so for a layer without "value". {"type": 15} becomes OfType(15), {"link": null}
        // becomes Link(nullptr), and {"link": "Cube"} becomes a link to the element made for Cube.
        vorlisk_host::LayerValue value = vorlisk_host::LayerValue::Unreadable();
        if (layer.readable && layer.type != vorlisk_host::GEDATA_LINK_TYPE)
          value = vorlisk_host::LayerValue::OfType(layer.type);
        else if (layer.readable)
          value = vorlisk_host::LayerValue::Link(layer.link ? objects.at(*layer.link) : nullptr);
        scene.AddLayer(shader, layer.kind, value);
      }
    }
    // Reached with a null shader when "channel0" was null, which gives the material a channel that
    // holds nothing.
    scene.AddChannel(made, CHANNEL_0, shader);
  }
  return nodes;
}

}  // namespace vorlisk_scene_file
