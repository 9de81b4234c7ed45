#include "c4d/resource.h"

ModuleResource g_moduleResource;

namespace {

// A new copy of the path of the folder "res" beside the module file; null
// when no memory was left or the host could not make the path.
Filename* ResourceFolder(const Filename& modulePath) {
  Filename* folder = maxon::NewObj<Filename>();
  if (folder == nullptr || (folder->SetDirectoryOf(modulePath) && folder->Append("res")))
    return folder;
  maxon::DeleteObj(folder);
  return nullptr;
}

}  // namespace

bool LoadModuleResource(ModuleResource& resource) {
  if (resource.attempted) return resource.handle != nullptr;
  if (ModulePath == nullptr) return false;
  if (resource.folder == nullptr) resource.folder = ResourceFolder(*ModulePath);
  if (resource.folder == nullptr) return false;
  // A handle is asked for only where it can be given back.
  const auto load = HostEntry(t_C4DOS_Lr, &C4DOS_Lr::LoadResource);
  const bool releasable = HostEntry(t_C4DOS_Lr, &C4DOS_Lr::FreeResource) != nullptr;
  resource.handle = load != nullptr && releasable ? load(resource.folder->Raw()) : nullptr;
  resource.attempted = true;
  return resource.handle != nullptr;
}

void ReleaseModuleResource() {
  ModuleResource& resource = g_moduleResource;
  if (resource.handle != nullptr) {
    const auto release = HostEntry(t_C4DOS_Lr, &C4DOS_Lr::FreeResource);
    if (release != nullptr) release(resource.handle);
    resource.handle = nullptr;
  }
  if (resource.folder != nullptr) {
    maxon::DeleteObj(resource.folder);
    resource.folder = nullptr;
  }
}

maxon::String GetResourceString(maxon::Int32 id, maxon::SourceLocation where) {
  maxon::String text;
  const auto find = HostEntry(t_C4DOS_Lr, &C4DOS_Lr::GetString);
  if (g_moduleResource.handle == nullptr || find == nullptr) return text;
  const char* found = find(g_moduleResource.handle, id);
  if (found != nullptr) text.SetCString(found, -1, maxon::StringDecodings::Utf8(), where);
  return text;
}
