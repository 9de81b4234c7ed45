// A dynamic library opened with the operating system's loader.
#pragma once

#include <filesystem>
#include <string>

namespace vorlisk_host {

class ModuleLibrary {
 public:
  ModuleLibrary() = default;
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  // Loads file, which runs the library's static initializers. false, with
  // error set, when the loader refuses it.
  bool Open(const std::filesystem::path& file, std::string& error);
  // The address of an exported symbol, or null.
  void* Symbol(const char* name) const;
  // Unloads the library, which runs its static destructors.
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

}  // namespace vorlisk_host
