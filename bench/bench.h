// What the benchmark programs share: the timing of variants in turns, the
// counters a run reports them in, and the tables printed from the runs.
//
// Every benchmark measures the module against its floor, the least the same
// work can cost: each iteration times one batch of every variant, so the
// ratio between them comes from one run on one machine under one load.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vorlisk_bench {

using Runs = std::vector<benchmark::BenchmarkReporter::Run>;

// The counter that holds the time of a variant.
std::string VariantCounter(std::size_t variant);

// The variants of one measurement, timed in turns: each round runs one batch
// of every variant, starting with the next one each round, so that a
// disturbance of the machine falls on all of them alike. A variant's figure
// is the median of its batches, which a batch that the system interrupted
// does not move. One per thread.
template <std::size_t N>
class Turns {
 public:
  using Batch = std::function<void()>;

  void Round(const std::array<Batch, N>& batches) {
    for (std::size_t i = 0; i < N; ++i) {
      const std::size_t variant = (first_ + i) % N;
      const auto start = std::chrono::steady_clock::now();
      batches[variant]();
      const auto end = std::chrono::steady_clock::now();
      nanoseconds_[variant].push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    first_ = (first_ + 1) % N;
  }

  // Sets the counters that Nanoseconds reads: each variant's median batch
  // over the operations of a batch, averaged over the threads of the run.
  void Report(benchmark::State& state, double operationsPerBatch) {
    for (std::size_t i = 0; i < N; ++i) {
      std::vector<double>& times = nanoseconds_[i];
      if (times.empty()) continue;
      const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
      std::nth_element(times.begin(), middle, times.end());
      state.counters[VariantCounter(i)] =
          benchmark::Counter(*middle / operationsPerBatch, benchmark::Counter::kAvgThreads);
    }
  }

 private:
  std::array<std::vector<double>, N> nanoseconds_;
  std::size_t first_ = 0;
};

// Nanoseconds per operation of the variant in run, on each of its threads;
// 0 when the run has no figure for it.
double Nanoseconds(const benchmark::BenchmarkReporter::Run& run, std::size_t variant);

// The runs of the benchmark family called name, in the order they ran.
Runs RunsOf(const Runs& runs, const std::string& name);

// A number with that many decimals; a ratio of a to b as "1.23x".
std::string Fixed(double value, int decimals);
std::string Ratio(double a, double b);

// Each family registers its benchmarks and prints its table, in Markdown,
// from the runs it finds among all.
void RegisterColour();
void PrintColour(const Runs& runs, std::ostream& out);
void RegisterRender();
void PrintRender(const Runs& runs, std::ostream& out);
void RegisterLife();
void PrintLife(const Runs& runs, std::ostream& out);

}  // namespace vorlisk_bench
