/*
 * Plays the host towards a module: it holds a scene of documents, elements, channels and layers
 * and answers the interface's calls from it. The constructor fills the function tables with static
 * entries, which reach the scene through one global pointer, so the module may call them only
 * while a scene exists. Scene objects are handed out by address and checked against sets of known
 * handles, while filled data values get numbered handles in a map guarded by mutex_. The Add
 * methods and the handle checks take no lock, so the scene must be built before calls arrive from
 * other threads.
 */
#include "vorlisk_host/scene.h"

#include <map>

// The host's definitions of the handles the interface leaves opaque.
struct BaseDocument {
  std::string name;
};

struct HostAtom {
  std::string name;
  int32_t type = 0;
  HostAtom* owner = nullptr;
  BaseDocument* document = nullptr;
  // The pointers here and in layers are borrowed; the scene's own lists keep the objects alive.
  std::map<int32_t, HostChannel*> channels;  // of a material
  std::vector<HostLayer*> layers;            // of a layer shader
};

struct HostChannel {
  std::string name;
  HostShader* shader = nullptr;
};

struct HostLayer {
  std::string name;
  HostAtom* shader = nullptr;
  // Lets NextLayer step on without a search. It holds only while layers are appended and never
  // removed or reordered.
  std::size_t index = 0;  // in shader->layers
  int32_t kind = 0;
  vorlisk_host::LayerValue value;
};

namespace vorlisk_host {
namespace {

// The scene the module's calls reach. One at a time.
Scene* g_scene = nullptr;

}  // namespace

// What a filled HostGeData holds, made for each value that is not empty. The
// HostGeData carries the value's handle, and so does the link it gives.
struct Scene::Value {
  int32_t type = 0;
  HostAtom* link = nullptr;  // of GEDATA_LINK_TYPE: the element linked to; null: no link set
};

// The C entries. Each finds the scene through g_scene, records the call and
// answers from the scene; a handle that the scene did not make is a misuse,
// never followed.
struct Scene::Entries {
  // Dereferences g_scene unchecked, so an entry may run only between a scene's construction and
  // its destruction.
  static Scene& Current() { return *g_scene; }

  // Whether the module handed back a handle the scene made. GeData storage
  // is the module's own: any but null will do.
  static bool Usable(const Scene& scene, const HostAtom* atom) {
    // Compares the address alone and does not read through it, so a foreign pointer can be tested.
    // Null is never in the set, since only made objects are inserted.
    return scene.atom_handles_.count(atom) != 0;
  }
  static bool Usable(const Scene& scene, const HostChannel* channel) {
    return scene.channel_handles_.count(channel) != 0;
  }
  static bool Usable(const Scene& scene, const HostLayer* layer) {
    return scene.layer_handles_.count(layer) != 0;
  }
  static bool Usable(const Scene& scene, const BaseDocument* document) {
    return scene.document_handles_.count(document) != 0;
  }
  static bool Usable(const Scene&, const HostGeData* data) { return data != nullptr; }

  template <typename Handle>
  static bool Valid(Scene& scene, const Handle* handle, const char* entry) {
    // The handle's type picks the Usable overload at compile time; a new kind of handle needs an
    // overload of its own.
    if (Usable(scene, handle)) return true;
    scene.misuse_(std::string(entry) + (handle == nullptr ? " of a null handle"
                                                          : " of a handle the host did not give"));
    return false;
  }

  // The name of a handle for the call records, read only from one the scene made.
  template <typename Handle>
  static std::string NameOf(const Scene& scene, const Handle* handle) {
    if (handle == nullptr) return "(null)";
    return Usable(scene, handle) ? handle->name : "(unknown)";
  }

  // --- At ---
  static HostAtom* GetAtomOwner(HostAtom* atom) {
    Scene& scene = Current();
    // Recorded before the check, so that a call with a bad handle shows up in the records too. The
    // other entries keep this order, which is why they name handles through NameOf.
    scene.record_("At.GetAtomOwner", NameOf(scene, atom));
    return Valid(scene, atom, "At.GetAtomOwner") ? atom->owner : nullptr;
  }

  static int32_t GetAtomType(HostAtom* atom) {
    Scene& scene = Current();
    scene.record_("At.GetAtomType", NameOf(scene, atom));
    return Valid(scene, atom, "At.GetAtomType") ? atom->type : 0;
  }

  // --- Mt ---
  static HostChannel* GetMaterialChannel(HostMaterial* material, int32_t number) {
    Scene& scene = Current();
    scene.record_("Mt.GetMaterialChannel",
                  NameOf(scene, material) + " " + std::to_string(number));
    if (!Valid(scene, material, "Mt.GetMaterialChannel")) return nullptr;
    // A number without a channel is an ordinary answer: null, with no misuse reported.
    const auto found = material->channels.find(number);
    return found != material->channels.end() ? found->second : nullptr;
  }

  // --- Ba ---
  static HostShader* GetChannelShader(HostChannel* channel) {
    Scene& scene = Current();
    scene.record_("Ba.GetChannelShader", NameOf(scene, channel));
    return Valid(scene, channel, "Ba.GetChannelShader") ? channel->shader : nullptr;
  }

  // --- Ge ---
  static BaseDocument* GetCurrentDocument() {
    Scene& scene = Current();
    scene.record_("Ge.GetCurrentDocument", {});
    return scene.active_;
  }

  // --- Gd ---
  static std::uintptr_t HandleOf(const void* handle) {
    // A value's handle is a counter number carried in a pointer type. It is turned back into the
    // number for the lookup and must not be dereferenced.
    return reinterpret_cast<std::uintptr_t>(handle);
  }

  // The live value of a handle, or null. Call with the lock held.
  static Value* Live(Scene& scene, const void* handle) {
    const auto found = scene.live_values_.find(HandleOf(handle));
    return found != scene.live_values_.end() ? found->second.get() : nullptr;
  }

  // The value data holds, or null when it is empty; a handle that is no live
  // value of this scene is a misuse and counts as empty.
  static Value* Contents(Scene& scene, const HostGeData* data, const char* entry) {
    if (data->value == nullptr) return nullptr;
    std::lock_guard lock(scene.mutex_);
    // The misuse reporter below runs with mutex_ held, the lock that LiveValues also takes.
    if (Value* value = Live(scene, data->value)) return value;
    scene.misuse_(std::string(entry) + " of a value the host did not fill or has released");
    return nullptr;
  }

  // Empties data even when its handle is unknown, so a stale value is reported once and a second
  // release finds null and stays silent. Erasing the entry also ends the link that shares its
  // handle.
  static void Release(Scene& scene, HostGeData* data, const char* entry) {
    if (Contents(scene, data, entry) != nullptr) {
      std::lock_guard lock(scene.mutex_);
      scene.live_values_.erase(HandleOf(data->value));
    }
    data->type = 0;
    data->value = nullptr;
  }

  static void Free(HostGeData* data) {
    Scene& scene = Current();
    scene.record_("Gd.Free", data != nullptr ? std::to_string(data->type) : "(null)");
    if (Valid(scene, data, "Gd.Free")) Release(scene, data, "Gd.Free");
  }

  static HostLink* GetBaseLink(const HostGeData* data) {
    Scene& scene = Current();
    scene.record_("Gd.GetBaseLink", data != nullptr ? std::to_string(data->type) : "(null)");
    if (!Valid(scene, data, "Gd.GetBaseLink")) return nullptr;
    const Value* value = Contents(scene, data, "Gd.GetBaseLink");
    if (value == nullptr || value->type != GEDATA_LINK_TYPE || value->link == nullptr)
      return nullptr;
    // The link is the value's own number under another type: for value 5 the link is 5 as well,
    // and LinkedElement looks up 5 again. It therefore stops resolving as soon as the value is
    // released.
    return reinterpret_cast<HostLink*>(data->value);
  }

  // --- Ln ---
  // The element a link refers to while the value that holds it is live; null
  // otherwise.
  static HostAtom* LinkedElement(Scene& scene, const HostLink* link) {
    // Takes the lock itself, so the caller must not hold it. The element returned belongs to the
    // scene and outlives the value.
    std::lock_guard lock(scene.mutex_);
    const Value* value = Live(scene, link);
    return value != nullptr && value->type == GEDATA_LINK_TYPE ? value->link : nullptr;
  }

  static HostAtom* GetLinkAtom(const HostLink* link, const BaseDocument* document, int32_t flags) {
    Scene& scene = Current();
    // Resolved before the call is recorded, so that the record can name the element.
    HostAtom* element = link != nullptr ? LinkedElement(scene, link) : nullptr;
    scene.record_("Ln.GetLinkAtom", (element != nullptr ? NameOf(scene, element) : "(no link)") +
                                        " in " + NameOf(scene, document) + " " +
                                        std::to_string(flags));
    if (element == nullptr) {
      scene.misuse_("Ln.GetLinkAtom of a link that no live value holds");
      return nullptr;
    }
    if (document != nullptr && !Valid(scene, document, "Ln.GetLinkAtom")) return nullptr;
    // A null document, or an element that lives in another document, gives null without a misuse.
    return document != nullptr && element->document == document ? element : nullptr;
  }

  // --- the layer library ---
  static HostLayer* FirstLayer(HostShader* shader) {
    Scene& scene = Current();
    scene.record_("LayerLibrary.FirstLayer", NameOf(scene, shader));
    // The test for empty layers must come before front(), which is undefined on an empty vector.
    if (!Valid(scene, shader, "LayerLibrary.FirstLayer") || shader->layers.empty())
      return nullptr;
    return shader->layers.front();
  }

  static HostLayer* NextLayer(HostLayer* layer) {
    Scene& scene = Current();
    scene.record_("LayerLibrary.NextLayer", NameOf(scene, layer));
    if (!Valid(scene, layer, "LayerLibrary.NextLayer")) return nullptr;
    const std::vector<HostLayer*>& layers = layer->shader->layers;
    // With three layers, index 1 gives layers[2]; index 2 fails 3 < 3 and gives null.
    return layer->index + 1 < layers.size() ? layers[layer->index + 1] : nullptr;
  }

  static int32_t LayerKind(HostLayer* layer) {
    Scene& scene = Current();
    scene.record_("LayerLibrary.LayerKind", NameOf(scene, layer));
    return Valid(scene, layer, "LayerLibrary.LayerKind") ? layer->kind : 0;
  }

  static bool ReadLayerParameter(HostLayer* layer, int32_t id, HostGeData* data) {
    Scene& scene = Current();
    scene.record_("LayerLibrary.ReadLayerParameter",
                  NameOf(scene, layer) + " " + std::to_string(id));
    if (!Valid(scene, layer, "LayerLibrary.ReadLayerParameter") ||
        !Valid(scene, data, "LayerLibrary.ReadLayerParameter"))
      return false;
    // Both refusals come before Release, because a failed read must leave data as it was.
    if (id != LAYER_VALUE_PARAMETER || !layer->value.readable) return false;
    // Reads data->value, so the caller must pass data that is either empty or filled by this
    // scene.
    Release(scene, data, "LayerLibrary.ReadLayerParameter");
    const LayerValue& source = layer->value;
    // An empty source still counts as a successful read; Release has already left data with type 0
    // and a null value.
    if (source.type == 0) return true;
    auto value = std::make_unique<Value>();
    value->type = source.type;
    value->link = source.type == GEDATA_LINK_TYPE ? source.link : nullptr;
    std::uintptr_t handle = 0;
    {
      std::lock_guard lock(scene.mutex_);
      // If last_value_ is 4, this value becomes 5. Numbers are not handed out again after a
      // release, whereas a freed address could return and make a stale handle look live. The lock
      // covers the counter and the map together.
      handle = ++scene.last_value_;
      scene.live_values_.emplace(handle, std::move(value));
    }
    data->type = source.type;
    data->value = reinterpret_cast<void*>(handle);
    return true;
  }
};

// The entries call record on the calling thread without holding mutex_, so a recorder used with
// concurrent calls needs its own locking.
Scene::Scene(Recorder record, MisuseReporter misuse, LayerEntry withheld)
    : record_(std::move(record)), misuse_(std::move(misuse)) {
  g_scene = this;
  at_ = {&Entries::GetAtomOwner, &Entries::GetAtomType};
  mt_ = {&Entries::GetMaterialChannel};
  ba_ = {&Entries::GetChannelShader};
  gd_ = {&Entries::Free, &Entries::GetBaseLink};
  ln_ = {&Entries::GetLinkAtom};
  // The size stays that of the full table even when an entry is withheld, so the module meets a
  // null entry within the stated size and not a shorter table.
  layer_library_ = {sizeof(LayerLibrary),
                    withheld == LayerEntry::FirstLayer ? nullptr : &Entries::FirstLayer,
                    withheld == LayerEntry::NextLayer ? nullptr : &Entries::NextLayer,
                    withheld == LayerEntry::LayerKind ? nullptr : &Entries::LayerKind,
                    withheld == LayerEntry::ReadLayerParameter ? nullptr
                                                               : &Entries::ReadLayerParameter};
}

// Clears the pointer whichever scene set it, so the old scene must be gone before the next one is
// constructed.
Scene::~Scene() { g_scene = nullptr; }

BaseDocument* Scene::AddDocument(std::string name) {
  // Each object has its own allocation, so its address, which is its handle, stays the same when
  // the list grows.
  documents_.push_back(std::make_unique<BaseDocument>(BaseDocument{std::move(name)}));
  document_handles_.insert(documents_.back().get());
  return documents_.back().get();
}

void Scene::SetActiveDocument(BaseDocument* document) { active_ = document; }

HostAtom* Scene::AddElement(std::string name, int32_t type, HostAtom* owner,
                            BaseDocument* document) {
  auto element = std::make_unique<HostAtom>();
  element->name = std::move(name);
  element->type = type;
  element->owner = owner;
  element->document = document;
  // The handle is inserted before the move below, which leaves element null.
  atom_handles_.insert(element.get());
  elements_.push_back(std::move(element));
  return elements_.back().get();
}

HostChannel* Scene::AddChannel(HostMaterial* material, int32_t number, HostShader* shader) {
  auto channel = std::make_unique<HostChannel>();
  channel->name = material->name + " channel " + std::to_string(number);
  channel->shader = shader;
  // Adding the same number again replaces the material's entry, but the earlier channel stays
  // owned by the scene and its handle stays valid. material must not be null.
  material->channels[number] = channel.get();
  channel_handles_.insert(channel.get());
  channels_.push_back(std::move(channel));
  return channels_.back().get();
}

HostLayer* Scene::AddLayer(HostShader* shader, int32_t kind, LayerValue value) {
  auto layer = std::make_unique<HostLayer>();
  // Taken before the push, so it equals the layer's position: the third layer gets index 2 and a
  // name ending in "layer 2".
  layer->index = shader->layers.size();
  layer->name = shader->name + " layer " + std::to_string(layer->index);
  layer->shader = shader;
  layer->kind = kind;
  layer->value = value;
  shader->layers.push_back(layer.get());
  layer_handles_.insert(layer.get());
  layers_.push_back(std::move(layer));
  return layers_.back().get();
}

// Goes through the entry, so this call is recorded like one from the module.
BaseDocument* Scene::CurrentDocument() { return Entries::GetCurrentDocument(); }

// Counts the filled values not yet released; it returns to zero once each one has been freed.
std::size_t Scene::LiveValues() const {
  std::lock_guard lock(mutex_);
  return live_values_.size();
}

}  // namespace vorlisk_host
