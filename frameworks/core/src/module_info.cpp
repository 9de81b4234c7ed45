// Construction of g_maxon, the last of the library's static initializers: it
// sets the version numbers, the library's id and the load trace, and leaves
// the module list as the registrations left it.
#include "load_trace.h"
#include "maxon/kernel.h"
#include "maxon/system.h"

namespace {

// The id of the library's own module entity: the first registered, in front
// of which the frameworks pushed theirs. Empty when no module registered.
HashedId LibraryId() {
  const ModuleEntity* module = g_maxon.modules;
  if (module == nullptr) return HashedId{};
  while (module->next_module != nullptr) module = module->next_module;
  return module->base.id;
}

struct ModuleInfoConstruction {
  explicit ModuleInfoConstruction(maxon::SourceLocation where = maxon::SourceLocation::Current()) {
    maxon::TraceLoad(LOAD_CONSTRUCT_MODULE_INFO, &g_maxon, nullptr, where);
    g_maxon.compatible_version = 2023904;
    g_maxon.api_version = 2024500;
    g_maxon.id = LibraryId();
    g_maxon.load_trace = &maxon::GetLoadTrace();
  }
  // Runs when the library unloads. The id points at the module's own text
  // (bit 43 clear), so releasing it frees nothing.
  ~ModuleInfoConstruction() { g_maxon.id = HashedId{}; }
};

MAXON_LOAD_ORDER(maxon::LOAD_ORDER_MODULE_INFO) const ModuleInfoConstruction construction;

}  // namespace
