/* White, as the record's colour entry of a shader that answers white. */
#ifndef VORLISK_BENCH_PLAIN_COLOUR_H
#define VORLISK_BENCH_PLAIN_COLOUR_H

#include "host_interface/registration.h"

#ifdef __cplusplus
extern "C" {
#endif

HostVector PlainColour(NodeHandler* instance, HostShader* shader, SampleContext* sample);

#ifdef __cplusplus
}
#endif

#endif
