// The frame of the generated device models.
//
// A transient of 100 voltage-controlled resistors: a ladder of n1 ... n101, each rung a
// "vcresistor" from ni to n(i+1) with 1 kOhm to ground at n(i+1), all controlled by one sine of
// 2 +- 1 V; 1 V feeds n1 through 1 Ohm.
//
// The cost of one evaluation (initVerilog and calcVerilog, at voltages that change every time)
// of "vcresistor" as it is written, on dual numbers, against a twin whose calcVerilog writes the
// same equation and stamps with hand-derived derivatives: the two should stay within a factor of
// two.
//
// The memory of the largest cell: a model of the shape of the 4-to-16 demultiplexer (21
// terminals, 32 internal nodes, one charge per output, every node voltage a probe), with the
// counters "bytes" (object and own arrays) and "full_tensor_bytes" (what an n^4 capacitance
// tensor alone would take), and the cost of one evaluation of its sixteen output stages.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "analysis_bench.h"
#include "models/behavioural/vcresistor.h"
#include "models/frame/model.h"

namespace {

std::string ladder(int rungs) {
  std::string text = "Vdc:V1 m gnd U=\"3\"\nVdc:V2 c2 m U=\"2\"\nVac:V3 c c2 U=\"1\" f=\"1k\"\n"
                     "Vdc:V4 f gnd U=\"1\"\nR:R0 f n1 R=\"1\"\n";
  for (int i = 1; i <= rungs; i++) {
    std::string a = "n" + std::to_string(i), b = "n" + std::to_string(i + 1);
    text += "vcresistor:X" + std::to_string(i) + " c m " + a + " " + b + " gain=\"1\"\n";
    text += "R:R" + std::to_string(i) + " " + b + " gnd R=\"1k\"\n";
  }
  return text + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2m\" Points=\"201\"\n";
}

void BM_VcresistorLadderTransient(benchmark::State& state) {
  tevo_bench::analysis_bench b(ladder(100), "TR1");
  b.run(state);
}
BENCHMARK(BM_VcresistorLadderTransient)->Unit(benchmark::kMillisecond);

// The same equation with its derivatives written out and stamped by hand.
class handwritten : public tevo::vcresistor {
public:
  void calcVerilog() override {
    double vc = voltage(0) - voltage(1), vr = voltage(2) - voltage(3);
    double R = gain * vc, I, d, g;
    if (R > 0) {
      I = vr / R;
      d = -vr * gain / (R * R);
      g = 1 / R;
    } else {
      I = 1e6 * vr;
      d = 0;
      g = 1e6;
    }
    nodeCurrent[2] -= I;
    nodeCurrent[3] += I;
    double* product = hbActive ? currentProduct : nodeCurrent;
    if (d != 0) {
      staticJacobian[2][0] += d;
      staticJacobian[2][1] -= d;
      staticJacobian[3][0] -= d;
      staticJacobian[3][1] += d;
      product[2] += d * vc;
      product[3] -= d * vc;
    }
    staticJacobian[2][2] += g;
    staticJacobian[2][3] -= g;
    staticJacobian[3][2] -= g;
    staticJacobian[3][3] += g;
    product[2] += g * vr;
    product[3] -= g * vr;
  }
};

template <class M> void evaluations(benchmark::State& state) {
  M m;
  m.addProperty("gain", 1.0);
  m.initDC();
  int i = 0;
  for (auto _ : state) {
    m.setV(0, 2.0 + 1e-3 * (i++ & 1023));
    m.initVerilog();
    m.calcVerilog();
    benchmark::DoNotOptimize(m.nodeCurrent[2]);
  }
}
void BM_VcresistorEvaluationDual(benchmark::State& state) { evaluations<tevo::vcresistor>(state); }
void BM_VcresistorEvaluationHandWritten(benchmark::State& state) {
  evaluations<handwritten>(state);
}
BENCHMARK(BM_VcresistorEvaluationDual);
BENCHMARK(BM_VcresistorEvaluationHandWritten);

// The shape of the largest digital cell: 21 inputs, per output k a driver node n1 = 21 + 2k and
// a delay node n2 = 22 + 2k (the outputs themselves are taken as n2 here), a charge from each n2
// to ground; the driver follows tanh(TR (x - 0.5)) of a product of two inputs.
class largestcell : public tevo::model<largestcell> {
public:
  static constexpr int terminals = 21;
  static constexpr std::array<const char*, 32> internals = {
      "Y0n1", "Y0n2", "Y1n1", "Y1n2", "Y2n1", "Y2n2", "Y3n1", "Y3n2", "Y4n1", "Y4n2", "Y5n1",
      "Y5n2", "Y6n1", "Y6n2", "Y7n1", "Y7n2", "Y8n1", "Y8n2", "Y9n1", "Y9n2", "Y10n1", "Y10n2",
      "Y11n1", "Y11n2", "Y12n1", "Y12n2", "Y13n1", "Y13n2", "Y14n1", "Y14n2", "Y15n1", "Y15n2"};
  static constexpr std::array<probe, 53> probes = [] {
    std::array<probe, 53> p{};
    for (int k = 0; k < 53; k++) p[k] = {k, gnd};
    return p;
  }();
  static constexpr std::array<branch, 16> charges = [] {
    std::array<branch, 16> c{};
    for (int k = 0; k < 16; k++) c[k] = {22 + 2 * k, gnd};
    return c;
  }();
  using real = dual<probes.size()>;

  double TR = 0, Delay = 0;
  static constexpr tevo::parameter<largestcell> parameters[] = {
      tevo::realParameter("TR", &largestcell::TR, 6, tevo::closed(1, 20), ""),
      tevo::realParameter("Delay", &largestcell::Delay, 1e-9, tevo::atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override {
    const double Rd = 1000, Cd = 1.43 * Delay / Rd;
    for (int k = 0; k < 16; k++) {
      int n1 = 21 + 2 * k, n2 = 22 + 2 * k;
      real x = probeVoltage(k % 4) * probeVoltage(4 + k / 4);
      current(n1, gnd, -0.5 * (1 + tanh(TR * (x - 0.5))));
      current(n1, gnd, probeVoltage(n1));
      current(n1, n2, (probeVoltage(n1) - probeVoltage(n2)) / Rd);
      charge(n2, gnd, Cd * probeVoltage(n2));
    }
  }
};
std::array largestRequired = tevo::requiredProperties(largestcell::parameters);
std::array largestOptional = tevo::temperatureProperty();
define_t largestcell::cirdef = {"largestcell", terminals, 0, 0, 1, largestRequired.data(),
                                largestOptional.data()};

void BM_LargestCellSizeAndEvaluation(benchmark::State& state) {
  largestcell m;
  m.addProperty("TR", 6.0);
  m.addProperty("Delay", 1e-9);
  m.initTR();
  for (int i = 0; i < m.getSize(); i++) m.setV(i, 0.01 * i);
  for (auto _ : state) {
    m.initVerilog();
    m.calcVerilog();
    benchmark::DoNotOptimize(m.nodeCurrent[21]);
  }
  double n = m.getSize();
  state.counters["bytes"] = (double)(sizeof(largestcell) + m.storageSize());
  state.counters["full_tensor_bytes"] = n * n * n * n * sizeof(double);
}
BENCHMARK(BM_LargestCellSizeAndEvaluation);

} // namespace

BENCHMARK_MAIN();
