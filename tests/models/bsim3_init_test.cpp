// The BSIM3v3.4 initial step on single instances: the worked values of a default n- and
// p-channel device, parameters given or not given (-99), the paired threshold names, binning
// choices, junction and resistance set-up, repeated initialisations, and the operating-point
// report from direct calls and after DC and AC analyses.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "circuit/net.h"
#include "circuit/node.h"
#include "models/bsim3/bsim3v34.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo::bsim3v34;
using tevo::bsim3v34nMOS;
using tevo::bsim3v34pMOS;

double field(const bsim3v34& m, const std::string& name) {
  for (const bsim3v34::field& f : bsim3v34::fields)
    if (name == f.name) return f.of(m);
  ADD_FAILURE() << "no field " << name;
  return NAN;
}

// Equal to the seven significant digits of ref.
void expectDigits(double ref, double value, const std::string& what) {
  double unit = std::pow(10.0, std::floor(std::log10(std::fabs(ref))) - 6);
  EXPECT_NEAR(ref, value, 0.5 * unit) << what;
}

struct worked {
  const char* name;
  double n, p;
};
const worked workedValues[] = {
    {"TYPE", 1, -1},
    {"cox", 0.002302089, 0.002302089},
    {"phi", 0.8422064, 0.8422064},
    {"Xdep0", 8.004055e-8, 8.004055e-8},
    {"vbi", 1.007063, 1.007063},
    {"k1", 1.909249, 1.909249},
    {"k2ox", -0.3308700, -0.3308700},
    {"vbsc", -6.733929, -6.733929},
    {"vfb", -1.894358, -1.894358},
    {"vfbzb", -1.716580, -1.716580},
    {"acde", 0.5856596, 0.5856596},
    {"abulkCVfactor", 1.118457, 1.118457},
    {"SourceSatCurrent", 1.2e-15, 1.2e-15},
    {"vjsm", 0.8286330, 0.8286330},
    {"u0temp", 0.067, 0.025},
    {"tnom", 300, 300},
    {"vth0", 0.7, -0.7},
};

template <class M> void expectWorkedValues(bool nChannel) {
  for (double paramchk : {0.0, 1.0}) {
    SCOPED_TRACE("PARAMCHK " + std::to_string(paramchk));
    setup<M> s({{"PARAMCHK", paramchk}, {"Temp", 26.85}});
    EXPECT_EQ("", s.messages);
    for (const worked& w : workedValues)
      expectDigits(nChannel ? w.n : w.p, field(*s.m, w.name), w.name);
    // no binning term and no offset: the effective lengths are the drawn ones
    EXPECT_EQ(3.5e-6, s.m->values().leff);
    EXPECT_EQ(5e-6, s.m->values().weff);
    EXPECT_EQ(3.5e-6, s.m->values().leffCV);
    EXPECT_EQ(5e-6, s.m->values().weffCV);
    EXPECT_EQ(300.0, s.m->values().Temp);
  }
}

TEST(Bsim3InitialStep, WorkedValuesOfDefaultDevices) {
  {
    SCOPED_TRACE("n-channel");
    expectWorkedValues<bsim3v34nMOS>(true);
  }
  {
    SCOPED_TRACE("p-channel");
    expectWorkedValues<bsim3v34pMOS>(false);
  }
}

TEST(Bsim3InitialStep, ThresholdFromEitherName) {
  struct {
    const char* what;
    std::vector<prop> given;
    double vth0;
  } cases[] = {
      {"VTHO given, VTH0 not", {{"VTHO", 0.5}, {"VTH0", -99}}, 0.5},
      {"VTH0 given, VTHO not", {{"VTH0", 0.5}, {"VTHO", -99}}, 0.5},
      {"VTHO beside VTH0 at its default", {{"VTHO", 0.5}}, 0.7},
      {"both given", {{"VTHO", 0.4}, {"VTH0", 0.6}}, 0.6},
      // LVTHO counts where it is not 0, else LVTH0
      {"LVTHO over LVTH0", {{"LVTHO", 0.1}, {"LVTH0", 0.2}}, 0.7 + 0.1 * (1e-6 / 3.5e-6)},
      {"LVTH0 where LVTHO is 0", {{"LVTH0", 0.2}}, 0.7 + 0.2 * (1e-6 / 3.5e-6)},
      {"WVTHO over WVTH0", {{"WVTHO", 0.1}, {"WVTH0", 0.2}}, 0.7 + 0.1 * (1e-6 / 5e-6)},
      {"PVTHO over PVTH0", {{"PVTHO", 0.1}, {"PVTH0", 0.2}}, 0.7 + 0.1 / 17.5},
  };
  for (const auto& c : cases) {
    setup<bsim3v34nMOS> s(c.given);
    EXPECT_NEAR(c.vth0, s.m->values().vth0, 1e-15) << c.what;
    EXPECT_EQ("", s.messages) << c.what;
  }
  // neither given: the threshold follows from the flat band, -1 when VFB is not given either
  for (bool n : {true, false}) {
    std::vector<prop> none = {{"VTHO", -99}, {"VTH0", -99}};
    std::unique_ptr<bsim3v34> m;
    if (n)
      m = std::move(setup<bsim3v34nMOS>(none).m);
    else
      m = std::move(setup<bsim3v34pMOS>(none).m);
    const bsim3v34::card& k = m->values();
    EXPECT_EQ(-1.0, k.vfb);
    EXPECT_DOUBLE_EQ(k.TYPE * (-1 + k.phi + k.k1 * k.sqrtPhi), k.vth0);
  }
}

TEST(Bsim3InitialStep, GivenAndNotGivenParameters) {
  setup<bsim3v34nMOS> base;
  const double cox = base.m->values().cox;
  const double cf = 2.1983327441279408e-11 * std::log(1 + 4e-7 / 1.5e-8);
  struct {
    const char* what;
    std::vector<prop> given;
    const char* name;
    double value;
  } cases[] = {
      {"TNOM not given", {{"TNOM", -99}}, "tnom", 300.15},
      {"TNOM given", {{"TNOM", 0}}, "tnom", 273.15},
      {"U0 in cm^2/Vs", {{"U0", 670}}, "u0temp", base.m->values().u0temp},
      {"U0 in m^2/Vs", {{"U0", 0.067}}, "u0temp", base.m->values().u0temp},
      {"no areas, no perimeters", {{"AS", 0}, {"AD", 0}, {"PS", 0}, {"PD", 0}},
       "SourceSatCurrent", 1e-14},
      {"no areas, no perimeters", {{"AS", 0}, {"AD", 0}, {"PS", 0}, {"PD", 0}},
       "DrainSatCurrent", 1e-14},
      {"RSH 0", {{"RSH", 0}}, "sourceConductance", 0},
      {"RSH 0", {{"RSH", 0}}, "drainConductance", 0},
      {"NRS 0", {{"RSH", 10}, {"NRS", 0}}, "sourceConductance", 0},
      {"NRS 0", {{"RSH", 10}, {"NRS", 0}}, "drainConductance", 1 / (10.0 * 10)},
      // -99 is the mark of a parameter not given, and only -99 itself
      {"K1 just off -99", {{"K1", -99.0000001}, {"K2", 0}}, "k1", -99.0000001},
      {"UC given", {{"UC", 1e-11}}, "uc", 1e-11},
      {"UC not given, MOBMOD 3", {{"MOBMOD", 3}}, "uc", -0.0465},
      {"UC not given, MOBMOD 2.5", {{"MOBMOD", 2.5}}, "uc", -4.65e-11},
      {"CGSO not given, DLC given", {{"DLC", 1e-8}, {"CGSL", 1e-12}}, "cgso_param",
       (1e-8 * cox - 1e-12 + cf) * 5e-6},
      {"CGSO not given, DLC not", {}, "cgso_param", (0.6 * 1.5e-7 * cox + cf) * 5e-6},
      // the doping-scaled coefficients: per cm^3 above 1e23, PNGATE above 1e20
      {"LNGATE 1e21 stays", {{"LNGATE", 1e21}}, "ngate", 1e21 * (1e-6 / 3.5e-6)},
      {"PNGATE 1e21 in cm^-3", {{"PNGATE", 1e21}}, "ngate", 1e15 / 17.5},
      {"BINUNIT 0 bins in metres", {{"BINUNIT", 0}, {"LNFACTOR", 1e-6}}, "nfactor",
       1 + 1e-6 / 3.5e-6},
      {"K2 alone", {{"K2", 0.01}}, "k1", 0.53},
      // 100 K above TNOM: PhiB just above 0.01 stays, PhiBSW just below it is raised to it
      {"PhiB just above 0.01", {{"Temp", 126.85}, {"PB", 0.1}, {"TPB", 0.0009}}, "PhiB",
       0.1 - 0.0009 * 100},
      {"PhiBSW below 0.01", {{"Temp", 126.85}, {"PBSW", 0.1}, {"TPBSW", 0.0009000000000000001}},
       "PhiBSW", 0.01},
  };
  for (const auto& c : cases) {
    setup<bsim3v34nMOS> s(c.given);
    EXPECT_NEAR(c.value, field(*s.m, c.name), 1e-12 * std::fabs(c.value)) << c.what;
  }
}

// Instances on the block of their model card's first line, set up one after the other, each of
// a size of its own and some with binning coefficients of their own (PK1 one that counts as 0
// where not given): each card is, byte for byte, that of an instance given the same values
// alone. The first card bins nothing, the second bins VTH0, which its second line undoes.
TEST(Bsim3InitialStep, InstancesOnOneBlockBinAsAlone) {
  const std::vector<std::vector<prop>> cards[] = {
      {{},
       {{"W", 7e-6}},
       {{"W", 8e-6}, {"LVTH0", 0.2}},
       {{"W", 9e-6}},
       {{"L", 2e-6}, {"PK1", 1e-13}},
       {{"L", 3e-6}}},
      {{{"LVTH0", 0.2}}, {{"W", 7e-6}, {"LVTH0", 0.0}}, {{"W", 8e-6}, {"LVTH0", 0.2}}},
  };
  for (const auto& lines : cards) {
    auto onBlock = expectOnOneBlockAsAlone<bsim3v34nMOS>(lines);
    for (std::size_t k = 0; k < lines.size(); k++)
      EXPECT_EQ(k > 0, !tevo::object::propertyHold::shareable(*onBlock[k])) << k;
  }
}

// A field that one initialisation writes and the next one's branch leaves alone reads 0, not
// what the earlier analysis left.
TEST(Bsim3InitialStep, EachInitialisationStartsFromCleanFields) {
  setup<bsim3v34nMOS> s;
  EXPECT_EQ(5e-4, s.m->values().unitAreaTempJctCap);
  EXPECT_GT(s.m->values().vjsm, 0);
  EXPECT_GT(s.m->values().IsEvjsm, 0);
  s.m->setProperty("VERSION", 3.3);
  s.m->setProperty("IJTH", 0.0);
  s.m->initDC();
  EXPECT_EQ(0, s.m->values().unitAreaTempJctCap);
  EXPECT_EQ(5e-4, s.m->values().unitAreaJctCap);
  EXPECT_EQ(0, s.m->values().vjsm);
  EXPECT_EQ(0, s.m->values().IsEvjsm);
  EXPECT_EQ(0, s.m->values().IsEvjdm);
  // and the in-place scaling of the other versions starts from the parameter each time
  s.m->setProperty("TCJ", 0.001);
  s.m->setProperty("Temp", 126.85);
  s.m->initDC();
  s.m->initDC();
  EXPECT_DOUBLE_EQ(5e-4 * 1.1, s.m->values().unitAreaJctCap);
}

// The device from a DC analysis: every field is an operating point of its own name and value.
TEST(Bsim3Report, AfterDcAndAcAnalyses) {
  for (const define_t* def : {bsim3v34nMOS::definition(), bsim3v34pMOS::definition()}) {
    SCOPED_TRACE(def->type);
    tevo_test::netlist_run n;
    ASSERT_TRUE(
        expectRun(n, "Vdc:VD d gnd U=\"1\"\nVdc:VG g gnd U=\"1\"\n" +
                         line(def, "M1", {"d", "g", "gnd", "gnd"}) +
                         ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1; 1000]\" Noise=\"no\"\n"));
    EXPECT_EQ("", n.error());
    tevo::circuit* c = n.net()->getRoot();
    while (c && std::string(c->getName()) != "M1") c = c->getNext();
    ASSERT_NE(nullptr, c);
    auto* m = dynamic_cast<bsim3v34*>(c);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ((std::size_t)bsim3v34::fieldCount, m->getOperatingPoints().size());
    for (const bsim3v34::field& f : bsim3v34::fields) {
      ASSERT_TRUE(m->hasOperatingPoint(f.name)) << f.name;
      EXPECT_EQ(f.of(*m), m->getOperatingPoint(f.name)) << f.name;
    }
    EXPECT_EQ(def == bsim3v34nMOS::definition() ? 0.7 : -0.7, m->getOperatingPoint("vth0"));
  }
}

// The report holds the fields as they were when it was made, though its table is written only
// when something reads it: an evaluation at another bias and a set-up of other values after it
// leave the report as it was.
TEST(Bsim3Report, ReadLaterItHoldsTheFieldsOfItsTime) {
  setup<bsim3v34nMOS> s;
  bsim3v34& m = *s.m;
  auto evaluateAt = [&m](double vd, double vg) {
    tevo_test::values v((std::size_t)m.getSize(), 0.0);
    v[bsim3v34::drain] = vd;
    v[bsim3v34::gate] = vg;
    tevo_test::setVoltages(m, v);
    m.restartDC();
    m.calcDC();
  };
  evaluateAt(1.0, 1.2);
  m.saveOperatingPoints();
  std::vector<double> then;
  for (const bsim3v34::field& f : bsim3v34::fields) then.push_back(f.of(m));
  evaluateAt(0.3, 2.5);
  m.setProperty("VTH0", 0.4);
  m.initDC();
  std::size_t moved = 0;
  for (std::size_t k = 0; k < then.size(); k++) moved += bsim3v34::fields[k].of(m) != then[k];
  EXPECT_GT(moved, 2u);  // the threshold and scratch fields
  for (std::size_t k = 0; k < then.size(); k++)
    EXPECT_EQ(then[k], m.getOperatingPoint(bsim3v34::fields[k].name)) << bsim3v34::fields[k].name;
  // a report after the set-up and an evaluation reads as they left the fields
  evaluateAt(0.3, 2.5);
  m.saveOperatingPoints();
  EXPECT_EQ(0.4, m.getOperatingPoint("vth0"));
  for (const bsim3v34::field& f : bsim3v34::fields)
    EXPECT_EQ(f.of(m), m.getOperatingPoint(f.name)) << f.name;
}

// Each small-signal matrix records the fields as the last set-up and evaluation left them, also
// through the slots of the first report; something else added to the table makes the report
// find its entries anew.
TEST(Bsim3Report, EveryFrequencyRecordsTheLatestFields) {
  setup<bsim3v34nMOS> s;
  bsim3v34& m = *s.m;
  m.calcDC();
  m.saveOperatingPoints();
  EXPECT_EQ(0.7, m.getOperatingPoint("vth0"));
  tevo_test::log_capture log;
  for (double v : {0.25, 0.5}) {
    m.setProperty("VTH0", v);
    m.initDC();
    m.calcDC();
    m.initAC();
    for (double f : {1.0, 1e3}) {
      m.calcAC(f);
      EXPECT_EQ(v, m.getOperatingPoint("vth0")) << f;
      EXPECT_EQ(m.values().vfbzb, m.getOperatingPoint("vfbzb")) << f;
    }
  }
  m.setOperatingPoint("extra", 1);
  m.setProperty("VTH0", 0.6);
  m.initDC();
  m.calcMatrixY(1);
  EXPECT_EQ(0.6, m.getOperatingPoint("vth0"));
  EXPECT_EQ(1, m.getOperatingPoint("extra"));
  EXPECT_EQ((std::size_t)bsim3v34::fieldCount + 1, m.getOperatingPoints().size());
  m.setProperty("VTH0", 0.65);
  m.initHB(0);
  m.calcHB(0);
  EXPECT_EQ(0.65, m.getOperatingPoint("vth0"));
}

// The series resistances on the external nodes: their reciprocals, and where RSH * NRD (RSH *
// NRS) is not positive none, the internal node merged with its terminal (on its net, nothing
// stamped across); the gate draws no static current.
TEST(Bsim3Evaluation, SeriesResistancesHoldTheInternalNodes) {
  setup<bsim3v34nMOS> s({{"RSH", 5}, {"NRD", 4}});
  s.m->calcDC();
  EXPECT_EQ(0.05, s.m->getY(bsim3v34::drain, bsim3v34::drain).real());
  EXPECT_EQ(-0.05, s.m->getY(bsim3v34::drain, bsim3v34::drainp).real());
  EXPECT_EQ(0.02, s.m->getY(bsim3v34::source, bsim3v34::source).real());
  EXPECT_EQ(0, s.m->getY(bsim3v34::gate, bsim3v34::gate).real());
  setup<bsim3v34pMOS> p;
  p.m->calcDC();
  EXPECT_EQ(0, p.m->getY(bsim3v34::source, bsim3v34::source).real());
  EXPECT_EQ(0, p.m->getY(bsim3v34::source, bsim3v34::sourcep).real());
  EXPECT_STREQ(p.m->getNode(bsim3v34::source)->getName(),
               p.m->getNode(bsim3v34::sourcep)->getName());
  EXPECT_STRNE(s.m->getNode(bsim3v34::drain)->getName(),
               s.m->getNode(bsim3v34::drainp)->getName());
}

} // namespace
} // namespace models_test
