// The harmonic balance analysis on an RC ladder read as a netlist: a 1 V source at 1 MHz at node
// n1 and, for every node ni, a 1 kOhm series resistor to n(i+1) and a 1 nF shunt capacitor to
// ground. Timed per analysis run for 10 and 50 nodes and n = 8, 16 and 32 harmonics.
// The linear network is block diagonal in the frequency index, so the time should grow about
// linearly with the number of frequencies and with the cube of the nodes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "analysis.h"
#include "check_netlist.h"
#include "dataset.h"
#include "environment.h"
#include "input.h"
#include "logging.h"
#include "module.h"
#include "net.h"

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

// A netlist read into a net, its analysis given a fresh dataset before every run.
struct setup {
  setup(int nodes, int harmonics) {
    file_status = file_error = nullptr;
    tevo::module::registerModules();
    char path[] = "/tmp/bench_hbXXXXXX";
    int fd = mkstemp(path);
    std::string text = ladder(nodes, harmonics);
    if (fd < 0 || write(fd, text.data(), text.size()) != (ssize_t)text.size()) std::abort();
    close(fd);
    root = std::make_unique<tevo::environment>("root");
    subnet = std::make_unique<tevo::net>("subnet");
    subnet->setEnv(root.get());
    tevo::input in(path);
    in.setEnv(root.get());
    if (in.netlist(subnet.get()) != 0) std::abort();
    std::remove(path);
    hb = subnet->findAnalysis("HB1");
    hb->setNet(subnet.get());
    hb->setProgress(false);
  }
  ~setup() {
    subnet.reset();
    root.reset();
    netlist_destroy();
    netlist_destroy_env();
    tevo::module::resetModules();
  }
  void freshData() {
    data = std::make_unique<tevo::dataset>();
    hb->setData(data.get());
  }
  std::unique_ptr<tevo::environment> root;
  std::unique_ptr<tevo::net> subnet;
  std::unique_ptr<tevo::dataset> data;
  tevo::analysis* hb = nullptr;
};

void BM_HBLadder(benchmark::State& state) {
  setup s((int)state.range(0), (int)state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    s.freshData();
    state.ResumeTiming();
    if (s.hb->solve() != 0) state.SkipWithError("the analysis failed");
  }
  s.data.reset();
}

BENCHMARK(BM_HBLadder)
    ->ArgNames({"nodes", "n"})
    ->ArgsProduct({{10, 50}, {8, 16, 32}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
