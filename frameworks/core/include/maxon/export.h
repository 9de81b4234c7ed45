// Marks the module's exports. Everything else in the module is hidden.
#pragma once

#if defined(_WIN32)
#define MAXON_EXPORT __declspec(dllexport)
#else
#define MAXON_EXPORT __attribute__((visibility("default")))
#endif
