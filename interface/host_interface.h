/*
 * The boundary between the host and a plug-in module.
 *
 * Only what is declared here crosses it: plain C structs, opaque handles and
 * function pointers. Host and module may come from different compilers, so no
 * C++ type, exception or allocator ownership ever passes through.
 *
 * Tags on each entry:
 *   [load]        called while the library loads, on the loading thread
 *   [main-thread] called only on the thread that drives c4d_main; never two at once
 *   [any-thread]  may be called from any thread, also concurrently
 * Every pointer an entry returns says who owns it and for how long.
 */
#ifndef VORLISK_HOST_INTERFACE_H
#define VORLISK_HOST_INTERFACE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Opaque host objects ----------------------------------------------------
 * Owned by the host. The module never frees one and never keeps one beyond the
 * call that handed it over. */
typedef struct HostAtom HostAtom;            /* a scene element: has an owner and a type id */
typedef HostAtom HostMaterial;               /* a material is a scene element */
typedef HostAtom HostShader;                 /* so is a shader */
typedef struct HostChannel HostChannel;      /* a material channel */
typedef struct HostLayer HostLayer;          /* one layer of a layer shader */
typedef struct HostLink HostLink;            /* a link held by a GeData value */
typedef struct BaseDocument BaseDocument;    /* a document of the host */
typedef struct HostResource HostResource;    /* resources loaded from a module's "res" folder */
typedef struct RenderInitRecord RenderInitRecord; /* layout is the host's */
typedef struct SampleContext SampleContext;       /* layout is the host's */

/* The module's shader instance. Its definition is the module's own; to the
 * host it is an opaque handle that it gets from the registration record's
 * Allocate entry and hands back to the record's entries. */
typedef struct NodeHandler NodeHandler;

/* Where an allocation or a console line comes from. The texts are the
 * module's literals: valid while the module is loaded. class_name may be null. */
typedef struct CodeSite {
  const char* file;
  int32_t line;
  const char* class_name;
} CodeSite;

/* ---- Services the host's kernel binds before the first c4d_main ----------- */

/* net.maxon.interface.system */
typedef struct SystemInterface {
  /* [any-thread] size bytes of zero-filled memory, or null when none is left.
   * The module owns it until it passes it to Free. */
  void* (*AllocClear)(size_t size, const CodeSite* site);
  /* [any-thread] memory from AllocClear; null is ignored. */
  void (*Free)(void* memory);
  /* [any-thread] the platform's own console, below every logger: critical
   * diagnostics and the fallback when a message cannot be formatted. */
  void (*WriteConsole)(const char* text, const CodeSite* site);
} SystemInterface;

/* A logger registered with the kernel. */
typedef struct LoggerInterface {
  /* [any-thread] writes one message of length bytes (UTF-8, not terminated).
   * The text is the caller's; the logger copies what it keeps. */
  void (*Write)(const struct LoggerInterface* self, int32_t audience, const char* text,
                size_t length, const CodeSite* site, int32_t write_meta);
} LoggerInterface;

typedef struct KernelInterface {
  /* null: no system interface is bound (no allocator, no console) */
  const SystemInterface* system;
  /* [any-thread] the logger registered under id, or null. The logger stays
   * valid while the module is loaded. */
  const LoggerInterface* (*FindLogger)(const char* id);
} KernelInterface;

/* ---- The kernel's entity records -------------------------------------------
 * Static storage of the module, zero when the library is mapped. The
 * frameworks' registration operations fill them in place and link them into
 * their lists [load]; nothing changes them afterwards and nothing frees them.
 * The host's kernel reads them from g_maxon once the library is loaded; every
 * pointer in them, texts included, points into the module and is valid while
 * it is loaded. Lists end with a null link. */

/* A kernel id: a text and its id hash. */
typedef struct HashedId {
  const char* text; /* NUL-terminated; not copied: whoever keeps the id keeps the pointer */
  /* length of the text in bytes in bits 44 to 63; bit 43 set only when the
   * text is a reference-counted heap copy (never in an entity's id); bits 0
   * to 42: low bits of the running sum h = h * 31 + byte. */
  uint64_t hash;
} HashedId;

struct TranslationUnitEntity;

/* The base of every entity; kind 0 while it is not registered. */
typedef struct EntityBase {
#ifdef __cplusplus
  enum class TYPE : int32_t {
    CLASS = 6,
    TRANSLATION_UNIT = 8,
    MODULE = 9,
    DEPENDENCY = 11,
  };
  enum class FLAGS : uint32_t {
    NONE = 0,
    CONSTRUCTED = 0x1,
    HIDDEN = 0x80,
    REGISTRATION_UNIT = 0x100,
    DEFINITION = 0x200,
    SYNTHETIC = 0x400000,
    FRAMEWORK_REGISTRATION = 0x2000000,
    REFLECTION_REGISTRATION = 0x8000000,
    PUBLIC = 0x8000000,
  };
#endif
  int32_t kind;   /* an EntityBase::TYPE */
  uint32_t flags; /* EntityBase::FLAGS, combined by OR */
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

/* A source unit of a module; base.kind is EntityBase::TYPE::TRANSLATION_UNIT. */
typedef struct TranslationUnitEntity {
  EntityBase base;
  struct ModuleEntity* module;             /* the module the unit belongs to */
  struct TranslationUnitEntity* next_unit; /* next in that module's unit list */
  EntityBase* first_entity;                /* the unit's entities, in registration order */
  EntityBase* last_entity;
  EntityUse* first_use; /* the unit's uses, the latest first */
} TranslationUnitEntity;

struct ModuleInfo;

/* A module; base.kind is EntityBase::TYPE::MODULE. */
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

/* ---- The load trace ----------------------------------------------------------
 * The frameworks record every registration call made while the library loads,
 * with what it found, so that the host can show the order of loading. */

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

/* ---- The module's exported data object, g_maxon ---------------------------
 * Static storage of the module, zero when the library is mapped. The
 * registration writes its module list before the frameworks construct it. */
typedef struct ModuleInfo {
  uint64_t compatible_version; /* 2023904 once the frameworks have constructed it */
  uint64_t api_version;        /* 2024500 once the frameworks have constructed it */
  ModuleEntity* modules;       /* head of the module entities registered in the library */
  /* the library's id: that of its own module entity; set at construction,
   * released when the library unloads */
  HashedId id;
  /* set at construction; static storage of the module */
  const LoadTrace* load_trace;
  /* Set by the host's kernel after loading and before the first c4d_main;
   * null while nothing is bound. Owned by the host. */
  const KernelInterface* kernel;
} ModuleInfo;

/* ---- Shared values ------------------------------------------------------- */

/* A file name. The host makes, copies and frees its contents through the
 * sub-table Fn; the storage of the struct itself belongs to whoever holds it. */
typedef struct HostFilename {
  void* contents; /* the host's; null for an empty file name */
} HostFilename;

/* The colour vector: three 64-bit floating-point components. */
typedef struct HostVector {
  double x, y, z;
} HostVector;

/* The host's tagged data value. The host fills and releases it; the module
 * owns the storage of the struct. type 0 is empty. */
typedef struct HostGeData {
  int32_t type;
  int32_t reserved;
  void* value; /* the host's */
} HostGeData;

/* ---- Sub-tables of the host function table --------------------------------*/

/* The sub-tables that no module of this kind calls into. The host gives a
 * valid pointer for each; there is nothing behind it. */
typedef struct C4DOS_Unused {
  int32_t reserved;
} C4DOS_Unused;

/* Ge: general services. */
typedef struct C4DOS_Ge {
  /* [main-thread] registers a plug-in. The host copies name and record; the
   * caller's storage may go away after the call. true when accepted. */
  bool (*SubmitRegistration)(int32_t api_version, int32_t plugin_type, int32_t id,
                             const char* name, size_t name_length, const void* record,
                             size_t record_size);
  /* [any-thread] the function table of the library registered under (kind,
   * id), or null. Every library table begins with its size in bytes; entries
   * beyond it, and null entries, are missing. Owned by the host, valid while
   * the module is loaded. */
  const void* (*FindLibrary)(int32_t registry_kind, int32_t id);
  /* [any-thread] the host's active document, or null when none is open.
   * Owned by the host; valid during the call that asked for it. */
  BaseDocument* (*GetCurrentDocument)(void);
} C4DOS_Ge;

/* Fn: file names. */
typedef struct C4DOS_Fn {
  /* [any-thread] sets up storage as an empty file name */
  void (*Init)(HostFilename* name);
  /* [any-thread] destination becomes a copy of source; the copy stays valid
   * whatever becomes of source */
  void (*Copy)(HostFilename* destination, const HostFilename* source);
  /* [any-thread] frees the contents; the name is empty afterwards */
  void (*Free)(HostFilename* name);
  /* [any-thread] destination becomes the folder that holds source (empty when
   * source has no folder part) */
  void (*GetDirectory)(const HostFilename* source, HostFilename* destination);
  /* [any-thread] appends one path component */
  void (*Append)(HostFilename* name, const char* component);
} C4DOS_Fn;

/* Lr: the resource loader. */
typedef struct C4DOS_Lr {
  /* [main-thread] loads the resources in folder, or answers null. The module
   * owns the handle until it passes it to FreeResource. */
  HostResource* (*LoadResource)(const HostFilename* folder);
  /* [any-thread] the string with that id, NUL-terminated, or null. Owned by
   * the resource, valid until it is freed. */
  const char* (*GetString)(const HostResource* resource, int32_t id);
  /* [main-thread] gives a handle back; null is ignored */
  void (*FreeResource)(HostResource* resource);
} C4DOS_Lr;

/* At: scene elements (materials, shaders, objects). atom is never null. */
typedef struct C4DOS_At {
  /* [any-thread] the element that owns atom (for a shader, the material that
   * holds it), or null when it has no owner. Owned by the host. */
  HostAtom* (*GetAtomOwner)(HostAtom* atom);
  /* [any-thread] the host's type id of atom */
  int32_t (*GetAtomType)(HostAtom* atom);
} C4DOS_At;

/* Mt: materials. material is never null. */
typedef struct C4DOS_Mt {
  /* [any-thread] the material's channel of that number, or null when it has
   * none. Owned by the material. */
  HostChannel* (*GetMaterialChannel)(HostMaterial* material, int32_t channel);
} C4DOS_Mt;

/* Ba: material channels. channel is never null. */
typedef struct C4DOS_Ba {
  /* [any-thread] the shader the channel holds, or null when it holds none.
   * Owned by the host. */
  HostShader* (*GetChannelShader)(HostChannel* channel);
} C4DOS_Ba;

/* Gd: the contents of HostGeData values, which the host fills (for example
 * through the layer library's ReadLayerParameter). data is never null. */
typedef struct C4DOS_Gd {
  /* [any-thread] releases what data holds; data is empty (type 0)
   * afterwards. An empty data is left as it is. */
  void (*Free)(HostGeData* data);
  /* [any-thread] the link held by a value of type 133, or null when no link
   * is set or the value is of another type. Owned by data: valid until data
   * is filled again or freed. */
  HostLink* (*GetBaseLink)(const HostGeData* data);
} C4DOS_Gd;

/* Ln: links. link is never null. */
typedef struct C4DOS_Ln {
  /* [any-thread] the element that link refers to when document holds it;
   * null otherwise (also for a null document). flags: 0, no other value is
   * defined. Owned by the host. */
  HostAtom* (*GetLinkAtom)(const HostLink* link, const BaseDocument* document, int32_t flags);
} C4DOS_Ln;

/* The 37 sub-tables in the order of the host function table: name, type. */
#define HOST_SUB_TABLES(X) \
  X(Ge, C4DOS_Ge) \
  X(Sh, C4DOS_Unused) \
  X(Hf, C4DOS_Unused) \
  X(Bc, C4DOS_Unused) \
  X(St, C4DOS_Unused) \
  X(Bm, C4DOS_Unused) \
  X(Ms, C4DOS_Unused) \
  X(Ba, C4DOS_Ba) \
  X(Fn, C4DOS_Fn) \
  X(Fl, C4DOS_Unused) \
  X(Bf, C4DOS_Unused) \
  X(Cd, C4DOS_Unused) \
  X(Cu, C4DOS_Unused) \
  X(Pr, C4DOS_Unused) \
  X(Lr, C4DOS_Lr) \
  X(Bl, C4DOS_Unused) \
  X(Tg, C4DOS_Unused) \
  X(Bo, C4DOS_Unused) \
  X(Bd, C4DOS_Unused) \
  X(Bt, C4DOS_Unused) \
  X(Mt, C4DOS_Mt) \
  X(Tx, C4DOS_Unused) \
  X(Bs, C4DOS_Unused) \
  X(Bu, C4DOS_Unused) \
  X(Br, C4DOS_Unused) \
  X(Bv, C4DOS_Unused) \
  X(Nb, C4DOS_Unused) \
  X(Pl, C4DOS_Unused) \
  X(Fi, C4DOS_Unused) \
  X(Pa, C4DOS_Unused) \
  X(Ln, C4DOS_Ln) \
  X(Gv, C4DOS_Unused) \
  X(Gd, C4DOS_Gd) \
  X(At, C4DOS_At) \
  X(CA, C4DOS_Unused) \
  X(Ne, C4DOS_Unused) \
  X(FL, C4DOS_Unused)

#define HOST_SUB_TABLE_FIELD(name, type) const type* name;
typedef struct HostFunctionTable {
  int32_t version; /* the host's interface version */
  HOST_SUB_TABLES(HOST_SUB_TABLE_FIELD)
} HostFunctionTable;
#undef HOST_SUB_TABLE_FIELD

#define HOST_SUB_TABLE_COUNT 37

/* ---- Libraries found through Ge->FindLibrary -------------------------------*/

#define REGISTRYTYPE_LIBRARY 17
#define DESCRIPTION_LIBRARY_ID 1000467

typedef struct DescriptionLibrary {
  size_t size;
  /* [main-thread] binds the description called name (length bytes) to the
   * plug-in id. resource may be null: the host then binds it from what it
   * has loaded itself. true when bound. */
  bool (*BindDescription)(int32_t id, const char* name, size_t length,
                          const HostResource* resource);
} DescriptionLibrary;

#define LAYER_LIBRARY_ID 450000055

/* The layer shader's layers. layer and shader are never null. */
typedef struct LayerLibrary {
  size_t size;
  /* [any-thread] the first layer of the layer shader, or null when it has
   * none. Owned by the shader, valid during the call that asked for it. */
  HostLayer* (*FirstLayer)(HostShader* shader);
  /* [any-thread] the layer after layer, or null after the last one. Owned
   * like FirstLayer's. */
  HostLayer* (*NextLayer)(HostLayer* layer);
  /* [any-thread] the layer's kind */
  int32_t (*LayerKind)(HostLayer* layer);
  /* [any-thread] reads the layer's parameter id into data, releasing what
   * data held before, and answers true; false when the parameter cannot be
   * read, and data is left as it was. */
  bool (*ReadLayerParameter)(HostLayer* layer, int32_t id, HostGeData* data);
} LayerLibrary;

/* ---- Registration records ---------------------------------------------------
 * The host copies a record at submission and calls its entries with the
 * instance that Allocate gave. Entries may be called on any thread. */

typedef struct NodeRegistrationRecord {
  int32_t info;
  int32_t disk_level;
  /* a new instance, or null when no memory was left */
  NodeHandler* (*Allocate)(void);
  /* destroys an instance from Allocate; null is ignored */
  void (*Destroy)(NodeHandler* instance);
  bool (*SetUpNode)(NodeHandler* instance, HostAtom* node, bool flag);
  void (*TearDownNode)(NodeHandler* instance, HostAtom* node);
  bool (*HandleNodeMessage)(NodeHandler* instance, HostAtom* node, int32_t id, void* data);
} NodeRegistrationRecord;

typedef struct ShaderRegistrationRecord {
  NodeRegistrationRecord node;
  bool (*HandleShaderMessage)(NodeHandler* instance, HostShader* shader, int32_t id,
                              void* data);
  int32_t (*PrepareRender)(NodeHandler* instance, HostShader* shader,
                           const RenderInitRecord* record); /* an INITRENDERRESULT */
  void (*FinishRender)(NodeHandler* instance, HostShader* shader);
  HostVector (*ComputeColor)(NodeHandler* instance, HostShader* shader, SampleContext* sample);
  int32_t (*QueryShaderInfo)(NodeHandler* instance, HostShader* shader); /* SHADERINFO flags */
  double (*ComputeAlpha)(NodeHandler* instance, HostShader* shader, SampleContext* sample);
} ShaderRegistrationRecord;

#define PLUGINTYPE_SHADER 1

/* ---- The module's exports ---------------------------------------------------*/

#define MODULE_ENTRY_NAME "c4d_main"
#define MODULE_INFO_NAME "g_maxon"

/* [main-thread] action, then three pointer-sized arguments whose meaning
 * depends on the action. */
typedef int32_t (*ModuleEntry)(int32_t action, void* p1, void* p2, void* p3);

#ifdef __cplusplus
}
#endif

#endif
