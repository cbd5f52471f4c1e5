// Symbolic differentiation of power chains x^x^...^x of n terms. The derivative holds every
// partial tower as a factor, so its size, and the time to build it, grow as n^2 / 2 references
// (the counter "references"); a rule that copied the exponent twice per level doubled both.
//
// The checker on a chain of n equations v0 = v1 + 1, ..., v(n-1) = vn + 1, vn = 1, first in the
// order a netlist of one Eqn line each gives them (the last line first) and then in the order of
// a single Eqn line, each checked twice (the second check meets them in dependency order, where
// every equation's extended list reaches the end of the chain). Both should scale linearly.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "equations/checker.h"
#include "equations/equation.h"
#include "data/logging.h"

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

tevo::eqn::assignment* equation(const std::string& name, node* body) {
  tevo::eqn::assignment* a = new tevo::eqn::assignment();
  a->name = strdup(name.c_str());
  a->body = body;
  return a;
}

node* chain(int n, bool lastLineFirst) {
  node* list = nullptr;
  for (int k = 0; k <= n; k++) {
    int i = lastLineFirst ? n - k : k;
    node* body = nullptr;
    if (i == n) {
      tevo::eqn::constant* one = new tevo::eqn::constant(tevo::eqn::TAG_DOUBLE);
      one->value.d = 1;
      body = one;
    } else {
      application* plus = new application("+", 2);
      plus->args = ref(("v" + std::to_string(i + 1)).c_str());
      tevo::eqn::constant* one = new tevo::eqn::constant(tevo::eqn::TAG_DOUBLE);
      one->value.d = 1;
      plus->args->setNext(one);
      body = plus;
    }
    list = tevo::eqn::checker::appendEquation(list, equation("v" + std::to_string(i), body));
  }
  return list;
}

void BM_CheckEquationChain(benchmark::State& state, bool lastLineFirst) {
  const int n = (int)state.range(0);
  FILE* quiet = std::fopen("/dev/null", "w");
  FILE* status = file_status;
  file_status = quiet;
  for (auto _ : state) {
    state.PauseTiming();
    tevo::eqn::checker* c = new tevo::eqn::checker();
    c->setEquations(chain(n, lastLineFirst));
    state.ResumeTiming();
    int errors = c->check(0) + c->check(0);
    benchmark::DoNotOptimize(errors);
    if (errors) state.SkipWithError("the chain did not check");
    state.PauseTiming();
    delete c;
    state.ResumeTiming();
  }
  file_status = status;
  if (quiet) std::fclose(quiet);
  state.SetComplexityN(n);
}
BENCHMARK_CAPTURE(BM_CheckEquationChain, lines, true)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_CheckEquationChain, oneLine, false)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
