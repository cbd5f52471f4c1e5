// DC and AC analyses on ladders built in code. The DC ladder: a 1 V source at node n1 and, for
// every node ni, a 1 kOhm series resistor to n(i+1) and a 10 kOhm shunt to ground. The AC ladder:
// the same with 1 nF shunt capacitors, swept over 100 log-spaced points from 1 Hz to 1 MHz.
//
// Besides the whole analysis (cubic: the dense factorisation), the DC phases are timed one by one
// on the numbered system: assembly of A and z, assembly plus factorisation and substitution, and
// the saving of the named results. Everything an iteration or an output point does besides the
// factorisation must grow linearly: the assembly, writing the solution back into the circuits,
// and saving one point of every result vector (timed over 1,000 points per dataset).
//
// Nonlinear DC, read as netlists: a chain of n diodes in series from 100 V through 1 kOhm (every
// Newton iteration evaluates n diodes; the time should follow the factorisation, n^3, not the
// device evaluations), and a diode-bridge rectifier on 10 V into an RC load.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/analyses/dcac_circuits.h"
#include "analysis_bench.h"
#include "bench_netlists.h"
#include "analyses/acsolver.h"
#include "data/dataset.h"
#include "analyses/dcsolver.h"
#include "circuit/module.h"
#include "circuit/net.h"
#include "data/vector.h"

namespace {

using namespace dcac_test;

void applyDefaults(tevo::object& o, const define_t* def) {
  for (const property_t* list : {def->required, def->optional})
    for (const property_t* p = list; p->key; p++) {
      if (p->type == PROP_STR)
        o.addProperty(p->key, p->defaultString, true);
      else if (p->type != PROP_LIST)
        o.addProperty(p->key, p->defaultNumber, true);
    }
}

using tevo_bench::node;

// A ladder of `nodes` nodes; shunt capacitors of c farads instead of resistors when c > 0.
void buildLadder(tevo::net& subnet, int nodes, double c) {
  subnet.insertCircuit(new vsource("V1", node(1), "gnd", 1, 1));
  for (int i = 1; i <= nodes; i++) {
    if (i < nodes)
      subnet.insertCircuit(new resistor("RS" + std::to_string(i), node(i), node(i + 1), 1e3));
    if (c > 0)
      subnet.insertCircuit(new capacitor("CP" + std::to_string(i), node(i), "gnd", c));
    else
      subnet.insertCircuit(new resistor("RP" + std::to_string(i), node(i), "gnd", 1e4));
  }
}

// A net, its analysis with every property at its default, and a fresh output dataset per run.
template <class A> struct setup {
  explicit setup(int nodes, double c = 0) : analysis(new A("A1")) {
    applyDefaults(*analysis, A::definition());
    buildLadder(subnet, nodes, c);
    analysis->setNet(&subnet);
    freshData();
  }
  void freshData() {
    data = std::make_unique<tevo::dataset>();
    analysis->setData(data.get());
  }
  tevo::net subnet;
  std::unique_ptr<tevo::dataset> data;
  std::unique_ptr<A> analysis;
};

void BM_DCLadder(benchmark::State& state) {
  int n = (int)state.range(0);
  setup<tevo::dcsolver> s(n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.analysis->solve());
    state.PauseTiming();
    s.freshData();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

// The numbered system of a DC ladder, between solve_pre and solve_post.
struct numbered {
  explicit numbered(int n) : s(n) {
    s.analysis->init();
    s.analysis->setCalculation(tevo::dcsolver::calc);
    s.analysis->solve_pre();
    s.analysis->solve_linear();
  }
  ~numbered() { s.analysis->solve_post(); }
  setup<tevo::dcsolver> s;
};

void BM_DCAssembly(benchmark::State& state) {
  int n = (int)state.range(0);
  numbered sys(n);
  for (auto _ : state) {
    sys.s.analysis->calculate();
    sys.s.analysis->createMatrix();
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(n);
}

void BM_DCAssemblyAndSolve(benchmark::State& state) {
  int n = (int)state.range(0);
  numbered sys(n);
  for (auto _ : state) benchmark::DoNotOptimize(sys.s.analysis->solve_linear());
  state.SetComplexityN(n);
}

// One iteration's work outside the linear solve, on a system that was solved once: the circuits'
// calculation, the assembly of the entries they write and of z, and the solution written back.
void BM_DCIterationBesidesTheSolve(benchmark::State& state) {
  int n = (int)state.range(0);
  setup<tevo::dcsolver> s(n);
  s.analysis->init();
  s.analysis->setCalculation(tevo::dcsolver::calc);
  s.analysis->solve_pre();
  s.analysis->createMatrix();
  for (auto _ : state) {
    s.analysis->calculate();
    s.analysis->createMatrix();
    s.analysis->saveSolution();
    benchmark::ClobberMemory();
  }
  s.analysis->solve_post();
  state.SetComplexityN(n);
}

// 1,000 output points of every node voltage and source current into one dataset.
void BM_DCSaveResultsPerPoint(benchmark::State& state) {
  const int points = 1000;
  int n = (int)state.range(0);
  setup<tevo::dcsolver> s(n);
  s.analysis->init();
  s.analysis->solve_pre();
  tevo::vector f("sweep");
  for (auto _ : state) {
    for (int p = 0; p < points; p++) s.analysis->saveResults("V", "I", 0, &f);
    state.PauseTiming();
    s.freshData();
    state.ResumeTiming();
  }
  s.analysis->solve_post();
  state.counters["per_point"] = benchmark::Counter(
      (double)state.iterations() * points, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetComplexityN(n);
}

// The first point into a fresh dataset, which also makes every vector (and looks for each name
// in the dataset's list once).
void BM_DCSaveResults(benchmark::State& state) {
  int n = (int)state.range(0);
  numbered sys(n);
  for (auto _ : state) {
    sys.s.analysis->saveResults("V", "I", 0, nullptr);
    state.PauseTiming();
    sys.s.freshData();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

// 100 frequencies per analysis.
void BM_ACLadderSweep(benchmark::State& state) {
  int n = (int)state.range(0);
  setup<tevo::acsolver> s(n, 1e-9);
  s.analysis->setProperty("Type", "log");
  s.analysis->setProperty("Start", 1.0);
  s.analysis->setProperty("Stop", 1e6);
  s.analysis->setProperty("Points", 100.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.analysis->solve());
    state.PauseTiming();
    s.freshData();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

const char* diodeModel = "Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"1p\" Vj=\"0.7\"";

std::string diodeChain(int n) {
  return tevo_bench::diodeChain(n, "Vdc:V1 n0 gnd U=\"100\"\n", diodeModel, ".DC:DC1\n");
}

void BM_DCDiodeChain(benchmark::State& state) {
  tevo_bench::analysis_bench b(diodeChain((int)state.range(0)), "DC1");
  b.run(state);
  state.SetComplexityN(state.range(0));
}

void BM_DCDiodeBridge(benchmark::State& state) {
  std::string text = "Vdc:V1 a b U=\"10\"\nVdc:VB b gnd U=\"0\"\n";
  const char* branches[][2] = {{"p", "a"}, {"p", "b"}, {"a", "m"}, {"b", "m"}};
  for (int i = 0; i < 4; i++)
    text += "Diode:D" + std::to_string(i + 1) + " " + branches[i][0] + " " + branches[i][1] + " " +
            diodeModel + "\n";
  text += "R:RL p m R=\"1k\"\nC:CL p m C=\"10u\"\nR:RM m gnd R=\"1M\"\n.DC:DC1\n";
  tevo_bench::analysis_bench b(text, "DC1");
  b.run(state);
}

void dcSizes(benchmark::internal::Benchmark* b) {
  for (int n : {100, 200, 400, 800}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DCLadder)->Apply(dcSizes)->Complexity(benchmark::oNCubed);
BENCHMARK(BM_DCAssembly)->Apply(dcSizes)->Complexity();
BENCHMARK(BM_DCAssemblyAndSolve)->Apply(dcSizes)->Complexity(benchmark::oNCubed);
BENCHMARK(BM_DCSaveResults)->Apply(dcSizes)->Complexity();
BENCHMARK(BM_DCDiodeChain)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNCubed);
BENCHMARK(BM_DCDiodeBridge)->Unit(benchmark::kMicrosecond);

// Without a factorisation in the loop the sizes can reach further.
void linearSizes(benchmark::internal::Benchmark* b) {
  for (int n : {200, 800, 3200}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_DCIterationBesidesTheSolve)->Apply(linearSizes)->Complexity(benchmark::oN);
BENCHMARK(BM_DCSaveResultsPerPoint)->Apply(linearSizes)->Complexity(benchmark::oN);
BENCHMARK(BM_ACLadderSweep)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNCubed);

} // namespace

BENCHMARK_MAIN();
