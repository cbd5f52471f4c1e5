// The ideal RF parts (attenuator, isolator, amplifier, circulator, coupler, phase shifter): their
// S-matrices against the matched parts renormalised from their own port impedances, their noise
// in both forms, their nodal stamps with every terminal driven, and the inputs that have no
// stamp. Impedances in ohms, temperatures in degrees Celsius, phases in degrees.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/rf/amplifier.h"
#include "components/rf/attenuator.h"
#include "components/rf/circulator.h"
#include "components/rf/coupler.h"
#include "components/rf/isolator.h"
#include "components/rf/phaseshifter.h"
#include "components/rf/rfstages.h"
#include "data/vector.h"
#include "rflines_support.h"

namespace rflines_test {
namespace {

using tevo::circuit;

// Unit phasor for an angle in degrees. The conversion rounds, so ej(90) has a real part near 6e-17
// instead of 0, and comparisons with it need a tolerance.
cplx ej(double degrees) { return std::polar(1.0, degrees * pi / 180); }

// The S-matrix of a part matched at zref (one impedance per port) referred to z0.
matrix renormalised(const matrix& matched, const std::vector<double>& zref) {
  // z holds the impedance for which the matched matrix was written, ref the same number of entries
  // at z0. For a 10 dB pad at 75 ohms the port step is r = 25/125 = 0.2, which gives S11 = 0.2 *
  // 0.9 / (1 - 0.04 * 0.1) = 0.1807.
  tevo::vector z((int)zref.size());
  for (size_t i = 0; i < zref.size(); i++) z.set(zref[i], (int)i);
  tevo::vector ref((int)zref.size(), z0);
  return tevo::stos(matched, z, ref);
}

// Lossless: the coupled paths 1-3 and 2-4 have phases adding up to 180 degrees.
matrix couplerMatched(double k, double phi) {
  // The minus sign and the conjugate phase in d make rows 1 and 4 orthogonal: t * conj(d) + c *
  // conj(t) = 0. With k = 0.6, t is 0.8 and each row has the power 0.64 + 0.36 = 1. The root is
  // taken of a real number, so |k| must not exceed 1.
  cplx t = std::sqrt(1 - k * k), c = k * ej(phi), d = -k * ej(-phi);
  return fromRows({{0, t, c, 0}, {t, 0, 0, d}, {c, 0, 0, t}, {0, d, t, 0}});
}

struct sCase {
  const char* what;
  // Deferred: the part is built and evaluated when the loop calls this, whereas expected is
  // computed while the table is being filled.
  std::function<matrix()> component;  // the part's S-matrix
  matrix expected;
};

TEST(RfParts, ScatteringIsTheMatchedPartAtItsPortImpedances) {
  // L is a power ratio, not decibels, so the wave amplitude is 1 / sqrt(L): L = 10 gives 0.3162, L
  // = 4 gives 0.5.
  const double a10 = 1 / std::sqrt(10.0);
  // The returned lambda keeps its own copy of the property list, because the braced list in the
  // table row is gone by the time the loop calls it.
  auto att = [](std::vector<prop> p) {
    return [p] { return scattering(*make<tevo::attenuator>(p), 1e9); };
  };
  // Rows are the outgoing port, columns the incoming one, so the circulator passes 1 to 2, 2 to 3
  // and 3 to 1. The 0 ohm results are written out by hand. With r = -1 and a = 1 / sqrt(L), S11 =
  // r (1 - a^2) / (1 - r^2 a^2) is -1 for any a below 1, a short at both ports. A pad with L = 1
  // remains a through connection whatever its impedance, hence the separate row for it.
  const sCase cases[] = {
      {"attenuator 10 dB", att({{"L", 10}}), fromRows({{0, a10}, {a10, 0}})},
      {"attenuator 10 dB at 75", att({{"L", 10}, {"Zref", 75}}),
       renormalised(fromRows({{0, a10}, {a10, 0}}), {75, 75})},
      {"attenuator lossless at 75", att({{"L", 1}, {"Zref", 75}}), fromRows({{0, 1}, {1, 0}})},
      {"attenuator lossless at 0", att({{"L", 1}, {"Zref", 0}}), fromRows({{0, 1}, {1, 0}})},
      {"attenuator at 0 Ohm shorts its ports", att({{"L", 4}, {"Zref", 0}}),
       fromRows({{-1, 0}, {0, -1}})},
      {"isolator at 75 and 100",
       [] { return scattering(*make<tevo::isolator>({{"Z1", 75}, {"Z2", 100}}), 1e9); },
       renormalised(fromRows({{0, 0}, {1, 0}}), {75, 100})},
      {"amplifier G 3 at 75 and 100",
       [] {
         return scattering(*make<tevo::amplifier>({{"G", 3}, {"Z1", 75}, {"Z2", 100}}), 1e9);
       },
       renormalised(fromRows({{0, 0}, {3, 0}}), {75, 100})},
      {"circulator at 75, 60, 40",
       [] {
         return scattering(*make<tevo::circulator>({{"Z1", 75}, {"Z2", 60}, {"Z3", 40}}), 1e9);
       },
       renormalised(fromRows({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}), {75, 60, 40})},
      {"coupler k 0.6, 30 degrees, at 60",
       [] {
         return scattering(*make<tevo::coupler>({{"k", 0.6}, {"phi", 30}, {"Z", 60}}), 1e9);
       },
       renormalised(couplerMatched(0.6, 30), {60, 60, 60, 60})},
      {"phase shifter 45 degrees at 75",
       [] { return scattering(*make<tevo::phaseshifter>({{"phi", 45}, {"Zref", 75}}), 1e9); },
       renormalised(fromRows({{0, ej(45)}, {ej(45), 0}}), {75, 75})},
  };
  for (const sCase& c : cases) expectMatrixNear(c.expected, c.component(), 1e-12, c.what);
}

// The values stated for these parts, to the digits given.
TEST(RfParts, StatedValues) {
  struct value {
    const char* what;
    std::function<matrix()> component;
    // Zero-based indices, while the labels count ports from one: S21 is r = 1, c = 0.
    int r, c;
    cplx expected;
    double tol;
  };
  // These parts are evaluated at 0 Hz, where the previous test uses 1 GHz; the same numbers must
  // come out, since the ideal parts do not depend on frequency.
  auto att75 = [] { return scattering(*make<tevo::attenuator>({{"L", 10}, {"Zref", 75}}), 0); };
  // Port 1 alone is mismatched, by 0.2. A wave entering port 3 reaches port 1, is reflected there
  // with -0.2 and travels on to port 2, which is why S23 is -0.2 while S21 and S13 are sqrt(1 -
  // 0.04).
  auto circ = [] { return scattering(*make<tevo::circulator>({{"Z1", 75}}), 0); };
  // With r = 0.2, S11 = r (1 - j) / (1 - 0.04j), as twice 45 degrees turns the wave by j. S21 is
  // listed with eleven digits, so its tolerance is wider.
  auto shift = [] {
    return scattering(*make<tevo::phaseshifter>({{"phi", 45}, {"Zref", 75}}), 0);
  };
  // At 90 degrees -k ej(-phi) equals +jk, so both coupled paths have the same sign; at the default
  // phase S24 turns to -k.
  auto quad = [] { return scattering(*make<tevo::coupler>({{"phi", 90}}), 0); };
  const value values[] = {
      {"attenuator S21", [] { return scattering(*make<tevo::attenuator>({{"L", 10}}), 0); }, 1,
       0, 0.316227766016838, 1e-15},
      // a 75 ohm pad in a 50 ohm system: its input (72.05 ohm) lies above 50
      {"attenuator at 75 S11", att75, 0, 0, 0.180722891566265, 1e-15},
      {"attenuator at 75 S22", att75, 1, 1, 0.180722891566265, 1e-15},
      {"attenuator at 75 S21", att75, 1, 0, 0.304797846763217, 1e-15},
      {"circulator S11", circ, 0, 0, 0.2, 1e-15},
      {"circulator S21", circ, 1, 0, 0.9797958971132712, 1e-15},
      {"circulator S13", circ, 0, 2, 0.9797958971132712, 1e-15},
      {"circulator S23", circ, 1, 2, -0.2, 1e-15},
      {"circulator S32", circ, 2, 1, 1.0, 1e-15},
      {"circulator S12", circ, 0, 1, 0.0, 1e-15},
      {"phase shifter S11", shift, 0, 0, cplx(0.2076677316293930, -0.1916932907348243), 1e-12},
      {"phase shifter S21", shift, 1, 0, cplx(0.65062860378, 0.70484765409), 1e-11},
      {"quadrature coupler S13", quad, 0, 2, cplx(0, 0.7071067811865476), 1e-15},
      {"quadrature coupler S12", quad, 0, 1, 0.7071067811865476, 1e-15},
      {"quadrature coupler S24", quad, 1, 3, cplx(0, 0.7071067811865476), 1e-15},
      {"hybrid coupler S24", [] { return scattering(*make<tevo::coupler>({}), 0); }, 1, 3,
       -0.7071067811865476, 1e-15},
      {"amplifier S21", [] { return scattering(*make<tevo::amplifier>({}), 0); }, 1, 0, 10.0,
       1e-15},
  };
  for (const value& v : values) {
    matrix s = v.component();
    // The distance is taken between complex numbers, so an error in phase fails as well as one in
    // magnitude.
    EXPECT_NEAR(0.0, std::abs(s(v.r, v.c) - v.expected), v.tol) << v.what << " " << s(v.r, v.c);
  }
}

// The noise of a part in S form and in admittance form, after the respective set-ups.
template <class C> matrix noiseSP(C& c, double f = 1e9) {
  // Called for its effect on c; the returned matrix is dropped.
  scattering(c, f);
  c.initNoiseSP();
  c.calcNoiseSP(f);
  return c.getMatrixN();
}
template <class C> matrix noiseAC(C& c, double f = 1e9) {
  // The AC stage comes first and at the same f. The result is read from the same getMatrixN() as
  // in noiseSP, so one part holds one form at a time and the caller keeps copies.
  c.initAC();
  c.calcAC(f);
  c.initNoiseAC();
  c.calcNoiseAC(f);
  return c.getMatrixN();
}

struct noiseCase {
  const char* what;
  std::function<std::unique_ptr<circuit>()> make;
  // Must equal the Temp of the same row plus 273.15, for example 16.85 gives 290.
  double kelvin;  // the part's temperature; 0 for a part whose noise is not thermal
};

// Parts are created when a test calls make, not when this table is initialised.
const noiseCase noisy[] = {
    {"attenuator 10 dB at 75",
     [] { return make<tevo::attenuator>({{"L", 10}, {"Zref", 75}, {"Temp", 100}}); }, 373.15},
    {"attenuator 3 dB", [] { return make<tevo::attenuator>({{"L", 2}, {"Temp", -20}}); }, 253.15},
    {"isolator at 75 and 100",
     [] { return make<tevo::isolator>({{"Z1", 75}, {"Z2", 100}, {"Temp", 60}}); }, 333.15},
    {"isolator matched", [] { return make<tevo::isolator>({{"Temp", 16.85}}); }, 290},
    {"amplifier NF 2 at 75",
     [] { return make<tevo::amplifier>({{"G", 4}, {"NF", 2}, {"Z1", 60}, {"Z2", 75}}); }, 0},
};

// Thermal parts follow Bosma's theorem; in admittance form the noise is Hermitian and converts
// to the S form of the same part.
TEST(RfParts, NoiseInBothFormsIsOneNoise) {
  for (const noiseCase& c : noisy) {
    SCOPED_TRACE(c.what);
    auto part = c.make();
    // One part goes through the three set-ups in this order; the declarators are evaluated left to
    // right, and ns is a copy that the later AC set-up leaves alone.
    matrix s = scattering(*part, 1e9), ns = noiseSP(*part), ny = noiseAC(*part);
    if (c.kelvin > 0) expectMatrixNear(tevo::passiveNoiseS(s, c.kelvin), ns, 1e-13, "Bosma");
    // Tolerance 0: mirrored entries must be exact conjugates, not merely close.
    expectMatrixNear(tevo::adjoint(ny), ny, 0, "Hermitian");
    // Multiplying by z0 makes the admittance noise dimensionless before it is turned into waves.
    expectMatrixNear(ns, tevo::cytocs(ny * z0, s), 1e-13, "admittance form as waves");
  }
}

TEST(RfParts, StatedNoiseValues) {
  auto att = make<tevo::attenuator>({{"L", 10}, {"Temp", 16.85}});
  matrix n = noiseSP(*att);
  // At 290 K the noise is E - S S^H, here 1 - 1/10 on the diagonal; the matched pad has no
  // reflection, so the ports are uncorrelated.
  EXPECT_NEAR(0.9, n(0, 0).real(), 1e-15);
  EXPECT_NEAR(0.0, std::abs(n(0, 1)), 1e-15);
  auto att75 = make<tevo::attenuator>({{"L", 10}, {"Zref", 75}});
  // Off 50 ohms the reflection and transmission are both positive, and the off-diagonal term is -2
  // S11 S21, about -0.11 before scaling by temperature.
  EXPECT_LT(noiseSP(*att75)(0, 1).real(), 0);
  // matched: all the noise leaves at the input, correlated both ways in admittance form
  auto iso = make<tevo::isolator>({{"Temp", 16.85}});
  expectMatrixNear(fromRows({{1, 0}, {0, 0}}), noiseSP(*iso), 1e-15, "isolator S form");
  // 0.08 is 4 / z0. The current pair (1, -1) passes through (E + S) / 2 as (1/2, 0), so 4 times
  // its square gives the single 1 of the S form.
  expectMatrixNear(fromRows({{0.08, -0.08}, {-0.08, 0.08}}), noiseAC(*iso), 1e-15,
                   "isolator admittance form");
  auto amp = make<tevo::amplifier>({{"NF", 2}});
  // NF is a plain factor: (NF - 1) G^2 = 1 * 100 with the default gain of 10. In admittance form
  // this becomes 4 * 100 / 50 = 8.
  EXPECT_NEAR(100.0, noiseSP(*amp)(1, 1).real(), 1e-12);
  EXPECT_NEAR(8.0, noiseAC(*amp)(1, 1).real(), 1e-13);
  // Without loss E - S S^H vanishes, and the zero tolerance demands exact zeros, with no rounding
  // residue.
  auto lossless = make<tevo::attenuator>({{"L", 1}, {"Zref", 75}});
  expectMatrixNear(matrix(2), noiseSP(*lossless), 0, "lossless attenuator");
  expectMatrixNear(matrix(2), noiseAC(*lossless), 0, "lossless attenuator, AC");
}

// The admittance stamp describes the pad of the S-matrix.
TEST(RfParts, AdmittanceStampConvertsToTheScatteringMatrix) {
  const std::vector<std::function<std::unique_ptr<circuit>()>> parts = {
      [] { return make<tevo::attenuator>({{"L", 10}, {"Zref", 75}}); },
      [] { return make<tevo::isolator>({{"Z1", 75}, {"Z2", 100}}); },
      [] { return make<tevo::amplifier>({{"G", 3}, {"Z1", 75}, {"Z2", 100}}); },
  };
  for (auto& build : parts) {
    auto part = build();
    matrix s = scattering(*part, 1e9);
    // calcAC is not called: for these parts the admittances are complete after initAC and hold at
    // any frequency.
    part->initAC();
    expectMatrixNear(s, tevo::ytos(part->getMatrixY(), cplx(z0)), 1e-13, part->getName());
  }
}

struct drivenCase {
  const char* what;
  std::string line;  // on the nodes t0, t1, ...
  std::function<matrix()> s;
  bool dc;  // also in DC, where the part has the same stamp
};

// kind is the netlist's type name. A name not listed falls through to the phase shifter, so a new
// kind needs its own line above the last return.
matrix sOf(const std::string& kind, std::vector<prop> p) {
  if (kind == "Attenuator") return scattering(*make<tevo::attenuator>(p), 1e9);
  if (kind == "Isolator") return scattering(*make<tevo::isolator>(p), 1e9);
  if (kind == "Amp") return scattering(*make<tevo::amplifier>(p), 1e9);
  if (kind == "Circulator") return scattering(*make<tevo::circulator>(p), 1e9);
  if (kind == "Coupler") return scattering(*make<tevo::coupler>(p), 1e9);
  return scattering(*make<tevo::phaseshifter>(p), 1e9);
}

// Every terminal driven through 50 ohms: the terminal voltages are (E + S) e / 2 for the S of
// the part's S-parameter stage, so every stamp entry counts.
TEST(RfParts, DrivenTerminalsFollowTheScatteringMatrix) {
  // Each row states the part twice, as a netlist line and as properties, and the two must be
  // changed together. The limiting rows matter because E + S is singular for them: a lossless pad,
  // a coupler with k of 0 or 1 and a phase of 0 or 180 degrees have no admittance matrix, so their
  // stamps have to work without one. At 1e-90 degrees the matrix is all but singular.
  const drivenCase cases[] = {
      {"attenuator", "Attenuator:A1 t0 t1 L=\"10\" Zref=\"75\"",
       [] { return sOf("Attenuator", {{"L", 10}, {"Zref", 75}}); }, true},
      {"lossless attenuator", "Attenuator:A1 t0 t1 L=\"1\" Zref=\"75\"",
       [] { return sOf("Attenuator", {{"L", 1}, {"Zref", 75}}); }, true},
      {"isolator", "Isolator:I1 t0 t1 Z1=\"75\" Z2=\"100\"",
       [] { return sOf("Isolator", {{"Z1", 75}, {"Z2", 100}}); }, true},
      {"amplifier", "Amp:A1 t0 t1 G=\"3\" Z1=\"75\" Z2=\"100\"",
       [] { return sOf("Amp", {{"G", 3}, {"Z1", 75}, {"Z2", 100}}); }, true},
      {"circulator", "Circulator:C1 t0 t1 t2 Z1=\"75\" Z2=\"60\" Z3=\"40\"",
       [] { return sOf("Circulator", {{"Z1", 75}, {"Z2", 60}, {"Z3", 40}}); }, true},
      {"coupler", "Coupler:C1 t0 t1 t2 t3 k=\"0.6\" phi=\"30\" Z=\"60\"",
       [] { return sOf("Coupler", {{"k", 0.6}, {"phi", 30}, {"Z", 60}}); }, false},
      {"uncoupled coupler", "Coupler:C1 t0 t1 t2 t3 k=\"0\" phi=\"0\" Z=\"60\"",
       [] { return sOf("Coupler", {{"k", 0}, {"phi", 0}, {"Z", 60}}); }, false},
      {"fully coupled coupler", "Coupler:C1 t0 t1 t2 t3 k=\"1\" phi=\"180\"",
       [] { return sOf("Coupler", {{"k", 1}, {"phi", 180}}); }, false},
      {"phase shifter", "PShift:P1 t0 t1 phi=\"45\" Zref=\"75\"",
       [] { return sOf("PShift", {{"phi", 45}, {"Zref", 75}}); }, false},
      {"phase shifter of the default phase", "PShift:P1 t0 t1 phi=\"1e-90\"",
       [] { return sOf("PShift", {{"phi", 1e-90}}); }, false},
      {"phase shifter of no phase", "PShift:P1 t0 t1 phi=\"0\" Zref=\"75\"",
       [] { return sOf("PShift", {{"phi", 0}, {"Zref", 75}}); }, false},
      {"phase shifter of 180 degrees", "PShift:P1 t0 t1 phi=\"180\" Zref=\"30\"",
       [] { return sOf("PShift", {{"phi", 180}, {"Zref", 30}}); }, false},
  };
  for (const drivenCase& c : cases) {
    matrix s = c.s();
    expectDriven(c.line, s, false, ".AC:AC1 Type=\"const\" Values=\"[1e9]\"", c.what);
    // The reference taken at 1 GHz serves DC too, since the parts marked dc have real S-matrices
    // that do not change with frequency.
    if (c.dc) expectDriven(c.line, s, true, ".DC:DC1", std::string(c.what) + " DC");
  }
}

// DC and transient see through connections where the coupler and the phase shifter pass waves.
TEST(RfParts, ThroughConnectionsOutsideTheFrequencyDomain) {
  // Terminals 0 and 1 are joined, and 2 and 3, whatever k and phi say. A source e on terminal 0
  // alone then appears as e/2 on both 0 and 1.
  const matrix couplerDC = fromRows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}});
  expectDriven("Coupler:C1 t0 t1 t2 t3 k=\"0.6\" phi=\"30\"", couplerDC, true, ".DC:DC1",
               "coupler DC");
  expectDriven("PShift:P1 t0 t1 phi=\"45\"", fromRows({{0, 1}, {1, 0}}), true, ".DC:DC1",
               "phase shifter DC");
  tevo_test::netlist_run n;
  // The pulse rises from 1 ns to 2 ns and falls only after 10 ns, so the last of the six points,
  // at 5 ns, lies on the plateau of 1 V.
  ASSERT_TRUE(n.run("Vpulse:V1 a gnd U1=\"0\" U2=\"1\" T1=\"1n\" T2=\"10n\" Tr=\"1n\" Tf=\"1n\"\n"
                    "PShift:P1 a b phi=\"45\"\nR:R1 b gnd R=\"50\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"5n\" Points=\"6\"\n"))
      << n.error();
  EXPECT_EQ(0, n.status());
  // The whole error output is compared, so the warning must appear once and not again for each
  // time step.
  EXPECT_EQ("WARNING: PShift `P1': a phase shift of 45 degrees has no transient model, "
            "simulated as a through connection\n",
            n.error());
  // Exact equality: the two nodes are joined, not linked by a small resistance.
  EXPECT_EQ(n.real("a.Vt"), n.real("b.Vt"));
  EXPECT_NEAR(1.0, n.real("b.Vt").back(), 1e-12);
}

// Inputs inside the ranges for which a part has no stamp fail the analysis with the reason.
TEST(RfParts, StamplessInputsFailTheAnalysis) {
  struct refusal {
    // netlist lacks the source and message lacks the stack header; the loop adds both. Between
    // them the rows cover DC, AC, transient and S-parameter analyses. The transient row switches
    // the initial DC solution off, so that the refusal comes from the transient analysis itself.
    std::string netlist, message;
  } cases[] = {
      {"Attenuator:A1 a b L=\"4\" Zref=\"0\"\n.DC:DC1\n",
       "Attenuator `A1' cannot take part in the DC analysis: Zref = 0 Ohm\nERROR: DC1: DC "
       "analysis failed\n"},
      {"Isolator:I1 a b Z2=\"0\"\n.AC:AC1 Type=\"const\" Values=\"[1e9]\"\n",
       "Isolator `I1' cannot take part in the AC analysis: Z2 = 0 Ohm\nERROR: AC1: AC analysis "
       "failed\n"},
      {"Amp:A1 a b G=\"10\" Z1=\"0\"\n.TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1n\" Points=\"2\" "
       "initialDC=\"no\"\n",
       "Amp `A1' cannot take part in the transient analysis: Z1 = 0 Ohm\nERROR: TR1: transient "
       "analysis failed\n"},
      {"Circulator:C1 a b c Z3=\"0\"\nPac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n"
       "Pac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1e9\"\n"
       ".SP:SP1 Type=\"const\" Values=\"[1e9]\"\n",
       "Circulator `C1' cannot take part in the S-parameter analysis: Z3 = 0 Ohm\nERROR: SP1: "
       "S-parameter analysis failed\n"},
      {"Coupler:C1 a b c d k=\"1.5\" phi=\"0\"\nPac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n"
       "Pac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1e9\"\n"
       ".SP:SP1 Type=\"const\" Values=\"[1e9]\"\n",
       "Coupler `C1' cannot take part in the S-parameter analysis: |k| = 1.5 is above 1\n"
       "ERROR: SP1: S-parameter analysis failed\n"},
      {"PShift:P1 a b phi=\"10\" Zref=\"0\"\n.AC:AC1 Type=\"const\" Values=\"[1e9]\"\n",
       "PShift `P1' cannot take part in the AC analysis: Zref = 0 Ohm\nERROR: AC1: AC analysis "
       "failed\n"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.netlist);
    tevo_test::netlist_run n;
    // run() returning true does not mean the analysis succeeded; the failure shows in the status
    // and in the messages.
    ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"1\"\n" + c.netlist)) << n.error();
    EXPECT_NE(0, n.status());
    EXPECT_EQ("exception stack\n  008: " + c.message, n.error());
  }
}

} // namespace
} // namespace rflines_test
