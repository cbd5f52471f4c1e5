// Dense equation system: Crout LU factorisation and substitution (code 40) of random, diagonally
// dominant real and complex systems of order 50 to 800. The time must grow as n^3. The rate
// counter GFLOP (per second) counts 2n^3/3 + 2n^2 operations per solve for real elements and four
// times as many for complex ones (a complex multiply-add is eight real operations).
#include <benchmark/benchmark.h>

#include <complex>
#include <random>

#include "solvers/eqnsys.h"

namespace {

template <class T>
T draw(std::mt19937& gen);
template <>
double draw<double>(std::mt19937& gen) {
  return std::uniform_real_distribution<double>(-1, 1)(gen);
}
template <>
std::complex<double> draw<std::complex<double>>(std::mt19937& gen) {
  double re = draw<double>(gen);
  return {re, draw<double>(gen)};
}

// Each pass restores the matrix first (a copy, O(n^2)): the factors overwrite it.
template <class T>
void BM_CroutLU(benchmark::State& state) {
  int n = (int)state.range(0);
  std::mt19937 gen(12345u);
  tevo::tmatrix<T> input(n);
  tevo::tvector<T> b((unsigned long)n), x((unsigned long)n);
  for (int r = 0; r < n; r++) {
    for (int c = 0; c < n; c++) input(r, c) = draw<T>(gen);
    input(r, r) += T(n);
    b(r) = draw<T>(gen);
  }
  tevo::tmatrix<T> work(n);
  tevo::eqnsys<T> eqns;
  eqns.setAlgo(tevo::ALGO_LU_DECOMPOSITION_CROUT);
  for (auto _ : state) {
    work = input;
    eqns.passEquationSys(&work, &x, &b);
    eqns.solve();
    benchmark::DoNotOptimize(x.getData());
    benchmark::ClobberMemory();
  }
  double flops = 2.0 * n * n * n / 3.0 + 2.0 * n * n;
  if (sizeof(T) != sizeof(double)) flops *= 4.0;
  state.counters["GFLOP"] =
      benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
  state.SetComplexityN(n);
}

BENCHMARK_TEMPLATE(BM_CroutLU, double)
    ->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNCubed);
BENCHMARK_TEMPLATE(BM_CroutLU, std::complex<double>)
    ->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNCubed);

} // namespace

BENCHMARK_MAIN();
