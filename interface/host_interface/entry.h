/*
 * The module's exports: the entry c4d_main, through which the host attaches,
 * starts, messages and ends a module, and the names of its actions, results
 * and message ids.
 *
 * The headers of this folder are the whole boundary between the host and a
 * plug-in module. Only what they declare crosses it: plain C structs, opaque
 * handles and function pointers. Host and module may come from different
 * compilers, so no C++ type, exception or allocator ownership passes through.
 *
 * Tags on each entry:
 *   [load]        called while the library loads, on the loading thread
 *   [main-thread] called only on the thread that drives c4d_main; never two at once
 *   [any-thread]  may be called from any thread, also concurrently
 * Every pointer an entry takes or returns says who owns it, for how long, and
 * what a null means.
 */
#ifndef VORLISK_HOST_INTERFACE_ENTRY_H
#define VORLISK_HOST_INTERFACE_ENTRY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The names under which a module exports its entry and its g_maxon
 * (host_interface/entities.h). */
#define MODULE_ENTRY_NAME "c4d_main"
#define MODULE_INFO_NAME "g_maxon"

/* [main-thread] c4d_main(action, p1, p2, p3): one of the MAIN_ACTION_ numbers
 * and three pointer-sized arguments whose meaning depends on the action. An
 * argument that an action does not name is not read. */
typedef int32_t (*ModuleEntry)(int32_t action, void* p1, void* p2, void* p3);

/* ---- Actions ------------------------------------------------------------- */

/* Attaches the module; attachments are counted.
 * Reads, at the first attachment only (the one that takes the count to 1):
 *   p1: const HostFunctionTable* (host_interface/host_table.h). Owned by the
 *       host; it and its sub-tables must stay valid until the last end. Not
 *       copied.
 *   p3: const HostFilename*, the path of the module file. Owned by the host,
 *       valid during the call; the module keeps a copy of its own.
 * Answers: MAIN_RESULT_OK; MAIN_RESULT_REFUSED at a first attachment whose p1
 *   is null, whose table's version is below the module's, or whose p3 is null.
 * Leaves: the count raised, also when refused. A first attachment with a
 *   table installs it before it is tested, and a refusal leaves it installed.
 *   Every later attachment only counts; the count stops at INT32_MAX. */
#define MAIN_ACTION_ATTACH 1

/* Starts the module: it registers its plug-ins with the host. Reads no
 * argument.
 * Answers: MAIN_RESULT_OK, or MAIN_RESULT_START_FAILED when a registration
 *   failed (the module reports why on the console).
 * Leaves: each start registers again. */
#define MAIN_ACTION_START 2

/* Ends one attachment. Reads no argument.
 * Answers: MAIN_RESULT_OK.
 * Leaves: the count lowered, never below 0. The last end (the one that takes
 *   the count to 0) releases everything the module holds of the host: its
 *   resources and its copy of the path, in that order; the next attachment is
 *   a first one again. An end without an attachment does nothing. */
#define MAIN_ACTION_END 3

/* Asks the module's kind. Reads no argument.
 * Answers: MAIN_QUERY_ANSWER. Leaves: nothing. */
#define MAIN_ACTION_QUERY 4

/* Sends a message to the module.
 * Reads: p1: the message id in its low 32 bits, as an int32_t (the upper bits
 *   are ignored); p2: the message's data, handed on to the module unread.
 *   Owned by the host.
 * Answers: MAIN_RESULT_OK when the module answers the message true,
 *   MAIN_RESULT_FALSE when it answers false or does not know it.
 * Leaves: what the message asks for (see the message ids). */
#define MAIN_ACTION_MESSAGE 6

/* ---- Results ------------------------------------------------------------- */

/* The action succeeded. */
#define MAIN_RESULT_OK 1
/* MAIN_ACTION_START: a registration failed. */
#define MAIN_RESULT_START_FAILED 0
/* MAIN_ACTION_MESSAGE answered false, or the action number is none of the
 * actions above. */
#define MAIN_RESULT_FALSE (-1)
/* MAIN_ACTION_ATTACH: the first attachment is refused. */
#define MAIN_RESULT_REFUSED (-3)
/* The answer to MAIN_ACTION_QUERY: a module of plug-ins. */
#define MAIN_QUERY_ANSWER 5

/* ---- Message ids of MAIN_ACTION_MESSAGE ----------------------------------- */

/* Asks for nothing; a module answers it true. */
#define EMPTY_MESSAGE 0

/* Loads the module's resources from the folder "res" beside the module file,
 * through the host's resource loader. Answers true when they are loaded. The
 * host sends it before MAIN_ACTION_START, whose registrations read the
 * resources. */
#define RESOURCE_LOAD_MESSAGE 1

#ifdef __cplusplus
}
#endif

#endif
