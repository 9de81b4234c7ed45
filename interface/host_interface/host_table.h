/*
 * The host function table that the host hands over at MAIN_ACTION_ATTACH
 * (host_interface/entry.h): its 37 sub-tables, the host's objects they work
 * on and the values they share with the module. Tags as in
 * host_interface/entry.h.
 */
#ifndef VORLISK_HOST_INTERFACE_HOST_TABLE_H
#define VORLISK_HOST_INTERFACE_HOST_TABLE_H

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

/* ---- Shared values ------------------------------------------------------- */

/* A file name. The storage of the struct belongs to whoever holds it; the
 * host makes, copies and frees its contents through the sub-table Fn. Storage
 * is no file name until Fn's Init has set it up, whatever it holds (zero
 * included): every other entry of Fn takes only set-up names. */
typedef struct HostFilename {
  void* contents; /* the host's */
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
  /* [main-thread] registers a plug-in with a registration record
   * (host_interface/registration.h) of record_size bytes. The host copies
   * name and record; the caller's storage may go away after the call. true
   * when accepted. */
  bool (*SubmitRegistration)(int32_t api_version, int32_t plugin_type, int32_t id,
                             const char* name, size_t name_length, const void* record,
                             size_t record_size);
  /* [any-thread] the function table of the library registered under (kind,
   * id), or null (host_interface/libraries.h). Owned by the host, valid
   * while the module is loaded. */
  const void* (*FindLibrary)(int32_t registry_kind, int32_t id);
  /* [any-thread] the host's active document, or null when none is open.
   * Owned by the host; valid during the call that asked for it. */
  BaseDocument* (*GetCurrentDocument)(void);
} C4DOS_Ge;

/* Fn: file names. name, source and destination are never null and must have
 * been set up with Init. */
typedef struct C4DOS_Fn {
  /* [any-thread] sets up storage as an empty file name; what the storage
   * held before is not read */
  void (*Init)(HostFilename* name);
  /* [any-thread] destination becomes a copy of source; the copy stays valid
   * whatever becomes of source */
  void (*Copy)(HostFilename* destination, const HostFilename* source);
  /* [any-thread] frees the contents; the name is empty afterwards and stays
   * set up */
  void (*Free)(HostFilename* name);
  /* [any-thread] destination becomes the folder that holds source (empty when
   * source has no folder part) */
  void (*GetDirectory)(const HostFilename* source, HostFilename* destination);
  /* [any-thread] appends one path component; component is the caller's,
   * NUL-terminated, read during the call */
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

/* Owned by the host; valid from the attachment that hands it over to the
 * last end, like every sub-table it points at. */
#define HOST_SUB_TABLE_FIELD(name, type) const type* name;
typedef struct HostFunctionTable {
  int32_t version; /* the host's interface version */
  HOST_SUB_TABLES(HOST_SUB_TABLE_FIELD)
} HostFunctionTable;
#undef HOST_SUB_TABLE_FIELD

#define HOST_SUB_TABLE_COUNT 37

#ifdef __cplusplus
}
#endif

#endif
