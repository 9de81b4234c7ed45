// The module's resources, loaded by the host from the folder "res" beside the
// module file. One object for the module; changed only from c4d_main's
// thread, never concurrently with another call of c4d_main.
#pragma once

#include "c4d/filename.h"
#include "maxon/string.h"

struct ModuleResource {
  HostResource* handle = nullptr;  // the host's resources; null while none are loaded
  bool attempted = false;          // the host's loader has been asked
  Filename* folder = nullptr;      // the folder asked for; owned here
};

// The module's one resource object.
extern ModuleResource g_moduleResource;

// Loads the folder "res" beside the module file (beside an empty path when
// ModulePath is null). The host is asked once at most: the first call that
// has the folder's path asks, every later call answers from that outcome.
// true when resources are loaded.
bool LoadModuleResource(ModuleResource& resource);

// Gives the loaded resources back and drops the folder path. The resource
// stays attempted: no later load asks the host again.
void ReleaseModuleResource();

// The resource string with that id, for the caller to keep; empty when no
// resources are loaded or they hold no such string.
maxon::String GetResourceString(maxon::Int32 id,
                                maxon::SourceLocation where = maxon::SourceLocation::Current());
