// The module's life in a host (load, attach, message 1, start, end, unload)
// against the life of a module that only answers: what the module adds to
// what the host and the loader spend on any module.
#include <ostream>
#include <string>

#include "bench.h"
#include "vorlisk_host/host.h"

namespace vorlisk_bench {
namespace {

constexpr const char* NAME = "ModuleLife";

enum Variant : std::size_t { VORLISK, ANSWER_ONLY, VARIANTS };

// One life of the module file in a new host; false when a step failed or the
// module misused the host.
bool Life(const char* moduleFile) {
  vorlisk_host::Host host;
  std::string error;
  if (!host.Load(moduleFile, error)) return false;
  const bool started = host.StartUp();
  const bool ended = host.End() == 1;
  host.Unload();
  return started && ended && host.misuses().empty();
}

void ModuleLife(benchmark::State& state) {
  int failures = 0;
  const std::array<Turns<VARIANTS>::Batch, VARIANTS> batches = {
      [&] { failures += Life(VORLISK_MODULE_FILE) ? 0 : 1; },
      [&] { failures += Life(ANSWER_ONLY_MODULE_FILE) ? 0 : 1; },
  };
  Turns<VARIANTS> turns;
  for (auto _ : state) turns.Round(batches);
  turns.Report(state, 1);
  if (failures != 0) state.SkipWithError("a module's life failed");
}

}  // namespace

void RegisterLife() { benchmark::RegisterBenchmark(NAME, ModuleLife)->UseRealTime(); }

void PrintLife(const Runs& all, std::ostream& out) {
  const Runs runs = RunsOf(all, NAME);
  if (runs.empty()) return;
  out << "\nThe module's life in a new host (load, attach, message 1, start, end, unload) "
         "against that of a module that only answers; microseconds per life.\n\n"
      << "| module | life | ratio |\n"
      << "|---|---:|---:|\n";
  for (const auto& run : runs) {
    if (run.error_occurred) {
      out << "| failed: " << run.error_message << " |||\n";
      continue;
    }
    const double vorlisk = Nanoseconds(run, VORLISK);
    const double answerOnly = Nanoseconds(run, ANSWER_ONLY);
    out << "| vorlisk.xdl64 | " << Fixed(vorlisk / 1000, 1) << " | " << Ratio(vorlisk, answerOnly)
        << " |\n"
        << "| answer-only module | " << Fixed(answerOnly / 1000, 1) << " | 1.00x |\n";
  }
}

}  // namespace vorlisk_bench
