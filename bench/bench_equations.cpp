// Symbolic differentiation of power chains x^x^...^x of n terms. The derivative holds every
// partial tower as a factor, so its size, and the time to build it, grow as n^2 / 2 references
// (the counter "references"); a rule that copied the exponent twice per level doubled both.
#include <benchmark/benchmark.h>

#include <cstring>

#include "equations/equation.h"

namespace {

using tevo::eqn::application;
using tevo::eqn::node;

node* ref(const char* name) {
  tevo::eqn::reference* r = new tevo::eqn::reference();
  r->name = strdup(name);
  return r;
}

node* power(node* base, node* exponent) {
  application* a = new application("^", 2);
  a->args = base;
  base->setNext(exponent);
  a->findDifferentiator();
  return a;
}

long references(node* n) {
  if (!n) return 0;
  if (n->getTag() == tevo::eqn::REFERENCE) return 1;
  long count = 0;
  if (n->getTag() == tevo::eqn::APPLICATION)
    for (node* a = static_cast<application*>(n)->args; a; a = a->getNext()) count += references(a);
  return count;
}

void BM_DifferentiatePowerChain(benchmark::State& state) {
  const int n = (int)state.range(0);
  node* chain = ref("x");
  for (int i = 1; i < n; i++) chain = power(ref("x"), chain);
  char var[] = "x";
  long size = 0;
  for (auto _ : state) {
    node* d = chain->differentiate(var);
    state.PauseTiming();
    size = references(d);
    delete d;
    state.ResumeTiming();
  }
  delete chain;
  state.counters["references"] = (double)size;
  state.SetComplexityN(n);
}
BENCHMARK(BM_DifferentiatePowerChain)
    ->RangeMultiplier(2)
    ->Range(25, 800)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

} // namespace

BENCHMARK_MAIN();
