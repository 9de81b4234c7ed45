// The module's resources, loaded by the host from the folder "res" beside the
// module file. One object for the module; changed only from c4d_main's
// thread, never concurrently with another call of c4d_main.
#pragma once

#include "c4d/filename.h"
#include "maxon/string.h"

struct ModuleResource {
  HostResource* handle = nullptr;  // the host's resources; null while none are loaded
  bool attempted = false;          // the load of the folder has been tried
  Filename* folder = nullptr;      // the folder asked for; owned here
};

// The module's one resource object.
extern ModuleResource g_moduleResource;

// Loads the folder "res" beside the module file. Without ModulePath the
// module has no folder of its own: the answer is false and nothing is asked
// or kept. The load is tried once at most: the first call that has the
// folder's path asks the host (a host without a resource loader, or one that
// could not take the resources back, loads nothing), every later call
// answers from that outcome. A call that gets no
// memory for the path, or whose host cannot make it, fails without trying;
// the next call tries again. true when resources are loaded.
bool LoadModuleResource(ModuleResource& resource);

// Gives the loaded resources back and drops the folder path. The resource
// stays attempted: no later load asks the host again.
void ReleaseModuleResource();

// The resource string with that id, for the caller to keep; empty when no
// resources are loaded or they hold no such string.
maxon::String GetResourceString(maxon::Int32 id,
                                maxon::SourceLocation where = maxon::SourceLocation::Current());
