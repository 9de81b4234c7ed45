/*
 * The services that the host's kernel binds into a module's g_maxon
 * (host_interface/entities.h) after loading it and before the first c4d_main:
 * the allocator, the platform console and the loggers. Tags as in
 * host_interface/entry.h.
 */
#ifndef VORLISK_HOST_INTERFACE_KERNEL_H
#define VORLISK_HOST_INTERFACE_KERNEL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Where an allocation or a console line comes from. The texts are the
 * module's literals: valid while the module is loaded. class_name may be null. */
typedef struct CodeSite {
  const char* file;
  int32_t line;
  const char* class_name;
} CodeSite;

/* net.maxon.interface.system */
typedef struct SystemInterface {
  /* [any-thread] size bytes of zero-filled memory, or null when none is left.
   * The module owns it until it passes it to Free; all of it must be given
   * back by the last end. site is the caller's, read during the call. */
  void* (*AllocClear)(size_t size, const CodeSite* site);
  /* [any-thread] memory from AllocClear; null is ignored. */
  void (*Free)(void* memory);
  /* [any-thread] the platform's own console, below every logger: critical
   * diagnostics and the fallback when a message cannot be formatted. text
   * and site are the caller's, read during the call. */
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

#ifdef __cplusplus
}
#endif

#endif
