/* The floor of a colour query: a plain C function that the host reaches
 * through one pointer, shaped like the record's colour entry. */
#include "plain_colour.h"

HostVector PlainColour(NodeHandler* instance, HostShader* shader, SampleContext* sample) {
  HostVector white = {1.0, 1.0, 1.0};
  (void)instance;
  (void)shader;
  (void)sample;
  return white;
}
