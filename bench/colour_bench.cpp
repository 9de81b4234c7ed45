// ComputeColor as the host calls it, through the module's registration
// record, against two floors: the frameworks' default hook through the record
// the frameworks build for a final handler that keeps it, and a plain C
// function through one pointer. From one thread up to one for every core.
// A sample must neither allocate nor call the host.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "bench.h"
#include "c4d/registration.h"
#include "plain_colour.h"
#include "vorlisk_host/host.h"

namespace vorlisk_bench {
namespace {

using ColourEntry = HostVector (*)(NodeHandler*, HostShader*, SampleContext*);

constexpr const char* NAME = "ComputeColor";
constexpr int BATCH = 4096;  // calls a batch: long beside the clock's own cost

enum Variant : std::size_t { RECORD, DEFAULT_HOOK, PLAIN_C, VARIANTS };

// A shader that keeps every hook of the frameworks' base.
struct DefaultShader final : ShaderHandler {};

// The loaded module with one instance, shared by the threads of a run.
struct Context {
  vorlisk_host::Host host;
  ShaderRegistrationRecord record{};
  NodeHandler* instance = nullptr;
  std::size_t allocations = 0;
  std::size_t calls = 0;
  std::string error;
};

std::optional<Context> g_context;

void SetUp(const benchmark::State&) {
  Context& context = g_context.emplace();
  std::string error;
  if (!context.host.Load(VORLISK_MODULE_FILE, error) || !context.host.StartUp() ||
      context.host.registrations().size() != 1) {
    context.error = "the module did not start " + error;
    return;
  }
  context.record = context.host.registrations().front().record;
  context.instance = context.host.CreateInstance(context.host.registrations().front());
  if (context.instance == nullptr) context.error = "the module made no instance";
  context.allocations = context.host.allocations().size();
  context.calls = context.host.CallCount();
}

void TearDown(const benchmark::State&) {
  Context& context = *g_context;
  if (context.instance != nullptr)
    context.host.DestroyInstance(context.host.registrations().front(), context.instance);
  context.host.End();
  g_context.reset();
}

// One batch of colour queries through entry; the entry stays an indirect call.
void Colours(ColourEntry entry, NodeHandler* instance) {
  for (int i = 0; i < BATCH; ++i) {
    benchmark::DoNotOptimize(entry);
    HostVector colour = entry(instance, nullptr, nullptr);
    benchmark::DoNotOptimize(colour);
  }
}

void ComputeColor(benchmark::State& state) {
  Context& context = *g_context;
  if (!context.error.empty()) state.SkipWithError(context.error.c_str());
  const ShaderRegistrationRecord defaults = ShaderRecord<DefaultShader>(0, nullptr, 0);
  DefaultShader shader;
  Turns<VARIANTS> turns;
  const std::array<Turns<VARIANTS>::Batch, VARIANTS> batches = {
      [&] { Colours(context.record.ComputeColor, context.instance); },
      [&] { Colours(defaults.ComputeColor, &shader); },
      [&] { Colours(&PlainColour, context.instance); },
  };
  for (auto _ : state) turns.Round(batches);
  turns.Report(state, BATCH);

  if (state.thread_index() != 0 || !context.error.empty()) return;
  if (context.host.allocations().size() != context.allocations)
    state.SkipWithError("a colour sample allocated");
  else if (context.host.CallCount() != context.calls)
    state.SkipWithError("a colour sample called the host");
}

}  // namespace

void RegisterColour() {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  benchmark::RegisterBenchmark(NAME, ComputeColor)
      ->Setup(SetUp)
      ->Teardown(TearDown)
      ->ThreadRange(1, cores)
      ->UseRealTime();
}

void PrintColour(const Runs& all, std::ostream& out) {
  const Runs runs = RunsOf(all, NAME);
  if (runs.empty()) return;
  double single = 0;
  for (const auto& run : runs)
    if (run.threads == 1 && !run.error_occurred) single = Nanoseconds(run, RECORD);
  out << "\n`ComputeColor` through the module's record, in nanoseconds per call on each "
         "thread, against the frameworks' default hook through their record and a plain C "
         "function through one pointer; scaling: throughput against the threads times that "
         "of one thread.\n\n"
      << "| threads | record | default hook | ratio | plain C | ratio | scaling |\n"
      << "|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const auto& run : runs) {
    out << "| " << run.threads << " | ";
    if (run.error_occurred) {
      out << "failed: " << run.error_message << " ||||||\n";
      continue;
    }
    const double record = Nanoseconds(run, RECORD);
    const double defaultHook = Nanoseconds(run, DEFAULT_HOOK);
    const double plain = Nanoseconds(run, PLAIN_C);
    out << Fixed(record, 2) << " | " << Fixed(defaultHook, 2) << " | "
        << Ratio(record, defaultHook) << " | " << Fixed(plain, 2) << " | "
        << Ratio(record, plain) << " | "
        << (single > 0 && record > 0 ? Fixed(100 * single / record, 0) + " %" : "-") << " |\n";
  }
}

}  // namespace vorlisk_bench
