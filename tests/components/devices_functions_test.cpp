// The functions the semiconductor devices share: junction and FET step limiting, the diode
// equation with its exponent clamp, depletion charges and capacitances (continuity, the limits at
// M = 1 and Fc = 1, charge derivatives), Meyer's capacitances, the temperature laws, and the
// splitting of a series resistor into a net and out again.
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "circuit/module.h"
#include "circuit/net.h"
#include "components/devices/device.h"
#include "components/lumped/resistor.h"
#include "fdcheck.h"

namespace devices_test {
namespace {

using namespace tevo::device;

TEST(DeviceFunctions, JunctionVoltageLimiting) {
  const double Ut = 0.025, Ucrit = 0.6;
  struct row {
    const char* what;
    double U, Uold, expected;
  } rows[] = {
      {"forward step of at most 2 Ut", 0.7, 0.66, 0.7},
      {"at or below Ucrit, not negative", 0.6, 0.0, 0.6},
      {"large step from 0: exactly Ucrit", 5.0, 0.0, Ucrit},
      {"large step from a forward voltage", 1.0, 0.6, 0.6 + Ut * (2 + std::log(16.0 - 2))},
      {"large step down from a forward voltage", 0.65, 0.9, 0.9 - Ut * (2 + std::log(2 + 10.0))},
      {"from a reverse voltage", 1.0, -0.2, Ut * std::log(1.0 / Ut)},
      {"reverse below the bound from 0", -5.0, 0.0, -1.0},
      {"reverse below the bound from 0.5", -5.0, 0.5, -1.5},
      {"reverse below the bound from -2", -9.0, -2.0, -5.0},
      {"reverse above the bound", -0.5, 0.0, -0.5},
  };
  for (const row& r : rows)
    EXPECT_DOUBLE_EQ(r.expected, pnVoltage(r.U, r.Uold, Ut, Ucrit)) << r.what;
  // A critical voltage below 0 (Is of amperes) never hands a voltage the logarithm cannot take.
  EXPECT_EQ(-0.05, pnVoltage(-0.05, -0.5, Ut, -0.1));
  EXPECT_DOUBLE_EQ(Ut * std::log(Ut / (sqrt2 * 1e-14)), pnCriticalVoltage(1e-14, Ut));
  EXPECT_EQ(std::numeric_limits<double>::infinity(), pnCriticalVoltage(0, Ut));
}

TEST(DeviceFunctions, FetVoltageLimiting) {
  EXPECT_EQ(17.0, fetVoltageDS(100, 5));
  EXPECT_EQ(-0.5, fetVoltageDS(-3, 1));
  EXPECT_EQ(2.0, fetVoltageDS(1, 5));
  EXPECT_EQ(4.0, fetVoltageDS(10, 1));
  const double Vth = 1;
  struct row {
    double U, Uold, expected;
  } rows[] = {
      {10, 0, 1.5},   // off, rising past Vth + 0.5
      {-20, 0, -4},   // off, falling more than Hi = 4
      {3, 2, 3},      // on below Vox, rising within Vth + 4
      {0, 2, 0.5},    // on below Vox, falling to Vth - 0.5
      {20, 6, 18},    // on above Vox, rising by Hi = 12
      {5.5, 8, 5.5},  // on above Vox, falling within Lo = 8
      {2, 6, 3},      // on above Vox, falling below Vox: held at Vth + 2
  };
  for (const row& r : rows)
    EXPECT_EQ(r.expected, fetVoltage(r.U, r.Uold, Vth)) << r.U << " " << r.Uold;
}

// The channel's step in the orientation of the step it starts from: the gate against the
// acting source (Ugs, or Ugd from Uds < 0) and the drain, each from its own step.
TEST(DeviceFunctions, FetChannelStepInTheDevicesOrientation) {
  const double Vth = 1;
  struct row {
    const char* what;
    double Ugs, Uds, UgsOld, UdsOld, gs, ds;  // the step, where it starts, the limited step
  } rows[] = {
      {"forward, gate and drain each limited", 10, 12, 0, 1, 1.5, 4},
      {"forward, drain alone limited to 4", 0.5, 9, 0.5, 1, 0.5, 4},
      {"forward, within both limits", 2.5, 2, 2, 1.5, 2.5, 2},
      // Ugd from 1.2 (on) to 7 is held at Vth + 4; measured from the source, Ugs from 0.2 (off)
      // would be held at Vth + 0.5
      {"reverse, Ugd limited against the drain", 6, -1, 0.2, -1, 4, -1},
      {"reverse, within both limits", 2, -0.5, 1.5, -0.5, 2, -0.5},
      // Ugd = 3 stays (from 2.5), -Uds from 1 to 9 is limited to 4: Ugs = 3 - 4
      {"reverse, -Uds alone limited to 4 with Ugd held", -6, -9, 1.5, -1, -1, -4},
      // a step that turns the device round is limited in the orientation it starts from
      {"from forward into reverse: Uds held at -0.5", 0.3, -5, 0.3, 1, 0.3, -0.5},
  };
  for (const row& r : rows) {
    double gs = r.Ugs, ds = r.Uds;
    fetChannelStep(gs, ds, r.UgsOld, r.UdsOld, Vth);
    EXPECT_DOUBLE_EQ(r.gs, gs) << r.what;
    EXPECT_DOUBLE_EQ(r.ds, ds) << r.what;
  }
  // where no rule moves the step, both keep their bits (the reverse form computes Ugd)
  double gs = 0.1 + 0.2, ds = -0.3;
  fetChannelStep(gs, ds, 0.25, -0.3, Vth);
  EXPECT_EQ(0.1 + 0.2, gs);
  EXPECT_EQ(-0.3, ds);
}

TEST(DeviceFunctions, JunctionCurrents) {
  const double Is = 1e-14, Ute = 0.026;
  EXPECT_DOUBLE_EQ(Is * (std::exp(0.6 / Ute) - 1), pnCurrent(0.6, Is, Ute));
  EXPECT_DOUBLE_EQ(Is * std::exp(0.6 / Ute) / Ute, pnConductance(0.6, Is, Ute));
  // The exponent stops at 709: finite where exp(U / Ute) is not.
  EXPECT_DOUBLE_EQ(Is * (std::exp(709.0) - 1), pnCurrent(1000 * Ute, Is, Ute));
  EXPECT_DOUBLE_EQ(Is * std::exp(709.0) / Ute, pnConductance(1000 * Ute, Is, Ute));
  double I, g;
  pnJunctionMOS(-1, Is, Ute, I, g);
  EXPECT_DOUBLE_EQ(Is / Ute, g);
  EXPECT_DOUBLE_EQ(-Is / Ute, I);
  // The bipolar reverse tail meets the exponential at -3 Ute with its value and slope.
  double Ib, gb, Ie, ge;
  pnJunctionBIP(-3 * Ute * (1 + 1e-12), Is, Ute, Ib, gb);
  pnJunctionBIP(-3 * Ute * (1 - 1e-12), Is, Ute, Ie, ge);
  EXPECT_NEAR(Ie, Ib, 1e-10 * Is);
  EXPECT_NEAR(ge, gb, 1e-9 * ge);
  pnJunctionBIP(-1, Is, Ute, I, g);
  EXPECT_NEAR(-Is, I, 1e-4 * Is);  // the tail: -Is (1 + (3 Ute / (U e))^3)
  EXPECT_GT(g, 0);
}

struct depletion {
  const char* what;
  double M, Fc;
};

// The charge and the capacitance of a junction's depletion law at a voltage.
double lawCharge(const depletionLaw& law, double U) {
  double C, Q;
  law.at(U, C, Q);
  return Q;
}

double lawCapacitance(const depletionLaw& law, double U) {
  double C, Q;
  law.at(U, C, Q);
  return C;
}

// The law with its extension at the extension point and the linear forward one at 0: continuous,
// finite, and the capacitance the derivative of the charge on both sides.
TEST(DeviceFunctions, DepletionChargeIsTheIntegralOfItsCapacitance) {
  const double Cj = 1e-12, Vj = 0.8;
  const depletion rows[] = {
      {"the usual grading", 0.5, 0.5},
      {"a steep grading", 2, 0.9},
      {"M = 1: logarithmic charge", 1, 0.5},
      {"Fc = 1: the extension stays below Vj", 0.5, 1},
      {"both limits", 1, 1},
      {"no grading", 0, 0.3},
  };
  for (const depletion& r : rows) {
    SCOPED_TRACE(r.what);
    const depletionLaw law(Cj, Vj, r.M, r.Fc), forward = depletionLaw::linearForward(Cj, Vj, r.M);
    // No jump: a step of 2e-12 V moves the charge by C * 2e-12 at most.
    double Xd = std::min(r.Fc, 1 - 1e-3) * Vj, e = 1e-12;
    EXPECT_NEAR(lawCharge(law, Xd - e), lawCharge(law, Xd + e), 1e-18);
    double C = lawCapacitance(law, Xd);
    EXPECT_TRUE(std::isfinite(C));
    EXPECT_NEAR(C, lawCapacitance(law, Xd + e), 1e-6 * C);
    for (double U : {-5.0, -0.3, 0.2, Xd - 0.01, Xd + 0.01, 1.5, 4.0}) {
      tevo_test::fd_model m;
      m.f = [&](const tevo_test::values& u) {
        return tevo_test::values{lawCharge(law, u[0])};
      };
      m.jac = [&](const tevo_test::values& u) {
        return tevo_test::jacobian{{lawCapacitance(law, u[0])}};
      };
      tevo_test::expectJacobian("with its extension at " + std::to_string(U), m, {U});
      m.f = [&](const tevo_test::values& u) {
        return tevo_test::values{lawCharge(forward, u[0])};
      };
      m.jac = [&](const tevo_test::values& u) {
        return tevo_test::jacobian{{lawCapacitance(forward, u[0])}};
      };
      tevo_test::expectJacobian("linear forward at " + std::to_string(U), m, {U});
    }
    EXPECT_NEAR(lawCharge(forward, -e), lawCharge(forward, e), 1e-18);
  }
  // M = 1 is the limit of the power law: the logarithm.
  EXPECT_DOUBLE_EQ(-Cj * Vj * std::log(1 + 0.4 / Vj),
                   lawCharge(depletionLaw(Cj, Vj, 1, 0.5), -0.4));
  EXPECT_NEAR(lawCharge(depletionLaw(Cj, Vj, 1 - 1e-7, 0.5), -0.4),
              lawCharge(depletionLaw(Cj, Vj, 1, 0.5), -0.4), 1e-19);
  EXPECT_DOUBLE_EQ(std::log(3.0), powerIntegral(3, 0));
  EXPECT_DOUBLE_EQ((9.0 - 1) / 2, powerIntegral(3, 2));
}

TEST(DeviceFunctions, MeyerCapacitances) {
  const double Cox = 3e-15, Phi = 0.6, Uth = 0.7;
  double Cgs, Cgd, Cgb;
  fetCapacitanceMeyer(3, 1, Uth, 1.5, Phi, Cox, Cgs, Cgd, Cgb);  // Uds 2 above Udsat 1.5
  EXPECT_DOUBLE_EQ(2 * Cox / 3, Cgs);
  EXPECT_EQ(0, Cgd);
  EXPECT_EQ(0, Cgb);
  fetCapacitanceMeyer(2, 2, Uth, 1.3, Phi, Cox, Cgs, Cgd, Cgb);  // Uds 0
  EXPECT_DOUBLE_EQ(Cox / 2, Cgs);
  EXPECT_DOUBLE_EQ(Cox / 2, Cgd);
  fetCapacitanceMeyer(Uth - 1, 0, Uth, 0, Phi, Cox, Cgs, Cgd, Cgb);  // accumulation
  EXPECT_EQ(Cox, Cgb);
  EXPECT_EQ(0, Cgs + Cgd);
  fetCapacitanceMeyer(Uth - 0.45, 0, Uth, 0, Phi, Cox, Cgs, Cgd, Cgb);  // depletion
  EXPECT_DOUBLE_EQ(0.45 * Cox / Phi, Cgb);
  EXPECT_EQ(0, Cgs);
  fetCapacitanceMeyer(Uth - 0.15, 0, Uth, 0, Phi, Cox, Cgs, Cgd, Cgb);  // weak inversion
  EXPECT_DOUBLE_EQ(0.15 * Cox / Phi, Cgb);
  EXPECT_DOUBLE_EQ(-4.0 / 3 * 0.15 * Cox / Phi + 2.0 / 3 * Cox, Cgs);
}

TEST(DeviceFunctions, TemperatureLaws) {
  const double T = 300.15;
  EXPECT_EQ(1e-14, pnCurrent_T(T, T, 1e-14, 1.11, 1, 3));
  EXPECT_DOUBLE_EQ(0.7, pnPotential_T(T, T, 0.7, 1.16));
  EXPECT_EQ(1.0, pnCapacitance_F(T, T, 0.5, 1));
  EXPECT_EQ(2e-12, pnCapacitance_T(T, T, 0.5, 1, 2e-12));
  EXPECT_DOUBLE_EQ(1.16 - 7.02e-4 * 90000 / 1408, Egap(300, 1.16));
  EXPECT_DOUBLE_EQ(1.45e10, intrinsicDensity(300, 1.16));
  EXPECT_DOUBLE_EQ(1 + 0.5 * (4e-4 * 50 - 0.9 + 1), pnCapacitance_F(T, T + 50, 0.5, 0.9));

  // 50 K warmer than measured, and 50 K cooler: the values worked out by hand from the laws.
  const double Vj350 = 0.6027548261384301;
  struct row {
    const char* what;
    double got, want;
  } rows[] = {
      {"band gap at 350 K", Egap(350, 1.16), 1.1010185185185184},
      {"intrinsic density at 350 K", intrinsicDensity(350, 1.16), 502879198442.1883},
      {"saturation current at 350 K, N = 2, Xti = 3", pnCurrent_T(300, 350, 1e-14, 1.11, 2, 3),
       2.706200727586219e-13},
      {"saturation current at 300 K measured at 350 K", pnCurrent_T(350, 300, 1e-14, 1.11, 1, 3),
       1.3654631588286446e-17},
      {"junction potential at 350 K", pnPotential_T(300, 350, 0.7, 1.16), Vj350},
      {"junction potential at 300 K measured at 350 K", pnPotential_T(350, 300, 0.7, 1.16),
       0.7833530061670598},
      {"capacitance factor at 350 K", pnCapacitance_F(300, 350, 0.5, Vj350 / 0.7),
       1.07946083847255},
      {"zero-bias capacitance at 350 K", pnCapacitance_T(300, 350, 0.5, Vj350 / 0.7, 2e-12),
       2.1589216769451e-12},
  };
  for (const row& r : rows) EXPECT_NEAR(r.want, r.got, 1e-12 * std::fabs(r.want)) << r.what;
}

// A two-terminal stand-in for a device: only its terminals and name matter to the splitting.
std::unique_ptr<tevo::circuit> standIn(const char* name) {
  std::unique_ptr<tevo::circuit> d(new tevo::circuit(2));
  d->setName(name);
  d->setNode(0, "k");
  d->setNode(1, "a");
  return d;
}

TEST(DeviceFunctions, SplitResistorInAndOut) {
  tevo::net n;
  tevo::circuit* dev = standIn("D1").release();
  n.insertCircuit(dev);
  tevo::circuit* r = splitResistor(dev, nullptr, "Rs", "anode", 1);
  ASSERT_EQ(2, n.getCircuits());
  ASSERT_EQ(r, n.getRoot());
  EXPECT_STREQ("_Rs#D1", r->getName());
  EXPECT_EQ(tevo::kind::resistor, r->getType());
  EXPECT_STREQ("a", r->getNode(0)->getName());
  EXPECT_STREQ("_anode#D1", r->getNode(1)->getName());
  EXPECT_EQ(1, r->getNode(1)->getInternal());
  EXPECT_STREQ("_anode#D1", dev->getNode(1)->getName());
  // Splitting again with the resistor in the net inserts nothing.
  EXPECT_EQ(r, splitResistor(dev, r, "Rs", "anode", 1));
  EXPECT_EQ(2, n.getCircuits());
  // Out twice: removed once, alive, the terminal back on its outer node.
  disableResistor(dev, r, 1);
  disableResistor(dev, r, 1);
  EXPECT_EQ(1, n.getCircuits());
  EXPECT_EQ(0, n.checkCircuitChain());
  EXPECT_STREQ("a", dev->getNode(1)->getName());
  EXPECT_EQ(0, dev->getNode(1)->getInternal());
  EXPECT_EQ(0, deviceEnabled(r));
  // And back in: the same object.
  EXPECT_EQ(r, splitResistor(dev, r, "Rs", "anode", 1));
  EXPECT_EQ(r, n.getRoot());
  EXPECT_EQ(1, deviceEnabled(r));
  disableResistor(dev, nullptr, 1);
  disableCapacitor(dev, nullptr);
  EXPECT_EQ(0, deviceEnabled(nullptr));
}

// Freed exactly once (the sanitizer build tells): by the net that holds it, or by the holder
// once it was taken out; a torn-down net takes what it holds.
TEST(DeviceFunctions, SplitOffIsFreedOnce) {
  for (bool outAtEnd : {false, true}) {
    tevo::net n;
    tevo::circuit* dev = standIn("D1").release();
    n.insertCircuit(dev);
    auto holder = std::make_unique<splitoff>();
    splitoff cap;
    for (int round = 0; round < 3; round++) {
      holder->resistor(dev, "Rs", "anode", 1);
      holder->resistor(dev, "Rs", "anode", 1);
      EXPECT_EQ(2, n.getCircuits());
      holder->disableResistor(dev, 1);
      EXPECT_EQ(1, n.getCircuits());
    }
    if (!outAtEnd) holder->resistor(dev, "Rs", "anode", 1);
    tevo::node* first = dev->getNode(0);
    cap.capacitor(dev, "Cbcx", first, dev->getNode(1));
    cap.capacitor(dev, "Cbcx", first, dev->getNode(1));  // already in: stays
    EXPECT_EQ(outAtEnd ? 2 : 3, n.getCircuits());
    holder.reset();
  }
  tevo::net n;
  tevo::circuit* dev = standIn("D2").release();
  n.insertCircuit(dev);
  splitoff kept;
  kept.capacitor(dev, "Cbcx", dev->getNode(0), dev->getNode(1));
  ASSERT_NE(nullptr, kept.get());
  EXPECT_STREQ("_Cbcx#D2", kept.get()->getName());
  EXPECT_STREQ("k", kept.get()->getNode(0)->getName());
  kept.disableCapacitor(dev);
  kept.disableCapacitor(dev);
  EXPECT_EQ(1, n.getCircuits());
  EXPECT_STREQ("a", dev->getNode(1)->getName());  // the device's terminals never move
}

// The registry knows each device by its netlist type: its record, its kind code and its size
// (terminals plus internal node), nonlinear.
TEST(DeviceRegistry, RecordsAndCreatedCircuits) {
  tevo::module::registerModules();
  struct row {
    const char* type;
    int kind, nodes, size;
    const char* firstRequired;
  } rows[] = {
      {"Diode", tevo::kind::diode, 2, 2, "Is"},     {"Diac", tevo::kind::diac, 2, 3, "Ibo"},
      {"SCR", tevo::kind::thyristor, 3, 4, "Igt"},  {"Triac", tevo::kind::triac, 3, 4, "Igt"},
      {"RTD", tevo::kind::tunneldiode, 2, 2, "Ip"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    tevo::module* m = tevo::module::find(r.type);
    ASSERT_NE(nullptr, m);
    const define_t* d = m->definition;
    EXPECT_STREQ(r.type, d->type);
    EXPECT_EQ(r.nodes, d->nodes);
    EXPECT_EQ(1, d->nonlinear);
    EXPECT_EQ(0, d->action + d->substrate);
    EXPECT_STREQ(r.firstRequired, d->required[0].key);
    std::unique_ptr<tevo::circuit> c(m->makeCircuit());
    EXPECT_EQ(r.kind, c->getType());
    EXPECT_EQ(r.size, c->getSize());
    EXPECT_TRUE(c->isNonLinear());
    EXPECT_EQ(0, c->getVoltageSources());
  }
  tevo::module::unregisterModules();
}

} // namespace
} // namespace devices_test
