// The host's layer-shader library (LAYER_LIBRARY_ID). Each operation answers
// as if the layer shader had no layers when the host has not registered the
// library or lacks that entry: null, 0 or false. [any-thread]
//
// The library's table is looked up until a lookup finds it and is kept from
// then on, for the module's life; render threads may look it up at the same
// time.
#pragma once

#include "c4d/gedata.h"
#include "c4d/host_table.h"

// The first layer of the layer shader; null when it has none.
HostLayer* FirstLayer(HostShader* shader);

// The layer after layer; null after the last.
HostLayer* NextLayer(HostLayer* layer);

// The layer's kind; 0 when the library or the entry is missing.
maxon::Int32 LayerKind(HostLayer* layer);

// Reads the layer's parameter id into data, replacing what it held; false,
// with data unchanged, when the parameter cannot be read or data cannot be
// filled (GeData::ToFill).
bool ReadLayerParameter(HostLayer* layer, maxon::Int32 id, GeData& data);
