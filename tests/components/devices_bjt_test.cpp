// The bipolar transistor from netlists and at its stamps: Gummel currents, the Early effect and
// high-injection roll-off against the Gummel-Poon equations; the AC matrix at 0 Hz against the
// DC Jacobian; the transit frequency from h21; the base resistance and the split-off external
// base-collector capacitor over a sweep; warnings and failures of the parameters; noise.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/net.h"
#include "components/devices/bjt.h"
#include "components/devices/device.h"
#include "data/vector.h"
#include "transistors_support.h"

namespace devices_test {
namespace {

using tevo_test::netlist_run;
using cplx = std::complex<double>;

const double pi = 3.141592653589793;

// A transistor biased by sources at every terminal (the emitter at 1 V, p times that for pnp):
// base-emitter Vbe, collector-emitter Vce; the base and collector currents into the device.
struct biased {
  double Ib, Ic;
};

biased bias(const std::vector<text_prop>& props, double Vbe, double Vce, int p = 1) {
  netlist_run n;
  double ve = p * 1.0;
  std::vector<text_prop> all = props;
  all.push_back({"Type", p > 0 ? "npn" : "pnp"});
  EXPECT_TRUE(n.run("Vdc:VE e gnd U=\"" + num(ve) + "\"\nVdc:VB b gnd U=\"" +
                    num(ve + p * Vbe) + "\"\nVdc:VC c gnd U=\"" + num(ve + p * Vce) +
                    "\"\nVdc:VS s gnd U=\"" + num(ve - p * 2) + "\"\n" +
                    deviceLine<tevo::bjt>("Q1", "b c e s", all) + ".DC:DC1\n"))
      << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  return {-first(n, "VB.I"), -first(n, "VC.I")};
}

// Vbc = 0: Ic = Is (e^(Vbe/Ut) - 1), Ib = Ic / Bf + Ise (e^(Vbe/(Ne Ut)) - 1), for npn and pnp.
TEST(Bjt, GummelCurrents) {
  const double Is = 1e-16, Ise = 1e-14, Bf = 80;
  for (int p : {1, -1})
    for (double Vbe : {0.4, 0.6, 0.75}) {
      SCOPED_TRACE(Vbe);
      biased b = bias({{"Is", "1e-16"}, {"Ise", "1e-14"}, {"Ne", "2"}, {"Bf", "80"}}, Vbe, Vbe, p);
      double If = Is * std::expm1(Vbe / Ut300);
      double Ib = If / Bf + Ise * std::expm1(Vbe / (2 * Ut300));
      EXPECT_NEAR(p * If, b.Ic, 1e-9 * If);
      EXPECT_NEAR(p * Ib, b.Ib, 1e-9 * Ib);
    }
}

// Transistors with the same junction parameters share their depletion laws; one whose Cje and
// Cjc differ has its own: with Tf = 0 its capacitances are those of the others scaled by its
// parameters, at the same bias.
TEST(Bjt, JunctionCapacitancesFollowEachTransistorsOwnParameters) {
  netlist_run n;
  const std::vector<text_prop> one = {{"Cje", "1p"}, {"Cjc", "0.5p"}, {"Mje", "0.4"}};
  const std::vector<text_prop> other = {{"Cje", "3p"}, {"Cjc", "2p"}, {"Mje", "0.4"}};
  ASSERT_TRUE(n.run("Vdc:VE e gnd U=\"1\"\nVdc:VB b gnd U=\"1.6\"\nVdc:VC c gnd U=\"4\"\n"
                    "Vdc:VS s gnd U=\"-2\"\n" +
                    deviceLine<tevo::bjt>("Q1", "b c e s", one) +
                    deviceLine<tevo::bjt>("Q2", "b c e s", other) +
                    deviceLine<tevo::bjt>("Q3", "b c e s", one) + ".DC:DC1 saveOPs=\"yes\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const double Cbe = first(n, "Q1.Cbe"), Cbc = first(n, "Q1.Cbci");
  ASSERT_GT(Cbe, 1e-12);
  EXPECT_EQ(Cbe, first(n, "Q3.Cbe"));
  EXPECT_EQ(Cbc, first(n, "Q3.Cbci"));
  EXPECT_NEAR(3 * Cbe, first(n, "Q2.Cbe"), 1e-12 * Cbe);
  EXPECT_NEAR(4 * Cbc, first(n, "Q2.Cbci"), 1e-12 * Cbc);
}

// The same for the other parameters: of three transistors at one bias, the one with half the
// current gain draws twice the base current, the others the same.
TEST(Bjt, CurrentsFollowEachTransistorsOwnParameters) {
  netlist_run n;
  const std::vector<text_prop> one = {{"Bf", "100"}}, other = {{"Bf", "50"}};
  ASSERT_TRUE(n.run("Vdc:VE e gnd U=\"1\"\nVdc:VB b gnd U=\"1.65\"\nVdc:VC c gnd U=\"4\"\n"
                    "Vdc:VS s gnd U=\"-2\"\n" +
                    deviceLine<tevo::bjt>("Q1", "b c e s", one) +
                    deviceLine<tevo::bjt>("Q2", "b c e s", other) +
                    deviceLine<tevo::bjt>("Q3", "b c e s", one) + ".DC:DC1 saveOPs=\"yes\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const double Ibe = first(n, "Q1.Ibe");
  ASSERT_GT(Ibe, 1e-9);
  EXPECT_EQ(Ibe, first(n, "Q3.Ibe"));
  EXPECT_NEAR(2 * Ibe, first(n, "Q2.Ibe"), 1e-12 * Ibe);
  EXPECT_EQ(first(n, "Q1.Ice"), first(n, "Q2.Ice"));
}

// The forward Early voltage: the collector current grows linearly with Vce, If / Vaf per volt,
// and "go" says so.
TEST(Bjt, OutputConductanceFromVaf) {
  const double Is = 1e-16, Vaf = 40, Vbe = 0.65;
  double If = Is * std::expm1(Vbe / Ut300);
  for (double Vce : {2.0, 5.0, 10.0}) {
    SCOPED_TRACE(Vce);
    biased b = bias({{"Vaf", "40"}}, Vbe, Vce);
    double Vbc = Vbe - Vce, Ir = -Is;  // deeply reverse: the tail has reached -Is
    double want = (If - Ir) * (1 - Vbc / Vaf) - Ir / 1;  // It - Ibc with Br = 1
    EXPECT_NEAR(want, b.Ic, 1e-6 * want);
  }
  auto q = make<tevo::bjt>("Q1", {"b", "c", "e", "s"}, {{"Vaf", Vaf}});
  q->initDC();
  stampAt(*q, {1.65, 6, 1, -1});
  q->saveOperatingPoints();
  EXPECT_NEAR(If / Vaf, q->getOperatingPoint("go"), 1e-6 * If / Vaf);
}

// High injection: Qb = (1 + sqrt(1 + 4 If / Ikf)) / 2 divides the collector current, so the
// current gain falls from Bf as Ic approaches Ikf.
TEST(Bjt, CurrentGainRollOffFromIkf) {
  const double Is = 1e-15, Ikf = 1e-3, Bf = 100;
  double previous = Bf;
  for (double Vbe : {0.55, 0.7, 0.8, 0.9}) {
    SCOPED_TRACE(Vbe);
    biased b = bias({{"Is", "1e-15"}, {"Ikf", "1m"}}, Vbe, Vbe);
    double If = Is * std::expm1(Vbe / Ut300);
    double Qb = (1 + std::sqrt(1 + 4 * If / Ikf)) / 2;
    EXPECT_NEAR(If / Qb, b.Ic, 1e-9 * If / Qb);
    double gain = b.Ic / b.Ib;
    EXPECT_NEAR(Bf / Qb, gain, 1e-8 * gain);
    EXPECT_LT(gain, previous);
    previous = gain;
  }
  EXPECT_LT(previous, 0.2 * Bf);
}

// At 0 Hz the AC matrix is the DC conductance block, also with capacitances, transit time and
// excess phase; the substrate stays unconnected but through Ccs.
TEST(Bjt, AcAtZeroFrequencyIsTheDcJacobian) {
  for (const char* type : {"npn", "pnp"}) {
    SCOPED_TRACE(type);
    auto q = make<tevo::bjt>("Q1", {"b", "c", "e", "s"},
                             {{"Vaf", 30}, {"Var", 10}, {"Ikf", 5e-3}, {"Ikr", 1e-3},
                              {"Ise", 1e-14},
                              {"Isc", 1e-14}, {"Cje", 1e-12}, {"Cjc", 5e-13}, {"Cjs", 2e-13},
                              {"Tf", 1e-10}, {"Xtf", 2}, {"Itf", 1e-2}, {"Vtf", 5}, {"Ptf", 40}});
    q->setProperty("Type", type);
    double p = std::string(type) == "pnp" ? -1 : 1;
    q->initDC();
    stampAt(*q, {p * 0.2 + 1, p * 4 + 1, p * -0.5 + 1, p * -1 + 1});
    q->saveOperatingPoints();
    q->calcOperatingPoints();
    tevo::matrix y = q->calcMatrixY(0);
    for (int r = 0; r < 4; r++)
      for (int c = 0; c < 4; c++) {
        double g = q->getY(r, c).real();
        EXPECT_NEAR(g, y.get(r, c).real(), 1e-14 * std::fabs(g) + 1e-300) << r << c;
        EXPECT_EQ(0.0, y.get(r, c).imag()) << r << c;
      }
    // Above 0 Hz the substrate couples to the collector only, through Ccs.
    y = q->calcMatrixY(1e9);
    EXPECT_EQ(0.0, std::abs(y.get(3, 0)) + std::abs(y.get(3, 2)) + std::abs(y.get(0, 3)));
    EXPECT_NEAR(2 * pi * 1e9 * q->getOperatingPoint("Ccs"), y.get(3, 3).imag(), 1e-20);
  }
}

// h21 = (gm - j w Cbci) / (gpi + j w (Cbe + Cbci)) with the collector held by a source; far
// above the beta corner f |h21| is the transit frequency, 1 / (2 pi Tf) without depletion
// capacitances.
TEST(Bjt, TransitFrequencyFromH21) {
  struct row {
    const char* what;
    std::vector<text_prop> props;
    double fT;  // 0: only the formula
  } rows[] = {
      {"transit time only", {{"Tf", "1n"}}, 1 / (2 * pi * 1e-9)},
      {"with depletion capacitances", {{"Tf", "1n"}, {"Cje", "2p"}, {"Cjc", "0.5p"}}, 0},
  };
  const double f = 200e6;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run("Vdc:VE e gnd U=\"1\"\nVdc:VC c gnd U=\"6\"\nVdc:VS s gnd U=\"-2\"\n"
                      "Idc:IB b e I=\"10u\"\nIac:IAC b e I=\"1\"\n" +
                      deviceLine<tevo::bjt>("Q1", "b c e s", r.props) +
                      ".DC:DC1 saveOPs=\"yes\"\n.AC:AC1 Type=\"const\" Values=\"[" + num(f) +
                      "]\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    cplx h21 = -n.find("VC.i")->get(0);  // collector current per ampere of base current
    double gm = first(n, "Q1.gm"), gpi = first(n, "Q1.gpi"), Cbe = first(n, "Q1.Cbe");
    double Cbc = first(n, "Q1.Cbci"), w = 2 * pi * f;
    cplx want = cplx(gm, -w * Cbc) / cplx(gpi, w * (Cbe + Cbc));
    EXPECT_NEAR(want.real(), h21.real(), 1e-8 * std::abs(want));
    EXPECT_NEAR(want.imag(), h21.imag(), 1e-8 * std::abs(want));
    if (r.fT > 0) {
      EXPECT_NEAR(r.fT, f * std::abs(h21), 1e-3 * r.fT);
    }
  }
}

// Rb with Xcjc = 0.3 splits _Rbb#Q1 and, in AC, _Cbcx#Q1 with the depletion capacitance of
// 0.7 Cjc at the operating point's Vbx. A sweep through Rb = 0 joins both and puts the whole Cjc
// at the base, and back again; the user's Xcjc stays 0.3 throughout. Each step's AC result is
// the one of the same circuit built from explicit parts.
TEST(Bjt, SplitBaseResistanceAndCbcxOverASweep) {
  const std::string bench =
      "Vdc:VCC vcc gnd U=\"8\"\nVdc:VBB bb gnd U=\"0.78\"\nVac:VIN in bb U=\"1m\" f=\"1M\"\n"
      "R:RC vcc c R=\"2k\"\nR:RE e gnd R=\"20\"\n";
  const std::vector<text_prop> model = {{"Cjc", "2p"}, {"Vjc", "0.6"}, {"Mjc", "0.4"},
                                        {"Cje", "1p"}, {"Tf", "0.2n"}};
  const double Cjc = 2e-12, Vjc = 0.6, Mjc = 0.4;
  auto with = [&model](std::vector<text_prop> extra) {
    for (const text_prop& p : model) extra.push_back(p);
    return extra;
  };
  netlist_run sweep;
  ASSERT_TRUE(sweep.run(
      bench + deviceLine<tevo::bjt>("Q1", "in c e gnd", with({{"Rb", "rb"}, {"Xcjc", "0.3"}})) +
      ".DC:DC1 saveOPs=\"yes\"\n.AC:AC1 Type=\"const\" Values=\"[1M]\"\n"
      ".SW:SW1 Sim=\"AC1\" Type=\"list\" Param=\"rb\" Values=\"[200; 0; 200]\"\n"))
      << sweep.error();
  ASSERT_EQ(0, sweep.status()) << sweep.error();
  tevo::vector* vc = sweep.find("c.v");
  ASSERT_NE(nullptr, vc);
  ASSERT_EQ(3, vc->getSize());

  // The same circuits from explicit parts: Rb = 200 as a resistor with 0.3 Cjc in the device and
  // the rest as a capacitor sized at the outer base-collector voltage; Rb = 0 with all of Cjc.
  netlist_run split;
  ASSERT_TRUE(split.run(bench + "R:RB in bi R=\"200\"\n" +
                        deviceLine<tevo::bjt>("Q1", "bi c e gnd",
                                              {{"Cjc", "0.6p"}, {"Vjc", "0.6"}, {"Mjc", "0.4"},
                                               {"Cje", "1p"}, {"Tf", "0.2n"}}) +
                        "C:CX in c C=\"1p\"\n.DC:DC1\n"))
      << split.error();  // the capacitor takes no part in DC
  double vbx = first(split, "in.V") - first(split, "c.V");
  double cx = Cjc * 0.7 / std::pow(1 - vbx / Vjc, Mjc);
  netlist_run explicitSplit, joined;
  ASSERT_TRUE(explicitSplit.run(
      bench + "R:RB in bi R=\"200\"\n" +
      deviceLine<tevo::bjt>("Q1", "bi c e gnd",
                            {{"Cjc", "0.6p"}, {"Vjc", "0.6"}, {"Mjc", "0.4"}, {"Cje", "1p"},
                             {"Tf", "0.2n"}}) +
      "C:CX in c C=\"" + num(cx) + "\"\n.DC:DC1\n.AC:AC1 Type=\"const\" Values=\"[1M]\"\n"))
      << explicitSplit.error();
  ASSERT_TRUE(joined.run(bench + deviceLine<tevo::bjt>("Q1", "in c e gnd", model) +
                         ".DC:DC1\n.AC:AC1 Type=\"const\" Values=\"[1M]\"\n"))
      << joined.error();
  cplx want[3] = {explicitSplit.find("c.v")->get(0), joined.find("c.v")->get(0),
                  explicitSplit.find("c.v")->get(0)};
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(want[i].real(), vc->get(i).real(), 1e-9 * std::abs(want[i])) << i;
    EXPECT_NEAR(want[i].imag(), vc->get(i).imag(), 1e-9 * std::abs(want[i])) << i;
  }
  EXPECT_GT(std::abs(want[0] - want[1]), 1e-3 * std::abs(want[1]));  // the split counts

  tevo::circuit *q = circuitNamed(sweep, "Q1"), *cbcx = circuitNamed(sweep, "_Cbcx#Q1"),
                *rbb = circuitNamed(sweep, "_Rbb#Q1");
  ASSERT_TRUE(q && cbcx && rbb);
  EXPECT_EQ(0.3, q->getPropertyDouble("Xcjc"));
  EXPECT_STREQ("in", cbcx->getNode(0)->getName());
  EXPECT_STREQ("c", cbcx->getNode(1)->getName());
  EXPECT_NEAR(cx, cbcx->getPropertyDouble("C"), 1e-9 * cx);
  EXPECT_STREQ("_base#Q1", q->getNode(0)->getName());
  EXPECT_NEAR(vbx, q->getOperatingPoint("Vbx"), 1e-9);
}

// Rbm below Rb with Irb = 0: the base resistance falls from Rb as the base charge grows.
TEST(Bjt, BaseResistanceFallsWithTheBaseCharge) {
  auto q = make<tevo::bjt>("Q1", {"b", "c", "e", "s"},
                           {{"Rb", 100}, {"Rbm", 20}, {"Ikf", 1e-3}, {"Is", 1e-15}});
  q->initDC();  // outside a net: no resistor to split, the value is still computed
  for (double Vbe : {0.5, 0.8, 0.95}) {
    stampAt(*q, {1 + Vbe, 1 + Vbe, 1, 0});
    q->saveOperatingPoints();
    q->calcOperatingPoints();
    double If = 1e-15 * std::expm1(Vbe / Ut300);
    double Qb = (1 + std::sqrt(1 + 4 * If / 1e-3)) / 2;
    EXPECT_NEAR(20 + 80 / Qb, q->getOperatingPoint("Rbb"), 1e-9) << Vbe;
  }
}

// Rbm below Rb with Irb given: the base resistance falls from Rb with the base current Ib,
// Rbb = Rbm + 3 (Rb - Rbm) (tan z - z) / (z tan^2 z) with
// z = (sqrt(1 + 144 / pi^2 x) - 1) / 24 pi^2 / sqrt(x) and x = Ib / Irb, floored at 1e-12.
// Rb, Rbm and Irb scale with Area; Ib sums both junctions' ideal and leakage currents.
TEST(Bjt, BaseResistanceFollowsTheBaseCurrent) {
  struct row {
    const char* what;
    double area, Vbe, Vbc;
  } rows[] = {
      {"forward active", 1, 0.72, -1.5},
      {"strong forward with both junctions on", 1, 0.85, 0.6},
      {"Area 2", 2, 0.75, -0.5},
      {"no base current to speak of: Rb", 1, -0.3, -1.0},
  };
  const double Is = 1e-15, Ise = 1e-13, Isc = 2e-14, Bf = 50, Br = 2, Rb = 100, Rbm = 20,
               Irb = 1e-5;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto q = make<tevo::bjt>("Q1", {"b", "c", "e", "s"},
                             {{"Rb", Rb}, {"Rbm", Rbm}, {"Irb", Irb}, {"Is", Is}, {"Ise", Ise},
                              {"Ne", 1.5}, {"Isc", Isc}, {"Nc", 2}, {"Bf", Bf}, {"Br", Br},
                              {"Area", r.area}});
    q->initDC();
    stampAt(*q, {1 + r.Vbe, 1 + r.Vbe - r.Vbc, 1, -1});
    q->saveOperatingPoints();
    q->calcOperatingPoints();
    const double A = r.area;
    // A junction: the exponential, below -3 Ute the tail -Is (1 + (3 Ute / (U e))^3); below
    // -10 Ut each junction also carries (Is + its leakage Is) U.
    auto junction = [](double U, double is, double Ute) {
      return U < -3 * Ute ? -is * (1 + std::pow(3 * Ute / (U * 2.718281828459045), 3))
                          : is * std::expm1(U / Ute);
    };
    auto tiny = [](double U, double is) { return U < -10 * Ut300 ? is * U : 0.0; };
    double Ib = A * (junction(r.Vbe, Is, Ut300) / Bf + junction(r.Vbe, Ise, 1.5 * Ut300) +
                     tiny(r.Vbe, Is + Ise) + junction(r.Vbc, Is, Ut300) / Br +
                     junction(r.Vbc, Isc, 2 * Ut300) + tiny(r.Vbc, Is + Isc));
    double x = std::max(Ib / (A * Irb), 1e-12);
    double z = (std::sqrt(1 + 144 / (pi * pi) * x) - 1) / 24 * pi * pi / std::sqrt(x);
    double rb = Rb / A, rbm = Rbm / A;
    double want = rbm + 3 * (rb - rbm) * (std::tan(z) - z) / z / std::pow(std::tan(z), 2);
    EXPECT_NEAR(want, q->getOperatingPoint("Rbb"), 1e-12 * want) << "Ib = " << Ib;
  }
}

TEST(Bjt, UnphysicalParameterWarnings) {
  struct row {
    std::vector<text_prop> props;
    const char* warnings;
  } rows[] = {
      {{{"Nf", "0.5"}}, "WARNING: Unphysical model parameter Nf = 0.5 in BJT `Q1'\n"},
      {{{"Nr", "0.8"}, {"Nc", "0.9"}},
       "WARNING: Unphysical model parameter Nr = 0.8 in BJT `Q1'\n"
       "WARNING: Unphysical model parameter Nc = 0.9 in BJT `Q1'\n"},
      {{{"Ne", "0.7"}, {"Vtf", "-1"}},
       "WARNING: Unphysical model parameter Ne = 0.7 in BJT `Q1'\n"
       "WARNING: Unphysical model parameter Vtf = -1 in BJT `Q1'\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.warnings);
    netlist_run n;
    ASSERT_TRUE(n.run("Vdc:VB b gnd U=\"0.6\"\nVdc:VC c gnd U=\"3\"\n" +
                      deviceLine<tevo::bjt>("Q1", "b c gnd gnd", r.props) + ".DC:DC1\n"))
        << n.error();
    EXPECT_EQ(0, n.status());
    EXPECT_EQ(r.warnings, n.error());
  }
}

// Parameters that leave the model without finite values fail the analysis with the reason; a
// saturation current of 0 is no such parameter.
TEST(Bjt, ParametersWithoutFiniteValues) {
  struct row {
    std::vector<text_prop> props;
    const char* cause;
  } rows[] = {
      {{{"Temp", "-273.15"}},
       "ERROR: BJT `Q1': a temperature of 0 K leaves the thermal voltage zero\n"},
      {{{"Temp", "700"}, {"Cjc", "1p"}, {"Vjc", "0.5"}},
       "ERROR: BJT `Q1': the junction potential Vjc = -1.45086 V at 973.15 K is not positive\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cause);
    for (const char* analysis :
         {".DC:DC1\n", ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\"\n",
          ".HB:HB1 n=\"4\" f=\"1k\"\n"}) {
      netlist_run n;
      ASSERT_TRUE(n.run("Vac:VB b gnd U=\"0.6\" f=\"1k\"\nR:RC vcc c R=\"1k\"\n"
                        "Vdc:VC vcc gnd U=\"3\"\n" +
                        deviceLine<tevo::bjt>("Q1", "b c gnd gnd", r.props) + analysis))
          << n.error();
      EXPECT_NE(0, n.status()) << analysis;
      EXPECT_EQ(0u, n.error().find(r.cause)) << n.error();
      EXPECT_NE(std::string::npos,
                n.error().find("  008: BJT `Q1' cannot work with its parameters\n"))
          << n.error();
    }
  }
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:VB b gnd U=\"0.6\"\nVdc:VC c gnd U=\"3\"\n" +
                    deviceLine<tevo::bjt>("Q1", "b c gnd gnd",
                                          {{"Is", "0"}, {"Ise", "1e-14"}, {"Temp", "80"}}) +
                    ".DC:DC1\n"))
      << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  double Ib = -first(n, "VB.I");
  EXPECT_TRUE(std::isfinite(Ib));
  EXPECT_GT(Ib, 0);
  EXPECT_EQ(0.0, first(n, "VC.I"));
}

// Shot noise of the base and collector currents; flicker noise of the base current above 0 Hz
// and burst noise with its corner.
TEST(Bjt, NoiseCurrents) {
  const double Kf = 1e-14, Kb = 1e-13, Fb = 1e3;
  auto q = make<tevo::bjt>("Q1", {"b", "c", "e", "s"},
                           {{"Kf", Kf}, {"Kb", Kb}, {"Fb", Fb}, {"Af", 1.2}, {"Ab", 0.8}});
  q->initDC();
  stampAt(*q, {1.68, 4, 1, 0});
  q->saveOperatingPoints();
  q->calcOperatingPoints();
  double Ib = q->getOperatingPoint("Ibe"), Ic = q->getOperatingPoint("Ice");
  const double qk = 11604.504569036038, k = 1.380650524e-23;
  for (double f : {0.0, 1e3, 1e5}) {
    SCOPED_TRACE(f);
    tevo::matrix cy = q->calcMatrixCy(f);
    double flicker = f > 0 ? Kf * std::pow(Ib, 1.2) / f : 0;
    double burst = Kb * std::pow(Ib, 0.8) / (1 + f * f / (Fb * Fb));
    double ib = 2 * Ib * qk / 290 + (flicker + burst) / k / 290, ic = 2 * Ic * qk / 290;
    EXPECT_NEAR(ib, cy.get(0, 0).real(), 1e-12 * ib);
    EXPECT_NEAR(-ib, cy.get(2, 0).real(), 1e-12 * ib);
    EXPECT_NEAR(ic, cy.get(1, 1).real(), 1e-12 * ic);
    EXPECT_NEAR(ib + ic, cy.get(2, 2).real(), 1e-12 * ic);
    EXPECT_EQ(0.0, std::abs(cy.get(3, 3)) + std::abs(cy.get(0, 1)));
  }
}

} // namespace
} // namespace devices_test
