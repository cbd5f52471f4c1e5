// Circuits of 50 transistors, read as netlists: a DC-coupled chain of 50 common-emitter stages
// (bipolar transistors with split-off base and emitter resistances, depletion and transit
// charges; 256 unknowns), the same chain of "hicumL0V1p3" transistors (the built-in's junction
// capacitances, transit time, base and emitter resistances, knee current and Early voltage;
// substrate and thermal node at ground), and a ring of 25 CMOS inverters (50 MOSFETs with Meyer
// capacitances and bulk junctions; 27 unknowns), in DC and in transient.
//
//   BM_TransistorDC        the whole DC analysis; "newton" its Newton iterations, "per_newton"
//                          the wall time per iteration.
//   BM_TransistorDCPhases  one Newton iteration taken apart, on the numbered system at the
//                          solution: 0 the device stages alone (calcDC of every circuit), 1 the
//                          stages and the assembly of A and z, 2 all of it with the factorisation
//                          and substitution. Phase 2 is the time of an iteration; the difference
//                          to phase 1 is the factorisation's share, phase 0 the devices'.
//   BM_TransistorTR        the whole transient; from the analysis's closing lines the Newton
//                          iterations of one run ("newton") and the wall time per iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>

#include "analysis_bench.h"
#include "analyses/dcsolver.h"
#include "data/logging.h"
#include "models/hicum/hicumL0V1p3.h"

namespace {

const std::string bjtModel =
    "Is=\"1e-16\" Nf=\"1\" Nr=\"1\" Ikf=\"50m\" Ikr=\"0\" Vaf=\"80\" Var=\"0\" Ise=\"0\" "
    "Ne=\"1.5\" Isc=\"0\" Nc=\"2\" Bf=\"150\" Br=\"2\" Rbm=\"0\" Irb=\"0\" Cje=\"2p\" Vje=\"0.75\" "
    "Mje=\"0.33\" Cjc=\"1p\" Vjc=\"0.75\" Mjc=\"0.33\" Xcjc=\"1\" Cjs=\"0.5p\" Vjs=\"0.75\" "
    "Mjs=\"0.3\" Fc=\"0.5\" Vtf=\"0\" Tf=\"0.3n\" Xtf=\"0\" Itf=\"0\" Tr=\"10n\" Rb=\"50\" "
    "Re=\"1\"";

std::string mosModel(bool p) {
  return std::string("Is=\"1e-14\" N=\"1\" Vt0=\"") + (p ? "-0.7" : "0.7") +
         "\" Lambda=\"0.03\" Kp=\"" + (p ? "2.5e-5" : "6e-5") +
         "\" Gamma=\"0.4\" Phi=\"0.6\" W=\"10u\" L=\"1u\" Tox=\"20n\" Cgso=\"0.2n\" Cgdo=\"0.2n\" "
         "Cbd=\"5f\" Cbs=\"5f\" Type=\"" +
         (p ? "pfet" : "nfet") + "\"";
}

// Every parameter of the "hicumL0V1p3" record, at its default unless the chain gives it.
std::string hicumModel() {
  const std::pair<const char*, const char*> given[] = {
      {"cje0", "2e-12"}, {"cjci0", "1e-12"}, {"cjs0", "5e-13"}, {"t0", "3e-10"},
      {"rbx", "50"},     {"re", "1"},        {"iqf", "0.05"},   {"vef", "80"}};
  std::string t;
  for (const property_t* p = tevo::hicumL0V1p3::definition()->required; p->key; p++) {
    char value[32];
    std::snprintf(value, sizeof value, "%.17g", p->defaultNumber);
    for (const auto& g : given)
      if (std::string(g.first) == p->key) std::snprintf(value, sizeof value, "%s", g.second);
    t += std::string(t.empty() ? "" : " ") + p->key + "=\"" + value + "\"";
  }
  return t;
}

// 50 stages, each base fed from the previous collector through a divider; a sine at the first.
// The transistors as the built-in BJT or as "hicumL0V1p3".
std::string bjtChain(bool hicum = false) {
  const std::string hicumParameters = hicum ? hicumModel() : "";
  std::string t = "Vdc:VCC vcc gnd U=\"12\"\nVdc:VB bias gnd U=\"0.75\"\n"
                  "Vac:VIN c0 bias U=\"10m\" f=\"1M\"\n";
  for (int i = 1; i <= 50; i++) {
    std::string n = std::to_string(i), prev = "c" + std::to_string(i - 1);
    t += "R:RB" + n + " " + prev + " b" + n + " R=\"47k\"\nR:RG" + n + " b" + n +
         " gnd R=\"10k\"\nR:RC" + n + " vcc c" + n + " R=\"4.7k\"\nR:RE" + n + " e" + n +
         " gnd R=\"470\"\n";
    t += hicum ? "hicumL0V1p3:Q" + n + " c" + n + " b" + n + " e" + n + " gnd gnd " +
                     hicumParameters + "\n"
               : "BJT:Q" + n + " b" + n + " c" + n + " e" + n + " gnd " + bjtModel + "\n";
  }
  return t;
}

// 25 inverters in a ring, kicked by a current pulse into the first node.
std::string mosRing() {
  std::string t = "Vdc:VDD vdd gnd U=\"3.3\"\n"
                  "Ipulse:IK n0 gnd I1=\"0\" I2=\"100u\" T1=\"1n\" T2=\"2n\" Tr=\"0.1n\" "
                  "Tf=\"0.1n\"\n";
  for (int i = 0; i < 25; i++) {
    std::string n = std::to_string(i), in = "n" + n, out = "n" + std::to_string((i + 1) % 25);
    t += "MOSFET:MN" + n + " " + in + " " + out + " gnd gnd " + mosModel(false) + "\n";
    t += "MOSFET:MP" + n + " " + in + " " + out + " vdd vdd " + mosModel(true) + "\n";
    t += "C:CL" + n + " " + out + " gnd C=\"20f\"\n";
  }
  return t;
}

std::string circuit(int which) {
  return which == 0 ? bjtChain() : which == 1 ? mosRing() : bjtChain(true);
}

const char* names[] = {"BJT chain", "MOSFET ring", "HICUM L0 v1.3 chain"};

void BM_TransistorDC(benchmark::State& state) {
  int which = (int)state.range(0);
  tevo_bench::analysis_bench b(circuit(which) + ".DC:DC1\n", "DC1");
  b.run(state);
  auto* dc = dynamic_cast<tevo::dcsolver*>(b.get());
  double newton = dc ? dc->getIterations() : 0;
  state.counters["newton"] = newton;
  state.counters["per_newton"] = benchmark::Counter(
      newton, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(names[which]);
}

void BM_TransistorDCPhases(benchmark::State& state) {
  int which = (int)state.range(0), phase = (int)state.range(1);
  tevo_bench::analysis_bench b(circuit(which) + ".DC:DC1\n", "DC1");
  auto* dc = dynamic_cast<tevo::dcsolver*>(b.get());
  if (!dc || dc->solve() != 0) {
    state.SkipWithError("the DC analysis failed");
    return;
  }
  // Numbered again at the solution the circuits hold.
  dc->init();
  dc->setCalculation(tevo::dcsolver::calc);
  dc->solve_pre();
  dc->solve_linear();
  for (auto _ : state) {
    if (phase == 2) {
      benchmark::DoNotOptimize(dc->solve_linear());
    } else {
      dc->calculate();
      if (phase == 1) dc->createMatrix();
    }
    benchmark::ClobberMemory();
  }
  state.counters["unknowns"] = dc->countNodes() + dc->countVoltageSources();
  dc->solve_post();
  state.SetLabel(std::string(names[which]) + (phase == 0   ? ", device stages"
                                              : phase == 1 ? ", stages and assembly"
                                                           : ", whole iteration"));
}

void BM_TransistorTR(benchmark::State& state) {
  int which = (int)state.range(0);
  const char* span = which != 1 ? ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1u\" Points=\"101\"\n"
                                : ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"20n\" Points=\"201\"\n";
  double stop = which != 1 ? 1e-6 : 20e-9;
  tevo_bench::analysis_bench b(circuit(which) + span, "TR1");
  // One run logged, for the analysis's own count of steps and iterations.
  FILE* log = std::tmpfile();
  file_status = log;
  double step = 0, perStep = 0;
  if (log && b.get()->solve() == 0) {
    std::rewind(log);
    char line[256];
    while (std::fgets(line, sizeof line, log)) {
      int n;
      std::sscanf(line, "NOTIFY: TR1: average time-step %lg, %d rejections", &step, &n);
      std::sscanf(line, "NOTIFY: TR1: average NR-iterations %lg, %d", &perStep, &n);
    }
  }
  file_status = nullptr;
  if (log) std::fclose(log);
  b.run(state);
  double newton = step > 0 ? stop / step * perStep : 0;
  state.counters["newton"] = newton;
  state.counters["per_newton"] = benchmark::Counter(
      newton, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(names[which]);
}

BENCHMARK(BM_TransistorDC)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransistorDCPhases)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransistorTR)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
