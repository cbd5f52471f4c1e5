// Dense equation system: LU factorisation and substitution (code 40) of random real and complex
// systems against LAPACK called directly on a copy of the same matrix (in its column-major
// order), which is the floor: the equation system adds the row scaling, the copies and the reuse
// test. Every pass changes the last matrix element to one of three values, so that the reuse test
// reads the whole matrix, finds neither held matrix and the system is factorised each time;
// BM_Unchanged hands the same matrix again (reuse test and substitution only). The orders 100 to
// 2000 are LAPACK's; at the small orders (4 to 64) BM_Kernel runs the unblocked kernel on the
// same copies as BM_LAPACK, and the two set the largest order the kernel takes (denselu.h). The
// rate counter GFLOP (per second) counts 2n^3/3 + 2n^2 operations per solve for real elements and
// four times as many for complex ones. Run with OPENBLAS_NUM_THREADS=1 for one core.
#include <benchmark/benchmark.h>

#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "solvers/denselu.h"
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

// A general random system (pivoting happens), its right-hand side, and the matrix in LAPACK's
// column-major order.
template <class T>
struct random_system {
  explicit random_system(int n)
      : a(n), b((unsigned long)n), x((unsigned long)n), columns((std::size_t)n * n) {
    std::mt19937 gen(12345u);
    for (int r = 0; r < n; r++) {
      for (int c = 0; c < n; c++) a(r, c) = columns[(std::size_t)c * n + r] = draw<T>(gen);
      b(r) = draw<T>(gen);
    }
  }
  tevo::tmatrix<T> a;
  tevo::tvector<T> b, x;
  std::vector<T> columns;
};

template <class T>
void count_flops(benchmark::State& state, int n) {
  double flops = 2.0 * n * n * n / 3.0 + 2.0 * n * n;
  if (sizeof(T) != sizeof(double)) flops *= 4.0;
  state.counters["GFLOP"] =
      benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

template <class T>
void BM_LU(benchmark::State& state) {
  int n = (int)state.range(0);
  random_system<T> s(n);
  tevo::eqnsys<T> eqns;
  eqns.setAlgo(tevo::ALGO_LU_DECOMPOSITION_CROUT);
  T& last = s.a(n - 1, n - 1);
  const T first = last;
  int pass = 0;
  for (auto _ : state) {
    last = first + T(1e-3 * (pass++ % 3));  // three matrices in turn: none is held any more
    eqns.passEquationSys(&s.a, &s.x, &s.b);
    eqns.solve();
    benchmark::DoNotOptimize(s.x.getData());
    benchmark::ClobberMemory();
  }
  count_flops<T>(state, n);
}

// One factorisation and solve of the same copies with a factor and a solve function.
template <class T, void (*factor)(int, T*, int*), void (*solve)(int, const T*, const int*, T*)>
void factor_and_solve(benchmark::State& state) {
  int n = (int)state.range(0);
  random_system<T> s(n);
  std::vector<T> work((std::size_t)n * n), x((std::size_t)n);
  std::vector<int> pivots((std::size_t)n);
  for (auto _ : state) {
    std::memcpy(work.data(), s.columns.data(), work.size() * sizeof(T));
    std::memcpy(x.data(), s.b.getData(), x.size() * sizeof(T));
    factor(n, work.data(), pivots.data());
    solve(n, work.data(), pivots.data(), x.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  count_flops<T>(state, n);
}

template <class T>
void BM_LAPACK(benchmark::State& state) {
  factor_and_solve<T, tevo::lapack_lu_factor<T>, tevo::lapack_lu_solve<T>>(state);
}

// The unblocked kernel of the small orders on the same copies as BM_LAPACK.
template <class T>
void BM_Kernel(benchmark::State& state) {
  factor_and_solve<T, tevo::small_lu_factor<T>, tevo::small_lu_solve<T>>(state);
}

template <class T>
void BM_Unchanged(benchmark::State& state) {
  int n = (int)state.range(0);
  random_system<T> s(n);
  tevo::eqnsys<T> eqns;
  eqns.setAlgo(tevo::ALGO_LU_DECOMPOSITION_CROUT);
  eqns.passEquationSys(&s.a, &s.x, &s.b);
  eqns.solve();
  for (auto _ : state) {
    eqns.passEquationSys(&s.a, &s.x, &s.b);
    eqns.solve();
    benchmark::DoNotOptimize(s.x.getData());
    benchmark::ClobberMemory();
  }
}

#define SIZES ->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)
BENCHMARK_TEMPLATE(BM_LU, double) SIZES;
BENCHMARK_TEMPLATE(BM_LAPACK, double) SIZES;
BENCHMARK_TEMPLATE(BM_LU, std::complex<double>) SIZES;
BENCHMARK_TEMPLATE(BM_LAPACK, std::complex<double>) SIZES;
BENCHMARK_TEMPLATE(BM_Unchanged, double) SIZES;
BENCHMARK_TEMPLATE(BM_Unchanged, std::complex<double>) SIZES;

#define SMALL ->Arg(4)->Arg(8)->Arg(11)->Arg(16)->Arg(24)->Arg(32)->Arg(48)->Arg(64)
BENCHMARK_TEMPLATE(BM_Kernel, double) SMALL;
BENCHMARK_TEMPLATE(BM_LAPACK, double) SMALL;
BENCHMARK_TEMPLATE(BM_LU, double) SMALL;
BENCHMARK_TEMPLATE(BM_Kernel, std::complex<double>) SMALL;
BENCHMARK_TEMPLATE(BM_LAPACK, std::complex<double>) SMALL;
BENCHMARK_TEMPLATE(BM_LU, std::complex<double>) SMALL;
BENCHMARK_TEMPLATE(BM_Unchanged, double) SMALL;
BENCHMARK_TEMPLATE(BM_Unchanged, std::complex<double>) SMALL;

} // namespace

BENCHMARK_MAIN();
