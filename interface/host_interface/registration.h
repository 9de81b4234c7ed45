/*
 * Registration records: how a module registers a plug-in with the host
 * through Ge's SubmitRegistration (host_interface/host_table.h). The host
 * copies the record at submission and from then on calls its entries with the
 * instances that Allocate gives; it never changes the module's copy. Tags as
 * in host_interface/entry.h; every entry of a record may be called from any
 * thread, within the rules given with it.
 */
#ifndef VORLISK_HOST_INTERFACE_REGISTRATION_H
#define VORLISK_HOST_INTERFACE_REGISTRATION_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "host_interface/host_table.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The plug-in type of a shader, SubmitRegistration's plugin_type. */
#define PLUGINTYPE_SHADER 1

/* A plug-in instance. Its definition is the module's own; to the host it is
 * an opaque handle that Allocate gives and the record's entries take back. */
typedef struct NodeHandler NodeHandler;

typedef struct RenderInitRecord RenderInitRecord; /* layout is the host's */
typedef struct SampleContext SampleContext;       /* layout is the host's */

/* The first part of every registration record: the entries of a scene node.
 * instance is never null in any entry but Destroy; node is the host's, valid
 * during the call. An instance lives from Allocate to Destroy, and no entry
 * runs on it once Destroy has begun. */
typedef struct NodeRegistrationRecord {
  /* The size in bytes of the whole record that this node record begins, as
   * the module built it (sizeof(ShaderRegistrationRecord) for a shader). It
   * equals SubmitRegistration's record_size; the host refuses a record whose
   * size is not that of the record it knows for the plug-in type, and reads
   * none of its entries. */
  size_t size;
  /* The plug-in's registration flags, combined by OR; 0: none. The host
   * keeps them with the registration. */
  int32_t info;
  /* The level of the data that the plug-in's nodes store in a saved scene:
   * the plug-in raises it whenever that data changes, so that data stored at
   * an older level can be told apart. 0: the first level. */
  int32_t disk_level;
  /* [any-thread] a new instance, or null when no memory was left. The host
   * owns it until it passes it to Destroy. */
  NodeHandler* (*Allocate)(void);
  /* [any-thread] destroys an instance from Allocate and gives its memory
   * back; null is ignored. Called once per instance, after every other entry
   * on it has returned. */
  void (*Destroy)(NodeHandler* instance);
  /* [any-thread] sets up the instance for node, before any other entry of
   * the record is called on it. flag: true when the node is set up to
   * receive a copy of another node's data, false for a new node. true when
   * set up; false: the host drops the node. */
  bool (*SetUpNode)(NodeHandler* instance, HostAtom* node, bool flag);
  /* [any-thread] the node is being removed; called once, before Destroy. */
  void (*TearDownNode)(NodeHandler* instance, HostAtom* node);
  /* [any-thread] a message to the node: id as the host defines it; data is
   * the host's, valid during the call, its meaning given by id (null for many
   * ids). true when the message was handled. */
  bool (*HandleNodeMessage)(NodeHandler* instance, HostAtom* node, int32_t id, void* data);
} NodeRegistrationRecord;

/* The record of a shader, PLUGINTYPE_SHADER. shader is the shader node, the
 * host's, valid during the call. */
typedef struct ShaderRegistrationRecord {
  NodeRegistrationRecord node;
  /* [any-thread] a message to the shader, like HandleNodeMessage's */
  bool (*HandleShaderMessage)(NodeHandler* instance, HostShader* shader, int32_t id,
                              void* data);
  /* [any-thread] before a rendering that uses the shader; different
   * instances may be prepared at the same time. record is the host's,
   * read-only, valid during the call. Answers an INITRENDERRESULT: 0 (OK)
   * lets the rendering go on. */
  int32_t (*PrepareRender)(NodeHandler* instance, HostShader* shader,
                           const RenderInitRecord* record);
  /* [any-thread] after a rendering that PrepareRender prepared */
  void (*FinishRender)(NodeHandler* instance, HostShader* shader);
  /* [any-thread] the colour for one sample, between PrepareRender and
   * FinishRender; the calls of a rendering may run at the same time on one
   * instance. sample is the host's, valid during the call. */
  HostVector (*ComputeColor)(NodeHandler* instance, HostShader* shader, SampleContext* sample);
  /* [any-thread] the shader's SHADERINFO flags, combined by OR */
  int32_t (*QueryShaderInfo)(NodeHandler* instance, HostShader* shader);
  /* [any-thread] the alpha for one sample, like ComputeColor's */
  double (*ComputeAlpha)(NodeHandler* instance, HostShader* shader, SampleContext* sample);
} ShaderRegistrationRecord;

#ifdef __cplusplus
}
#endif

#endif
