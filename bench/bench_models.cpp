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
// The digital cells: the cost of one evaluation (initVerilog and calcVerilog) of each, with the
// counters "bytes" (the object and its own arrays) and "full_tensor_bytes" (what an n^4
// capacitance tensor alone would take).
//
// "HBT_X": the cost of one evaluation (initVerilog and calcVerilog) forward active and heated
// (V(ti) = 5 K), the base-emitter voltage changing every time, every property at its default
// (Fb, without a default in its range, 1 kHz), with the counters "bytes" (the object and its own
// arrays) and "array_bytes" (the arrays alone, storageSize).
//
// The MESFET: the cost of one evaluation (initVerilog and calcVerilog) at LEVEL 3 in saturation,
// the drain voltage changing every time, with the counters "bytes" (the object and its own
// arrays) and "array_bytes" (the arrays alone, storageSize).
//
// "EKV26MOS": the cost of one evaluation (initVerilog and calcVerilog) in saturation at each
// level, n-channel, every property at its default, the drain voltage changing every time, with
// the counters "bytes" (the object and its own arrays) and "array_bytes" (storageSize); and the
// channel's equations alone (evaluateChannel at the same voltages and 300 K, its quotients of Vt
// formed at every call), without the diodes, the noise and the stamps.
//
// "hic0_full" and "hicumL0V1p2": the cost of one evaluation (initVerilog and calcVerilog)
// forward active with self-heating (flsh 2, V(t) = 3 K), series and base resistances, every
// other property at its default, the base-emitter voltage changing every time, with the counters
// "bytes" (the object and its own arrays) and "array_bytes" (storageSize). "hicumL0V1p2g" and
// "hicumL0V1p3" the same without self-heating (flsh 0) and with it (flsh 1).
//
// "hicumL2V2p1": the cost of one evaluation (initVerilog and calcVerilog) at low injection
// (V(bi, ei) about 0.5 V: the hole charge from its first estimate) and at high injection (about
// 0.95 V: the hole-charge iteration running), V(ci, ei) = 1.5 V, V(t) = 3 K, every property at
// its default, the base-emitter voltage changing every time, with the counters "bytes" (the
// object, its own arrays and its card, which it holds alone), "card_bytes" (the card, shared by
// the instances with equal ones), "array_bytes" (storageSize) and "passes" (of the iteration, at
// the last evaluation).
//
// "hic2_full": the cost of one evaluation (initVerilog and calcVerilog) at low injection
// (V(bi, ei) about 0.5 V: the hole charge from its first estimate) and at high injection (about
// 0.95 V, ich 1e-2 A: the hole-charge iteration running), each with the core on first-order
// duals (fcrbi 0) and on second-order ones (fcrbi 0.3 with rbi0 20 Ohm, the charge of rbi
// loaded), V(ci, ei) = 1.5 V, V(tnode) = 3 K, t0 1 ps, every other property at its default, the
// base-emitter voltage changing every time, with the counters of "hicumL2V2p1".
//
// "hicumL2V2p23": the same at low and high injection, with the delay networks off and on
// (flnqs 1, alit 0.3, alqf 0.2), the core on first-order duals (fcrbi 0), rbi0 20 Ohm, t0 1 ps,
// the delay and noise nodes at 0 V, with the same counters.
//
// "hicumL2V2p24": the same cases as "hicumL2V2p23" (its delay network on with flnqs 1), with the
// same counters.
//
// "hicumL2V2p31n": the same at low and high injection, with the correlation network off and on
// (flcono 1), rbi0 20 Ohm, t0 1 ps, the delay and noise nodes at 0 V, with the same counters.
//
// The BSIM3v3.4 evaluation and report (its set-up with the other models' below): one
// evaluation (calcDC) without and with the report that follows it; the device's
// part of one AC frequency point (calcAC) with its report and with a twin that reports nothing;
// one evaluation as a transient step makes it, n- and p-channel, in saturation, with "bytes" and
// "array_bytes" (storageSize) as for the MESFET;
// and an AC sweep of 1000 frequencies over 100 devices in parallel (drain on a 1 V source, gate
// on 2 V, source and bulk grounded) after one DC analysis, every device reporting at every
// frequency.
//
// The BSIM4v3.0 evaluation: one evaluation (initVerilog and calcVerilog) as a transient step
// makes it, n- and p-channel, in saturation, every property at its default (capMod 2, rgateMod 2,
// the merged nodes of rdsMod 0 and rbodyMod 0, noise), with "bytes" and "array_bytes"
// (storageSize).
//
// The memory of 10,000 instances, each with its properties at their defaults and set up for a
// transient (initTR), of the largest model by bytes per instance ("dmux4to16": 53 nodes), of
// the largest analogue ones ("nigbt", "phototransistor") and of the transistor models of large
// circuits ("bsim3v34nMOS", "bsim4v30nMOS", "hicumL2V2p31n", "hic0_full"): "bytes" as above,
// "peak_rss_per_instance", the growth of the process's peak resident size (reset first where the
// kernel allows it) over the instances, and "heap_per_instance", the growth of the heap in use.
// The time is that of building and freeing them.
//
// The set-up (initModel) of the compact models, to hold against an evaluation of each: their
// required properties at their defaults but for those given (BSIM4's layout from its functions,
// with a gate electrode resistance: no message), "Temp" 27 where the model reads it; /0 one
// instance again and again, on the properties of the set-up before; /1 five instances in turn,
// each on a block of properties of its own, its first nonzero real property a part in 1e12
// apart from the others', so that none takes an earlier set-up; /2 the same five as a netlist
// gives the instances of one model that differ in a size: one block, each instance's own value
// in front of it (object::shareProperties); with the counter "bytes", and
// the two parts of a set-up, timed apart: "reading_ns", the properties read into the model
// (loadVariables), and "steps_ns", the rest (the initial step with its checks, the card's keeping,
// the nodes' names and the couplings).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "analysis_bench.h"
#include "models/bsim3/bsim3v34.h"
#include "models/bsim4/bsim4v30.h"
#include "models/behavioural/vcresistor.h"
#include "models/digital/andor4x2.h"
#include "models/digital/andor4x3.h"
#include "models/digital/andor4x4.h"
#include "models/digital/binarytogrey4bit.h"
#include "models/digital/comp_1bit.h"
#include "models/digital/comp_2bit.h"
#include "models/digital/comp_4bit.h"
#include "models/digital/dff_SR.h"
#include "models/digital/DLS_1ton.h"
#include "models/digital/DLS_nto1.h"
#include "models/digital/dmux2to4.h"
#include "models/digital/dmux3to8.h"
#include "models/digital/dmux4to16.h"
#include "models/digital/fa1b.h"
#include "models/digital/fa2b.h"
#include "models/digital/gatedDlatch.h"
#include "models/digital/greytobinary4bit.h"
#include "models/digital/ha1b.h"
#include "models/digital/hpribin4bit.h"
#include "models/digital/jkff_SR.h"
#include "models/digital/mux2to1.h"
#include "models/digital/mux4to1.h"
#include "models/digital/mux8to1.h"
#include "models/digital/tff_SR.h"
#include "models/ekv/EKV26MOS.h"
#include "models/hbt/HBT_X.h"
#include "models/hicum/hic0_full.h"
#include "models/hicum/hicumL0V1p2.h"
#include "models/hicum/hicumL0V1p2g.h"
#include "models/hicum/hicumL0V1p3.h"
#include "models/hicum/hic2_full.h"
#include "models/hicum/hicumL2V2p1.h"
#include "models/hicum/hicumL2V2p23.h"
#include "models/hicum/hicumL2V2p24.h"
#include "models/hicum/hicumL2V2p31n.h"
#include "models/mesfet/MESFET.h"
#include "models/opto/phototransistor.h"
#include "models/power/nigbt.h"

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
      workStatic[2][0] += d;
      workStatic[2][1] -= d;
      workStatic[3][0] -= d;
      workStatic[3][1] += d;
      product[2] += d * vc;
      product[3] -= d * vc;
    }
    workStatic[2][2] += g;
    workStatic[2][3] -= g;
    workStatic[3][2] -= g;
    workStatic[3][3] += g;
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

// One evaluation of a digital cell at node voltages between the levels, every property at its
// default; and its memory.
template <class M> void BM_DigitalCell(benchmark::State& state) {
  M m;
  const define_t* def = M::definition();
  for (const property_t* p = def->required; p->key; p++) m.addProperty(p->key, p->defaultNumber);
  m.initTR();
  for (int i = 0; i < m.getSize(); i++) m.setV(i, 0.3 + 0.05 * (i % 9));
  for (auto _ : state) {
    m.initVerilog();
    m.calcVerilog();
    benchmark::DoNotOptimize(m.nodeCurrent[0]);
  }
  double n = m.getSize();
  state.counters["bytes"] = (double)(sizeof(M) + m.storageSize());
  state.counters["full_tensor_bytes"] = n * n * n * n * sizeof(double);
}
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::dff_SR);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::tff_SR);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::jkff_SR);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::gatedDlatch);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::mux2to1);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::mux4to1);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::mux8to1);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::DLS_nto1);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::DLS_1ton);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::andor4x2);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::andor4x3);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::andor4x4);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::dmux2to4);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::dmux3to8);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::dmux4to16);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::ha1b);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::fa1b);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::fa2b);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::binarytogrey4bit);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::greytobinary4bit);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::hpribin4bit);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::comp_1bit);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::comp_2bit);
BENCHMARK_TEMPLATE(BM_DigitalCell, tevo::comp_4bit);

void BM_HbtEvaluation(benchmark::State& state) {
  tevo::HBT_X m;
  const define_t* def = tevo::HBT_X::definition();
  for (const property_t* p = def->required; p->key; p++)
    m.addProperty(p->key, std::strcmp(p->key, "Fb") == 0 ? 1e3 : p->defaultNumber);
  m.initDC();
  using h = tevo::HBT_X;
  const double v[] = {3.3, 1.5, 0.3, 0.0,  0.31, 1.45, 1.43, 3.2, 0.9,  0.8,
                      2.9, 0.0, 0.0, -0.1, 0.0,  -0.1, 0.0,  -0.1, 5.0};
  for (int i = 0; i < m.getSize(); i++) m.setV(i, v[i]);
  int i = 0;
  for (auto _ : state) {
    m.setV(h::bii, 1.43 + 1e-4 * (i++ & 1023));
    m.initVerilog();
    m.calcVerilog();
    benchmark::DoNotOptimize(m.nodeCurrent[h::ci]);
  }
  state.counters["bytes"] = (double)(sizeof(h) + m.storageSize());
  state.counters["array_bytes"] = (double)m.storageSize();
}
BENCHMARK(BM_HbtEvaluation);

void BM_MesfetEvaluation(benchmark::State& state) {
  tevo::MESFET m;
  const define_t* def = tevo::MESFET::definition();
  for (const property_t* p = def->required; p->key; p++)
    m.addProperty(p->key, std::strcmp(p->key, "LEVEL") == 0 ? 3.0 : p->defaultNumber);
  m.addProperty("Temp", 26.85);
  m.initTR();
  // V(n2, n4) = -0.5 V, V(n3, n4) about 3 V
  const double v[] = {3.52, 0.0, 0.49, 0.0, 0.0, 3.5, 0.5};
  for (int i = 0; i < 7; i++) m.setV(i, v[i]);
  // one Newton step first: the evaluations after it are limited ones, as in an analysis
  m.calcDC();
  int i = 0;
  for (auto _ : state) {
    m.setV(tevo::MESFET::n3, 3.5 + 1e-3 * (i++ & 1023));
    m.initVerilog();
    m.calcVerilog();
    benchmark::DoNotOptimize(m.nodeCurrent[tevo::MESFET::n3]);
  }
  state.counters["bytes"] = (double)(sizeof(tevo::MESFET) + m.storageSize());
  state.counters["array_bytes"] = (double)m.storageSize();
}
BENCHMARK(BM_MesfetEvaluation);

// An EKV instance at its defaults and the given LEVEL, set up for transient evaluations.
void setUpEkv(tevo::EKV26MOS& m, int level) {
  const define_t* def = tevo::EKV26MOS::definition();
  for (const property_t* p = def->required; p->key; p++)
    m.addProperty(p->key, std::strcmp(p->key, "LEVEL") == 0 ? (double)level : p->defaultNumber);
  m.addProperty("Temp", 26.85);
  m.initTR();
}

void BM_EkvEvaluation(benchmark::State& state) {
  tevo::EKV26MOS m;
  setUpEkv(m, (int)state.range(0));
  // V(gate, bulk) = 1 V, V(Drain_int, bulk) about 1.1 V, V(Source_int, bulk) = 0.05 V
  const double v[] = {1.1, 1.0, 0.05, 0.0, 1.1, 0.05};
  for (int i = 0; i < 6; i++) m.setV(i, v[i]);
  int i = 0;
  for (auto _ : state) {
    m.setV(tevo::EKV26MOS::Drain_int, 1.1 + 1e-4 * (i++ & 1023));
    m.initVerilog();
    m.calcVerilog();
    benchmark::DoNotOptimize(m.nodeCurrent[tevo::EKV26MOS::Drain_int]);
  }
  state.counters["bytes"] = (double)(sizeof(tevo::EKV26MOS) + m.storageSize());
  state.counters["array_bytes"] = (double)m.storageSize();
}
BENCHMARK(BM_EkvEvaluation)->Arg(1)->Arg(2);

void BM_EkvChannel(benchmark::State& state) {
  tevo::EKV26MOS m;
  setUpEkv(m, (int)state.range(0));
  // the effective source, drain and gate of BM_EkvEvaluation, each with slope 1 by its probe
  using C = tevo::EKV26MOS::channelReal;
  C VS(0.05), VD(1.1), VG(1.0);
  VS.partial[0] = VD.partial[1] = VG.partial[2] = 1;
  int i = 0;
  for (auto _ : state) {
    VD.value = 1.1 + 1e-4 * (i++ & 1023);
    tevo::EKV26MOS::channel c = m.evaluateChannel(VS, VD, VG, 8.617343326041431e-05 * 300);
    benchmark::DoNotOptimize(c.Ids.partial[1]);
  }
}
BENCHMARK(BM_EkvChannel)->Arg(1)->Arg(2);

template <class M> void BM_HicumEvaluation(benchmark::State& state) {
  M m;
  const define_t* def = M::definition();
  const std::pair<const char*, double> given[] = {{"flsh", (double)state.range(0)},
                                                  {"rth", 300}, {"rbi0", 40}, {"rbx", 8},
                                                  {"re", 2},    {"rcx", 6}};
  for (const property_t* p = def->required; p->key; p++) {
    double value = p->defaultNumber;
    for (const auto& g : given)
      if (std::strcmp(p->key, g.first) == 0) value = g.second;
    m.addProperty(p->key, value);
  }
  m.addProperty("Temp", 27.0);
  m.initTR();
  // V(bi, ei) about 0.8 V, V(ci, ei) = 1.5 V, V(s, ci) = -1.5 V, V(t) = 3 K
  const double v[] = {1.5, 0.8, 0.0, 0.0, 3.0, 1.5, 0.8, 0.0};
  for (int i = 0; i < 8; i++) m.setV(i, v[i]);
  m.calcDC();
  int i = 0;
  for (auto _ : state) {
    m.setV(M::bi, 0.8 + 1e-4 * (i++ & 1023));
    m.initVerilog();
    m.calcVerilog();
    benchmark::DoNotOptimize(m.nodeCurrent[M::ci]);
  }
  state.counters["bytes"] = (double)(sizeof(M) + m.storageSize());
  state.counters["array_bytes"] = (double)m.storageSize();
}
BENCHMARK_TEMPLATE(BM_HicumEvaluation, tevo::hic0_full)->Arg(2);
BENCHMARK_TEMPLATE(BM_HicumEvaluation, tevo::hicumL0V1p2)->Arg(2);
BENCHMARK_TEMPLATE(BM_HicumEvaluation, tevo::hicumL0V1p2g)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_HicumEvaluation, tevo::hicumL0V1p3)->Arg(0)->Arg(1);

// One evaluation of a HICUM level 2 transistor at V(b, e) = Vbe, its required parameters at
// their defaults but for those given, V(bp, bi) = dbp.
template <class M>
void hicumL2Evaluation(benchmark::State& state,
                       const std::vector<std::pair<const char*, double>>& given, double Vbe,
                       double dbp) {
  M m;
  const define_t* def = M::definition();
  for (const property_t* p = def->required; p->key; p++) {
    double value = p->defaultNumber;
    for (const auto& g : given)
      if (std::strcmp(p->key, g.first) == 0) value = g.second;
    m.addProperty(p->key, value);
  }
  m.addProperty("Temp", 27.0);
  m.initTR();
  // c, b, e, s, t, ci, ei, bp, bi, si
  const double v[] = {1.5, Vbe, 0.0, -1.0, 3.0, 1.5, 0.0, Vbe + dbp, Vbe, -1.0};
  for (int i = 0; i < 10; i++) m.setV(i, v[i]);
  m.calcDC();
  int i = 0;
  for (auto _ : state) {
    m.setV(M::bi, Vbe + 1e-5 * (i++ & 1023));
    m.initVerilog();
    m.calcVerilog();
    benchmark::DoNotOptimize(m.nodeCurrent[M::ci]);
  }
  const double card = sizeof(typename M::card);
  state.counters["bytes"] = (double)(sizeof(M) + m.storageSize()) + card;
  state.counters["card_bytes"] = card;
  state.counters["array_bytes"] = (double)m.storageSize();
  state.counters["passes"] = (double)m.passes;
}

// range(0): high injection
void BM_HicumL2Evaluation(benchmark::State& state) {
  hicumL2Evaluation<tevo::hicumL2V2p1>(state, {}, state.range(0) ? 0.95 : 0.5, 0.0);
}
BENCHMARK(BM_HicumL2Evaluation)->Arg(0)->Arg(1);

// range(0): high injection; range(1): the second-order core
void BM_Hic2FullEvaluation(benchmark::State& state) {
  const bool high = state.range(0) != 0, second = state.range(1) != 0;
  hicumL2Evaluation<tevo::hic2_full>(
      state,
      {{"ich", high ? 1e-2 : 0.0}, {"t0", 1e-12}, {"rbi0", 20}, {"fcrbi", second ? 0.3 : 0.0}},
      high ? 0.95 : 0.5, 0.01);
}
BENCHMARK(BM_Hic2FullEvaluation)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

// v2.23 and v2.24; range(0): high injection; range(1): the delay networks
template <class M> void BM_HicumL2DelayedEvaluation(benchmark::State& state) {
  const bool high = state.range(0) != 0, delayed = state.range(1) != 0;
  hicumL2Evaluation<M>(state,
                       {{"ich", high ? 1e-2 : 0.0},
                        {"t0", 1e-12},
                        {"rbi0", 20},
                        {"flnqs", delayed ? 1.0 : 0.0},
                        {"alit", 0.3},
                        {"alqf", 0.2}},
                       high ? 0.95 : 0.5, 0.01);
}
BENCHMARK_TEMPLATE(BM_HicumL2DelayedEvaluation, tevo::hicumL2V2p23)
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});
BENCHMARK_TEMPLATE(BM_HicumL2DelayedEvaluation, tevo::hicumL2V2p24)
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

// range(0): high injection; range(1): the correlation network
void BM_HicumL2V2p31nEvaluation(benchmark::State& state) {
  const bool high = state.range(0) != 0, correlated = state.range(1) != 0;
  hicumL2Evaluation<tevo::hicumL2V2p31n>(
      state,
      {{"ich", high ? 1e-2 : 0.0}, {"t0", 1e-12}, {"rbi0", 20}, {"flcono", correlated ? 1.0 : 0.0}},
      high ? 0.95 : 0.5, 0.01);
}
BENCHMARK(BM_HicumL2V2p31nEvaluation)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

template <class M = tevo::bsim3v34nMOS> std::unique_ptr<M> bsim3Instance() {
  std::unique_ptr<M> m(new M());
  const define_t* def = tevo::bsim3v34nMOS::definition();
  for (const property_t* list : {def->required, def->optional})
    for (const property_t* p = list; p->key; p++) m->addProperty(p->key, p->defaultNumber, true);
  m->setName("M1");
  return m;
}

// One evaluation, with and without the report that follows it in a DC analysis.
template <bool report> void BM_Bsim3Evaluation(benchmark::State& state) {
  auto m = bsim3Instance();
  m->initDC();
  m->saveOperatingPoints();
  for (auto _ : state) {
    m->calcDC();
    if (report) m->saveOperatingPoints();
    benchmark::ClobberMemory();
  }
}
BENCHMARK_TEMPLATE(BM_Bsim3Evaluation, false);
BENCHMARK_TEMPLATE(BM_Bsim3Evaluation, true);

// One evaluation (initVerilog and calcVerilog) as a transient step makes it, of an n- or
// p-channel device in saturation (V(gate, sourcep) 2 V, V(drainp, sourcep) about 1.5 V, bulk
// 0.5 V below the source, all oriented by the channel type), the drain voltage changing every
// time.
template <class M> void BM_Bsim3TransientEvaluation(benchmark::State& state) {
  auto m = bsim3Instance<M>();
  if (std::is_same<M, tevo::bsim3v34pMOS>::value) {
    m->addProperty("VTH0", -0.7, true);
    m->addProperty("VTHO", -0.7, true);
  }
  m->initTR();
  m->trActive = 1;
  const double t = m->values().TYPE;
  const double v[] = {1.51, 2.0, 0.0, -0.5, 1.5, 0.0};
  for (int i = 0; i < 6; i++) m->setV(i, t * v[i] + 0.3);
  int i = 0;
  for (auto _ : state) {
    m->setV(tevo::bsim3v34::drainp, t * (1.5 + 1e-3 * (i++ & 1023)) + 0.3);
    m->initVerilog();
    m->calcVerilog();
    benchmark::DoNotOptimize(m->nodeCurrent[tevo::bsim3v34::drainp]);
  }
  state.counters["bytes"] = (double)(sizeof(M) + m->storageSize());
  state.counters["array_bytes"] = (double)m->storageSize();
}
BENCHMARK_TEMPLATE(BM_Bsim3TransientEvaluation, tevo::bsim3v34nMOS);
BENCHMARK_TEMPLATE(BM_Bsim3TransientEvaluation, tevo::bsim3v34pMOS);

// The device's part of one AC frequency point, with its report and with a twin that reports
// nothing.
class bsim3Silent : public tevo::bsim3v34nMOS {
public:
  void saveOperatingPoints() override {}
};

template <class M> void BM_Bsim3SmallSignal(benchmark::State& state) {
  auto m = bsim3Instance<M>();
  m->initDC();
  m->calcDC();
  m->saveOperatingPoints();
  m->initAC();
  double f = 1;
  for (auto _ : state) {
    m->calcAC(f);
    f = f < 1e9 ? f * 1.02 : 1;
  }
}
BENCHMARK_TEMPLATE(BM_Bsim3SmallSignal, tevo::bsim3v34nMOS);
BENCHMARK_TEMPLATE(BM_Bsim3SmallSignal, bsim3Silent);

void BM_Bsim3AcSweep(benchmark::State& state) {
  const define_t* def = tevo::bsim3v34nMOS::definition();
  std::string text = "Vdc:VD d gnd U=\"1\"\nVdc:VG g gnd U=\"2\"\n";
  for (int i = 0; i < 100; i++) {
    text += std::string(def->type) + ":M" + std::to_string(i) + " d g gnd gnd";
    for (const property_t* p = def->required; p->key; p++) {
      char value[32];
      std::snprintf(value, sizeof value, "%.17g", p->defaultNumber);
      text += std::string(" ") + p->key + "=\"" + value + "\"";
    }
    text += "\n";
  }
  text += ".DC:DC1\n.AC:AC1 Type=\"log\" Start=\"1\" Stop=\"1e9\" Points=\"1000\" Noise=\"no\"\n";
  tevo_bench::analysis_bench b(text, "AC1");
  tevo::analysis* dc = b.net()->findAnalysis("DC1");
  tevo::dataset operatingPoint;
  dc->setNet(b.net());
  dc->setData(&operatingPoint);
  dc->setProgress(false);
  if (dc->solve() != 0) state.SkipWithError("the DC analysis failed");
  b.run(state);
}
BENCHMARK(BM_Bsim3AcSweep)->Unit(benchmark::kMillisecond);

// A size line of /proc/self/status ("VmRSS", "VmHWM") in bytes; 0 where there is none.
double statusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
      return 1024.0 * std::strtod(line.c_str() + n + 1, nullptr);
  return 0;
}

// Sets the peak resident size back to the present one; false where the kernel refuses.
bool resetPeak() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

template <class M> void BM_ModelInstances(benchmark::State& state) {
  const int count = 10000;
  const define_t* def = M::definition();
  double peak = 0, bytes = 0, heap = 0;
  for (auto _ : state) {
    malloc_trim(0);  // the pages of earlier benchmarks back to the system
    const bool fresh = resetPeak();
    const double rss0 = statusBytes("VmRSS");
    const double heap0 = (double)mallinfo2().uordblks;
    std::vector<std::unique_ptr<M>> instances;
    instances.reserve(count);
    for (int i = 0; i < count; i++) {
      instances.emplace_back(new M());
      M& m = *instances.back();
      for (const property_t* p = def->required; p->key; p++)
        if (p->type == PROP_REAL || p->type == PROP_INT) m.addProperty(p->key, p->defaultNumber);
        else m.addProperty(p->key, p->defaultString);
      m.initTR();
    }
    // Without the reset the peak may be an earlier one: the resident size, the instances alive,
    // is then the measure.
    const double top = fresh ? statusBytes("VmHWM") : statusBytes("VmRSS");
    peak = (top - rss0) / count;
    heap = ((double)mallinfo2().uordblks - heap0) / count;
    bytes = (double)(sizeof(M) + instances.front()->storageSize());
    benchmark::DoNotOptimize(instances.data());
  }
  state.counters["bytes"] = bytes;
  state.counters["peak_rss_per_instance"] = peak;
  state.counters["heap_per_instance"] = heap;
}
// One building each: the allocator hands freed memory back out, so a second one would not grow.
BENCHMARK_TEMPLATE(BM_ModelInstances, tevo::dmux4to16)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ModelInstances, tevo::nigbt)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ModelInstances, tevo::phototransistor)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ModelInstances, tevo::bsim3v34nMOS)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ModelInstances, tevo::bsim4v30nMOS)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ModelInstances, tevo::hicumL2V2p31n)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ModelInstances, tevo::hic0_full)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One evaluation (initVerilog and calcVerilog) as a transient step makes it, of an n- or
// p-channel device in saturation (V(gate, sourcep) 1.5 V, V(drainp, sourcep) about 1.5 V, bulk
// 0.5 V below the source, all oriented by the channel type), the drain voltage changing every
// time; the internal nodes on their terminals.
template <class M> void BM_Bsim4TransientEvaluation(benchmark::State& state) {
  std::unique_ptr<M> m(new M());
  const define_t* def = M::definition();
  for (const property_t* p = def->required; p->key; p++) m->addProperty(p->key, p->defaultNumber);
  m->setName("M1");
  m->initTR();
  m->trActive = 1;
  const double t = m->values().TYPE;
  using b = tevo::bsim4v30;
  // drain, gate, source, bulk, drainp, sourcep, gatep, gatem, drainb, sourceb, bulkp
  const double v[] = {1.5, 1.5, 0.0, -0.5, 1.5, 0.0, 1.5, 1.5, -0.5, -0.5, -0.5};
  for (int i = 0; i < 11; i++) m->setV(i, t * v[i] + 0.3);
  int i = 0;
  for (auto _ : state) {
    const double vd = t * (1.5 + 1e-3 * (i++ & 1023)) + 0.3;
    m->setV(b::drain, vd);
    m->setV(b::drainp, vd);
    m->initVerilog();
    m->calcVerilog();
    benchmark::DoNotOptimize(m->nodeCurrent[b::drainp]);
  }
  state.counters["bytes"] = (double)(sizeof(M) + m->storageSize());
  state.counters["array_bytes"] = (double)m->storageSize();
}
BENCHMARK_TEMPLATE(BM_Bsim4TransientEvaluation, tevo::bsim4v30nMOS);
BENCHMARK_TEMPLATE(BM_Bsim4TransientEvaluation, tevo::bsim4v30pMOS);


template <class M>
void modelSetUp(benchmark::State& state, const std::vector<std::pair<const char*, double>>& given) {
  const define_t* def = M::definition();
  const bool apart = state.range(0) >= 1, oneBlock = state.range(0) == 2;
  std::vector<std::unique_ptr<M>> instances;
  std::unique_ptr<M> base;
  tevo::object::endPropertySharing();
  // On one block, the first instance of the model's values is that block, as the first line of
  // a netlist is, and is not set up here: the five timed ones each stand on it with a length of
  // their own.
  for (int k = oneBlock ? -1 : 0; k < (apart ? 5 : 1); k++) {
    std::unique_ptr<M> m(new M());
    for (const auto& g : given) m->addProperty(g.first, g.second, true);
    bool moved = false;
    for (const property_t* p = def->required; p->key; p++) {
      if (m->hasProperty(p->key)) continue;
      if (p->type != PROP_REAL && p->type != PROP_INT) {
        m->addProperty(p->key, p->defaultString);
        continue;
      }
      double value = p->defaultNumber;
      if (!moved && p->type == PROP_REAL && value != 0) {
        value *= 1 + 1e-12 * (k + 1);
        moved = true;
      }
      m->addProperty(p->key, value, true);
    }
    for (const property_t* p = def->optional; p && p->key; p++)
      if (std::strcmp(p->key, "Temp") == 0) m->addProperty("Temp", 27.0, true);
    m->setName("M1");
    if (oneBlock) m->shareProperties();
    if (k < 0)
      base = std::move(m);
    else
      instances.push_back(std::move(m));
  }
  tevo::object::endPropertySharing();
  std::size_t i = 0;
  for (auto _ : state) {
    instances[i]->initModel();
    i = (i + 1) % instances.size();
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = (double)(sizeof(M) + instances[0]->storageSize());

  // A set-up, its reading of the properties (loadVariables) and its initial step, each timed on
  // its own over as many more set-ups (a whole set-up after each reading or step, untimed, so
  // that the next one starts where a set-up left it); the clock's own cost (a pair of readings
  // with nothing between) is taken off.
  using clock = std::chrono::steady_clock;
  const std::size_t runs = std::max<std::size_t>(1000, (std::size_t)state.iterations());
  clock::duration idle{}, whole{}, reading{}, initial{};
  for (std::size_t r = 0; r < runs; r++) {
    const clock::time_point a = clock::now(), b = clock::now();
    idle += b - a;
  }
  for (std::size_t r = 0; r < runs; r++) {
    M& m = *instances[r % instances.size()];
    const clock::time_point t0 = clock::now();
    m.initModel();
    whole += clock::now() - t0;
  }
  for (std::size_t r = 0; r < runs; r++) {
    M& m = *instances[r % instances.size()];
    const clock::time_point t0 = clock::now();
    m.loadVariables();
    reading += clock::now() - t0;
    m.initModel();
  }
  // the model's initial step with its checks alone, on the values it was given
  for (std::size_t r = 0; r < runs; r++) {
    M& m = *instances[r % instances.size()];
    m.loadVariables();
    m.initializeModel();
    const clock::time_point t0 = clock::now();
    m.initialStep();
    initial += clock::now() - t0;
    m.initModel();
  }
  auto perRun = [runs, idle](clock::duration d) {
    return std::chrono::duration<double, std::nano>(d - idle).count() / (double)runs;
  };
  state.counters["reading_ns"] = perRun(reading);
  state.counters["steps_ns"] = perRun(whole) - perRun(reading);
  state.counters["initial_ns"] = perRun(initial);
}

template <class M> void BM_ModelSetUp(benchmark::State& state) { modelSetUp<M>(state, {}); }
BENCHMARK_TEMPLATE(BM_ModelSetUp, tevo::bsim3v34nMOS)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_ModelSetUp, tevo::hicumL2V2p1)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_ModelSetUp, tevo::hic2_full)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_ModelSetUp, tevo::hicumL2V2p23)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_ModelSetUp, tevo::hicumL2V2p24)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_ModelSetUp, tevo::hicumL2V2p31n)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_ModelSetUp, tevo::hic0_full)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_ModelSetUp, tevo::hicumL0V1p2)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_ModelSetUp, tevo::EKV26MOS)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_ModelSetUp, tevo::MESFET)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_ModelSetUp, tevo::HBT_X)->Arg(0)->Arg(1)->Arg(2);

// BSIM4 with the perimeters, areas, diffusion resistances and diode limits from the layout
// functions (no PS, PD, AS, AD, NRS or NRD) and a gate electrode resistance: no message.
void BM_Bsim4SetUp(benchmark::State& state) {
  modelSetUp<tevo::bsim4v30nMOS>(state, {{"PS", 0},
                                         {"PD", 0},
                                         {"AS", 0},
                                         {"AD", 0},
                                         {"RGEOMOD", 1},
                                         {"RSH", 10},
                                         {"RSHG", 0.1},
                                         {"DMCG", 2e-7},
                                         {"DMCI", 3e-7},
                                         {"DMDG", 4e-7}});
}
BENCHMARK(BM_Bsim4SetUp)->Arg(0)->Arg(1)->Arg(2);

} // namespace

BENCHMARK_MAIN();
