// Transient analysis through the command-line driver, on RC ladders of 10, 100 and 300 nodes: a
// 1 V, 10 kHz sine source at n1 and, for every node ni, a 1 kOhm series resistor to n(i+1) and a
// 1 nF shunt capacitor to ground; 1 ms in 10,000 output points, no result file. With diodes: a
// bridge rectifier from a 10 V, 1 kHz sine into 1 kOhm and 10 uF, and a chain of 100 diodes in
// series from a 100 V sine through 1 kOhm, each over 1 ms.
//
// Each iteration is one whole tevosim run (start-up, reading, DC operating point, transient,
// equations). The analysis's closing line "average time-step %g" gives the accepted steps
// (the simulated time divided by the average step); the counter "per_step" is the wall time per
// accepted step, "steps" the accepted steps of one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_netlists.h"

namespace {

const double stop = 1e-3;  // seconds simulated

std::string ladder(int nodes) {
  return tevo_bench::rcLadder(
      nodes, ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1 ms\" Points=\"10000\"\n");
}

const char* diodeModel = "Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"10p\" Vj=\"0.7\"";
const std::string span = ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1 ms\" Points=\"1001\"\n";

std::string diodeBridge(int) {
  std::string text = "Vac:V1 a b U=\"10\" f=\"1 kHz\"\nVdc:VB b gnd U=\"0\"\n";
  const char* branches[][2] = {{"p", "a"}, {"p", "b"}, {"a", "m"}, {"b", "m"}};
  for (int i = 0; i < 4; i++)
    text += "Diode:D" + std::to_string(i + 1) + " " + branches[i][0] + " " + branches[i][1] + " " +
            diodeModel + "\n";
  return text + "R:RL p m R=\"1k\"\nC:CL p m C=\"10u\"\nR:RM m gnd R=\"1M\"\n" + span;
}

std::string diodeChain(int n) {
  return tevo_bench::diodeChain(n, "Vac:V1 n0 gnd U=\"100\" f=\"1 kHz\"\n", diodeModel, span);
}

std::string tempPath(const char* suffix) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir ? dir : "/tmp") + "/tevobenchXXXXXX" + suffix;
  int fd = mkstemps(&path[0], (int)std::string(suffix).size());
  if (fd < 0) return "";
  close(fd);
  return path;
}

std::string readAll(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

// Runs tevosim on the netlist with its log into logPath; the exit status, or -1.
int runDriver(const std::string& netlist, const std::string& logPath) {
  pid_t pid = fork();
  if (pid == 0) {
    int out = open("/dev/null", O_WRONLY);
    int err = open(logPath.c_str(), O_WRONLY | O_TRUNC);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    execl(TEVO_TEVOSIM, TEVO_TEVOSIM, netlist.c_str(), (char*)nullptr);
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Accepted steps from the log, or 0 when the analysis did not report them.
double acceptedSteps(const std::string& log) {
  const std::string key = ": average time-step ";
  size_t at = log.find(key);
  if (at == std::string::npos) return 0;
  double average = std::strtod(log.c_str() + at + key.size(), nullptr);
  return average > 0 ? stop / average : 0;
}

// Runs the driver on the netlist that make builds for the benchmark's argument.
void transient(benchmark::State& state, std::string (*make)(int)) {
  std::string netlist = tempPath(".net"), log = tempPath(".log");
  if (FILE* f = std::fopen(netlist.c_str(), "w")) {
    std::fputs(make((int)state.range(0)).c_str(), f);
    std::fclose(f);
  }
  double steps = 0;
  for (auto _ : state) {
    if (runDriver(netlist, log) != 0) {
      state.SkipWithError("tevosim failed");
      break;
    }
    steps = acceptedSteps(readAll(log));
  }
  if (steps <= 0 && !state.error_occurred()) state.SkipWithError("no average time-step line");
  state.counters["steps"] = steps;
  state.counters["per_step"] =
      benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate |
                                    benchmark::Counter::kInvert);
  std::remove(netlist.c_str());
  std::remove(log.c_str());
}

void BM_TransientLadder(benchmark::State& state) { transient(state, ladder); }
void BM_TransientDiodeBridge(benchmark::State& state) { transient(state, diodeBridge); }
void BM_TransientDiodeChain(benchmark::State& state) { transient(state, diodeChain); }

// The work is in the child process: only wall time means anything here.
BENCHMARK(BM_TransientDiodeBridge)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransientDiodeChain)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransientLadder)
    ->Arg(10)
    ->Arg(100)
    ->Arg(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
