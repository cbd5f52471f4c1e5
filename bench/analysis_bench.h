// One analysis of a netlist text, read into a net once and run again and again by a benchmark:
// the registry, root environment and net live as long as the object, and every run gets a fresh
// dataset. Log streams are silenced. The netlist must read and check; anything else aborts.
#ifndef TEVO_BENCH_ANALYSIS_BENCH_H
#define TEVO_BENCH_ANALYSIS_BENCH_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "circuit/analysis.h"
#include "netlist/check_netlist.h"
#include "data/dataset.h"
#include "equations/environment.h"
#include "netlist/input.h"
#include "data/logging.h"
#include "circuit/module.h"
#include "circuit/net.h"

namespace tevo_bench {

class analysis_bench {
public:
  analysis_bench(const std::string& text, const char* name) {
    file_status = file_error = nullptr;
    tevo::module::registerModules();
    char path[] = "/tmp/bench_analysisXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, text.data(), text.size()) != (ssize_t)text.size()) std::abort();
    close(fd);
    root = std::make_unique<tevo::environment>("root");
    subnet = std::make_unique<tevo::net>("subnet");
    subnet->setEnv(root.get());
    tevo::input in(path);
    in.setEnv(root.get());
    if (in.netlist(subnet.get()) != 0) std::abort();
    std::remove(path);
    a = subnet->findAnalysis(name);
    if (!a) std::abort();
    a->setNet(subnet.get());
    a->setProgress(false);
  }
  analysis_bench(const analysis_bench&) = delete;
  analysis_bench& operator=(const analysis_bench&) = delete;
  ~analysis_bench() {
    a->setData(nullptr);
    data.reset();
    subnet.reset();
    root.reset();
    netlist_destroy();
    netlist_destroy_env();
    tevo::module::resetModules();
  }

  // Runs the analysis once per benchmark iteration, each time into a new dataset (not timed).
  void run(benchmark::State& state) {
    for (auto _ : state) {
      state.PauseTiming();
      data = std::make_unique<tevo::dataset>();
      a->setData(data.get());
      state.ResumeTiming();
      if (a->solve() != 0) state.SkipWithError("the analysis failed");
    }
  }

  // One run into a new dataset; the analysis's result.
  int solveOnce() {
    data = std::make_unique<tevo::dataset>();
    a->setData(data.get());
    return a->solve();
  }

  tevo::analysis* get() const { return a; }
  tevo::net* net() const { return subnet.get(); }

private:
  std::unique_ptr<tevo::environment> root;
  std::unique_ptr<tevo::net> subnet;
  std::unique_ptr<tevo::dataset> data;
  tevo::analysis* a = nullptr;
};

} // namespace tevo_bench

#endif
