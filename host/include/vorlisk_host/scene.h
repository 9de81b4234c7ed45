// The stand-in host's scene: documents, the elements they hold, materials with
// their channels, shaders and the layers of layer shaders. The host serves it
// to a module through the sub-tables At, Mt, Ba, Gd and Ln, Ge's
// GetCurrentDocument and the layer library; each call is recorded under its
// sub-table or library and entry ("At.GetAtomType", "LayerLibrary.NextLayer"),
// with the names of the elements it was asked about as detail.
//
// Build the scene while no call of the module runs; the module may then read
// it from any number of threads at once. A handle the module hands back that
// the scene did not make is a misuse and is never followed. Everything the scene makes lives as
// long as the scene, which belongs to its Host: one at a time per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host_interface/host_table.h"
#include "host_interface/libraries.h"

namespace vorlisk_host {

// Type code of a GeData value that holds a link.
inline constexpr int32_t GEDATA_LINK_TYPE = 133;
// The one parameter a layer has: the value it holds.
inline constexpr int32_t LAYER_VALUE_PARAMETER = 2002;

// An entry of the layer library.
enum class LayerEntry { None, FirstLayer, NextLayer, LayerKind, ReadLayerParameter };

// What a layer's parameter LAYER_VALUE_PARAMETER holds.
struct LayerValue {
  bool readable = true;      // false: the parameter cannot be read
  int32_t type = 0;          // the type code; 0 is the empty value
  HostAtom* link = nullptr;  // for GEDATA_LINK_TYPE: the element linked to; null: no link set

  static LayerValue Unreadable() { return {false, 0, nullptr}; }
  static LayerValue OfType(int32_t type) { return {true, type, nullptr}; }
  static LayerValue Link(HostAtom* element) { return {true, GEDATA_LINK_TYPE, element}; }
};

class Scene {
 public:
  using Recorder = std::function<void(std::string name, std::string detail)>;
  using MisuseReporter = std::function<void(std::string what)>;

  // record receives every call of the module, misuse every wrong use of an
  // entry. The layer library answers with withheld left null.
  Scene(Recorder record, MisuseReporter misuse, LayerEntry withheld);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  BaseDocument* AddDocument(std::string name);
  // The document GetCurrentDocument answers; null: none is active.
  void SetActiveDocument(BaseDocument* document);
  // A scene element. A link to it resolves only in document (null: none).
  HostAtom* AddElement(std::string name, int32_t type, HostAtom* owner = nullptr,
                       BaseDocument* document = nullptr);
  // Channel number of material, holding shader (null: no shader).
  HostChannel* AddChannel(HostMaterial* material, int32_t number, HostShader* shader);
  // Appends a layer to shader's layers.
  HostLayer* AddLayer(HostShader* shader, int32_t kind, LayerValue value);

  const C4DOS_At* at() const { return &at_; }
  const C4DOS_Mt* mt() const { return &mt_; }
  const C4DOS_Ba* ba() const { return &ba_; }
  const C4DOS_Gd* gd() const { return &gd_; }
  const C4DOS_Ln* ln() const { return &ln_; }
  const LayerLibrary* layer_library() const { return &layer_library_; }
  // The Ge entry GetCurrentDocument.
  static BaseDocument* CurrentDocument();

  // GeData values that the scene filled and that were not freed yet.
  std::size_t LiveValues() const;

 private:
  struct Value;
  struct Entries;
  friend struct Entries;

  Recorder record_;
  MisuseReporter misuse_;
  C4DOS_At at_{};
  C4DOS_Mt mt_{};
  C4DOS_Ba ba_{};
  C4DOS_Gd gd_{};
  C4DOS_Ln ln_{};
  LayerLibrary layer_library_{};

  std::vector<std::unique_ptr<BaseDocument>> documents_;
  std::vector<std::unique_ptr<HostAtom>> elements_;
  std::vector<std::unique_ptr<HostChannel>> channels_;
  std::vector<std::unique_ptr<HostLayer>> layers_;
  BaseDocument* active_ = nullptr;
  // The handles above, by kind: the entries follow only a handle found here.
  std::set<const void*> atom_handles_;
  std::set<const void*> channel_handles_;
  std::set<const void*> layer_handles_;
  std::set<const void*> document_handles_;

  mutable std::mutex mutex_;  // guards the values below
  // The live values by handle, the number a filled HostGeData and its link
  // carry. Handles count up and are never reused: a released value's handle
  // is always told from a live one.
  std::map<std::uintptr_t, std::unique_ptr<Value>> live_values_;
  std::uintptr_t last_value_ = 0;
};

}  // namespace vorlisk_host
