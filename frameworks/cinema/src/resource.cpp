#include "c4d/resource.h"

ModuleResource g_moduleResource;

bool LoadModuleResource(ModuleResource& resource) {
  if (resource.attempted) return resource.handle != nullptr;
  if (resource.folder == nullptr) {
    void* memory =
        maxon::AllocClear(sizeof(Filename), maxon::Here(maxon::PrivateGetClassName<Filename>()));
    if (memory == nullptr) return false;
    resource.folder = new (memory) Filename;
    if (ModulePath != nullptr) t_C4DOS_Fn->GetDirectory(ModulePath->Raw(), resource.folder->Raw());
    t_C4DOS_Fn->Append(resource.folder->Raw(), "res");
  }
  resource.handle = t_C4DOS_Lr->LoadResource(resource.folder->Raw());
  resource.attempted = true;
  return resource.handle != nullptr;
}

void ReleaseModuleResource() {
  ModuleResource& resource = g_moduleResource;
  if (resource.handle != nullptr) {
    t_C4DOS_Lr->FreeResource(resource.handle);
    resource.handle = nullptr;
  }
  if (resource.folder != nullptr) {
    maxon::DeleteObj(resource.folder);
    resource.folder = nullptr;
  }
}

maxon::String GetResourceString(maxon::Int32 id, maxon::SourceLocation where) {
  maxon::String text;
  if (g_moduleResource.handle == nullptr) return text;
  const char* found = t_C4DOS_Lr->GetString(g_moduleResource.handle, id);
  if (found != nullptr) text.SetCString(found, -1, maxon::StringDecodings::Utf8(), where);
  return text;
}
