/*
 * Passes descriptions and plug-in records to the host, with texts as pointer and byte length.
 * Without the needed entry the answer is false and nothing is sent; otherwise the host's answer is
 * returned.
 */
#include "c4d/registration.h"

#include "c4d/host_table.h"
#include "c4d/library.h"
#include "c4d/resource.h"

bool BindDescription(maxon::Int32 id, const maxon::String& description,
                     const HostResource* resource) {
  const auto bind = LibraryEntry(FindLibrary<DescriptionLibrary>(DESCRIPTION_LIBRARY_ID),
                                 &DescriptionLibrary::BindDescription);
  if (bind == nullptr) return false;
  // Null selects the module's own resources, whose handle is itself null until LoadModuleResource
  // succeeds, so that load has to come first.
  if (resource == nullptr) resource = g_moduleResource.handle;
  return bind(id, description.GetCString(), static_cast<std::size_t>(description.GetLength()),
              resource);
}

bool SubmitRegistration(PLUGINTYPE type, maxon::Int32 id, const maxon::String& name,
                        const void* record, maxon::Int size) {
  const auto submit = HostEntry(t_C4DOS_Ge, &C4DOS_Ge::SubmitRegistration);
  if (submit == nullptr) return false;
  return submit(INTERFACE_VERSION, static_cast<maxon::Int32>(type), id, name.GetCString(),
                static_cast<std::size_t>(name.GetLength()), record, static_cast<std::size_t>(size));
}
