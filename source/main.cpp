#include "main.h"

#include "c4d/resource.h"
#include "host_interface/entry.h"
#include "maxon/logger.h"
#include "maxon/string.h"
#include "register.h"
#include "vorlisk.h"

namespace {

// One console line with the code site of the caller.
void WriteLine(const char* text, maxon::SourceLocation where = maxon::SourceLocation::Current()) {
  maxon::String line;
  line.SetCString(text, -1, maxon::StringDecodings::Utf8(), where);
  maxon::LogString(maxon::TARGETAUDIENCE::ALL, maxon::WRITEMETA::DEFAULT, line, where);
}

}  // namespace

maxon::Bool StartModule() {
  if (RegisterVorlisk()) return true;
  WriteLine("Failed to register the Vorlisk.");
  return false;
}

maxon::Bool HandleModuleMessage(maxon::Int32 id, void*) {
  if (id == EMPTY_MESSAGE) return true;
  if (id != RESOURCE_LOAD_MESSAGE) return false;
  if (LoadModuleResource(g_moduleResource)) return true;
  WriteLine("Vorlisk: failed to load resource file.");
  return false;
}

void EndModule() {}

// Registers this unit with the host's kernel while the library loads.
SOURCE_UNIT_REGISTRATION(MAIN);
