#include "c4d/layer_library.h"

#include <atomic>

#include "c4d/library.h"

namespace {

// The library's table once a lookup has found it; null before. Written by
// whichever render thread finds it first, without a lock: every lookup finds
// the same table, so concurrent stores write the same pointer.
std::atomic<const LayerLibrary*> g_layerLibrary{nullptr};
static_assert(std::atomic<const LayerLibrary*>::is_always_lock_free);

const LayerLibrary* Library() {
  const LayerLibrary* library = g_layerLibrary.load(std::memory_order_acquire);
  if (library != nullptr) return library;
  library = FindLibrary<LayerLibrary>(LAYER_LIBRARY_ID);
  if (library != nullptr) g_layerLibrary.store(library, std::memory_order_release);
  return library;
}

}  // namespace

HostLayer* FirstLayer(HostShader* shader) {
  const auto entry = LibraryEntry(Library(), &LayerLibrary::FirstLayer);
  return entry != nullptr ? entry(shader) : nullptr;
}

HostLayer* NextLayer(HostLayer* layer) {
  const auto entry = LibraryEntry(Library(), &LayerLibrary::NextLayer);
  return entry != nullptr ? entry(layer) : nullptr;
}

maxon::Int32 LayerKind(HostLayer* layer) {
  const auto entry = LibraryEntry(Library(), &LayerLibrary::LayerKind);
  return entry != nullptr ? entry(layer) : 0;
}

bool ReadLayerParameter(HostLayer* layer, maxon::Int32 id, GeData& data) {
  const auto entry = LibraryEntry(Library(), &LayerLibrary::ReadLayerParameter);
  HostGeData* storage = data.ToFill();
  return entry != nullptr && storage != nullptr && entry(layer, id, storage);
}
