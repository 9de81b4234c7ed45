#include "maxon/system.h"

#include "maxon/export.h"

// Constant-initialized, so it is zero before any initializer of the library
// runs and the registration may write into it ahead of its construction.
MAXON_EXPORT constinit ModuleInfo g_maxon{};

namespace maxon {
namespace {

const SystemInterface* BoundSystem() {
  const KernelInterface* kernel = g_maxon.kernel;
  return kernel != nullptr ? kernel->system : nullptr;
}

}  // namespace

// Memory is taken only from a system that can take it back.
void* AllocClear(Int size, const CodeSite& site) {
  const SystemInterface* system = BoundSystem();
  if (system == nullptr || system->AllocClear == nullptr || system->Free == nullptr || size < 0)
    return nullptr;
  return system->AllocClear(static_cast<UInt>(size), &site);
}

void Free(void* memory) {
  const SystemInterface* system = BoundSystem();
  if (system != nullptr && system->Free != nullptr && memory != nullptr) system->Free(memory);
}

void PrivateFreeWithDestructor(void* memory, void (*destroy)(void* memory)) {
  if (memory == nullptr) return;
  destroy(memory);
  Free(memory);
}

void WriteConsole(const char* text, const CodeSite& site) {
  const SystemInterface* system = BoundSystem();
  if (system != nullptr && system->WriteConsole != nullptr) system->WriteConsole(text, &site);
}

}  // namespace maxon
