// The core framework's registration unit: registers the framework with the
// kernel after the module's own units.
#include "maxon/kernel.h"

namespace maxon {

constinit FrameworkRegistration g_coreFramework{};

namespace {

MAXON_LOAD_ORDER(LOAD_ORDER_CORE_FRAMEWORK)
const StaticInitializer registerCoreFramework{[] {
  RegisterFramework(g_coreFramework, "net.maxon.core.framework");
}};

}  // namespace
}  // namespace maxon
