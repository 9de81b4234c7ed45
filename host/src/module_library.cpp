/*
 * Loads one shared library at a time through the platform's loader and looks up addresses in it.
 * Open first closes whatever the object still holds, and the destructor closes the last one, so an
 * address from Symbol must not be used after the next Open or Close.
 */
#include "vorlisk_host/module_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vorlisk_host {

ModuleLibrary::~ModuleLibrary() { Close(); }

#if defined(_WIN32)

bool ModuleLibrary::Open(const std::filesystem::path& file, std::string& error) {
  Close();
  handle_ = LoadLibraryW(file.wstring().c_str());
  if (handle_ == nullptr) error = "the loader refused it (error " + std::to_string(GetLastError()) + ")";
  return handle_ != nullptr;
}

void* ModuleLibrary::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void ModuleLibrary::Close() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

#else

bool ModuleLibrary::Open(const std::filesystem::path& file, std::string& error) {
  Close();
  // RTLD_NOW resolves undefined symbols here, so a missing one fails Open, not a later call.
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) error = dlerror();
  return handle_ != nullptr;
}

void* ModuleLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

void ModuleLibrary::Close() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

#endif

}  // namespace vorlisk_host
