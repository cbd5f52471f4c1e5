// The S-parameter file device and the ideal line at scale.
//
// BM_SPfileSweep: an S-parameter sweep of 10,000 frequencies over a 4-port Touchstone file (a
// slightly lossy, mismatched network whose entries turn with frequency) of 100, 1,000 or 10,000
// tabulated frequencies, linear and cubic, in the polar domain; the sweep runs from below to
// beyond the table. Reported as the time per frequency point ("per_point"): the look-up is a
// binary search, so the time per point should barely grow with the table.
//
// BM_TlinChainTransient: a 1 V step through a chain of 20 lossy ideal lines of different
// lengths (0.05 to 0.24 m, total delay 4.8 ns) between 50 ohm terminations over 20 ns, in 1,000,
// 10,000 or 40,000 output steps. The step-size control is relaxed (LTE tolerances of 1) so that
// every run takes the same few solver steps per output step, whatever the edges arriving from
// the delays; reported as the time per output step ("per_step"). The delay histories keep only
// what the longest delay needs, so the time per step should stay flat as the run gets longer
// (the dense LU of the 81 unknowns dominates it).
#include <cmath>
#include <cstdio>
#include <string>

#include "analysis_bench.h"

namespace {

const int sweepPoints = 10000;

// A 4-port Touchstone file of `frequencies' points from 1 to 10 GHz.
std::string fourPortFile(int frequencies) {
  char path[] = "/tmp/bench_spfileXXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) std::abort();
  FILE* f = fdopen(fd, "w");
  std::fprintf(f, "# GHz S MA R 50\n");
  for (int k = 0; k < frequencies; k++) {
    double g = 1 + 9.0 * k / (frequencies - 1);
    std::fprintf(f, "%.12g", g);
    for (int r = 0; r < 4; r++) {
      for (int c = 0; c < 4; c++) {
        double mag = r == c ? 0.1 : 0.45, phase = std::fmod(-37.0 * g * (1 + r + c), 360.0);
        if (phase < -180) phase += 360;
        std::fprintf(f, " %.12g %.12g", mag, phase);
      }
      std::fprintf(f, "\n");
    }
  }
  std::fclose(f);
  return path;
}

void BM_SPfileSweep(benchmark::State& state) {
  const int frequencies = (int)state.range(0);
  const char* interp = state.range(1) ? "cubic" : "linear";
  std::string file = fourPortFile(frequencies);
  std::string text;
  for (int p = 1; p <= 4; p++)
    text += "Pac:P" + std::to_string(p) + " n" + std::to_string(p) + " gnd Num=\"" +
            std::to_string(p) + "\" Z=\"50\" f=\"1e9\"\n";
  text += "SPfile:S1 n1 n2 n3 n4 gnd File=\"{" + file + "}\" Interpolator=\"" + interp + "\"\n";
  text += ".SP:SP1 Type=\"lin\" Start=\"0.5e9\" Stop=\"11e9\" Points=\"" +
          std::to_string(sweepPoints) + "\"\n";
  {
    tevo_bench::analysis_bench b(text, "SP1");
    b.run(state);
  }
  std::remove(file.c_str());
  state.counters["per_point"] = benchmark::Counter((double)state.iterations() * sweepPoints,
                                                   benchmark::Counter::kIsRate |
                                                       benchmark::Counter::kInvert);
}

void BM_TlinChainTransient(benchmark::State& state) {
  const int steps = (int)state.range(0), segments = 20;
  const double stop = 20e-9;
  std::string text = "Vpulse:V1 s gnd U1=\"0\" U2=\"1\" T1=\"1n\" T2=\"1\" Tr=\"0.5n\" "
                     "Tf=\"0.5n\"\nR:R1 s n0 R=\"50\"\n";
  for (int i = 0; i < segments; i++) {
    char line[128];
    std::snprintf(line, sizeof line, "TLIN:T%d n%d n%d Z=\"50\" L=\"%g\" Alpha=\"1.1\"\n", i, i,
                  i + 1, 0.05 + 0.01 * i);
    text += line;
  }
  text += "R:R2 n" + std::to_string(segments) + " gnd R=\"50\"\n";
  char tr[160];
  std::snprintf(tr, sizeof tr,
                ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"%g\" Points=\"%d\" MaxStep=\"%g\" "
                "LTEreltol=\"1\" LTEabstol=\"1\"\n", stop,
                steps + 1, stop / steps);
  tevo_bench::analysis_bench b(text + tr, "TR1");
  b.run(state);
  state.counters["per_step"] = benchmark::Counter((double)state.iterations() * steps,
                                                  benchmark::Counter::kIsRate |
                                                      benchmark::Counter::kInvert);
  state.SetComplexityN(steps);
}

BENCHMARK(BM_SPfileSweep)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TlinChainTransient)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
