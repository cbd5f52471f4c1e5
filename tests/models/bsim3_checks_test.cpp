// The BSIM3v3.4 parameter checks from netlists: each case runs a DC analysis of one device in a
// child process and compares the error stream byte for byte and the exit status (1 after a
// fatal check, which ends the process; 0 when the analysis ran). And a parameter set that leaves
// a field without a finite value, which fails the analysis without ending the process.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/logging.h"
#include "models/bsim3/bsim3v34.h"
#include "models_support.h"
#include "checks_support.h"
#include "netlist_run.h"
#include "util/terminate.h"

namespace models_test {
namespace {

using tevo::bsim3v34nMOS;
using tevo::bsim3v34pMOS;

struct check {
  const char* what;
  std::vector<prop> given;
  int status;
  const char* messages;
};

const check checks[] = {
    {"defaults", {}, 0, ""},
    {"defaults, with the optional checks", {{"PARAMCHK", 1}}, 0, ""},
    {"PB below 0.1", {{"PB", 0.05}}, 0, "Given pb is less than 0.1. Pb is set to 0.1.\n"},
    {"PBSW and PBSWG below 0.1",
     {{"PBSW", 0.09}, {"PBSWG", -1}},
     0,
     "Given pbsw is less than 0.1. Pbsw is set to 0.1.\n"
     "Given pbswg is less than 0.1. Pbswg is set to 0.1.\n"},
    // 100 K above TNOM; 0.1 - 0.0009 * 100 is the nearest value above 0.01 (0.01 itself lies
    // between two values that the difference can reach), the next one up is below it
    {"PhiB and PhiBSW just above 0.01",
     {{"Temp", 126.85}, {"PB", 0.1}, {"TPB", 0.0009}, {"PBSW", 0.1}, {"TPBSW", 0.0009}},
     0,
     ""},
    {"PhiB, PhiBSW and PhiBSWG just below 0.01",
     {{"Temp", 126.85},
      {"PB", 0.1},
      {"TPB", 0.0009000000000000001},
      {"PBSW", 0.1},
      {"TPBSW", 0.0009000000000000001},
      {"PBSWG", 0.1},
      {"TPBSWG", 0.0009000000000000001}},
     0,
     "Temperature effect has caused pb to be less than 0.01. Pb is clamped to 0.01.\n"
     "Temperature effect has caused pbsw to be less than 0.01. Pbsw is clamped to 0.01.\n"
     "Temperature effect has caused pbswg to be less than 0.01. Pbswg is clamped to 0.01.\n"},
    {"junction capacitances clamped",
     {{"Temp", 126.85}, {"TCJ", -0.02}, {"TCJSW", -0.02}, {"CJSWG", 0}, {"TCJSWG", -0.02}},
     0,
     "Temperature effect has caused cj to be negative. Cj is clamped to zero.\n"
     "Temperature effect has caused cjsw to be negative. Cjsw is clamped to zero.\n"},
    {"TOXM not positive and a negative delta",
     {{"TOXM", 0}, {"DELTA", -0.01}, {"NOFF", 0.05}},
     1,
     "Fatal: Toxm = 0 is not positive.\nFatal: Delta = -0.01 is less than zero.\n"
     "Warning: Noff = 0.05 is too small.\n"},
    {"fatal checks after all warnings of both groups",
     {{"DVT1", -1}, {"DVT0", -2}, {"PARAMCHK", 1}, {"A2", 0.001}},
     1,
     "Fatal: Dvt1 = -1 is negative.\n"
     "Warning: Dvt0 = -2 is negative.\n"
     "Warning: A2 = 0.001 is too small. Set to 0.01.\n"},
    {"negative effective width", {{"WINT", 3e-6}, {"NOFF", 0.05}}, 1,
     "BSIM3: device M1: Effective channel width <= 0\n"},
    {"zero length", {{"L", 0}, {"LL", 0}}, 1, "BSIM3: device M1: Effective channel length <= 0\n"},
    {"C-V length", {{"DLC", 2e-6}}, 1, "BSIM3: device M1: Effective channel length for C-V <= 0\n"},
    {"C-V width", {{"DWC", 3e-6}}, 1, "BSIM3: device M1: Effective channel width for C-V <= 0\n"},
    {"W0 equal to -weff", {{"W0", -5e-6}}, 1, "Fatal: (W0 + Weff) = 0 causing divided-by-zero.\n"},
    {"W0 equal to -weff, with the optional checks",
     {{"W0", -5e-6}, {"PARAMCHK", 1}},
     1,
     "Fatal: (W0 + Weff) = 0 causing divided-by-zero.\n"
     "Warning: (W0 + Weff) may be too small.\n"},
    {"W0 near -weff", {{"W0", -4.95e-6}}, 0, ""},
    {"W0 near -weff, with the optional checks",
     {{"W0", -4.95e-6}, {"PARAMCHK", 1}},
     0,
     "Warning: (W0 + Weff) may be too small.\n"},
    {"NGATE 0", {{"NGATE", 0}, {"PARAMCHK", 1}}, 0, ""},
    {"NGATE low", {{"NGATE", 1e17}, {"PARAMCHK", 1}}, 0,
     "Warning: Ngate = 1e+17 is less than 1.E18cm^-3.\n"},
    {"NGATE in cm^-3 above 1e23", {{"NGATE", 2e31}}, 1,
     "Fatal: Ngate = 2e+25 Ngate is too high\n"},
    {"K2 alone",
     {{"K2", 0.01}, {"NSUB", 1e17}, {"GAMMA1", 0.5}},
     0,
     "Warning: k1 should be specified with k2.\n"
     "Warning: nsub is ignored because k1 or k2 is given.\n"
     "Warning: gamma1 is ignored because k1 or k2 is given.\n"},
    {"K1 alone, just off -99", {{"K1", -99.0000001}}, 0,
     "Warning: k2 should be specified with k1.\n"},
    {"K1 and K2",
     {{"K1", 0.5}, {"K2", 0.01}, {"XT", 1e-7}, {"VBX", -1}, {"GAMMA2", 0.3}},
     0,
     "Warning: xt is ignored because k1 or k2 is given.\n"
     "Warning: vbx is ignored because k1 or k2 is given.\n"
     "Warning: gamma2 is ignored because k1 or k2 is given.\n"},
    {"A2 above 1", {{"A2", 1.5}, {"PARAMCHK", 1}}, 0,
     "Warning: A2 = 1.5 is larger than 1. A2 is set to 1 and A1 is set to 0.\n"},
    {"A2 above 1 unchecked", {{"A2", 1.5}}, 0, ""},
    {"negative overlap capacitances",
     {{"CGDO", -1e-10}, {"CGSO", -2e-10}, {"CGBO", -3e-10}, {"PARAMCHK", 1}},
     0,
     "Warning: cgdo = -1e-10 is negative. Set to zero.\n"
     "Warning: cgso = -2e-10 is negative. Set to zero.\n"
     "Warning: cgbo = -3e-10 is negative. Set to zero.\n"},
    {"perimeters below the width", {{"PD", 1e-6}, {"PS", 2e-6}}, 0,
     "Warning: Pd = 1e-06 is less than W.\nWarning: Ps = 2e-06 is less than W.\n"},
    {"acde checked for CAPMOD 3 only at VERSION 3.24", {{"ACDE", 0.3}, {"CAPMOD", 2}}, 0, ""},
    {"acde at CAPMOD 3", {{"ACDE", 0.3}}, 0, "Warning: Acde = 0.3 is too small.\n"},
    {"negative IJTH", {{"IJTH", -1}}, 1, "Fatal: Ijth = -1 cannot be negative.\n"},
};

TEST(Bsim3ChecksDeathTest, MessagesAndStatus) {
  for (const check& c : checks)
    for (const define_t* def : {bsim3v34nMOS::definition(), bsim3v34pMOS::definition()}) {
      SCOPED_TRACE(std::string(c.what) + ", " + def->type);
      EXPECT_EXIT(runInChild(netlist(def, c.given)), testing::ExitedWithCode(c.status),
                  exactly(c.messages));
    }
}

// The checks repeat at every initialisation: a sweep of two DC points writes the notice twice.
TEST(Bsim3Checks, RepeatAtEveryInitialisation) {
  tevo_test::netlist_run n;
  ASSERT_TRUE(expectRun(
      n, "Vdc:VD d gnd U=\"vd\"\nVdc:VG g gnd U=\"1\"\n" +
             line(bsim3v34nMOS::definition(), "M1", {"d", "g", "gnd", "gnd"}, {{"PB", 0.05}}) +
             ".DC:DC1\n.SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"vd\" Values=\"[0; 1]\"\n"));
  EXPECT_EQ("Given pb is less than 0.1. Pb is set to 0.1.\n"
            "Given pb is less than 0.1. Pb is set to 0.1.\n",
            n.error());
}

// VBM = 0 with K1 and K2 derived divides by 2 T2 + vbm = 0: the analysis fails and names the
// first model quantity without a value (vfb), not the scratch value (T5) that carried it.
TEST(Bsim3Checks, FieldWithoutFiniteValueFailsTheAnalysis) {
  tevo_test::netlist_run n;
  ASSERT_TRUE(n.run(netlist(bsim3v34nMOS::definition(), {{"VBM", 0}}))) << n.error();
  EXPECT_NE(0, n.status());
  EXPECT_NE(std::string::npos,
            n.error().find("ERROR: bsim3v34nMOS `M1': the initial step leaves vfb = inf without "
                           "a finite value\n"))
      << n.error();
}

} // namespace
} // namespace models_test
