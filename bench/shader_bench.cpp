// The colour query sits on the render path: it must cost a few instructions,
// with no allocation and no call into the host.
#include <benchmark/benchmark.h>

#include <string>

#include "vorlisk_host/host.h"

namespace {

void ComputeColor(benchmark::State& state) {
  vorlisk_host::Host host;
  std::string error;
  if (!host.Load(VORLISK_MODULE_FILE, error) || !host.StartUp()) {
    state.SkipWithError("the module did not start");
    return;
  }
  const vorlisk_host::Registration& registration = host.registrations().at(0);
  NodeHandler* instance = host.CreateInstance(registration);
  const std::size_t allocations = host.allocations().size();
  const std::size_t calls = host.calls().size();

  for (auto _ : state) {
    HostVector colour = registration.record.ComputeColor(instance, nullptr, nullptr);
    benchmark::DoNotOptimize(colour);
  }

  if (host.allocations().size() != allocations || host.calls().size() != calls)
    state.SkipWithError("the colour query allocated or called the host");
  host.DestroyInstance(registration, instance);
  host.End();
}
BENCHMARK(ComputeColor);

}  // namespace
