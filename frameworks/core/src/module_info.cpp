// Construction of g_maxon: sets the version numbers and leaves the module list
// as the registrations left it.
#include "maxon/system.h"

namespace {

struct ModuleInfoConstruction {
  ModuleInfoConstruction() {
    g_maxon.compatible_version = 2023904;
    g_maxon.api_version = 2024500;
  }
};

const ModuleInfoConstruction construction;

}  // namespace
