// The S-parameter analysis on a ladder of two-ports between two 50 ohm ports: every section a
// 50 ohm low-pass cell (series 1 nH, shunt 0.4 pF, cut-off near 16 GHz) with a series resistor of
// 1 ohm for noise, read as a netlist and swept over 1,000 linear frequencies from 1 MHz to 10 GHz,
// with and without noise.
// Reported per analysis and as the time per frequency ("per_frequency"). The sorted join order
// keeps every intermediate circuit small, so the time should grow linearly with the sections.
// After the first frequencies the reduction is replayed, only its arithmetic; "Fresh" reduces
// every frequency with the node table instead (placing a joined circuit's nodes in the sorted
// node list is a look-up per cost), which shows what the replay saves.
#include <string>

#include "analyses/spsolver.h"
#include "analysis_bench.h"

namespace {

const int frequencies = 1000;

std::string ladder(int sections, bool noise) {
  std::string text = "Pac:P1 n0 gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n";
  for (int i = 0; i < sections; i++) {
    std::string a = "n" + std::to_string(i), b = "n" + std::to_string(i + 1), k = std::to_string(i);
    text += "R:R" + k + " " + a + " m" + k + " R=\"1\"\n";
    text += "L:L" + k + " m" + k + " " + b + " L=\"1n\"\n";
    text += "C:C" + k + " " + b + " gnd C=\"0.4p\"\n";
  }
  text += "Pac:P2 n" + std::to_string(sections) + " gnd Num=\"2\" Z=\"50\" f=\"1e9\"\n";
  text += ".SP:SP1 Type=\"lin\" Start=\"1e6\" Stop=\"1e10\" Points=\"" +
          std::to_string(frequencies) + "\" Noise=\"" + (noise ? "yes" : "no") + "\"\n";
  return text;
}

void run(benchmark::State& state, bool noise, bool replay = true) {
  int sections = (int)state.range(0);
  tevo_bench::analysis_bench b(ladder(sections, noise), "SP1");
  static_cast<tevo::spsolver*>(b.get())->setReplay(replay);
  b.run(state);
  state.counters["per_frequency"] = benchmark::Counter(
      (double)state.iterations() * frequencies,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetComplexityN(sections);
}

void BM_SPLadder(benchmark::State& state) { run(state, false); }
void BM_SPLadderNoise(benchmark::State& state) { run(state, true); }
void BM_SPLadderFresh(benchmark::State& state) { run(state, false, false); }
void BM_SPLadderNoiseFresh(benchmark::State& state) { run(state, true, false); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {25, 50, 100, 200, 400}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SPLadder)->Apply(sizes)->Complexity(benchmark::oN);
BENCHMARK(BM_SPLadderNoise)->Apply(sizes)->Complexity(benchmark::oN);
BENCHMARK(BM_SPLadderFresh)->Apply(sizes)->Complexity(benchmark::oN);
BENCHMARK(BM_SPLadderNoiseFresh)->Apply(sizes)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
