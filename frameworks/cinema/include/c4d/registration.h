// Registration of plug-ins with the host. Needs the installed host table: call
// only after the first attachment, on c4d_main's thread.
#pragma once

#include <type_traits>

#include "c4d/shader.h"
#include "maxon/string.h"
#include "maxon/system.h"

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

// The record's entries for instances of Handler. Each calls the hook of the
// instance the host passes and converts nothing but the result's type; for a
// final Handler that call is direct, so the entry is the only indirect call
// between the host and the hook.
template <typename Handler>
struct PrivateShaderEntries {
  static Handler* Self(NodeHandler* instance) { return static_cast<Handler*>(instance); }

  static void Destroy(NodeHandler* instance) {
    if (instance != nullptr) maxon::DeleteObj(Self(instance));
  }
  static bool SetUpNode(NodeHandler* instance, HostAtom* node, bool flag) {
    return Self(instance)->SetUpNode(node, flag);
  }
  static void TearDownNode(NodeHandler* instance, HostAtom* node) {
    Self(instance)->TearDownNode(node);
  }
  static bool HandleNodeMessage(NodeHandler* instance, HostAtom* node, maxon::Int32 id,
                                void* data) {
    return Self(instance)->HandleNodeMessage(node, id, data);
  }
  static bool HandleShaderMessage(NodeHandler* instance, HostShader* shader, maxon::Int32 id,
                                  void* data) {
    return Self(instance)->HandleShaderMessage(shader, id, data);
  }
  static maxon::Int32 PrepareRender(NodeHandler* instance, HostShader* shader,
                                    const RenderInitRecord* record) {
    return static_cast<maxon::Int32>(Self(instance)->PrepareRender(shader, record));
  }
  static void FinishRender(NodeHandler* instance, HostShader* shader) {
    Self(instance)->FinishRender(shader);
  }
  static HostVector ComputeColor(NodeHandler* instance, HostShader* shader,
                                 SampleContext* sample) {
    const Vector colour = Self(instance)->ComputeColor(shader, sample);
    return HostVector{colour.x, colour.y, colour.z};
  }
  static maxon::Int32 QueryShaderInfo(NodeHandler* instance, HostShader* shader) {
    return static_cast<maxon::Int32>(Self(instance)->QueryShaderInfo(shader));
  }
  static maxon::Float64 ComputeAlpha(NodeHandler* instance, HostShader* shader,
                                     SampleContext* sample) {
    return Self(instance)->ComputeAlpha(shader, sample);
  }
};

// The registration record of a shader type whose instances allocator makes:
// Handlers, or objects of a type derived from Handler. Every hook entry calls
// the instance's own hook, which is ShaderHandler's default where the
// instance's type does not override it; the destroy entry runs the instance's
// destructor and frees its memory (maxon::DeleteObj) and ignores null.
template <typename Handler>
ShaderRegistrationRecord ShaderRecord(maxon::Int32 info, NodeAllocator allocator,
                                      maxon::Int32 diskLevel) {
  static_assert(std::is_base_of_v<ShaderHandler, Handler>, "a shader type is a ShaderHandler");
  using Entries = PrivateShaderEntries<Handler>;
  ShaderRegistrationRecord record{};
  record.node.size = sizeof record;
  record.node.info = info;
  record.node.disk_level = diskLevel;
  record.node.Allocate = allocator;
  record.node.Destroy = &Entries::Destroy;
  record.node.SetUpNode = &Entries::SetUpNode;
  record.node.TearDownNode = &Entries::TearDownNode;
  record.node.HandleNodeMessage = &Entries::HandleNodeMessage;
  record.HandleShaderMessage = &Entries::HandleShaderMessage;
  record.PrepareRender = &Entries::PrepareRender;
  record.FinishRender = &Entries::FinishRender;
  record.ComputeColor = &Entries::ComputeColor;
  record.QueryShaderInfo = &Entries::QueryShaderInfo;
  record.ComputeAlpha = &Entries::ComputeAlpha;
  return record;
}

// Registers a shader type: binds its description unless the description name
// is empty (a failed binding ends the registration with false), then submits
// the ShaderRecord of Handler; true when the host accepted it.
template <typename Handler>
bool RegisterShaderType(maxon::Int32 id, const maxon::String& name, maxon::Int32 info,
                        NodeAllocator allocator, const maxon::String& description,
                        maxon::Int32 diskLevel) {
  if (description.GetLength() > 0 && !BindDescription(id, description)) return false;
  const ShaderRegistrationRecord record = ShaderRecord<Handler>(info, allocator, diskLevel);
  return SubmitRegistration(PLUGINTYPE::SHADER, id, name, &record,
                            static_cast<maxon::Int>(sizeof record));
}
