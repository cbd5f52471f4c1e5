// Data interpolation over 1e6 samples: the time for a number of look-ups must grow linearly with
// that number, for each kind (the bisection per look-up is logarithmic in the samples, which
// stay fixed). The cubic spline is built once, outside the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "data/interpolator.h"

namespace {

const int SAMPLES = 1000000;

// Built once per kind and kept for the whole run.
tevo::interpolator* prepared(int kind) {
  static std::map<int, std::unique_ptr<tevo::interpolator>> made;
  std::unique_ptr<tevo::interpolator>& slot = made[kind];
  if (slot) return slot.get();
  std::vector<double> x(SAMPLES), y(SAMPLES);
  for (int i = 0; i < SAMPLES; i++) {
    x[i] = i * 1e-6 + 1e-7 * std::sin(0.1 * i);  // irregular, increasing
    y[i] = std::sin(6.0 * x[i]) + 0.1 * std::cos(40.0 * x[i]);
  }
  slot = std::make_unique<tevo::interpolator>();
  slot->vectors(y.data(), x.data(), SAMPLES);
  slot->prepare(kind, tevo::REPEAT_NO, tevo::DATA_RECTANGULAR);
  return slot.get();
}

void BM_Interpolate(benchmark::State& state, int kind) {
  int lookups = (int)state.range(0);
  tevo::interpolator* ip = prepared(kind);
  // look-ups spread over the whole range in a scrambled order
  std::vector<double> at(lookups);
  for (int i = 0; i < lookups; i++) at[i] = std::fmod(0.6180339887 * i, 1.0);
  for (auto _ : state) {
    double sum = 0.0;
    for (double x : at) sum += ip->rinterpolate(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetComplexityN(lookups);
  state.SetItemsProcessed(state.iterations() * lookups);
}

BENCHMARK_CAPTURE(BM_Interpolate, linear, tevo::INTERPOL_LINEAR)
    ->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_Interpolate, cubic, tevo::INTERPOL_CUBIC)
    ->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_Interpolate, hold, tevo::INTERPOL_HOLD)
    ->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
