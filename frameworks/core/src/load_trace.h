// The frameworks' record of the registration calls made while the library
// loads. Written only on the loading thread; g_maxon publishes it when it is
// constructed.
#pragma once

#include "stand_in/load_trace.h"
#include "maxon/system.h"

namespace maxon {

// Appends one event with what g_maxon's two numbers read now.
void TraceLoad(LoadOperation operation, const void* record, const char* id,
               const maxon::SourceLocation& where);

const LoadTrace& GetLoadTrace();

}  // namespace maxon
