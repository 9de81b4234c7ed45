#include "c4d/registration.h"

#include "c4d/host_table.h"
#include "c4d/library.h"
#include "c4d/resource.h"
#include "maxon/system.h"

namespace {

ShaderHandler* AsShader(NodeHandler* instance) { return static_cast<ShaderHandler*>(instance); }

void DestroyInstance(NodeHandler* instance) {
  if (instance != nullptr) maxon::DeleteObj<HandlerBase>(instance);
}

}  // namespace

bool BindDescription(maxon::Int32 id, const maxon::String& description,
                     const HostResource* resource) {
  const auto bind = LibraryEntry(FindLibrary<DescriptionLibrary>(DESCRIPTION_LIBRARY_ID),
                                 &DescriptionLibrary::BindDescription);
  if (bind == nullptr) return false;
  if (resource == nullptr) resource = g_moduleResource.handle;
  return bind(id, description.GetCString(), static_cast<std::size_t>(description.GetLength()),
              resource);
}

bool SubmitRegistration(PLUGINTYPE type, maxon::Int32 id, const maxon::String& name,
                        const void* record, maxon::Int size) {
  return t_C4DOS_Ge->SubmitRegistration(INTERFACE_VERSION, static_cast<maxon::Int32>(type), id,
                                        name.GetCString(),
                                        static_cast<std::size_t>(name.GetLength()), record,
                                        static_cast<std::size_t>(size));
}

bool RegisterShaderType(maxon::Int32 id, const maxon::String& name, maxon::Int32 info,
                        NodeAllocator allocator, const maxon::String& description,
                        maxon::Int32 diskLevel) {
  if (description.GetLength() > 0 && !BindDescription(id, description)) return false;

  ShaderRegistrationRecord record{};
  record.node.size = sizeof record;
  record.node.info = info;
  record.node.disk_level = diskLevel;
  record.node.Allocate = allocator;
  record.node.Destroy = &DestroyInstance;
  record.node.SetUpNode = [](NodeHandler* instance, HostAtom* node, bool flag) {
    return instance->SetUpNode(node, flag);
  };
  record.node.TearDownNode = [](NodeHandler* instance, HostAtom* node) {
    instance->TearDownNode(node);
  };
  record.node.HandleNodeMessage = [](NodeHandler* instance, HostAtom* node, maxon::Int32 message,
                                     void* data) {
    return instance->HandleNodeMessage(node, message, data);
  };
  record.HandleShaderMessage = [](NodeHandler* instance, HostShader* shader, maxon::Int32 message,
                                  void* data) {
    return AsShader(instance)->HandleShaderMessage(shader, message, data);
  };
  record.PrepareRender = [](NodeHandler* instance, HostShader* shader,
                            const RenderInitRecord* render) {
    return static_cast<maxon::Int32>(AsShader(instance)->PrepareRender(shader, render));
  };
  record.FinishRender = [](NodeHandler* instance, HostShader* shader) {
    AsShader(instance)->FinishRender(shader);
  };
  record.ComputeColor = [](NodeHandler* instance, HostShader* shader, SampleContext* sample) {
    const Vector colour = AsShader(instance)->ComputeColor(shader, sample);
    return HostVector{colour.x, colour.y, colour.z};
  };
  record.QueryShaderInfo = [](NodeHandler* instance, HostShader* shader) {
    return static_cast<maxon::Int32>(AsShader(instance)->QueryShaderInfo(shader));
  };
  record.ComputeAlpha = [](NodeHandler* instance, HostShader* shader, SampleContext* sample) {
    return AsShader(instance)->ComputeAlpha(shader, sample);
  };
  return SubmitRegistration(PLUGINTYPE::SHADER, id, name, &record,
                            static_cast<maxon::Int>(sizeof record));
}
