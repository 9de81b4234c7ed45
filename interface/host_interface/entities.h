/*
 * The kernel's entity records and the module's exported data object g_maxon.
 *
 * The records are static storage of the module, zero when the library is
 * mapped. The frameworks' registration operations fill them in place and link
 * them into their lists [load]; nothing changes them afterwards and nothing
 * frees them. The host's kernel reads them from g_maxon once the library is
 * loaded; every pointer in them, texts included, points into the module and
 * is valid while it is loaded. Lists end with a null link.
 */
#ifndef VORLISK_HOST_INTERFACE_ENTITIES_H
#define VORLISK_HOST_INTERFACE_ENTITIES_H

#include <stdint.h>

#include "host_interface/kernel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A kernel id: a text and its id hash. */
typedef struct HashedId {
  const char* text; /* NUL-terminated; not copied: whoever keeps the id keeps the pointer */
  /* length of the text in bytes in bits 44 to 63; bit 43 set only when the
   * text is a reference-counted heap copy (never in an entity's id); bits 0
   * to 42: low bits of the running sum h = h * 31 + byte. */
  uint64_t hash;
} HashedId;

/* Entity kinds, the values of EntityBase.kind. */
#define ENTITY_TYPE_CLASS 6
#define ENTITY_TYPE_TRANSLATION_UNIT 8
#define ENTITY_TYPE_MODULE 9
#define ENTITY_TYPE_DEPENDENCY 11

/* Entity flags, the bits of EntityBase.flags, combined by OR. */
#define ENTITY_FLAG_NONE 0x0u
#define ENTITY_FLAG_CONSTRUCTED 0x1u  /* set by every registration */
#define ENTITY_FLAG_HIDDEN 0x80u
#define ENTITY_FLAG_REGISTRATION_UNIT 0x100u
#define ENTITY_FLAG_DEFINITION 0x200u /* set on what a module defines; a reference lacks it */
#define ENTITY_FLAG_SYNTHETIC 0x400000u
#define ENTITY_FLAG_FRAMEWORK_REGISTRATION 0x2000000u
#define ENTITY_FLAG_REFLECTION_REGISTRATION 0x8000000u
#define ENTITY_FLAG_PUBLIC 0x8000000u         /* shares its bit with REFLECTION_REGISTRATION */

struct TranslationUnitEntity;

/* The base of every entity; kind 0 while it is not registered. */
typedef struct EntityBase {
#ifdef __cplusplus
  enum class TYPE : int32_t {
    CLASS = ENTITY_TYPE_CLASS,
    TRANSLATION_UNIT = ENTITY_TYPE_TRANSLATION_UNIT,
    MODULE = ENTITY_TYPE_MODULE,
    DEPENDENCY = ENTITY_TYPE_DEPENDENCY,
  };
  enum class FLAGS : uint32_t {
    NONE = ENTITY_FLAG_NONE,
    CONSTRUCTED = ENTITY_FLAG_CONSTRUCTED,
    HIDDEN = ENTITY_FLAG_HIDDEN,
    REGISTRATION_UNIT = ENTITY_FLAG_REGISTRATION_UNIT,
    DEFINITION = ENTITY_FLAG_DEFINITION,
    SYNTHETIC = ENTITY_FLAG_SYNTHETIC,
    FRAMEWORK_REGISTRATION = ENTITY_FLAG_FRAMEWORK_REGISTRATION,
    REFLECTION_REGISTRATION = ENTITY_FLAG_REFLECTION_REGISTRATION,
    PUBLIC = ENTITY_FLAG_PUBLIC,
  };
#endif
  int32_t kind;   /* an ENTITY_TYPE_ value */
  uint32_t flags; /* ENTITY_FLAG_ bits */
  HashedId id;
  /* the unit the entity belongs to; a unit is its own owner */
  struct TranslationUnitEntity* owner;
  /* next in the one list that holds the entity: its unit's entity list or,
   * for a reference, its declaring module's declaration list */
  struct EntityBase* next;
} EntityBase;

/* A unit's use of a platform declaration. Exactly one of entity and used_id
 * is set. */
typedef struct EntityUse {
  struct EntityUse* next;   /* next in the using unit's use list */
  const EntityBase* entity; /* the used entity */
  const char* used_id;      /* the used id's text */
  const char* source;       /* path of the platform header that declares it */
  uint8_t option;
} EntityUse;

/* A reference to an entity that another module defines. */
typedef struct EntityReference {
  EntityBase base;
  /* the entity the reference stands for: null until the kernel resolves it */
  const EntityBase* target;
} EntityReference;

struct ModuleEntity;

/* A source unit of a module; base.kind is ENTITY_TYPE_TRANSLATION_UNIT. */
typedef struct TranslationUnitEntity {
  EntityBase base;
  struct ModuleEntity* module;             /* the module the unit belongs to */
  struct TranslationUnitEntity* next_unit; /* next in that module's unit list */
  EntityBase* first_entity;                /* the unit's entities, in registration order */
  EntityBase* last_entity;
  EntityUse* first_use; /* the unit's uses, the latest first */
} TranslationUnitEntity;

struct ModuleInfo;

/* A module; base.kind is ENTITY_TYPE_MODULE. */
typedef struct ModuleEntity {
  EntityBase base;
  TranslationUnitEntity* first_unit; /* its units, the latest first */
  /* the frameworks it declares: a constant table of the module, not copied */
  const HashedId* frameworks;
  uint64_t framework_count;
  /* references declared with this module as the declaring place, the latest first */
  EntityBase* first_declaration;
  struct ModuleEntity* next_module; /* next in g_maxon's module list */
  struct ModuleInfo* info;          /* the g_maxon of the library that registered it */
} ModuleEntity;

/* The stand-in's load trace (stand_in/load_trace.h); a real host finds none. */
struct LoadTrace;

/* The module's exported data object, g_maxon (MODULE_INFO_NAME). Static
 * storage of the module, zero when the library is mapped. The registration
 * writes its module list before the frameworks construct it. */
typedef struct ModuleInfo {
  uint64_t compatible_version; /* 2023904 once the frameworks have constructed it */
  uint64_t api_version;        /* 2024500 once the frameworks have constructed it */
  ModuleEntity* modules;       /* head of the module entities registered in the library */
  /* the library's id: that of its own module entity; set at construction,
   * released when the library unloads */
  HashedId id;
  /* the stand-in's diagnostic of the load: set at construction; static
   * storage of the module. Null: no trace. */
  const struct LoadTrace* load_trace;
  /* Set by the host's kernel after loading and before the first c4d_main;
   * null while nothing is bound. Owned by the host. */
  const KernelInterface* kernel;
} ModuleInfo;

#ifdef __cplusplus
}
#endif

#endif
