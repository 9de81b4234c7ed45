// The math framework's registration unit: registers the framework with the
// kernel after the module's own units.
#include "maxon/kernel.h"

namespace {

constinit maxon::FrameworkRegistration g_mathFramework{};

MAXON_LOAD_ORDER(maxon::LOAD_ORDER_MATH_FRAMEWORK)
const maxon::StaticInitializer registerMathFramework{[] {
  maxon::RegisterFramework(g_mathFramework, "net.maxon.math.framework");
}};

}  // namespace
