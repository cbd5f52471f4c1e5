// Fourier transforms: the in-place radix-2 transform from 2^10 to 2^20 points, whose time must
// grow as n log n, beside the direct O(n^2) transform on small lengths and the data-vector form
// with its padding.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "data/fourier.h"
#include "data/vector.h"

namespace {

std::vector<double> signal(int n) {
  std::vector<double> raw(2 * (size_t)n);
  for (int i = 0; i < n; i++) {
    raw[2 * i] = std::sin(0.01 * i) + 0.3 * std::cos(0.37 * i);
    raw[2 * i + 1] = 0.5 * std::sin(0.05 * i + 1.0);
  }
  return raw;
}

// Each pass restores the input first (a copy, O(n)), so values stay bounded whatever the count.
void BM_FFT(benchmark::State& state) {
  int n = (int)state.range(0);
  const std::vector<double> input = signal(n);
  std::vector<double> work(input.size());
  for (auto _ : state) {
    std::memcpy(work.data(), input.data(), input.size() * sizeof(double));
    tevo::fourier::_fft_1d(work.data(), n, 1);
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_FFT)->RangeMultiplier(2)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oNLogN);

void BM_DFT(benchmark::State& state) {
  int n = (int)state.range(0);
  const std::vector<double> input = signal(n);
  std::vector<double> work(input.size());
  for (auto _ : state) {
    std::memcpy(work.data(), input.data(), input.size() * sizeof(double));
    tevo::fourier::_dft_1d(work.data(), n, 1);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_DFT)->RangeMultiplier(2)->Range(1 << 6, 1 << 10)->Complexity(benchmark::oNSquared);

// A length just above a power of two pads to nearly twice the size.
void BM_VectorFFT(benchmark::State& state) {
  int n = (int)state.range(0);
  tevo::vector v(n);
  for (int i = 0; i < n; i++) v.set(std::sin(0.01 * i), i);
  for (auto _ : state) benchmark::DoNotOptimize(tevo::fourier::fft_1d(v, 1));
  state.SetComplexityN(n);
}
BENCHMARK(BM_VectorFFT)->Arg(1 << 16)->Arg((1 << 16) + 1)->Arg(1 << 17);

} // namespace

BENCHMARK_MAIN();
