/* Every header of the interface compiles as plain C, and its C names are
 * there for C users. */
#include "host_interface/entities.h"
#include "host_interface/entry.h"
#include "host_interface/host_table.h"
#include "host_interface/kernel.h"
#include "host_interface/libraries.h"
#include "host_interface/registration.h"
#include "stand_in/load_trace.h"

_Static_assert(ENTITY_TYPE_MODULE == 9, "entity kinds have C names");
_Static_assert((ENTITY_FLAG_DEFINITION | ENTITY_FLAG_CONSTRUCTED) == 0x201u,
               "entity flags have C names");
_Static_assert(MAIN_ACTION_MESSAGE == 6 && RESOURCE_LOAD_MESSAGE == 1 && MAIN_RESULT_REFUSED == -3,
               "the entry's numbers have C names");
_Static_assert(offsetof(ShaderRegistrationRecord, node) == 0 &&
                   offsetof(NodeRegistrationRecord, size) == 0,
               "a registration record begins with its size");
