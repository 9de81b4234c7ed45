// The module callbacks, called only by c4d_main on its thread.
#pragma once

#include "maxon/types.h"

// Registers the shader; true when the host accepted it. On a refusal it
// writes "Failed to register the Vorlisk.".
maxon::Bool StartModule();

// EMPTY_MESSAGE answers true; RESOURCE_LOAD_MESSAGE loads the module's
// resources and answers whether they are loaded; any other answers false.
// data is never read.
maxon::Bool HandleModuleMessage(maxon::Int32 id, void* data);

// Called at the last end; does nothing.
void EndModule();
