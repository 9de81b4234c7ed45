#include "c4d/filename.h"

Filename* ModulePath = nullptr;

namespace {

// Contents are made only where the host can free them again: without Fn.Free
// a name stays as it is rather than hold what nothing would give back.
bool CanBeFreed() { return HostEntry(t_C4DOS_Fn, &C4DOS_Fn::Free) != nullptr; }

}  // namespace

Filename::Filename() : name_{} {
  const auto init = HostEntry(t_C4DOS_Fn, &C4DOS_Fn::Init);
  if (init != nullptr) init(&name_);
}

Filename::~Filename() {
  const auto release = HostEntry(t_C4DOS_Fn, &C4DOS_Fn::Free);
  if (release != nullptr) release(&name_);
}

bool Filename::CopyFrom(const HostFilename& source) {
  const auto copy = HostEntry(t_C4DOS_Fn, &C4DOS_Fn::Copy);
  if (copy == nullptr || !CanBeFreed()) return false;
  copy(&name_, &source);
  return true;
}

bool Filename::SetDirectoryOf(const Filename& file) {
  const auto directory = HostEntry(t_C4DOS_Fn, &C4DOS_Fn::GetDirectory);
  if (directory == nullptr || !CanBeFreed()) return false;
  directory(file.Raw(), &name_);
  return true;
}

bool Filename::Append(const char* component) {
  const auto append = HostEntry(t_C4DOS_Fn, &C4DOS_Fn::Append);
  if (append == nullptr || !CanBeFreed()) return false;
  append(&name_, component);
  return true;
}
