// The cinema framework's registration unit: registers the framework with the
// kernel after the module's own units.
#include "maxon/kernel.h"

namespace {

constinit maxon::FrameworkRegistration g_cinemaFramework{};

MAXON_LOAD_ORDER(maxon::LOAD_ORDER_CINEMA_FRAMEWORK)
const maxon::StaticInitializer registerCinemaFramework{[] {
  maxon::RegisterFramework(g_cinemaFramework, "net.maxon.c4d.cinema.framework");
}};

}  // namespace
