// Registration of plug-ins with the host. Needs the installed host table: call
// only after the first attachment, on c4d_main's thread.
#pragma once

#include "c4d/shader.h"
#include "maxon/string.h"

enum class PLUGINTYPE : maxon::Int32 {
  SHADER = PLUGINTYPE_SHADER,
};

// Makes a new instance, or null when no memory is left.
using NodeAllocator = NodeHandler* (*)();

// Binds the description called description to id. Without a resource the
// module's loaded resources are passed (null while none are loaded). false
// when the host's description library is missing or refuses.
bool BindDescription(maxon::Int32 id, const maxon::String& description,
                     const HostResource* resource = nullptr);

// Hands a registration record of size bytes to the host with the frameworks'
// INTERFACE_VERSION; the host's answer, false when the host lacks the entry.
bool SubmitRegistration(PLUGINTYPE type, maxon::Int32 id, const maxon::String& name,
                        const void* record, maxon::Int size);

// Registers a shader type: binds its description unless the description name
// is empty (a failed binding ends the registration with false), then submits
// a record whose entries reach the hooks of the instances that allocator makes.
bool RegisterShaderType(maxon::Int32 id, const maxon::String& name, maxon::Int32 info,
                        NodeAllocator allocator, const maxon::String& description,
                        maxon::Int32 diskLevel);
