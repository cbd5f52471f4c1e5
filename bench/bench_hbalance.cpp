// The harmonic balance analysis on an RC ladder read as a netlist: a 1 V source at 1 MHz at node
// n1 and, for every node ni, a 1 kOhm series resistor to n(i+1) and a 1 nF shunt capacitor to
// ground. Timed per analysis run for 10 and 50 nodes and n = 8, 16 and 32 harmonics.
// The linear network is block diagonal in the frequency index, so the time should grow about
// linearly with the number of frequencies and with the cube of the nodes.
#include <string>

#include "analysis_bench.h"

namespace {

std::string ladder(int nodes, int harmonics) {
  std::string text = "Vac:V1 n1 gnd U=\"1\" f=\"1e6\"\n";
  for (int i = 1; i <= nodes; i++) {
    std::string a = "n" + std::to_string(i), k = std::to_string(i);
    if (i < nodes) text += "R:RS" + k + " " + a + " n" + std::to_string(i + 1) + " R=\"1k\"\n";
    text += "C:CP" + k + " " + a + " gnd C=\"1n\"\n";
  }
  text += ".HB:HB1 n=\"" + std::to_string(harmonics) + "\"\n";
  return text;
}

void BM_HBLadder(benchmark::State& state) {
  tevo_bench::analysis_bench b(ladder((int)state.range(0), (int)state.range(1)), "HB1");
  b.run(state);
}

BENCHMARK(BM_HBLadder)
    ->ArgNames({"nodes", "n"})
    ->ArgsProduct({{10, 50}, {8, 16, 32}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
