// The dense and the sparse path of the nodal systems side by side, on small systems, to find the
// order from which the sparse one is faster (the nodal solver's default threshold). Each case runs
// at a size (first argument: nodes, or grid rows) on the dense path (second argument 0) and on
// the sparse one (1):
//   - transient of an RC ladder, 1,001 output points: a matrix that stays as it is, so each step
//     only substitutes;
//   - AC of an RLC ladder, 200 points: a new complex matrix factorised at every point;
//   - DC of a chain of diodes: a new real matrix at every Newton iteration;
//   - DC of a resistor grid: one solve, so the set-up of the path (pattern, ordering) counts.
#include <benchmark/benchmark.h>

#include <string>

#include "analysis_bench.h"
#include "bench_netlists.h"
#include "solvers/nasolver.h"

namespace {

using tevo_bench::node;

const char* diodeModel = "Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"1p\" Vj=\"0.7\"";

std::string rcLadder(int n) {
  return tevo_bench::rcLadder(
      n, ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"0.1 ms\" Points=\"1001\"\n");
}

std::string rlcLadder(int n) {
  std::string t = "Vac:V1 n1 gnd U=\"1\" f=\"1 kHz\"\n";
  for (int i = 1; i <= n; i++) {
    std::string k = std::to_string(i);
    if (i < n) t += "L:L" + k + " " + node(i) + " " + node(i + 1) + " L=\"1u\"\n";
    t += "C:C" + k + " " + node(i) + " gnd C=\"1n\"\nR:R" + k + " " + node(i) + " gnd R=\"1k\"\n";
  }
  return t + ".AC:AC1 Type=\"lin\" Start=\"1 kHz\" Stop=\"100 MHz\" Points=\"200\"\n";
}

std::string diodeChain(int n) {
  return tevo_bench::diodeChain(n, "Vdc:V1 n0 gnd U=\"" + std::to_string(n) + "\"\n", diodeModel,
                                ".DC:DC1\n");
}

std::string resistorGrid(int rows) {
  std::string t = "Idc:I1 g0_0 gnd I=\"1 mA\"\n";
  int k = 0;
  for (int r = 0; r < rows; r++)
    for (int c = 0; c <= rows; c++) {
      std::string here = "g" + std::to_string(r) + "_" + std::to_string(c);
      if (c < rows)
        t += "R:R" + std::to_string(++k) + " " + here + " g" + std::to_string(r) + "_" +
             std::to_string(c + 1) + " R=\"1k\"\n";
      if (r + 1 < rows)
        t += "R:R" + std::to_string(++k) + " " + here + " g" + std::to_string(r + 1) + "_" +
             std::to_string(c) + " R=\"1k\"\n";
      t += "R:R" + std::to_string(++k) + " " + here + " gnd R=\"100k\"\n";
    }
  return t + ".DC:DC1\n";
}

// Runs the analysis on the path of the second argument.
void onPath(benchmark::State& state, const std::string& netlist, const char* name) {
  const int kept = tevo::sparseThreshold();
  tevo::setSparseThreshold(state.range(1) ? 0 : -1);
  tevo_bench::analysis_bench b(netlist, name);
  b.run(state);
  tevo::setSparseThreshold(kept);
  state.SetLabel(state.range(1) ? "sparse" : "dense");
}

void BM_TransientRC(benchmark::State& state) {
  onPath(state, rcLadder((int)state.range(0)), "TR1");
}
void BM_ACRLC(benchmark::State& state) { onPath(state, rlcLadder((int)state.range(0)), "AC1"); }
void BM_DCDiodes(benchmark::State& state) {
  onPath(state, diodeChain((int)state.range(0)), "DC1");
}
void BM_DCGrid(benchmark::State& state) {
  onPath(state, resistorGrid((int)state.range(0)), "DC1");
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {4, 8, 16, 24, 32, 48, 64, 96, 128})
    for (int sparse : {0, 1}) b->Args({n, sparse});
}

void gridSizes(benchmark::internal::Benchmark* b) {
  for (int rows : {2, 3, 4, 5, 6, 8, 10})
    for (int sparse : {0, 1}) b->Args({rows, sparse});
}

} // namespace

BENCHMARK(BM_TransientRC)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ACRLC)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DCDiodes)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DCGrid)->Apply(gridSizes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
