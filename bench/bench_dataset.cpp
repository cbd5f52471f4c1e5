// Writing and reading the dataset text format: 10 dependent complex vectors over one independent
// vector, against a plain loop that prints and parses the same values; and the text of one
// number, "%+.20e" from the C library against the writer's own formatting (the same bytes), over
// the magnitudes of results and over every exponent.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "data/logging.h"
#include "util/cnumber.h"

namespace {

const int DEPENDENTS = 10;

tevo::dataset* make(int values) {
  int points = values / DEPENDENTS;
  auto* d = new tevo::dataset();
  auto* f = new tevo::vector(std::string("frequency"));
  for (int i = 0; i < points; i++) f->add(1e6 * (i + 1));
  d->appendDependency(f);
  for (int k = 0; k < DEPENDENTS; k++) {
    auto* v = new tevo::vector("v" + std::to_string(k));
    for (int i = 0; i < points; i++) v->add(std::complex<double>(0.1 * i + k, -0.3 * i / (k + 1)));
    auto* deps = new tevo::strlist();
    deps->add("frequency");
    v->setDependencies(deps);
    d->appendVariable(v);
  }
  return d;
}

// Time per value in nanoseconds, the figure that must stay flat from 1e5 to 1e6 values.
void report(benchmark::State& state, int values) {
  state.counters["ns_per_value"] = benchmark::Counter((double)values * state.iterations() / 1e9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string path_for(int values) { return "/tmp/bench_dataset_" + std::to_string(values) + ".dat"; }

void BM_Write(benchmark::State& state) {
  int values = (int)state.range(0);
  tevo::dataset* d = make(values);
  std::string path = path_for(values);
  d->setFile(path.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(d->print());
  report(state, values);
  delete d;
}

void BM_Read(benchmark::State& state) {
  int values = (int)state.range(0);
  tevo::dataset* d = make(values);
  std::string path = path_for(values);
  d->setFile(path.c_str());
  d->print();
  delete d;
  file_error = stderr;
  for (auto _ : state) {
    tevo::dataset* back = tevo::dataset::load(path.c_str());
    if (!back) state.SkipWithError("load failed");
    delete back;
  }
  report(state, values);
}

// The floor: format every value with "%+.20e" and parse it back with strtod.
void BM_PlainLoop(benchmark::State& state) {
  int values = (int)state.range(0);
  std::vector<char> buf(64);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < values; i++) {
      // a complex value is two numbers
      std::snprintf(buf.data(), buf.size(), "%+.20e", 0.1 * i);
      sum += std::strtod(buf.data(), nullptr);
      std::snprintf(buf.data(), buf.size(), "%+.20e", -0.3 * i);
      sum += std::strtod(buf.data(), nullptr);
    }
    benchmark::DoNotOptimize(sum);
  }
  report(state, values);
}

// Doubles over many magnitudes, as simulation results are.
std::vector<double> numbers() {
  std::vector<double> xs(1 << 16);
  unsigned state = 22;
  for (double& x : xs) {
    state = state * 1664525u + 1013904223u;
    x = std::ldexp((double)(state >> 8) / (1 << 24) - 0.5, (int)(state % 80) - 40);
  }
  return xs;
}

// Finite doubles of random bits: every exponent from the subnormals to the largest.
std::vector<double> anyFinite() {
  std::vector<double> xs;
  std::uint64_t state = 22;
  while (xs.size() < (1 << 16)) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    double x;
    std::memcpy(&x, &state, sizeof x);
    if (std::isfinite(x)) xs.push_back(x);
  }
  return xs;
}

void reportPerNumber(benchmark::State& state, std::size_t count) {
  state.counters["ns_per_number"] = benchmark::Counter(
      (double)count * state.iterations() / 1e9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NumberTextPrintf(benchmark::State& state) {
  std::vector<double> xs = numbers();
  char buf[64];
  for (auto _ : state)
    for (double x : xs) benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%+.20e", x));
  reportPerNumber(state, xs.size());
}

void numberTextOwn(benchmark::State& state, const std::vector<double>& xs) {
  char buf[tevo::util::scientific20_size];
  for (auto _ : state)
    for (double x : xs) benchmark::DoNotOptimize(tevo::util::scientific20(buf, x, true));
  reportPerNumber(state, xs.size());
}

void BM_NumberTextOwn(benchmark::State& state) { numberTextOwn(state, numbers()); }
void BM_NumberTextOwnAnyFinite(benchmark::State& state) { numberTextOwn(state, anyFinite()); }

} // namespace

BENCHMARK(BM_NumberTextPrintf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberTextOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberTextOwnAnyFinite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
