/*
 * Libraries of the host: function tables that the host registers under a
 * registry kind and an id, and that a module finds through Ge's FindLibrary
 * (host_interface/host_table.h). Every library table begins with its size in
 * bytes; entries beyond it, and null entries, are missing. Tags as in
 * host_interface/entry.h.
 */
#ifndef VORLISK_HOST_INTERFACE_LIBRARIES_H
#define VORLISK_HOST_INTERFACE_LIBRARIES_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "host_interface/host_table.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The registry kind of libraries. */
#define REGISTRYTYPE_LIBRARY 17

#define DESCRIPTION_LIBRARY_ID 1000467

typedef struct DescriptionLibrary {
  size_t size;
  /* [main-thread] binds the description called name (length bytes) to the
   * plug-in id. resource may be null: the host then binds it from what it
   * has loaded itself. true when bound. */
  bool (*BindDescription)(int32_t id, const char* name, size_t length,
                          const HostResource* resource);
} DescriptionLibrary;

#define LAYER_LIBRARY_ID 450000055

/* The layer shader's layers. layer and shader are never null. */
typedef struct LayerLibrary {
  size_t size;
  /* [any-thread] the first layer of the layer shader, or null when it has
   * none. Owned by the shader, valid during the call that asked for it. */
  HostLayer* (*FirstLayer)(HostShader* shader);
  /* [any-thread] the layer after layer, or null after the last one. Owned
   * like FirstLayer's. */
  HostLayer* (*NextLayer)(HostLayer* layer);
  /* [any-thread] the layer's kind */
  int32_t (*LayerKind)(HostLayer* layer);
  /* [any-thread] reads the layer's parameter id into data, releasing what
   * data held before, and answers true; false when the parameter cannot be
   * read, and data is left as it was. */
  bool (*ReadLayerParameter)(HostLayer* layer, int32_t id, HostGeData* data);
} LayerLibrary;

#ifdef __cplusplus
}
#endif

#endif
