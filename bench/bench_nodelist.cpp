// The node list of a ladder of two-terminal circuits: building it from the net and numbering it
// must grow linearly with the number of circuits (a look-up by name does not walk the list).
// The net is built once per size, outside the timing.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "circuit/circuit.h"
#include "circuit/net.h"
#include "circuit/nodelist.h"

namespace {

class twoterminal : public tevo::circuit {
public:
  twoterminal(int i) : circuit(2) {
    setName("R" + std::to_string(i));
    setNode(0, i ? "n" + std::to_string(i) : std::string("gnd"));
    setNode(1, "n" + std::to_string(i + 1));
  }
};

tevo::net* ladder(int circuits) {
  static std::map<int, std::unique_ptr<tevo::net>> made;
  std::unique_ptr<tevo::net>& slot = made[circuits];
  if (slot) return slot.get();
  slot = std::make_unique<tevo::net>("ladder");
  for (int i = 0; i < circuits; i++) slot->insertCircuit(new twoterminal(i));
  return slot.get();
}

void BM_BuildAndNumber(benchmark::State& state) {
  tevo::net* n = ladder((int)state.range(0));
  for (auto _ : state) {
    tevo::nodelist nl(n);
    nl.assignNodes();
    benchmark::DoNotOptimize(nl.getNodeNr("n1"));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildAndNumber)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_LookupByName(benchmark::State& state) {
  tevo::net* n = ladder(100000);
  tevo::nodelist nl(n);
  nl.assignNodes();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(nl.getNodeNr("n" + std::to_string(i)));
    i = (i + 7919) % 100000;
  }
}
BENCHMARK(BM_LookupByName);

} // namespace

BENCHMARK_MAIN();
