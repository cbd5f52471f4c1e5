// The harmonic balance analysis on an RC ladder read as a netlist: a 1 V source at 1 MHz at node
// n1 and, for every node ni, a 1 kOhm series resistor to n(i+1) and a 1 nF shunt capacitor to
// ground. Timed per analysis run for 10 and 50 nodes and n = 8, 16 and 32 harmonics.
// The linear network is block diagonal in the frequency index, so the time should grow about
// linearly with the number of frequencies and with the cube of the nodes.
//
// A diode mixer (LO 1 V at 10 MHz and RF 10 mV at 10.7 MHz in series, 50 Ohm into the diode, the
// IF across 1k || 100p: two balanced nodes) with 8 harmonics per tone, against one tone (the RF
// source at the LO's frequency) with 128 harmonics: the same grid of 256 entries. Counter
// per_iteration: the run's time divided by its Newton iterations, in seconds. The dense Jacobian
// of 512 rows is the same size either way, so the two should take about the same time.
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis_bench.h"
#include "data/logging.h"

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

std::string mixer(int tones, int harmonics) {
  return std::string("Vac:VLO lo gnd U=\"1\" f=\"10e6\"\n") + "Vac:VRF rf lo U=\"10m\" f=\"" +
         (tones == 1 ? "10e6" : "10.7e6") + "\"\n" +
         "R:RS rf a R=\"50\"\n"
         "Diode:D1 out a Is=\"1e-14\" N=\"1\" Cj0=\"1p\" Vj=\"0.7\" M=\"0.5\"\n"
         "R:RL out gnd R=\"1k\"\n"
         "C:CL out gnd C=\"100p\"\n"
         ".HB:HB1 n=\"" + std::to_string(harmonics) + "\"\n";
}

// The iteration count comes from the status line of the last run, which goes to a scratch file.
void BM_HBMixer(benchmark::State& state) {
  tevo_bench::analysis_bench b(mixer((int)state.range(0), (int)state.range(1)), "HB1");
  FILE* log = std::tmpfile();
  if (!log) std::abort();
  file_status = log;
  b.run(state);
  file_status = nullptr;
  int iterations = 0;
  char line[256];
  std::rewind(log);
  while (std::fgets(line, sizeof line, log))
    if (const char* at = std::strstr(line, "convergence reached after "))
      iterations = std::atoi(at + std::strlen("convergence reached after "));
  std::fclose(log);
  if (iterations == 0) return state.SkipWithError("no convergence");
  state.counters["iterations"] = iterations;
  state.counters["per_iteration"] =
      benchmark::Counter((double)iterations * (double)state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_HBMixer)
    ->ArgNames({"tones", "n"})
    ->Args({1, 128})
    ->Args({2, 8})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
