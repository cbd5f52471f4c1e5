// Throughput of the netlist input: a generated netlist read, checked and instantiated into a net
// through tevo::input, for chains of resistors and of subcircuit instances, for one node name of
// n characters (the scanner's buffer growth) and for n subcircuits nested in a chain (the cycle
// and depth checks, which refuse chains deeper than 1000 levels); and the parse and check alone
// of n transistor lines that write every one of their model's hundreds of properties (4 KB a
// line: 10,000 lines make a 42 MB netlist); and n Eqn lines of a chain of equations, each
// naming the next, the last of them exported, with a resistor whose value is the head of the
// chain. All should scale linearly with n (the reported complexity).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "circuit/analysis.h"
#include "netlist/check_netlist.h"
#include "circuit/circuit.h"
#include "equations/environment.h"
#include "netlist/input.h"
#include "data/logging.h"
#include "circuit/module.h"
#include "circuit/net.h"

namespace {

property_t rReq[] = {{"R", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE}, PROP_NO_PROP};
property_t noProps[] = {PROP_NO_PROP};
define_t rDef = {"R", 2, 0, 0, 0, rReq, noProps};
define_t dcDef = {"DC", 0, 1, 0, 0, noProps, noProps};

class part : public tevo::circuit {
public:
  part() : circuit(2) {}
};
class action : public tevo::analysis {};

define_t* rDefinition() { return &rDef; }
define_t* dcDefinition() { return &dcDef; }
tevo::circuit* createPart() { return new part; }
tevo::analysis* createAction() { return new action; }

void registerBenchModules() {
  tevo::module::resetModules();
  tevo::module::registerModules();
  tevo::module::registerModule(rDefinition, createPart);
  tevo::module::registerModule(dcDefinition, createAction);
}

std::string writeTemp(const std::string& text) {
  char path[] = "/tmp/tevo-bench-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return "";
  ssize_t written = write(fd, text.data(), text.size());
  close(fd);
  return written == (ssize_t)text.size() ? path : "";
}

std::string resistors(int n) {
  std::string text = ".DC:DC1\n";
  for (int i = 0; i < n; i++)
    text += "R:R" + std::to_string(i) + " n" + std::to_string(i) + " n" + std::to_string(i + 1) +
            " R=\"1 kOhm\"\n";
  return text;
}

std::string instances(int n) {
  std::string text = ".DC:DC1\n"
                     ".Def:cell a b Rc=\"1\"\nR:R1 a m R=\"Rc\"\nR:R2 m b R=\"2\"\n.Def:End\n";
  for (int i = 0; i < n; i++)
    text += "Sub:X" + std::to_string(i) + " n" + std::to_string(i) + " n" + std::to_string(i + 1) +
            " Type=\"cell\" Rc=\"3\"\n";
  return text;
}

std::string longName(int n) {
  return ".DC:DC1\nR:R1 " + std::string(n, 'a') + " gnd R=\"1\"\n";
}

// v0 = v1 + 1, ..., v(n-1) = vn + 1, vn = 1, one Eqn line each, and R1 = v0.
std::string equations(int n) {
  std::string text = ".DC:DC1\nR:R1 a gnd R=\"v0\"\n";
  for (int i = 0; i < n; i++)
    text += "Eqn:E" + std::to_string(i) + " v" + std::to_string(i) + "=\"v" +
            std::to_string(i + 1) + "+1\" Export=\"no\"\n";
  return text + "Eqn:E" + std::to_string(n) + " v" + std::to_string(n) + "=\"1\" Export=\"yes\"\n";
}

// s0 ... s(n-1), each body holding an instance of the next, and one instance of s0.
std::string nested(int n) {
  std::string text = ".DC:DC1\n";
  for (int i = 0; i < n; i++) {
    text += ".Def:s" + std::to_string(i) + " a\nR:R1 a gnd R=\"1\"\n";
    if (i + 1 < n) text += "Sub:Y a Type=\"s" + std::to_string(i + 1) + "\"\n";
    text += ".Def:End\n";
  }
  return text + "Sub:X1 n Type=\"s0\"\n";
}

// n lines of the registry's BSIM3 n-channel transistor, each with every property of its record
// at its default, on one supply.
std::string transistors(int n) {
  const define_t* d = tevo::module::getModule("bsim3v34nMOS");
  std::string props;
  char number[32];
  for (const property_t* list : {d ? d->required : nullptr, d ? d->optional : nullptr})
    for (const property_t* p = list; p && p->key; p++) {
      if (p->type == PROP_STR) {
        if (p->defaultString == PROP_NO_STR || p->defaultString == nullptr) continue;
        props += std::string(" ") + p->key + "=\"" + p->defaultString + "\"";
      } else {
        std::snprintf(number, sizeof number, "%g", p->defaultNumber);
        props += std::string(" ") + p->key + "=\"" + number + "\"";
      }
    }
  std::string text = "Vdc:VDD vdd gnd U=\"3.3\"\n";
  for (int i = 0; i < n; i++) {
    const std::string k = std::to_string(i);
    text += "bsim3v34nMOS:MN" + k + " y" + k + " a" + k + " gnd gnd" + props + "\n";
  }
  return text + ".DC:DC1\n";
}

// A benchmark's netlist of n lines in a temporary file, with the modules registered (before the
// netlist is generated, which may read their definitions) and the log silenced (the listing of
// every line and the refusals would swamp the output) while it lives.
struct quietNetlist {
  quietNetlist(std::string (*generate)(int), int n) {
    registerBenchModules();
    file_status = file_error = quiet;
    path = writeTemp(generate(n));
  }
  ~quietNetlist() {
    std::remove(path.c_str());
    file_status = status;
    file_error = error;
    if (quiet) std::fclose(quiet);
    tevo::module::resetModules();
  }
  FILE* quiet = std::fopen("/dev/null", "w");
  FILE* status = file_status;
  FILE* error = file_error;
  std::string path;
};

// Parses and checks the netlist once per iteration and frees its records; no circuit is made.
void BM_TransistorLinesParseAndCheck(benchmark::State& state) {
  quietNetlist q(transistors, (int)state.range(0));
  const std::string& path = q.path;
  for (auto _ : state) {
    tevo::environment* root = new tevo::environment("root");
    FILE* f = std::fopen(path.c_str(), "r");
    netlist_in = f;
    int result = netlist_parse();
    if (result == 0) result = netlist_checker(root);
    benchmark::DoNotOptimize(result);
    if (result != 0) state.SkipWithError("netlist refused");
    netlist_destroy();
    if (f) std::fclose(f);
    delete root;
    netlist_destroy_env();
  }
  state.SetComplexityN(state.range(0));
}

// Reads the netlist once per iteration into a fresh net and root environment; refused is
// whether the checker is to refuse it.
void readNetlist(benchmark::State& state, std::string (*generate)(int), bool refused = false) {
  quietNetlist q(generate, (int)state.range(0));
  std::string path = q.path;
  for (auto _ : state) {
    tevo::net* subnet = new tevo::net("subnet");
    tevo::environment* root = new tevo::environment("root");
    tevo::input* in = new tevo::input(&path[0]);
    in->setEnv(root);
    int result = in->netlist(subnet);
    benchmark::DoNotOptimize(result);
    if ((result != 0) != refused) state.SkipWithError(refused ? "netlist accepted" : "netlist refused");
    delete subnet;
    delete in;
    delete root;
    netlist_destroy_env();
  }
  state.SetComplexityN(state.range(0));
}

void BM_Resistors(benchmark::State& state) { readNetlist(state, resistors); }
void BM_SubcircuitInstances(benchmark::State& state) { readNetlist(state, instances); }
void BM_LongNodeName(benchmark::State& state) { readNetlist(state, longName); }
void BM_EquationLines(benchmark::State& state) { readNetlist(state, equations); }
void BM_NestedSubcircuits(benchmark::State& state) {
  readNetlist(state, nested, state.range(0) > 1000);
}

BENCHMARK(BM_Resistors)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SubcircuitInstances)
    ->RangeMultiplier(4)
    ->Range(1 << 8, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_TransistorLinesParseAndCheck)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_LongNodeName)
    ->RangeMultiplier(4)
    ->Range(1 << 16, 1 << 24)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_EquationLines)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_NestedSubcircuits)
    ->RangeMultiplier(4)
    ->Range(1 << 8, 1 << 14)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
