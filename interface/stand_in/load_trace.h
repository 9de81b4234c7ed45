/*
 * The stand-in's own diagnostic of a module's load, not part of the contract
 * between a real host and its modules: the stand-in frameworks record every
 * registration call made while the library loads, with what it found, and
 * publish the record through g_maxon's load_trace, so that the stand-in host
 * can show the order of loading. Static storage of the module, written only
 * on the loading thread [load]; read-only once the library is loaded.
 */
#ifndef VORLISK_STAND_IN_LOAD_TRACE_H
#define VORLISK_STAND_IN_LOAD_TRACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum LoadOperation {
  LOAD_REGISTER_UNIT_ENTITY = 1,
  LOAD_REGISTER_MODULE_ENTITY,
  LOAD_REGISTER_ENTITY,
  LOAD_DECLARE_ENTITY_REFERENCE,
  LOAD_REGISTER_ENTITY_USE,
  LOAD_SET_MODULE_FRAMEWORKS,
  LOAD_CONSTRUCT_MODULE_INFO, /* the frameworks construct g_maxon */
} LoadOperation;

typedef struct LoadEvent {
  int32_t operation;  /* a LoadOperation */
  const void* record; /* the storage the call filled: an entity, a use, or g_maxon */
  const char* id;     /* the id text it registered; null when it registered none */
  const char* file;   /* source file of the caller, relative to its project */
  /* g_maxon's first two fields as the call found them */
  uint64_t compatible_version;
  uint64_t api_version;
} LoadEvent;

#define LOAD_TRACE_CAPACITY 32

typedef struct LoadTrace {
  uint32_t count; /* calls made; events past LOAD_TRACE_CAPACITY are counted, not kept */
  LoadEvent events[LOAD_TRACE_CAPACITY];
} LoadTrace;

#ifdef __cplusplus
}
#endif

#endif
