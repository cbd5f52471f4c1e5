// The BSIM4v3.0 parameter checks from netlists: each case runs a DC analysis of one device in a
// child process and compares the error stream byte for byte and the exit status (1 after a fatal
// check, which ends the process; 0 when the analysis ran). And the refusals, which fail the
// analysis without ending the process, and the record's own refusal of "Temp".
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/logging.h"
#include "models/bsim4/bsim4v30.h"
#include "models_support.h"
#include "checks_support.h"
#include "netlist_run.h"
#include "util/terminate.h"

namespace models_test {
namespace {

using tevo::bsim4v30nMOS;
using tevo::bsim4v30pMOS;

const std::string rshg = "Warning: RSHG <= 0.0 for rgateMod = 2.\n";
// checks 136 to 138 of the defaults come last
const std::string rest = "Warning: The gate conductance reset to 1.0e3 ohms.\n"
                         "Warning: source conductance reset to 1.0e3 mho.\n"
                         "Warning: drain conductance reset to 1.0e3 mho.\n";
const std::string defaults = rshg + rest;

// check 58 of the defaults precedes the fatal checks of the later groups

struct check {
  const char* what;
  std::vector<prop> given;
  int status;
  std::string messages;
};

TEST(Bsim4ChecksDeathTest, MessagesAndStatus) {
  const check checks[] = {
      {"defaults", {}, 0, defaults},
      {"TOXREF 0", {{"TOXREF", 0}}, 1, "Fatal: TOXREF = 0.000000e+00 is not positive.\n"},
      {"L not positive", {{"L", 0}}, 1, "FATAL : L is not positive.\n"},
      {"NF below 1, then W not positive", {{"MOBMOD", 5}, {"W", -1e-6}}, 1,
       "Warning: MOBMOD has been set to its default value: 0.\nFATAL : W is not positive.\n"},
      {"NF below 1", {{"NF", 0.5}}, 0,
       "Warning : NF must be at least equal to 1.Default value taken\n" + defaults},
      {"BVD 0", {{"BVD", 0}}, 0, rshg + "BVD reset to 1.000000e+01.\n\n" + rest},
      {"BVS 0", {{"BVS", 0}}, 0, rshg + "BVS reset to 10.\n\n" + rest},
      {"XJBVD 0 only with dioMod 2", {{"XJBVD", 0}, {"DIOMOD", 2}}, 0,
       rshg + "XJBVD reset to 1.000000e+00.\n" + rest},
      {"XJBVD 0 with dioMod 1", {{"XJBVD", 0}}, 0, defaults},
      {"LODETA0 under stress", {{"SA", 1e-6}, {"SB", 1e-6}, {"LODETA0", 0}}, 0,
       rshg + "Warning: LODETA0 = 0.000000e+00 ih not positive.\n" + rest},
      {"C-V length", {{"DLC", 2e-6}}, 1, rshg + "Fatal: Effective channel length for C-V <= 0\n"},
      {"junction width", {{"DWJ", 3e-6}}, 1,
       rshg + "Fatal: Effective channel width for S/D junctions <= 0.\n"},
      {"NDEP not positive", {{"NDEP", 0}}, 1,
       rshg + "Fatal: NDEP = 0.000000e+00 is not positive.\n"},
      {"XGL at the drawn length", {{"XGL", 3e-6}}, 1,
       rshg + "Fatal: The parameter XGL must be smaller than Ldrawn+XL.\n"},
      {"U0 at temperature", {{"U0", -1}}, 1,
       rshg + "Fatal: U0 at current temperature = -1.000000e+00 is not positive.\n"},
      {"PCLM", {{"PCLM", 0}, {"PSCBE2", 0}}, 1,
       "Fatal: PCLM = 0.000000e+00 is not positive.\n"},
  };
  for (const check& c : checks)
    for (const define_t* def : {bsim4v30nMOS::definition(), bsim4v30pMOS::definition()}) {
      SCOPED_TRACE(std::string(c.what) + ", " + def->type);
      EXPECT_EXIT(runInChild(netlist(def, c.given)), testing::ExitedWithCode(c.status),
                  exactly(c.messages));
    }
}

// Parameters that leave an equation without a value fail the analysis, naming model, instance
// and parameter; the process goes on.
TEST(Bsim4Checks, RefusedParametersFailTheAnalysis) {
  struct refusal {
    std::vector<prop> given;
    const char* named;
  };
  const refusal refusals[] = {
      {{{"TNOM", -273.15}}, "TNOM"},
      {{{"TEMP", -273.15}}, "TEMP"},
      {{{"NJS", 0}}, "NJS"},
      {{{"NJD", 0}}, "NJD"},
      {{{"NOFF", 0}, {"CAPMOD", 1}}, "NOFF"},
      {{{"MOIN", 0}}, "MOIN"},
      {{{"MJS", 1}}, "MJS"},
      {{{"MJSWGD", 1}}, "MJSWGD"},
      {{{"LINT", 2e-6}, {"LPE0", 2e-6}, {"LPEB", 2e-6}}, "leff"},
      {{{"WINT", 3e-6}, {"DWC", 0}, {"DWJ", -1e-6}}, "weff"},
  };
  for (const refusal& r : refusals) {
    SCOPED_TRACE(r.named);
    tevo_test::netlist_run n;
    ASSERT_TRUE(n.run(netlist(bsim4v30nMOS::definition(), r.given))) << n.error();
    EXPECT_NE(0, n.status());
    EXPECT_NE(std::string::npos, n.error().find("bsim4v30nMOS")) << n.error();
    EXPECT_NE(std::string::npos, n.error().find("M1")) << n.error();
    EXPECT_NE(std::string::npos, n.error().find(r.named)) << n.error();
  }
  // MOIN = 0 is harmless with CAPMOD 1, NOFF = 0 with CAPMOD 0
  for (const std::vector<prop>& fine : {std::vector<prop>{{"MOIN", 0}, {"CAPMOD", 1}},
                                        std::vector<prop>{{"NOFF", 0}, {"CAPMOD", 0}}}) {
    tevo_test::netlist_run n;
    ASSERT_TRUE(n.run(netlist(bsim4v30nMOS::definition(), fine))) << n.error();
    EXPECT_EQ(0, n.status()) << n.error();
  }
}

// XRCRG1 = 0 leaves gcrg 0 at every bias: with a gate network that carries it (every RGATEMOD
// but 0 and 1) the inner gate hangs by its charges alone. A DC set-up refuses it with one
// message after the preparation's checks; a transient without an initial DC runs, its charges
// holding the inner gate.
TEST(Bsim4Checks, OpenInnerGateRefusedWhereItHasNoDcPath) {
  const std::string conductances = "Warning: source conductance reset to 1.0e3 mho.\n"
                                   "Warning: drain conductance reset to 1.0e3 mho.\n";
  auto refused = [](const char* rgateMod) {
    return std::string("ERROR: bsim4v30nMOS `M1': XRCRG1 = 0 with RGATEMOD ") + rgateMod +
           ": the intrinsic gate resistance is infinite and leaves the inner gate without a DC "
           "path\nexception stack\n  008: bsim4v30nMOS `M1' cannot work with its parameters\n";
  };
  // the transient prepares its devices twice, each preparation with its messages
  const std::string once = "Warning: XRCRG1 <= 0.0 for rgateMod = 2.\n" + conductances;
  const std::string dc = ".DC:DC1\n",
                    tr = ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1 ns\" Points=\"11\"",
                    dcFailed = "ERROR: DC1: DC analysis failed\n";
  struct gatecase {
    const char* what;
    std::vector<prop> given;
    std::string analysis;
    int status;
    std::string messages;
  };
  const gatecase cases[] = {
      {"RGATEMOD 2", {{"RSHG", 10}, {"XRCRG1", 0}}, dc, -1, once + refused("2") + dcFailed},
      {"RGATEMOD 3", {{"RGATEMOD", 3}, {"RSHG", 10}, {"XRCRG1", 0}}, dc, -1,
       "Warning: XRCRG1 should be positive for RGATEMOD = 3.\n" + conductances + refused("3") +
           dcFailed},
      {"RGATEMOD 2 without an electrode", {{"XRCRG1", 0}}, dc, -1,
       defaults + refused("2") + dcFailed},
      {"RGATEMOD -1 takes the network of 3", {{"RGATEMOD", -1}, {"RSHG", 10}, {"XRCRG1", 0}}, dc,
       -1, conductances + refused("-1") + dcFailed},
      {"initial DC of a transient", {{"RSHG", 10}, {"XRCRG1", 0}}, tr + "\n", -1,
       once + refused("2") + "ERROR: TR1: initial DC analysis failed\n"},
      {"transient without an initial DC", {{"RSHG", 10}, {"XRCRG1", 0}},
       tr + " initialDC=\"no\"\n", 0, once + once},
      {"XRCRG1 negative: a conductance", {{"RSHG", 10}, {"XRCRG1", -1}}, dc, 0, once},
      {"RGATEMOD 1 has no gcrg", {{"RGATEMOD", 1}, {"RSHG", 10}, {"XRCRG1", 0}}, dc, 0,
       conductances},
  };
  for (const gatecase& c : cases) {
    SCOPED_TRACE(c.what);
    tevo_test::netlist_run n;
    std::string text = netlist(bsim4v30nMOS::definition(), c.given);
    text.replace(text.find(".DC:DC1\n"), std::string::npos, c.analysis);
    ASSERT_TRUE(n.run(text)) << n.error();
    EXPECT_EQ(c.status, n.status());
    EXPECT_EQ(c.messages, n.error());
  }
}

// The record's temperature is TEMP; "Temp" is not a property of it, and the netlist checker
// refuses the line.
TEST(Bsim4Checks, TempIsRefused) {
  tevo_test::netlist_run n;
  std::string text = netlist(bsim4v30nMOS::definition(), {});
  text.insert(text.find(" GMIN="), " Temp=\"27\"");
  EXPECT_FALSE(n.run(text));
}

// The messages repeat at every preparation: a sweep of two DC points writes them twice.
TEST(Bsim4Checks, RepeatAtEveryPreparation) {
  tevo_test::netlist_run n;
  ASSERT_TRUE(n.run("Vdc:VD d gnd U=\"vd\"\nVdc:VG g gnd U=\"1\"\n" +
                    line(bsim4v30pMOS::definition(), "M1", {"d", "g", "gnd", "gnd"},
                         {{"IJTHDREV", 0}}) +
                    ".DC:DC1\n.SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"vd\" Values=\"[0; 1]\"\n"))
      << n.error();
  EXPECT_EQ(0, n.status());
  const std::string once = rshg + "IJTHDREV reset to 1.000000e-01.\n" + rest;
  EXPECT_EQ(once + once, n.error());
}

} // namespace
} // namespace models_test
