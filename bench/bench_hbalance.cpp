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
//
// The two-tone amplifier of examples/hbt_intermodulation.net (an HBT_X, 17 balanced nodes, tones
// of 5 mV at 1 and 1.01 GHz) at n = 3 and 5, each run from a net read anew, so that the balance
// finds its bias as a first run does (a repeated run starts from the last balance): the time is
// that many Newton iterations over a dense Jacobian of 17 * 64 and 17 * 256 rows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// The status lines of the runs go to a scratch file (opened here, read and closed by the last);
// the iteration count is that of the last run's notice, 0 without one.
FILE* statusLog() {
  FILE* log = std::tmpfile();
  if (!log) std::abort();
  file_status = log;
  return log;
}

int lastIterations(FILE* log) {
  file_status = nullptr;
  int iterations = 0;
  char line[256];
  std::rewind(log);
  while (std::fgets(line, sizeof line, log))
    if (const char* at = std::strstr(line, "convergence reached after "))
      iterations = std::atoi(at + std::strlen("convergence reached after "));
  std::fclose(log);
  return iterations;
}

void BM_HBMixer(benchmark::State& state) {
  tevo_bench::analysis_bench b(mixer((int)state.range(0), (int)state.range(1)), "HB1");
  FILE* log = statusLog();
  b.run(state);
  const int iterations = lastIterations(log);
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

std::string amplifier(int harmonics) {
  return std::string(
             "Vdc:VCC vcc gnd U=\"5 V\"\nR:RC vcc c R=\"100 Ohm\"\nDCBlock:C2 c out\n"
             "R:RL out gnd R=\"50 Ohm\"\nVdc:VBB bb gnd U=\"1.1 V\"\n"
             "Vac:V1 s1 bb U=\"5 mV\" f=\"1 GHz\"\nVac:V2 s s1 U=\"5 mV\" f=\"1.01 GHz\"\n"
             "R:RS s b R=\"50 Ohm\"\n"
             "HBT_X:Q1 c b gnd gnd Mode=\"1\" Noise=\"1\" Debug=\"0\" DebugPlus=\"0\" "
             "Temp=\"25\" Rth=\"0.1\" Cth=\"7e-07\" N=\"1\" L=\"3e-05\" W=\"3e-06\" "
             "Jsf=\"2e-23\" nf=\"1\" Vg=\"1.3\" Jse=\"0\" ne=\"0\" Rbxx=\"1e+06\" Vgb=\"0\" "
             "Jsee=\"0\" nee=\"0\" Rbbxx=\"1e+06\" Vgbb=\"0\" Jsr=\"2e-17\" nr=\"1\" "
             "Vgr=\"0\" XCjc=\"0.5\" Jsc=\"0\" nc=\"0\" Rcxx=\"1e+06\" Vgc=\"0\" Bf=\"100\" "
             "kBeta=\"0\" Br=\"1\" VAF=\"0\" VAR=\"0\" IKF=\"0\" IKR=\"0\" Mc=\"0\" "
             "BVceo=\"0\" kc=\"0\" BVebo=\"0\" Tr=\"1e-15\" Trx=\"1e-15\" Tf=\"1e-12\" "
             "Tft=\"0\" Thcs=\"0\" Ahc=\"0\" Cje=\"1e-15\" mje=\"0.5\" Vje=\"1.3\" "
             "Cjc=\"1e-15\" mjc=\"0.5\" Vjc=\"1.3\" kjc=\"1\" Cmin=\"1e-16\" J0=\"0.001\" "
             "XJ0=\"1\" Rci0=\"0.001\" Jk=\"0.0004\" RJk=\"0.001\" Vces=\"0.001\" Rc=\"1\" "
             "Re=\"1\" Rb=\"1\" Rb2=\"1\" Lc=\"0\" Le=\"0\" Lb=\"0\" Cq=\"0\" Cpb=\"0\" "
             "Cpc=\"0\" Kfb=\"0\" Afb=\"0\" Ffeb=\"0\" Kb=\"0\" Ab=\"0\" Fb=\"1 kHz\" "
             "Kfe=\"0\" Afe=\"0\" Ffee=\"0\" Tnom=\"20\"\n.HB:HB1 n=\"") +
         std::to_string(harmonics) + "\"\n";
}

void BM_HBAmplifierFromItsBias(benchmark::State& state) {
  const std::string text = amplifier((int)state.range(0));
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<tevo_bench::analysis_bench>(text, "HB1");
    FILE* log = statusLog();
    state.ResumeTiming();
    const int result = b->solveOnce();
    state.PauseTiming();
    iterations = lastIterations(log);
    b.reset();
    state.ResumeTiming();
    if (result != 0) return state.SkipWithError("the analysis failed");
  }
  state.counters["iterations"] = iterations;
}

BENCHMARK(BM_HBAmplifierFromItsBias)
    ->ArgNames({"n"})
    ->Arg(3)
    ->Arg(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
