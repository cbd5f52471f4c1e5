// The transmission lines (ideal, four-terminal, coaxial, twisted pair) in the frequency domain and
// in DC: S-matrices against each other and against the hyperbolic forms, the stated values, the
// nodal stamps with every terminal driven (at f = 0 too), thermal noise in both forms, the
// passivity of every passive part, and the inputs that have no line. Lengths in metres,
// impedances in ohms, frequencies in hertz.
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "components/lines/coaxline.h"
#include "components/lines/tline.h"
#include "components/lines/tline4p.h"
#include "components/lines/twistedpair.h"
#include "components/lines/uniformline.h"
#include "components/rf/attenuator.h"
#include "components/rf/circulator.h"
#include "components/rf/coupler.h"
#include "components/rf/isolator.h"
#include "components/rf/phaseshifter.h"
#include "components/rf/rfstages.h"
#include "data/vector.h"
#include "math/complex.h"
#include "rflines_support.h"

namespace rflines_test {
namespace {

using tevo::circuit;

// The 2 x 2 S of a line from its hyperbolic admittances coth(gl)/Z and -cosech(gl)/Z.
matrix hyperbolic(double Z, cplx gl) {
  matrix y(2);
  y(0, 0) = y(1, 1) = tevo::coth(gl) / Z;
  y(0, 1) = y(1, 0) = -tevo::cosech(gl) / Z;
  return tevo::ytos(y, cplx(z0));
}

cplx gammaL(double alphaNp, double f, double L, double slow = 1) {
  return cplx(alphaNp, 2 * pi * f / c0 * slow) * L;
}

TEST(Lines, FormsOfTheUniformLine) {
  const double Z = 75;
  const cplx gl(0.3, 2.1);
  cplx p = std::exp(-gl);
  expectMatrixNear(hyperbolic(Z, gl), tevo::line::scattering(Z, p), 1e-13, "two-terminal");
  matrix y4 = tevo::line::floatingAdmittance(Z, p);
  expectMatrixNear(tevo::ytos(y4, cplx(z0)), tevo::line::floatingScattering(Z, p), 1e-13,
                   "floating");
  // a long, very lossy line is a matched load at each end, not a NaN
  matrix far = tevo::line::scattering(Z, std::exp(-cplx(800, 1)));
  EXPECT_NEAR(0.2, far(0, 0).real(), 1e-15);
  EXPECT_EQ(0.0, std::abs(far(0, 1)));
  matrix far4 = tevo::line::floatingScattering(Z, std::exp(-cplx(800, 1)));
  EXPECT_TRUE(std::isfinite(far4(0, 0).real()));
}

struct spRun {
  tevo_test::netlist_run n;
  explicit spRun(const std::string& device) {
    EXPECT_TRUE(n.run("Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\nPac:P2 b gnd Num=\"2\" Z=\"50\" "
                      "f=\"1e9\"\n" +
                      device +
                      "\n.SP:SP1 Type=\"list\" Values=\"[0; 1e8; 7.3e8; 2.2e9; 9e9]\" "
                      "Noise=\"yes\"\n"))
        << n.error();
    EXPECT_EQ(0, n.status()) << n.error();
  }
};

// Two netlists give the same S-parameters and noise results at every frequency.
void expectSameTwoPort(const std::string& a, const std::string& b, double tol) {
  spRun x(a), y(b);
  for (const char* q : {"S[1,1]", "S[1,2]", "S[2,1]", "S[2,2]", "F", "Fmin", "Sopt", "Rn"}) {
    tevo::vector *u = x.n.find(q), *v = y.n.find(q);
    ASSERT_TRUE(u && v) << q;
    ASSERT_EQ(u->getSize(), v->getSize());
    for (int i = 0; i < u->getSize(); i++) {
      EXPECT_NEAR(0.0, std::abs(u->get(i) - v->get(i)), tol * std::fmax(1, std::abs(u->get(i))))
          << q << "[" << i << "] " << a << " vs " << b;
    }
  }
}

TEST(Lines, EquivalentLinesInTheSParameterAnalysis) {
  expectSameTwoPort("TLIN:T1 a b Z=\"75\" L=\"0.3\" Alpha=\"2\" Temp=\"50\"",
                    "TLIN4P:T1 a b gnd gnd Z=\"75\" L=\"0.3\" Alpha=\"2\" Temp=\"50\"", 1e-12);
  // lossless coax: Zl = Z0/(2 pi) sqrt(mur/er) ln(D/d), electrical length L sqrt(er mur)
  const double er = 2.29, mur = 1.7, D = 0.00295, d = 0.0009, L = 1.5;
  double zl = 376.73031346958504 / (2 * pi) * std::sqrt(mur / er) * std::log(D / d);
  char tlin[160];
  std::snprintf(tlin, sizeof tlin, "TLIN:T1 a b Z=\"%.17g\" L=\"%.17g\"", zl,
                L * std::sqrt(er * mur));
  expectSameTwoPort(
      "COAX:C1 a b D=\"0.00295\" d=\"0.0009\" L=\"1.5\" er=\"2.29\" mur=\"1.7\" tand=\"0\" "
      "rho=\"0\"",
      tlin, 1e-10);
}

TEST(Lines, IdealLineScattering) {
  struct row {
    double Z, L, Alpha, f;
  } rows[] = {{50, 0.3, 4, 1e9}, {75, 0.3, 2, 2.5e9}, {20, 1.1, 1, 3e8}, {75, 0, 3, 1e9},
              {120, -0.2, 1.5, 5e8}};
  for (const row& r : rows) {
    auto t = make<tevo::tline>({{"Z", r.Z}, {"L", r.L}, {"Alpha", r.Alpha}});
    matrix s = scattering(*t, r.f);
    cplx gl = gammaL(std::log(r.Alpha) / 2, r.f, r.L);
    if (r.L == 0) expectMatrixNear(fromRows({{0, 1}, {1, 0}}), s, 1e-15, "no length");
    else expectMatrixNear(hyperbolic(r.Z, gl), s, 1e-12, "Z " + std::to_string(r.Z));
    auto t4 = make<tevo::tline4p>({{"Z", r.Z}, {"L", r.L}, {"Alpha", r.Alpha}});
    matrix s4 = scattering(*t4, r.f);
    for (int i = 0; i < 4; i++) {
      cplx sum = 0;
      for (int j = 0; j < 4; j++) sum += s4(i, j);
      EXPECT_NEAR(0.0, std::abs(sum - 1.0), 1e-13) << "a common mode is reflected in full";
    }
  }
  matrix s4 = scattering(*make<tevo::tline4p>({{"L", 0}}), 1e9);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      EXPECT_NEAR((i + j == 2 && i != j) || (i + j == 4 && i != j) ? -0.5 : 0.5, s4(i, j).real(),
                  1e-15);
}

// Every terminal of the floating line a port of the analysis: its indefinite admittances
// coth(gl)/Z and -cosech(gl)/Z, as S at 50 ohms.
TEST(Lines, FourTerminalLineWithEveryTerminalAPort) {
  std::string text;
  for (int p = 1; p <= 4; p++)
    text += "Pac:P" + std::to_string(p) + " t" + std::to_string(p - 1) + " gnd Num=\"" +
            std::to_string(p) + "\" Z=\"50\" f=\"1e9\"\n";
  tevo_test::netlist_run n;
  ASSERT_TRUE(n.run(text + "TLIN4P:T1 t0 t1 t2 t3 Z=\"120\" L=\"0.4\" Alpha=\"5\"\n"
                           ".SP:SP1 Type=\"const\" Values=\"[7e8]\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  cplx gl = gammaL(std::log(5.0) / 2, 7e8, 0.4), y11 = tevo::coth(gl) / 120.0,
       y21 = -tevo::cosech(gl) / 120.0;
  matrix y = fromRows({{y11, y21, -y21, -y11},
                       {y21, y11, -y11, -y21},
                       {-y21, -y11, y11, y21},
                       {-y11, -y21, y21, y11}});
  matrix expected = tevo::ytos(y, cplx(z0)), got(4);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      tevo::vector* v = n.find("S[" + std::to_string(i + 1) + "," + std::to_string(j + 1) + "]");
      ASSERT_NE(nullptr, v);
      got(i, j) = v->get(0);
    }
  expectMatrixNear(expected, got, 1e-12, "TLIN4P");
}

TEST(Lines, CoaxialLineFromItsGeometry) {
  auto coax = make<tevo::coaxline>({});
  scattering(*coax, 1e9);
  coax->saveCharacteristics(1e9);
  EXPECT_NEAR(47.04, coax->getCharacteristic("Zl"), 0.005);
  EXPECT_NEAR(47.03750664095813, coax->getCharacteristic("Zl"), 1e-11);
  auto heavy = make<tevo::coaxline>({{"mur", 4}});
  scattering(*heavy, 1e9);
  heavy->saveCharacteristics(1e9);
  EXPECT_NEAR(2 * 47.03750664095813, heavy->getCharacteristic("Zl"), 1e-10)
      << "the impedance grows with sqrt(mur)";

  // the cut-off of the first higher mode, 32.76 GHz for the defaults
  const double fc = 32758375380.93635;
  tevo_test::log_capture log;
  coax->calcSP(fc * (1 - 1e-9));
  EXPECT_EQ("", log.error());
  coax->calcSP(3.3e10);
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "WARNING: Operating frequency (%g) beyond cutoff frequency (%g).\n", 3.3e10, fc);
  EXPECT_EQ(expected, log.error());
  EXPECT_NE(std::string::npos, log.error().find("(3.27584e+10)"));
}

// A coax of 50 ohms (ln(D / d) = 50 sqrt(er) / (Z0 / 2 pi)) is matched: S21 = exp(-(alpha + j beta)
// L), with the conductor loss sqrt(er) (1/d + 1/D) / ln(D/d) rs / Z0, rs = sqrt(pi f mu0 rho),
// and the dielectric loss pi / c0 f sqrt(er) tand.
TEST(Lines, LossyCoaxialLineAttenuatesByItsConductorsAndDielectric) {
  const double mu0 = 1.2566370614e-06, Z0 = 376.73031346958504, er = 2.29, d = 1e-3;
  const double D = d * std::exp(50 * std::sqrt(er) / (Z0 / (2 * pi))), L = 1.5, f = 1e9;
  struct row {
    const char* what;
    double tand, rho;
  } rows[] = {
      {"conductors", 0, 2.2e-8},
      {"dielectric", 4e-4, 0},
      {"both", 4e-4, 1.7e-8},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto coax = make<tevo::coaxline>(
        {{"d", d}, {"D", D}, {"L", L}, {"er", er}, {"mur", 1}, {"tand", r.tand}, {"rho", r.rho}});
    matrix s = scattering(*coax, f);
    double rs = std::sqrt(pi * f * mu0 * r.rho);
    double alpha = std::sqrt(er) * (1 / d + 1 / D) / std::log(D / d) * rs / Z0 +
                   pi / c0 * f * std::sqrt(er) * r.tand;
    double beta = std::sqrt(er) * 2 * pi * f / c0;
    EXPECT_GT(alpha * L, 1e-3);
    EXPECT_NEAR(std::exp(-alpha * L), std::abs(s(1, 0)), 1e-12 * std::exp(-alpha * L));
    EXPECT_NEAR(0, std::abs(s(1, 0) - std::exp(-cplx(alpha, beta) * L)), 1e-12);
    EXPECT_NEAR(0, std::abs(s(0, 1) - s(1, 0)), 1e-15);
    EXPECT_NEAR(0, std::abs(s(0, 0)), 1e-13) << "matched";
  }
}

// The twisted pair's wires conduct in a ring of the skin depth delta = sqrt(rho / (pi f mu0 mur))
// inside their radius r: alpha = rho / pi / (r^2 - ri^2) / Zl with ri = r - delta, or 0 where the
// skin is deeper than the wire. The S matrix of the floating line of wire length len, with
// gamma = alpha + j 2 pi f / c0 sqrt(Er), zp = 2 z0 + Zl and zm = 2 z0 - Zl:
// s11 = Zl (zp e^(2 gamma len) + zm) / d, s12 = 4 Zl z0 e^(gamma len) / d, s14 = 1 - s11,
// d = zp^2 e^(2 gamma len) - zm^2.
TEST(Lines, TwistedPairLosesInTheSkinOfItsWires) {
  const double mu0 = 1.2566370614e-06, rho = 2.2e-8, r = 0.25e-3;
  struct row {
    const char* what;
    double f, ri;
  } rows[] = {
      {"1 MHz: a skin of 74.65 um", 1e6, 0.17535e-3},
      {"10 kHz: the whole wire", 1e4, 0},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    double delta = std::sqrt(rho / (pi * w.f * mu0));
    double ri = std::max(0.0, r - delta);
    EXPECT_NEAR(w.ri, ri, 0.000005e-3) << "delta " << delta;
    auto tp = make<tevo::twistedpair>({{"tand", 0}});
    matrix s = scattering(*tp, w.f);
    tp->saveCharacteristics(w.f);
    double zl = tp->getCharacteristic("Zl"), er = tp->getCharacteristic("Er");
    double len = tp->getCharacteristic("Length");
    double alpha = rho / pi / (r * r - ri * ri) / zl;
    cplx gl = cplx(alpha, 2 * pi * w.f / c0 * std::sqrt(er)) * len;
    cplx e = std::exp(2.0 * gl), zp = 2 * z0 + zl, zm = 2 * z0 - zl, d = zp * zp * e - zm * zm;
    cplx s11 = zl * (zp * e + zm) / d, s12 = 4 * zl * z0 * std::exp(gl) / d, s14 = 1.0 - s11;
    // terminals: first wire 0 (first end) and 1, second wire 3 (first end) and 2
    matrix want = fromRows({{s11, s12, -s12, s14},
                            {s12, s11, s14, -s12},
                            {-s12, s14, s11, s12},
                            {s14, -s12, s12, s11}});
    expectMatrixNear(want, s, 1e-12, "S");
  }
}

// The pitch angle of the empirical permittivity fit is in degrees.
TEST(Lines, TwistedPairFromItsGeometry) {
  struct row {
    const char* what;
    std::vector<prop> p;
    double len, angle, er, zl;
  } rows[] = {
      {"defaults", {}, 1.5466487330275376, 14.107802371590129, 1.988836105307013,
       89.02553026321368},
      {"no twist", {{"T", 0}}, 1.5, 0, 1.75, 376.73031346958504 / pi / std::sqrt(1.75) *
                                                 std::acosh(1.6)},
      // q would pass 1 at this pitch: the permittivity stays at that of the insulation
      {"tight twist", {{"T", 1000}}, 1.5 * std::sqrt(1 + std::pow(pi * 0.8, 2)),
       std::atan(pi * 0.8) * 180 / pi, 4.0, 376.73031346958504 / pi / 2 * std::acosh(1.6)},
  };
  for (const row& r : rows) {
    auto tp = make<tevo::twistedpair>(r.p);
    scattering(*tp, 1e6);
    tp->saveCharacteristics(1e6);
    EXPECT_NEAR(r.len, tp->getCharacteristic("Length"), 1e-12) << r.what;
    EXPECT_NEAR(r.angle, tp->getCharacteristic("Angle"), 1e-12) << r.what;
    EXPECT_NEAR(r.er, tp->getCharacteristic("Er"), 1e-12) << r.what;
    EXPECT_NEAR(r.zl, tp->getCharacteristic("Zl"), 1e-10) << r.what;
  }
  // without resistance the wires lose nothing at any frequency
  auto ideal = make<tevo::twistedpair>({{"rho", 0}, {"tand", 0}});
  matrix s = scattering(*ideal, 1e9);
  EXPECT_NEAR(1.0, largestGain(s), 1e-12);
}

// DC sees the zero-frequency limit of the AC model: the same line loses the same.
TEST(Lines, IdealLineDcIsTheLimitOfItsAdmittances) {
  auto t = make<tevo::tline>({{"Z", 50}, {"L", 1}, {"Alpha", std::exp(2.0)}});
  t->initDC();
  matrix y = t->getMatrixY();
  EXPECT_NEAR(1 / std::tanh(1.0) / 50, y(0, 0).real(), 1e-15);
  EXPECT_NEAR(0.026261, y(0, 0).real(), 1e-6);
  EXPECT_NEAR(-1 / std::sinh(1.0) / 50, y(0, 1).real(), 1e-15);
  EXPECT_NEAR(-0.017018, y(0, 1).real(), 1e-6);
  const std::string line = "TLIN:T1 t0 t1 Z=\"50\" L=\"1\" Alpha=\"7.38905609893065\"";
  matrix s0 = scattering(*make<tevo::tline>({{"Z", 50}, {"L", 1}, {"Alpha", 7.38905609893065}}), 0);
  expectDriven(line, s0, true, ".DC:DC1", "DC");
  expectDriven(line, s0, false, ".AC:AC1 Type=\"const\" Values=\"[0]\"", "AC at 0 Hz");
}

struct drivenLine {
  const char* what;
  std::string line;
  std::function<std::unique_ptr<circuit>()> make;
  double f;
};

// Every terminal driven through 50 ohms at f: (E + S) e / 2 with the S of the same line, also
// where the admittance form has no value (a line of no loss at f = 0, of no length).
TEST(Lines, DrivenTerminalsFollowTheScatteringMatrix) {
  const drivenLine cases[] = {
      {"lossy line", "TLIN:T1 t0 t1 Z=\"75\" L=\"0.3\" Alpha=\"3\"",
       [] { return make<tevo::tline>({{"Z", 75}, {"L", 0.3}, {"Alpha", 3}}); }, 7.3e8},
      {"lossless line at a half wave", "TLIN:T1 t0 t1 Z=\"75\" L=\"0.15\"",
       [] { return make<tevo::tline>({{"Z", 75}, {"L", 0.15}}); }, c0 / 0.3},
      {"lossless line at 0 Hz", "TLIN:T1 t0 t1 Z=\"75\" L=\"0.3\"",
       [] { return make<tevo::tline>({{"Z", 75}, {"L", 0.3}}); }, 0},
      {"line of no length", "TLIN:T1 t0 t1 Z=\"75\" L=\"0\" Alpha=\"3\"",
       [] { return make<tevo::tline>({{"Z", 75}, {"L", 0}, {"Alpha", 3}}); }, 1e9},
      {"coax", "COAX:C1 t0 t1 D=\"0.00295\" d=\"0.0009\" L=\"1.5\" er=\"2.29\" mur=\"1\" "
               "tand=\"0.0004\" rho=\"2.2e-08\"",
       [] { return make<tevo::coaxline>({}); }, 1.3e9},
      {"coax at 0 Hz", "COAX:C1 t0 t1 D=\"0.00295\" d=\"0.0009\" L=\"1.5\" er=\"2.29\" "
                       "mur=\"1\" tand=\"0.0004\" rho=\"2.2e-08\"",
       [] { return make<tevo::coaxline>({}); }, 0},
      {"twisted pair", "TWIST:W1 t0 t1 t2 t3 d=\"0.0005\" D=\"0.0008\" L=\"1.5\" T=\"100\" "
                       "er=\"4\" mur=\"1\" tand=\"0.0004\" rho=\"2.2e-08\"",
       [] { return make<tevo::twistedpair>({}); }, 4e8},
      {"lossless twisted pair at 0 Hz", "TWIST:W1 t0 t1 t2 t3 d=\"0.0005\" D=\"0.0008\" "
                                        "L=\"1.5\" T=\"100\" er=\"4\" mur=\"1\" tand=\"0\" "
                                        "rho=\"0\"",
       [] { return make<tevo::twistedpair>({{"rho", 0}, {"tand", 0}}); }, 0},
  };
  for (const drivenLine& c : cases) {
    auto part = c.make();
    char ac[96];
    std::snprintf(ac, sizeof ac, ".AC:AC1 Type=\"const\" Values=\"[%.17g]\"", c.f);
    expectDriven(c.line, scattering(*part, c.f), false, ac, c.what);
  }
  // DC: the inner conductor's resistance of the coax, the twisted pair's wires (5.7705 S each)
  auto series = [](double g) {
    const double r = 1 / g / z0;
    return fromRows({{r / (r + 2), 2 / (r + 2)}, {2 / (r + 2), r / (r + 2)}});
  };
  expectDriven("COAX:C1 t0 t1 D=\"0.00295\" d=\"0.0009\" L=\"1.5\" er=\"2.29\" mur=\"1\" "
               "tand=\"0.0004\" rho=\"2.2e-08\"",
               series(pi * 0.00045 * 0.00045 / 2.2e-08 / 1.5), true, ".DC:DC1", "coax DC");
  matrix wire = series(5.770527553496889), s(4);
  for (int w = 0; w < 4; w += 2)
    for (int i = 0; i < 2; i++)
      for (int j = 0; j < 2; j++) s(w + i, w + j) = wire(i, j);
  expectDriven("TWIST:W1 t0 t1 t2 t3 d=\"0.0005\" D=\"0.0008\" L=\"1.5\" T=\"100\" er=\"4\" "
               "mur=\"1\" tand=\"0.0004\" rho=\"2.2e-08\"",
               s, true, ".DC:DC1", "twisted pair DC");
}

template <class C> matrix noiseSP(C& c, double f) {
  scattering(c, f);
  c.initNoiseSP();
  c.calcNoiseSP(f);
  return c.getMatrixN();
}

// The AC noise currents of a line (the terminal block of its noise matrix).
template <class C> matrix noiseAC(C& c, double f) {
  c.initAC();
  c.calcAC(f);
  c.initNoiseAC();
  c.calcNoiseAC(f);
  matrix n(c.getSize());
  for (int i = 0; i < c.getSize(); i++)
    for (int j = 0; j < c.getSize(); j++) n(i, j) = c.getN(i, j);
  return n;
}

// Thermal noise in S form (Bosma) and in admittance form, which convert into each other; a
// matched lossy line sends out T/T0 (1 - |S21|^2).
TEST(Lines, ThermalNoiseInBothForms) {
  struct row {
    const char* what;
    std::function<std::unique_ptr<circuit>()> make;
    double kelvin, f;
  } rows[] = {
      {"ideal line",
       [] { return make<tevo::tline>({{"Z", 75}, {"L", 0.2}, {"Alpha", 3}, {"Temp", 100}}); },
       373.15, 6e8},
      {"coax", [] { return make<tevo::coaxline>({{"Temp", -40}}); }, 233.15, 2e9},
      {"twisted pair", [] { return make<tevo::twistedpair>({{"Temp", 80}}); }, 353.15, 3e8},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto part = r.make();
    matrix s = scattering(*part, r.f), ns = noiseSP(*part, r.f), ny = noiseAC(*part, r.f);
    expectMatrixNear(tevo::passiveNoiseS(s, r.kelvin), ns, 1e-13, "Bosma");
    expectMatrixNear(ns, tevo::cytocs(ny * z0, s), 1e-12, "admittance form as waves");
  }
  auto matched = make<tevo::tline>({{"Z", 50}, {"L", 2}, {"Alpha", 3}, {"Temp", 16.85}});
  EXPECT_NEAR(1 - 1 / 9.0, noiseSP(*matched, 1e9)(0, 0).real(), 1e-14);
  auto lossless = make<tevo::tline>({{"Z", 60}, {"L", 0.5}});
  expectMatrixNear(matrix(2), noiseAC(*lossless, 0), 0, "lossless line at 0 Hz");
  auto gain = make<tevo::tline>({{"Alpha", 0.5}, {"L", 0.5}});
  expectMatrixNear(matrix(2), noiseSP(*gain, 1e9), 0, "a line of gain has no thermal noise");
}

// No passive part sends out more power than reaches it, at any frequency.
TEST(Lines, PassivePartsArePassive) {
  using builder = std::function<std::unique_ptr<circuit>()>;
  const std::vector<std::pair<const char*, builder>> parts = {
      {"TLIN", [] { return make<tevo::tline>({{"Z", 75}, {"L", 0.7}, {"Alpha", 2}}); }},
      {"TLIN lossless", [] { return make<tevo::tline>({{"Z", 20}, {"L", 0.7}}); }},
      {"TLIN4P", [] { return make<tevo::tline4p>({{"Z", 120}, {"L", 0.4}, {"Alpha", 5}}); }},
      {"COAX", [] { return make<tevo::coaxline>({}); }},
      {"TWIST", [] { return make<tevo::twistedpair>({}); }},
      {"Attenuator", [] { return make<tevo::attenuator>({{"L", 3}, {"Zref", 80}}); }},
      {"Isolator", [] { return make<tevo::isolator>({{"Z1", 30}, {"Z2", 90}}); }},
      {"Circulator", [] { return make<tevo::circulator>({{"Z1", 30}, {"Z2", 90}, {"Z3", 60}}); }},
      {"Coupler", [] { return make<tevo::coupler>({{"k", 0.3}, {"phi", -60}, {"Z", 35}}); }},
      {"PShift", [] { return make<tevo::phaseshifter>({{"phi", 130}, {"Zref", 20}}); }},
  };
  std::mt19937 random(25);
  std::uniform_real_distribution<double> frequency(0, 2e10);
  for (const auto& p : parts) {
    auto part = p.second();
    part->initSP();
    for (int k = 0; k < 20; k++) {
      double f = frequency(random);
      tevo_test::log_capture quiet;  // the coax warns above its cut-off
      part->calcSP(f);
      EXPECT_LE(largestGain(part->getMatrixS()), 1 + 1e-12) << p.first << " at " << f;
    }
  }
}

struct refusal {
  std::string netlist, error;
};

void expectRefused(const refusal& c) {
  SCOPED_TRACE(c.netlist);
  tevo_test::netlist_run n;
  ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"1\"\nR:R1 b gnd R=\"50\"\n" + c.netlist)) << n.error();
  EXPECT_NE(0, n.status());
  EXPECT_EQ(c.error, n.error());
}

const std::string sp = "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n"
                       "Pac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1e9\"\n"
                       ".SP:SP1 Type=\"const\" Values=\"[1e9]\"\n";
const std::string ac = ".AC:AC1 Type=\"const\" Values=\"[1e9]\"\n";
const std::string tr = ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1n\" Points=\"3\" "
                       "initialDC=\"no\"\n";

TEST(Lines, AnalysesWithoutAModelFail) {
  const refusal cases[] = {
      {"TLIN4P:T1 a b gnd gnd Z=\"50\" L=\"0.1\"\n.DC:DC1\n",
       "exception stack\n  008: TLIN4P `T1' cannot take part in the DC analysis: it has a model "
       "for S-parameters only\nERROR: DC1: DC analysis failed\n"},
      {"TLIN4P:T1 a b gnd gnd Z=\"50\" L=\"0.1\"\n" + ac,
       "exception stack\n  008: TLIN4P `T1' cannot take part in the AC analysis: it has a model "
       "for S-parameters only\nERROR: AC1: AC analysis failed\n"},
      {"TLIN4P:T1 a b gnd gnd Z=\"50\" L=\"0.1\"\n" + tr,
       "exception stack\n  008: TLIN4P `T1' cannot take part in the transient analysis: it has a "
       "model for S-parameters only\nERROR: TR1: transient analysis failed\n"},
      {"TLIN:T1 a b Z=\"0\" L=\"0.1\"\n" + sp,
       "exception stack\n  008: TLIN `T1' cannot take part in the S-parameter analysis: Z = 0 "
       "Ohm\nERROR: SP1: S-parameter analysis failed\n"},
      {"TLIN:T1 a b Z=\"0\" L=\"0.1\"\n" + ac,
       "exception stack\n  008: TLIN `T1' cannot take part in the AC analysis: Z = 0 Ohm\n"
       "ERROR: AC1: AC analysis failed\n"},
      {"COAX:C1 a b D=\"0.001\" d=\"0.002\" L=\"1\" er=\"2\" mur=\"1\" tand=\"0\" rho=\"0\"\n" + sp,
       "ERROR: Inner diameter larger than outer diameter.\nexception stack\n  008: COAX `C1' "
       "cannot take part in the S-parameter analysis: d = 0.002 m is not below D = 0.001 m\n"
       "ERROR: SP1: S-parameter analysis failed\n"},
      {"TWIST:W1 a b gnd gnd d=\"0.001\" D=\"0.001\" L=\"1\" T=\"10\" er=\"2\" mur=\"1\" "
       "tand=\"0\" rho=\"0\"\n" + ac,
       "exception stack\n  008: TWIST `W1' cannot take part in the AC analysis: D = 0.001 m is "
       "not above d = 0.001 m\nERROR: AC1: AC analysis failed\n"},
  };
  for (const refusal& c : cases) expectRefused(c);
  // a lossless line needs no impedance in DC: the short stands
  tevo_test::netlist_run n;
  ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"1\"\nTLIN:T1 a b Z=\"0\" L=\"0.1\"\nR:R1 b gnd R=\"50\"\n"
                    ".DC:DC1\n"));
  EXPECT_EQ(0, n.status()) << n.error();
  EXPECT_NEAR(1.0, n.real("b.V").at(0), 1e-15);
}

} // namespace
} // namespace rflines_test
