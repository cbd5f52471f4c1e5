// The BSIM4v3.0 preparation on single instances: the values of a default n- and p-channel
// device, derived values and their messages for given parameters, repeated preparations; and the
// layout functions of both prefixes: worked values, warnings on the standard output and every
// derivative form against finite differences.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "models/bsim4/bsim4v30.h"
#include "models/bsim4/bsim4v30_layout.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo::bsim4v30;
using tevo::bsim4v30nMOS;
using tevo::bsim4v30pMOS;
using tevo::bsim4v30values;

// check 58 of the defaults runs among the channel checks, 136 to 138 last
const std::string rshg = "Warning: RSHG <= 0.0 for rgateMod = 2.\n";
// Kept apart from rshg because a case's own message can fall between the two: the BVS and K2 cases
// expect rshg, then their own text, then rest. The three lines stand in the order in which they
// are written, so the strings have to be joined in that order too.
const std::string rest = "Warning: The gate conductance reset to 1.0e3 ohms.\n"
                         "Warning: source conductance reset to 1.0e3 mho.\n"
                         "Warning: drain conductance reset to 1.0e3 mho.\n";
// The full text of a device with no parameters given. A case whose message is written before the
// channel checks puts its text in front of this string, while one whose message comes later has to
// build the text from rshg and rest.
const std::string defaultMessages = rshg + rest;

// The tolerance is relative, 1e-12 of ref, so it suits values from 1e-15 to 1e17 alike. With ref
// 0, as for mobMod and rdsMod, the tolerance is 0 too and the value has to match exactly.
void expectClose(double ref, double value, const std::string& what) {
  EXPECT_NEAR(ref, value, 1e-12 * std::fabs(ref)) << what;
}

// Both polarities run through one table, so a default that holds for one of them but not for the
// other shows up as a single failing row.
TEST(Bsim4Init, DefaultsOfBothDevices) {
  setup<bsim4v30nMOS> n;
  setup<bsim4v30pMOS> p;
  EXPECT_EQ(defaultMessages, n.messages);
  EXPECT_EQ(defaultMessages, p.messages);
  // The pointer to member lets one row read the same field from both instances; n and p hold what
  // each polarity should give.
  struct expected {
    const char* name;
    double bsim4v30values::*value;
    double n, p;
  };
  // Four rows differ between the polarities: TYPE, eu, u0temp and vth0. Derived values are written
  // as the expression that leads to them, for example acde as 5 to the power -0.25, about 0.669,
  // and Vtm as 300.15 * 8.617087e-05, about 0.02586, because a rounded decimal would miss the
  // tolerance of 1e-12.
  const expected values[] = {
      {"TYPE", &bsim4v30values::TYPE, 1, -1},
      {"toxe", &bsim4v30values::toxe, 3e-9, 3e-9},
      {"toxp", &bsim4v30values::toxp, 3e-9, 3e-9},
      {"cox", &bsim4v30values::cox, 3.45311e-11 / 3e-9, 3.45311e-11 / 3e-9},
      {"ua", &bsim4v30values::ua, 1e-9, 1e-9},
      {"uc", &bsim4v30values::uc, -4.65e-11, -4.65e-11},
      {"eu", &bsim4v30values::eu, 1.67, 1.0},
      {"u0temp", &bsim4v30values::u0temp, 0.067, 0.025},
      {"leff", &bsim4v30values::leff, 3e-6, 3e-6},
      {"leffCV", &bsim4v30values::leffCV, 3e-6, 3e-6},
      {"weff", &bsim4v30values::weff, 6e-6, 6e-6},
      {"weffCV", &bsim4v30values::weffCV, 6e-6, 6e-6},
      {"weffCJ", &bsim4v30values::weffCJ, 6e-6, 6e-6},
      {"acde", &bsim4v30values::acde, std::pow(5.0, -0.25), std::pow(5.0, -0.25)},
      {"grgeltd", &bsim4v30values::grgeltd, 1000, 1000},
      {"sourceConductance", &bsim4v30values::sourceConductance, 1000, 1000},
      {"drainConductance", &bsim4v30values::drainConductance, 1000, 1000},
      {"Tnom", &bsim4v30values::Tnom, 300.15, 300.15},
      {"TRatio", &bsim4v30values::TRatio, 1, 1},
      {"Vtm", &bsim4v30values::Vtm, 300.15 * 8.617087e-05, 300.15 * 8.617087e-05},
      {"mobMod", &bsim4v30values::mobMod, 0, 0},
      {"rdsMod", &bsim4v30values::rdsMod, 0, 0},
      {"rgateMod", &bsim4v30values::rgateMod, 2, 2},
      {"cjs_t", &bsim4v30values::cjs_t, 5e-4, 5e-4},
      {"PhiBSWS", &bsim4v30values::PhiBSWS, 1, 1},
      {"vth0", &bsim4v30values::vth0, 0.6, -0.6},
  };
  // The row's name and the polarity go into the failure text, since nothing else would tell which
  // of the rows failed.
  for (const expected& e : values) {
    expectClose(e.n, n.m->values().*e.value, std::string(e.name) + " n");
    expectClose(e.p, p.m->values().*e.value, std::string(e.name) + " p");
  }
  // TOXM becomes toxe: k1ox = k1 exactly; and NDEP 1e17 gives GAMMA1 from coxe
  EXPECT_EQ(n.m->values().k1, n.m->values().k1ox);
  // the constructor leaves TYPE -1 for both devices
  EXPECT_EQ(-1.0, bsim4v30nMOS().values().TYPE);
}

// Steps of the preparation and their messages, for given parameters (the defaults' messages
// follow those of the case where the defaults would draw them).
struct preparation {
  // More than a label: a text containing "refuses" makes the test compare just the beginning of
  // the messages, so that word must not slip into the name of an ordinary case.
  const char* what;
  // The parameters set on the instance before it is prepared; an empty list leaves the defaults.
  std::vector<prop> given;
  // The field read back after the preparation. Rows that are about their message alone name a
  // field that the parameter leaves as it is, such as toxe at 3e-9 in the NSUB rows.
  double bsim4v30values::*value;
  double expected;
  // The complete text in the order of writing, or its beginning for the case that refuses.
  std::string messages;
};

// A saturation current density scaled from TNOM to TEMP (degrees Celsius) with the junction's
// emission coefficient N and temperature exponent XTI.
double densityAt(double J, double TEMP, double TNOM, double N, double XTI) {
  // TEMP 127 and TNOM 27 become 400.15 K and 300.15 K. The formulas below need absolute
  // temperatures, both for the ratio T / Tnom and for the thermal voltages.
  const double T = TEMP + 273.15, Tnom = TNOM + 273.15;
  // Thermal voltage and band gap at the nominal temperature: for 300.15 K about 0.02586 and
  // 1.1151.
  const double Vtm0 = Tnom * 8.617087e-05, Eg0 = 1.16 - 0.000702 * Tnom * Tnom / (Tnom + 1108);
  // The same two quantities at the device temperature: for 400.15 K about 0.03448 and 1.0855.
  const double Vtm = T * 8.617087e-05, Eg = 1.16 - 0.000702 * T * T / (T + 1108);
  // N divides the whole sum, the XTI term included. For 127 against 27 degrees with N = 2 and XTI
  // = 4 the exponent is (43.11 - 31.48 + 4 * 0.2876) / 2, about 6.4, so the density grows roughly
  // 600 times. At T equal to Tnom the exponent is 0 and J comes back unchanged.
  return J * std::exp((Eg0 / Vtm0 - Eg / Vtm + XTI * std::log(T / Tnom)) / N);
}

TEST(Bsim4Init, PreparationAndMessages) {
  // Not interchangeable with the constant behind cox in the defaults: 8.85418e-12 * 3.9 is
  // 3.4531302e-11, not 3.45311e-11. The two differ by about 6e-6 of their value, far more than the
  // tolerance allows.
  const double coxe = 8.85418e-12 * 3.9 / 3e-9;
  // Some rows worked through: DWC gives 2 * 5e-8 * coxe * 3e-6, about 3.45e-15, where a given CGBO
  // yields 3e-16. TOXE 2e-9 less DTOX 3e-10 is toxp 1.7e-9, and TOXP 2e-9 plus DTOX is toxe
  // 2.3e-9. PERMOD 1 takes the width 6e-6 off 1.2e-5. LINT 2e-6 comes off both ends, so 3e-6 -
  // 4e-6 leaves leff at -1e-6.
  const preparation cases[] = {
      // the drain's densities scale with NJD and XTID, not with the source's NJS and XTIS
      {"NJD above TNOM", {{"TEMP", 127}, {"NJD", 2}, {"XTID", 4}}, &bsim4v30values::jsd_t,
       densityAt(1e-4, 127, 27, 2, 4), defaultMessages},
      {"NJD below TNOM", {{"TEMP", -13}, {"NJD", 0.8}, {"JSWD", 1e-10}, {"NJS", 1.5}},
       &bsim4v30values::jswd_t, densityAt(1e-10, -13, 27, 0.8, 3), defaultMessages},
      {"NJS above TNOM", {{"TEMP", 127}, {"NJS", 1.5}, {"XTIS", 2}, {"NJD", 2}},
       &bsim4v30values::jss_t, densityAt(1e-4, 127, 27, 1.5, 2), defaultMessages},
      // the gate-bulk overlap from the width offset, over the C-V length
      {"CGBO not given, DWC given", {{"DWC", 5e-8}}, &bsim4v30values::cgbo,
       2 * 5e-8 * coxe * 3e-6, defaultMessages},
      {"CGBO given beside DWC", {{"DWC", 5e-8}, {"CGBO", 1e-10}}, &bsim4v30values::cgbo,
       1e-10 * 3e-6, defaultMessages},
      {"MOBMOD 2 without UA", {{"MOBMOD", 2}}, &bsim4v30values::ua, 1e-15, defaultMessages},
      {"MOBMOD 1 without UC", {{"MOBMOD", 1}}, &bsim4v30values::uc, -0.0465, defaultMessages},
      {"TOXE alone with DTOX", {{"TOXE", 2e-9}, {"DTOX", 3e-10}}, &bsim4v30values::toxp, 1.7e-9,
       defaultMessages},
      {"TOXP alone with DTOX", {{"TOXP", 2e-9}, {"DTOX", 3e-10}}, &bsim4v30values::toxe, 2.3e-9,
       defaultMessages},
      {"TOXE, TOXP and DTOX inconsistent",
       {{"TOXE", 2e-9}, {"TOXP", 1e-9}, {"DTOX", 3e-10}},
       &bsim4v30values::toxp,
       1e-9,
       "Warning: TOXE, TOXP and DTOX all given and TOXE != TOXP + DTOX. DTOX ignored.\n" +
           defaultMessages},
      {"TNOM below absolute zero", {{"TNOM", -300}}, &bsim4v30values::Tnom, 300.15,
       "Warning: TNOM is not physically possible. Default value taken.\n" + defaultMessages},
      {"DIOMOD -99 is not 'not given'", {{"DIOMOD", -99}}, &bsim4v30values::dioMod, 1,
       "Warning: DIOMOD has been set to its default value: 1.\n" + defaultMessages},
      {"PERMOD 1 takes the width off PS", {{"PERMOD", 1}}, &bsim4v30values::Pseff, 6e-6,
       defaultMessages},
      {"PERMOD 0 keeps PS", {{"PERMOD", 0}}, &bsim4v30values::Pseff, 1.2e-5, defaultMessages},
      {"ToxRatio with TOXREF equal to toxe", {}, &bsim4v30values::ToxRatio,
       1 / 3e-9 / 3e-9, defaultMessages},
      {"BVD reset", {{"BVD", 0}}, &bsim4v30values::bvd, 10,
       rshg + "BVD reset to 1.000000e+01.\n\n" + rest},
      {"BVS reset", {{"BVS", 0}}, &bsim4v30values::bvs, 10,
       rshg + "BVS reset to 10.\n\n" + rest},
      {"IJTHDREV reset", {{"IJTHDREV", 0}}, &bsim4v30values::bvd, 10,
       rshg + "IJTHDREV reset to 1.000000e-01.\n" + rest},
      {"IJTHDFWD reset silently", {{"IJTHDFWD", 0}, {"RGATEMOD", 0}, {"NRS", 1}, {"NRD", 1},
                                   {"RSH", 1}},
       &bsim4v30values::sourceConductance, 1, ""},
      {"NSUB only too small", {{"NSUB", 1e14}}, &bsim4v30values::toxe, 3e-9,
       "Warning: NSUB = 1.000000e+14 may be too small.\n" + defaultMessages},
      {"NSUB only too large", {{"NSUB", 1e21}}, &bsim4v30values::toxe, 3e-9,
       "Warning: NSUB = 1.000000e+21 may be too large.\n" + defaultMessages},
      {"A2 above 1", {{"A2", 1.5}}, &bsim4v30values::a2, 1,
       "Warning: A2 = 1.500000e+00 is larger than 1. A2 is set to 1 and A1 is set to 0.\n" +
           defaultMessages},
      {"NGATE low", {{"NGATE", 1e17}}, &bsim4v30values::toxe, 3e-9,
       "Warning: NGATE = 1.000000e+17 is less than 1.E18cm^-3.\n" + defaultMessages},
      {"KVSAT too small", {{"SA", 1e-6}, {"SB", 1e-6}, {"KVSAT", -2}}, &bsim4v30values::toxe,
       3e-9, rshg + "Warning: KVSAT = -2.000000e+00 is is too small; Reset to -1.0.\n" + rest},
      {"rgateMod 0: 1000 S silently", {{"RGATEMOD", 0}}, &bsim4v30values::grgeltd, 1000,
       "Warning: source conductance reset to 1.0e3 mho.\n"
       "Warning: drain conductance reset to 1.0e3 mho.\n"},
      {"K2 alone", {{"K2", 0.01}}, &bsim4v30values::k1, 0.53,
       rshg + "Warning: K1 should be specified with K2.\n" + rest},
      {"effective length below 1e-9 warns, then refuses",
       {{"LINT", 2e-6}, {"LPE0", 2e-6}, {"LPEB", 2e-6}},
       &bsim4v30values::leff, -1e-6,
       rshg + "Warning: leff = -1.000000e-06 <= 1.0e-9. Recommended leff >= 1e-8.\n"},
  };
  // Each case prepares an instance of its own, so no parameter or message carries over from the
  // row before.
  for (const preparation& c : cases) {
    SCOPED_TRACE(c.what);
    setup<bsim4v30nMOS> s(c.given);
    // The value is checked for the refusing case as well: leff can still be read after the
    // preparation has given up.
    expectClose(c.expected, s.m->values().*c.value, c.what);
    // Comparing the beginning first covers the refusing case, whose text goes on after the
    // warning. If the messages are shorter than expected, substr returns what there is and the
    // comparison fails in the ordinary way.
    EXPECT_EQ(c.messages, s.messages.substr(0, c.messages.size()));
    // For the other cases the whole text has to match, so an additional message at the end is a
    // failure too.
    if (std::string(c.what).find("refuses") == std::string::npos) {
      EXPECT_EQ(c.messages, s.messages);
    }
  }
}

// The temperature cases: a delTemp that the preparation forms as T - Tnom, found among a few
// temperatures so that the boundary products come out exact.
double delTempOf(double TEMP, double TNOM) { return (TEMP + 273.15) - (TNOM + 273.15); }

TEST(Bsim4Init, TemperatureBoundaries) {
  // d is close to 100 but is formed by the same additions and subtraction as in the preparation,
  // because each of them may round. A literal 100 could give a product slightly different from the
  // one the preparation sees.
  const double TEMP = 127, d = delTempOf(TEMP, 27);
  // TCJ delTemp = -1 exactly: the capacitances become 0 without a message
  double tcj = -1 / d;
  // The rounded quotient may miss -1 when it is multiplied back. Moving to the neighbouring double
  // nearer to zero makes the product smaller in magnitude by the least possible amount.
  if (tcj * d != -1) tcj = std::nextafter(tcj, 0.0);
  // An assertion rather than an expectation: without an exact product the block below would not be
  // testing the boundary, so the test stops here.
  ASSERT_EQ(-1.0, tcj * d);
  {
    // With the product at -1 the factor 1 + TCJ * delTemp is exactly 0. The capacitances are then
    // 0 by themselves and not by clamping, which is why the text is that of the defaults.
    setup<bsim4v30nMOS> s({{"TEMP", TEMP}, {"TCJ", tcj}});
    EXPECT_EQ(0.0, s.m->values().cjs_t);
    EXPECT_EQ(0.0, s.m->values().cjd_t);
    EXPECT_EQ(defaultMessages, s.messages);
  }
  // below -1 with a non-positive CJS: 0, and only CJD's message (its text ends in a line end)
  {
    // The factor is 1 - 0.02 * 100 = -1. It turns the positive CJD negative, which is clamped with
    // a message, while a CJS of 0 stays 0 whatever the factor and has nothing to report.
    setup<bsim4v30nMOS> s({{"TEMP", TEMP}, {"TCJ", -0.02}, {"CJS", 0}});
    EXPECT_EQ(0.0, s.m->values().cjs_t);
    EXPECT_EQ(0.0, s.m->values().cjd_t);
    EXPECT_EQ(rshg +
                  "Temperature effect has caused CJD to be negative. CJD is clamped to zero.\n\n" +
                  rest,
              s.messages);
  }
  // below 0.01 both the bottom and the sidewall potentials clamp (the exact boundary 0.01, where
  // only the sidewall would, lies between two differences that doubles of at least 0.1 can give)
  const double t = 0.001, pb = 0.1;
  // Both potentials come to about 0.1 - 0.001 * 100 = 0, well under the limit. PBSWS is given
  // first here, yet the message for PBS is expected first: the order follows the checks, not the
  // list of parameters.
  setup<bsim4v30nMOS> s({{"TEMP", TEMP}, {"PBSWS", pb}, {"TPBSW", t}, {"PBS", pb}, {"TPB", t}});
  EXPECT_EQ(0.01, s.m->values().PhiBSWS);
  EXPECT_EQ(0.01, s.m->values().PhiBS);
  EXPECT_EQ(rshg +
                "Temperature effect has caused PBS to be less than 0.01. PBS is clamped to 0.01.\n"
                "Temperature effect has caused PBSWS to be less than 0.01. PBSWS is clamped to "
                "0.01.\n" +
                rest,
            s.messages);
}

// The stress sum runs over i < nf with the real finger count: 2.5 sums three fingers.
TEST(Bsim4Init, StressSumsEveryFingerBelowTheRealCount) {
  const double SA = 1e-6, SB = 2e-6, SD = 5e-7, KU0 = 1e-7, L = 3e-6;
  // Shared by both instances, so that they differ in nothing but SA, SB and SD. Without those
  // distances the reference device shows the mobility free of the stress effect.
  const std::vector<prop> common = {{"NF", 2.5}, {"KU0", KU0}, {"SAREF", 1e-6}, {"SBREF", 1e-6}};
  std::vector<prop> off = common, on = common;
  on.insert(on.end(), {{"SA", SA}, {"SB", SB}, {"SD", SD}});
  setup<bsim4v30nMOS> a(off), b(on);
  double Inv_sa = 0, Inv_sb = 0;
  // The indices 0, 1 and 2 are all below 2.5, but each term is weighted with 1 / 2.5, so the
  // weights add up to 1.2 and not to 1. For SA the distances are 2.5e-6, 6e-6 and 9.5e-6, for SB
  // 3.5e-6, 7e-6 and 10.5e-6.
  for (int i = 0; i < 3; i++) {
    Inv_sa += 1 / 2.5 / (SA + 0.5 * L + i * (SD + L));
    Inv_sb += 1 / 2.5 / (SB + 0.5 * L + i * (SD + L));
  }
  // The small addend has to stay: leaving it out would move the expected ratio by about 3e-11,
  // more than the tolerance of 1e-12.
  const double ku0temp = 1 + 1e-9;
  const double rho = KU0 / ku0temp * (Inv_sa + Inv_sb);
  const double rho_ref = KU0 / ku0temp * (2 / (1e-6 + 0.5 * L));
  // The sums give rho of about 0.0478 against rho_ref = 1e-7 * 2 / 2.5e-6 = 0.08, so the stressed
  // mobility is about 1.0478 / 1.08 = 0.970 of the other.
  expectClose(a.m->values().u0temp * (1 + rho) / (1 + rho_ref), b.m->values().u0temp, "u0temp");
}

// Every preparation starts from the parameters again: the messages repeat and a changed
// property takes effect.
TEST(Bsim4Init, RepeatedPreparation) {
  auto m = make<bsim4v30nMOS>({{"BVS", 0}}, "M1");
  // The capture starts once the instance exists, so what it holds comes from the calls of initDC
  // below.
  tevo_test::log_capture log;
  m->initDC();
  m->initDC();
  const std::string once = rshg + "BVS reset to 10.\n\n" + rest;
  // The second run warns about BVS again, which shows that the value 10 was not written back over
  // the given 0.
  EXPECT_EQ(once + once, log.error());
  // UA was never given, so its default has to follow the new mode: 1e-15 instead of the 1e-9 that
  // the earlier runs derived. A derived value kept as if it were given would fail here.
  m->setProperty("MOBMOD", 2.0);
  m->initDC();
  EXPECT_EQ(1e-15, m->values().ua);
}

// ---- the layout functions ----

std::string stdoutOf(const std::function<void()>& f) {
  // The layout functions print to the standard output instead of the log. GoogleTest allows one
  // such capture at a time, so f must not start another, and each capture has to be ended by
  // fetching its text.
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

struct layoutvalue {
  const char* what;
  // Calls without arguments, filled in by BOTH. They are stored and not evaluated while the table
  // is built, so their output appears inside the capture of the loop.
  std::function<double()> n, p;
  double expected;  // NaN: the result is not a number
  // The exact text on the standard output; an empty string demands that the call prints nothing.
  std::string output;
};

// the same call under both prefixes
#define BOTH(call)                                                                             \
  [] { return tevo::bsim4v30nMOS_##call; }, [] { return tevo::bsim4v30pMOS_##call; }

// The expected value and text are shared by the two prefixes, so a difference between the n and
// the p functions fails under the trace of one of them.
TEST(Bsim4Layout, ValuesAndWarnings) {
  // Follows any other warning of the same call: a GEO of 11 is reported first, and then the total
  // of 0 that results from it.
  const std::string zero = "Warning: zero resistance returned from get_rtot\n";
  // Some rows worked through: four shared source fingers give a perimeter of 4 * 2 * 2e-7 =
  // 1.6e-6, and five give an area of 5 * 2.1e-7 * 1.3e-6 = 1.365e-12. For the source resistance at
  // geo 0 and rgeo 1, an interior of 0.5 lies in parallel with ends of 0.5, hence 0.25; an
  // unmatched geo of -1 or rgeo of 7 leaves the interior's 0.5.
  const layoutvalue cases[] = {
      {"source perimeter, geo 0", BOTH(get_ps(4, 0, 1, 1e-6, 2e-7, 3e-7, 4e-7)), 1.6e-6, ""},
      {"source perimeter, geo 7", BOTH(get_ps(4, 7, 1, 1e-6, 2e-7, 3e-7, 4e-7)), 1.6e-6, ""},
      {"source perimeter, geo 9", BOTH(get_ps(4, 9, 1, 1e-6, 2e-7, 3e-7, 4e-7)), 3.2e-6, ""},
      {"drain perimeter, geo 0", BOTH(get_pd(4, 0, 1, 1e-6, 2e-7, 3e-7, 4e-7)), 4.8e-6, ""},
      {"drain perimeter, geo 4", BOTH(get_pd(4, 4, 1, 1e-6, 2e-7, 3e-7, 4e-7)), 2.4e-6, ""},
      {"drain perimeter, geo 10", BOTH(get_pd(4, 10, 1, 1e-6, 2e-7, 3e-7, 4e-7)), 3.2e-6, ""},
      {"source perimeter, 5 fingers, geo 8",
       BOTH(get_ps(5, 8, 0, 1.3e-6, 2.1e-7, 3.7e-7, 4.3e-7)), 2.54e-6, ""},
      {"source area, 5 fingers, geo 3", BOTH(get_as(5, 3, 0, 1.3e-6, 2.1e-7, 3.7e-7, 4.3e-7)),
       1.365e-12, ""},
      {"geo 9.7 is row 9", BOTH(get_ps(4, 9.7, 1, 1e-6, 2e-7, 3e-7, 4e-7)), 3.2e-6, ""},
      {"GEO 11 in the source perimeter", BOTH(get_ps(4, 11, 1, 1e-6, 2e-7, 3e-7, 4e-7)), 0,
       "Warning: Specified GEO = 1.100000e+01 not matched\n"},
      {"GEO 11 in the drain perimeter", BOTH(get_pd(4, 11, 1, 1e-6, 2e-7, 3e-7, 4e-7)), 0,
       "Warning: Specified GEO = 11 not matched\n"},
      {"GEO -1 in the drain area", BOTH(get_ad(4, -1, 1, 1e-6, 2e-7, 3e-7, 4e-7)), 0,
       "Warning: Specified GEO = -1 not matched\n"},
      {"finger counts of 7.5", BOTH(get_nuints(7.5, 0)), 6.5, ""},
      {"even fingers, minMode just off 1", BOTH(get_nuendd(4, 1.0000001)), 0, ""},
      {"vjm", BOTH(get_vjm(0.0258, 0.1, 1e-14, 0)), 0.0258 * std::log(1 + 1e13), ""},
      {"rtot source, rgeo 1", BOTH(get_rtot(4, 0, 1, 0, 1e-6, 5, 2e-7, 3e-7, 4e-7, 1)), 0.25,
       ""},
      {"rtot source, rgeo 3", BOTH(get_rtot(4, 0, 3, 0, 1e-6, 5, 2e-7, 3e-7, 4e-7, 1)),
       0.5 * (5.0 / 3) / (0.5 + 5.0 / 3), ""},
      {"rtot drain, no end", BOTH(get_rtot(4, 0, 1, 0, 1e-6, 5, 2e-7, 3e-7, 4e-7, 0)), 0.25, ""},
      {"rtot drain, geo 4", BOTH(get_rtot(4, 4, 1, 0, 1e-6, 5, 2e-7, 3e-7, 4e-7, 0)),
       0.25 * 2 / 2.25, ""},
      {"rtot source, geo 9, 2 fingers", BOTH(get_rtot(2, 9, 1, 0, 1e-6, 5, 2e-7, 3e-7, 4e-7, 1)),
       0.5, ""},
      {"rtot source, geo 11", BOTH(get_rtot(4, 11, 1, 0, 1e-6, 5, 2e-7, 3e-7, 4e-7, 1)), 0,
       "Warning: specified geo = 11 not matched\n" + zero},
      {"rtot source, geo -1 keeps the interior",
       BOTH(get_rtot(4, -1, 1, 0, 1e-6, 5, 2e-7, 3e-7, 4e-7, 1)), 0.5,
       "Warning: specified geo = -1 not matched\n"},
      {"rtot source, rgeo 7", BOTH(get_rtot(4, 0, 7, 0, 1e-6, 5, 2e-7, 3e-7, 4e-7, 1)), 0.5,
       "warning: specified rgeo = 7 not matched\n"},
      {"rtot source, geo 7, minMode 1", BOTH(get_rtot(4, 7, 1, 1, 1e-6, 5, 2e-7, 3e-7, 4e-7, 1)),
       NAN, ""},
      {"rtot without sheet resistance", BOTH(get_rtot(4, 0, 1, 0, 1e-6, 0, 2e-7, 3e-7, 4e-7, 1)),
       0, zero},
      {"rendi side contact", BOTH(get_rendi(1e-6, 5, 2e-7, 3e-7, 4e-7, 2, 3, 1)), 5.0 / 3, ""},
      {"renda side contact", BOTH(get_renda(1e-6, 5, 2e-7, 3e-7, 4e-7, 2, 3, 1)), 5.0 / 2.4, ""},
      {"renda with dmcg 0", BOTH(get_renda(1e-6, 5, 0, 3e-7, 4e-7, 0, 3, 1)), 0,
       "dmcg can not be equal to zero\n"},
      {"rendi rgeo 0", BOTH(get_rendi(1e-6, 5, 2e-7, 3e-7, 4e-7, 2, 0, 0)), 0,
       "warning: specified rgeo = 0 not matched\n"},
      {"d_rendi warns once, and gives 0 without an end",
       BOTH(d_get_rendi(1e-6, 5, 0, 0, 4e-7, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1)), 0,
       "(dmcg + dmci) can not be equal to zero\n"},
      {"d_rtot writes an inner warning eleven times, its own once",
       BOTH(d_get_rtot(4, 0, 7, 0, 1e-6, 5, 2e-7, 3e-7, 4e-7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)), 0,
       [] {
         std::string s;
         for (int i = 0; i < 11; i++) s += "warning: specified rgeo = 7 not matched\n";
         return s;
       }()},
      {"a NaN direction makes a derivative NaN",
       BOTH(d_get_ps(4, 0, 1, 1e-6, 2e-7, 3e-7, 4e-7, 0, 0, NAN, 0, 0, 0, 0)), NAN, ""},
  };
  for (const layoutvalue& c : cases)
    for (const auto* f : {&c.n, &c.p}) {
      SCOPED_TRACE(std::string(c.what) + (f == &c.n ? " (n)" : " (p)"));
      // Declared outside the lambda so that the result survives the capture and can be compared
      // after the text.
      double r = 0;
      EXPECT_EQ(c.output, stdoutOf([&] { r = (*f)(); }));
      // NaN needs its own branch, since a comparison with it is false and EXPECT_NEAR could not
      // succeed.
      if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(r)) << r;
      else
        EXPECT_NEAR(c.expected, r, 1e-12 * std::fabs(c.expected) + 1e-300);
    }
}

// Every derivative form against central differences of its value form, one argument at a time
// and along a mixed direction.
struct derivativecase {
  const char* what;
  // The number of arguments, which also decides which of them count as selectors; a function of a
  // new arity needs an entry there.
  int n;
  // The point of comparison, with n entries. Finger counts are fractional, such as 4.3, because
  // the parity follows the integer part: from exactly 4 the step down would land below 4 and be
  // taken as odd.
  std::vector<double> at;
  std::function<double(const std::vector<double>&)> value;
  // Takes the point and then a direction with one component per argument, and returns the
  // derivative along that direction.
  std::function<double(const std::vector<double>&, const std::vector<double>&)> derivative;
};

// These macros repeat their argument for every element, so they should be given a plain vector
// name and not an expression with side effects.
#define ARGS7(a) a[0], a[1], a[2], a[3], a[4], a[5], a[6]
#define ARGS8(a) a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]
#define ARGS10(a) ARGS8(a), a[8], a[9]
// The name is pasted into both function names, and the remaining arguments become the point, which
// must have seven entries.
#define JUNCTION(name, ...)                                                                     \
  {#name, 7, {__VA_ARGS__},                                                                     \
   [](const std::vector<double>& a) { return tevo::bsim4v30nMOS_get_##name(ARGS7(a)); },        \
   [](const std::vector<double>& a, const std::vector<double>& d) {                             \
     return tevo::bsim4v30nMOS_d_get_##name(ARGS7(a), ARGS7(d));                                \
   }}

TEST(Bsim4Layout, DerivativeFormsAgainstFiniteDifferences) {
  const derivativecase cases[] = {
      {"nuintd odd", 2, {5.3, 0}, [](const std::vector<double>& a) {
         return tevo::bsim4v30nMOS_get_nuintd(a[0], a[1]); },
       [](const std::vector<double>& a, const std::vector<double>& d) {
         return tevo::bsim4v30nMOS_d_get_nuintd(a[0], a[1], d[0], d[1]); }},
      {"nuendd even", 2, {4.3, 1}, [](const std::vector<double>& a) {
         return tevo::bsim4v30nMOS_get_nuendd(a[0], a[1]); },
       [](const std::vector<double>& a, const std::vector<double>& d) {
         return tevo::bsim4v30nMOS_d_get_nuendd(a[0], a[1], d[0], d[1]); }},
      {"nuends odd", 2, {3.3, 0}, [](const std::vector<double>& a) {
         return tevo::bsim4v30pMOS_get_nuends(a[0], a[1]); },
       [](const std::vector<double>& a, const std::vector<double>& d) {
         return tevo::bsim4v30pMOS_d_get_nuends(a[0], a[1], d[0], d[1]); }},
      {"nuints even", 2, {4.3, 0}, [](const std::vector<double>& a) {
         return tevo::bsim4v30pMOS_get_nuints(a[0], a[1]); },
       [](const std::vector<double>& a, const std::vector<double>& d) {
         return tevo::bsim4v30pMOS_d_get_nuints(a[0], a[1], d[0], d[1]); }},
      JUNCTION(ps, 4.3, 0, 0, 1e-6, 2e-7, 3e-7, 4e-7),
      JUNCTION(ps, 5.2, 9, 0, 1.3e-6, 2.1e-7, 3.7e-7, 4.3e-7),
      JUNCTION(pd, 4.3, 4, 1, 1e-6, 2e-7, 3e-7, 4e-7),
      JUNCTION(as, 5.2, 8, 0, 1.3e-6, 2.1e-7, 3.7e-7, 4.3e-7),
      JUNCTION(ad, 4.3, 10, 1, 1e-6, 2e-7, 3e-7, 4e-7),
      JUNCTION(ad, 4.3, 1, 0, 1e-6, 2e-7, 3e-7, 4e-7),
      {"vjm", 4, {0.0258, 0.1, 1e-10, 0.3}, [](const std::vector<double>& a) {
         return tevo::bsim4v30nMOS_get_vjm(a[0], a[1], a[2], a[3]); },
       [](const std::vector<double>& a, const std::vector<double>& d) {
         return tevo::bsim4v30nMOS_d_get_vjm(a[0], a[1], a[2], a[3], d[0], d[1], d[2], d[3]); }},
      {"rendi side", 8, {1e-6, 5, 2e-7, 3e-7, 4e-7, 2, 3, 1}, [](const std::vector<double>& a) {
         return tevo::bsim4v30nMOS_get_rendi(ARGS8(a)); },
       [](const std::vector<double>& a, const std::vector<double>& d) {
         return tevo::bsim4v30nMOS_d_get_rendi(ARGS8(a), ARGS8(d)); }},
      {"renda end", 8, {1e-6, 5, 2e-7, 3e-7, 4e-7, 2, 1, 0}, [](const std::vector<double>& a) {
         return tevo::bsim4v30nMOS_get_renda(ARGS8(a)); },
       [](const std::vector<double>& a, const std::vector<double>& d) {
         return tevo::bsim4v30nMOS_d_get_renda(ARGS8(a), ARGS8(d)); }},
      {"renda side", 8, {1e-6, 5, 2e-7, 3e-7, 4e-7, 2, 4, 0}, [](const std::vector<double>& a) {
         return tevo::bsim4v30pMOS_get_renda(ARGS8(a)); },
       [](const std::vector<double>& a, const std::vector<double>& d) {
         return tevo::bsim4v30pMOS_d_get_renda(ARGS8(a), ARGS8(d)); }},
  };
  // Copied into a vector because the rows for the total resistance are generated and appended:
  // seven values of geo for two sides, 14 in all.
  std::vector<derivativecase> all(std::begin(cases), std::end(cases));
  // the total resistance in several rows, both sides
  for (double geo : {0.0, 3.0, 4.0, 5.0, 8.0, 9.0, 10.0})
    for (double side : {0.0, 1.0})
      all.push_back({"rtot", 10, {5.3, geo, 3, 0, 1e-6, 5, 2e-7, 3e-7, 4e-7, side},
                     [](const std::vector<double>& a) {
                       return tevo::bsim4v30nMOS_get_rtot(ARGS10(a)); },
                     [](const std::vector<double>& a, const std::vector<double>& d) {
                       return tevo::bsim4v30nMOS_d_get_rtot(ARGS10(a), ARGS10(d)); }});
  for (const derivativecase& c : all) {
    // The second argument is printed because the generated rows share one label; for them it is
    // the geo value.
    SCOPED_TRACE(std::string(c.what) + " at argument 1 = " + std::to_string(c.at[1]));
    // the selectors (modes, minMode, the side) choose branches: their partials are 0
    const std::vector<int> selectors = c.n == 2    ? std::vector<int>{1}
                                       : c.n == 7  ? std::vector<int>{1, 2}
                                       : c.n == 8  ? std::vector<int>{6, 7}
                                       : c.n == 10 ? std::vector<int>{1, 2, 3, 9}
                                                   : std::vector<int>{};
    auto selector = [&](int k) {
      for (int s : selectors)
        if (s == k) return true;
      return false;
    };
    std::vector<double> mixed(c.n);
    // Every argument moves at once by 0.1, 0.2 or 0.3 of its value, in turn, while the selectors
    // stay fixed. For vjm the direction is 0.00258, 0.02, 3e-11 and 0.03. The unequal weights
    // reveal a partial that is multiplied by the wrong component.
    for (int k = 0; k < c.n; k++) mixed[k] = selector(k) ? 0 : (k % 3 + 1) * 0.1 * c.at[k];
    // The index -1 stands for the mixed direction; from 0 on each argument is taken alone.
    for (int k = -1; k < c.n; k++) {
      if (k >= 0 && selector(k)) {
        std::vector<double> d(c.n, 0.0);
        d[k] = 1;
        // Compared exactly and without a finite difference, since a step in a selector could
        // change the branch and give a meaningless quotient.
        EXPECT_EQ(0.0, c.derivative(c.at, d)) << "selector " << k;
        continue;
      }
      std::vector<double> d(c.n, 0.0);
      if (k < 0)
        d = mixed;
      else
        d[k] = c.at[k] != 0 ? c.at[k] : 1;
      const double h = 1e-6;
      std::vector<double> up = c.at, down = c.at;
      for (int j = 0; j < c.n; j++) up[j] += h * d[j], down[j] -= h * d[j];
      // The central difference cancels the error of first order in h, leaving one of the order of
      // h squared.
      const double fd = (c.value(up) - c.value(down)) / (2 * h);
      const double exact = c.derivative(c.at, d);
      // The second term covers rounding: the two values agree in most of their digits, and a
      // relative error near 1e-16 divided by a step of 1e-6 leaves about 1e-10 of the value. It
      // also gives a usable tolerance where the derivative itself is 0.
      EXPECT_NEAR(fd, exact, 1e-6 * std::fabs(fd) + 1e-9 * std::fabs(c.value(c.at)))
          << "direction " << k;
    }
  }
}

} // namespace
} // namespace models_test
