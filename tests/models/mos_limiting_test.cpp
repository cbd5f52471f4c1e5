// Newton limiting of the MOS models' channels: a step from one bias to another is limited as a
// FET's in the orientation of the step it starts from (device.h), against the model's threshold,
// and stamped as the tangent at the limited point moved to the true voltages.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/devices/device.h"
#include "models/bsim3/bsim3v34.h"
#include "models/bsim4/bsim4v30.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo::bsim3v34;
using tevo::bsim4v30;

// A channel bias, oriented (times the channel type): gate-source, drain-source, bulk-source.
struct bias {
  double vgs, vds, vbs;
};

// The node voltages of a bias, every node off ground: the external drain and source on the inner
// ones (the series resistances carry nothing), BSIM4's gate and bulk nodes each on one voltage.
values nodesOf(const bsim3v34& m, const bias& b) {
  const double t = m.values().TYPE, s = 0.4;
  values v(6);
  v[bsim3v34::source] = v[bsim3v34::sourcep] = s;
  v[bsim3v34::drain] = v[bsim3v34::drainp] = s + t * b.vds;
  v[bsim3v34::gate] = s + t * b.vgs;
  v[bsim3v34::bulk] = s + t * b.vbs;
  return v;
}
values nodesOf(const bsim4v30& m, const bias& b) {
  const double t = m.values().TYPE, s = 0.4;
  values v(11);
  v[bsim4v30::source] = v[bsim4v30::sourcep] = s;
  v[bsim4v30::drain] = v[bsim4v30::drainp] = s + t * b.vds;
  v[bsim4v30::gate] = v[bsim4v30::gatep] = v[bsim4v30::gatem] = s + t * b.vgs;
  v[bsim4v30::bulk] = v[bsim4v30::bulkp] = v[bsim4v30::drainb] = v[bsim4v30::sourceb] =
      s + t * b.vbs;
  return v;
}

// What the last evaluation stamped: its conductances, and the current its linearisation draws
// from each node at v.
struct stamp {
  std::vector<double> Y;
  values drawn;
};
stamp stampAt(const tevo::modelframe& m, const values& v) {
  const int n = m.getSize();
  stamp s{{}, values(v.size(), 0.0)};
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) {
      s.Y.push_back(m.getY(i, j).real());
      s.drawn[i] += m.getY(i, j).real() * v[j];
    }
    s.drawn[i] -= m.getI(i).real();
  }
  return s;
}

// An evaluation at v is limited, and its stamp is the tangent of the model's at a, moved to v: the
// stamp of an evaluation at a after a restart, which is not limited.
template <class M> void expectStampedAs(M& m, const values& v, const values& a) {
  tevo_test::setVoltages(m, v);
  m.calcDC();
  EXPECT_TRUE(m.isLimited());
  const stamp s = stampAt(m, v);
  tevo_test::setVoltages(m, a);
  m.restartDC();
  m.calcDC();
  EXPECT_FALSE(m.isLimited());
  const stamp s0 = stampAt(m, a);
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; i++) {
    double want = s0.drawn[i], size = std::fabs(s0.drawn[i]);
    for (std::size_t j = 0; j < n; j++) {
      const double y0 = s0.Y[i * n + j];
      EXPECT_NEAR(y0, s.Y[i * n + j], 1e-12 * std::fabs(y0)) << i << " " << j;
      want += y0 * (v[j] - a[j]);
      size += std::fabs(y0 * v[j]) + std::fabs(y0 * a[j]);
    }
    EXPECT_NEAR(want, s.drawn[i], 1e-12 * size + 1e-18) << "drawn from node " << i;
  }
}

// An instance M1 of M evaluated once in DC at the bias b after a restart: a step from there is
// limited against b.
template <class M> std::unique_ptr<M> evaluatedAt(const std::vector<prop>& given, const bias& b) {
  auto m = make<M>(given, "M1");
  m->initDC();
  tevo_test::setVoltages(*m, nodesOf(*m, b));
  m->restartDC();
  m->calcDC();
  return m;
}

// From a DC evaluation at `from`, the step to `to` is limited to the bias that fetChannelStep
// gives against the model's threshold (the junctions' steps stay within their limits): the
// stamp is the unlimited model's at that bias, its tangent moved to `to`. From a reversed bias
// the gate is limited against the drain, which from the source would give another step.
template <class M> void expectChannelLimited(const std::vector<prop>& given) {
  struct row {
    const char* what;
    bias from, to;
  } rows[] = {
      // Ugs from 0 past the threshold, Uds from 1 to 6 limited to 4
      {"forward", {0, 1, -1}, {3, 6, -1}},
      // Ugd from 1.2, above the threshold, to 7 (Ugs from 0.2, below it, to 6)
      {"reversed", {0.2, -1, -1}, {6, -1, -1}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto m = evaluatedAt<M>(given, r.from);
    const double Vth = m->limitThreshold();
    bias at = r.to;
    // the bulk bias stays: the BSIMs measure every probe from sourcep
    tevo::device::fetChannelStep(at.vgs, at.vds, r.from.vgs, r.from.vds, Vth);
    ASSERT_GT(std::fabs(at.vgs - r.to.vgs), 0.5);
    if (r.from.vds < 0) {
      // measured from the source, the gate would be limited to another voltage
      EXPECT_GT(std::fabs(tevo::device::fetVoltage(r.to.vgs, r.from.vgs, Vth) - at.vgs), 0.1);
    }
    expectStampedAs(*m, nodesOf(*m, r.to), nodesOf(*m, at));
  }
}

TEST(MosLimiting, Bsim3ChannelStepLimitedInItsOrientation) {
  expectChannelLimited<tevo::bsim3v34nMOS>({});
  expectChannelLimited<tevo::bsim3v34pMOS>({{"VTH0", -0.7}, {"VTHO", -0.7}});
}

// From a reversed bias, a step that throws the source 9 V past the drain with the gate and bulk
// on the drain's side unchanged (a stack node overshooting): the channel is limited as above
// (Ugd held, Uds from -1 to -4), and the bulk-drain junction at the acting source keeps the
// -0.5 V the step gave it, the bulk moving with the limited drain. Measured from the limited
// drain the junction would be 6.5 V reversed (limited to -2 V), with its threshold shifted by
// that. With and without a drain saturation current (AD, PD given or not).
template <class M> void expectReversedJunctionKept(const std::vector<prop>& given) {
  const bias from{0.2, -1, -1.5}, to{-8.8, -10, -10.5};
  auto m = evaluatedAt<M>(given, from);
  bias at = to;
  tevo::device::fetChannelStep(at.vgs, at.vds, from.vgs, from.vds, m->limitThreshold());
  ASSERT_DOUBLE_EQ(-4, at.vds);
  ASSERT_DOUBLE_EQ(at.vds + 1.2, at.vgs);
  at.vbs = at.vds + (to.vbs - to.vds);
  expectStampedAs(*m, nodesOf(*m, to), nodesOf(*m, at));
}

TEST(MosLimiting, Bsim3ReversedStepKeepsTheDrainJunction) {
  const std::vector<prop> p{{"VTH0", -0.7}, {"VTHO", -0.7}};
  const std::vector<prop> junction{{"AD", 2e-11}, {"PD", 1.8e-5}};
  expectReversedJunctionKept<tevo::bsim3v34nMOS>({});
  expectReversedJunctionKept<tevo::bsim3v34nMOS>(junction);
  expectReversedJunctionKept<tevo::bsim3v34pMOS>(p);
  expectReversedJunctionKept<tevo::bsim3v34pMOS>({p[0], p[1], junction[0], junction[1]});
}

// with the gate network of the defaults, whose two outer gate nodes follow the inner one; with
// the drain and source resistances as their own branches (RDSMOD 1) the drain follows drainp,
// so that the limited part of the step falls across none of them
TEST(MosLimiting, Bsim4ChannelStepLimitedInItsOrientation) {
  expectChannelLimited<tevo::bsim4v30nMOS>({});
  expectChannelLimited<tevo::bsim4v30pMOS>({{"VTH0", -0.6}});
  expectChannelLimited<tevo::bsim4v30nMOS>({{"RDSMOD", 1}});
  expectChannelLimited<tevo::bsim4v30pMOS>({{"VTH0", -0.6}, {"RDSMOD", 1}});
}

// With RDSMOD 1 a step that moves the drain 50 V away from drainp, the channel's biases
// unchanged, is taken with the voltage across the drain resistance changed by at most 2 V more
// than it had (here 0): the stamp is the model's with the drain 2 V from drainp, moved to the
// step. Every terminal off ground.
template <class M> void expectDrainResistanceLimited(const std::vector<prop>& given) {
  const bias b{1.5, 1, -0.5};
  auto m = evaluatedAt<M>(given, b);
  const double t = m->values().TYPE;
  values to = nodesOf(*m, b), at = to;
  to[bsim4v30::drain] += t * 50;
  at[bsim4v30::drain] += t * 2;
  expectStampedAs(*m, to, at);
}

TEST(MosLimiting, Bsim4DrainResistanceStepLimited) {
  expectDrainResistanceLimited<tevo::bsim4v30nMOS>({{"RDSMOD", 1}});
  expectDrainResistanceLimited<tevo::bsim4v30pMOS>({{"VTH0", -0.6}, {"RDSMOD", 1}});
}

// The first DC evaluation after a restart at zero bias (every node on one voltage, off ground)
// takes the channel at 0.1 V above the threshold with 0.1 V across it, the junctions at zero:
// the stamp is the model's there, moved to zero bias, and the step counts as limited. At zero
// bias the channels carry no slope, and a current fed into a diode-connected transistor threw
// the first Newton step millions of volts off. With a gate network or drain resistance the
// outer nodes start with the inner ones.
template <class M> void expectJunctionStart(const std::vector<prop>& given) {
  auto m = make<M>(given, "M1");
  m->initDC();
  const double Vth = m->limitThreshold();
  const values zero = nodesOf(*m, {0, 0, 0});
  tevo_test::setVoltages(*m, zero);
  m->restartDC();
  expectStampedAs(*m, zero, nodesOf(*m, {Vth + 0.1, 0.1, 0}));
}

TEST(MosLimiting, Bsim4FirstStepFromZeroBiasStartsAtTheJunctions) {
  expectJunctionStart<tevo::bsim4v30nMOS>({});
  expectJunctionStart<tevo::bsim4v30pMOS>({{"VTH0", -0.6}});
  expectJunctionStart<tevo::bsim4v30nMOS>({{"RDSMOD", 1}, {"RGATEMOD", 3}, {"RSHG", 20}});
  expectJunctionStart<tevo::bsim4v30pMOS>({{"VTH0", -0.6}, {"RDSMOD", 1}, {"RGATEMOD", 2}});
}

} // namespace
} // namespace models_test
