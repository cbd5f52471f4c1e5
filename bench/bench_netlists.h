// Netlist texts that several benchmarks run, at a size and with the parts that differ between
// them (source, diode model, analysis line) given by each. Nodes are n0, n1, ...
#ifndef TEVO_BENCH_BENCH_NETLISTS_H
#define TEVO_BENCH_BENCH_NETLISTS_H

#include <string>

namespace tevo_bench {

inline std::string node(int i) { return "n" + std::to_string(i); }

// A 1 V, 10 kHz source at n1, 1 kOhm from every node to the next and 1 nF from every node to
// ground, then the analysis line.
inline std::string rcLadder(int nodes, const std::string& analysis) {
  std::string t = "Vac:V1 n1 gnd U=\"1\" f=\"10 kHz\"\n";
  for (int i = 1; i <= nodes; i++) {
    if (i < nodes)
      t += "R:R" + std::to_string(i) + " " + node(i) + " " + node(i + 1) + " R=\"1k\"\n";
    t += "C:C" + std::to_string(i) + " " + node(i) + " gnd C=\"1n\"\n";
  }
  return t + analysis;
}

// The source line (driving n0), 1 kOhm from n0 to n1 and n diodes of the model's parameters in
// series from n1 down to ground, then the analysis line.
inline std::string diodeChain(int n, const std::string& source, const std::string& model,
                              const std::string& analysis) {
  std::string t = source + "R:R0 n0 n1 R=\"1k\"\n";
  for (int i = 1; i <= n; i++) {
    std::string cathode = i == n ? "gnd" : node(i + 1);
    t += "Diode:D" + std::to_string(i) + " " + cathode + " " + node(i) + " " + model + "\n";
  }
  return t + analysis;
}

} // namespace tevo_bench

#endif
