// Runs the benchmarks and prints their tables. Google Benchmark's own flags
// apply (--benchmark_filter, --benchmark_min_time, ...); --quick runs each for
// a moment, which shows that it runs and passes its checks, and times nothing
// worth reading. A run that fails a check is reported, and the program exits
// with status 1.
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "bench.h"

namespace vorlisk_bench {
namespace {

// Keeps every run for the tables; prints nothing of its own.
class Collector : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) runs_.push_back(run);
  }
  const Runs& runs() const { return runs_; }

 private:
  Runs runs_;
};

}  // namespace

std::string VariantCounter(std::size_t variant) { return "nanoseconds" + std::to_string(variant); }

double Nanoseconds(const benchmark::BenchmarkReporter::Run& run, std::size_t variant) {
  const auto found = run.counters.find(VariantCounter(variant));
  return found != run.counters.end() ? found->second.value : 0;
}

Runs RunsOf(const Runs& runs, const std::string& name) {
  Runs found;
  for (const auto& run : runs)
    if (run.run_name.function_name == name) found.push_back(run);
  return found;
}

std::string Fixed(double value, int decimals) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(decimals) << value;
  return text.str();
}

std::string Ratio(double a, double b) { return b > 0 ? Fixed(a / b, 2) + "x" : "-"; }

}  // namespace vorlisk_bench

int main(int argc, char** argv) {
  using namespace vorlisk_bench;
  std::vector<char*> args;
  char quickTime[] = "--benchmark_min_time=0.001";
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0)
      args.push_back(quickTime);
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

  RegisterColour();
  RegisterRender();
  RegisterLife();
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  PrintColour(collector.runs(), std::cout);
  PrintRender(collector.runs(), std::cout);
  PrintLife(collector.runs(), std::cout);
  int failed = 0;
  for (const auto& run : collector.runs()) {
    if (!run.error_occurred) continue;
    std::cerr << run.benchmark_name() << " failed: " << run.error_message << "\n";
    failed += 1;
  }
  return failed == 0 ? 0 : 1;
}
