// Runs save numbers or fail: a property that a netlist variable gives a value that is not a
// finite number or lies outside the range of its record, in a component or in an analysis, fails
// the analysis before it solves with the message of the netlist check; a solution without a
// finite value (an overflow, or equations that hold none) fails it with a message naming the
// entry or the circuit whose equations are the cause.
// Units: volts, amperes, ohms, farads, hertz, seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "data/dataset.h"
#include "data/vector.h"
#include "netlist_run.h"

namespace {

using tevo_test::netlist_run;

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    n++;
  return n;
}

// Whether every value the run saved is a finite number.
bool allFinite(const netlist_run& n) {
  for (tevo::vector* v = n.data() ? n.data()->getVariables() : nullptr; v; v = v->getNext())
    for (int i = 0; i < v->getSize(); i++)
      if (!std::isfinite(v->get(i).real()) || !std::isfinite(v->get(i).imag())) return false;
  return true;
}

// The sweep of X over 1 and 0: PV is a good value at the first point, the row's bad one at the
// second. The error line names the value of the second point alone.
TEST(FiniteRuns, VariableValuesAreHeldToTheirRecords) {
  struct row {
    const char* netlist;  // its analysis is "<kind>1", swept by SW1
    const char* pv;       // PV of X
    const char* error;
  } rows[] = {
      {"Vdc:V1 in gnd U=\"1\"\nR:D1 in out R=\"PV\"\nR:R2 out gnd R=\"1k\"\n.DC:DC1\n",
       "50*(X/X)", "ERROR: DC1: value of `R' (nan) is not a finite number in `R:D1'\n"},
      {"Vac:V1 a gnd U=\"1\" f=\"1k\"\nVac:V2 b gnd U=\"2\" f=\"1k\"\n"
       "VCCS:G1 a b c d G=\"PV\"\nR:R1 c d R=\"1k\"\nR:R2 c gnd R=\"1k\"\nR:R3 d gnd R=\"2k\"\n"
       ".AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"10\" Points=\"2\"\n",
       "1m*(X/X)", "ERROR: AC1: value of `G' (nan) is not a finite number in `VCCS:G1'\n"},
      {"Vdc:V1 in gnd U=\"PV\"\nR:R1 in gnd R=\"1k\"\n"
       ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"3\"\n",
       "1/X", "ERROR: TR1: value of `U' (inf) is not a finite number in `Vdc:V1'\n"},
      {"Pac:P1 in gnd Num=\"1\" Z=\"50\" f=\"1k\"\nPac:P2 out gnd Num=\"2\" Z=\"50\" f=\"1k\"\n"
       "R:D1 in out R=\"PV\"\n"
       ".SP:SP1 Type=\"lin\" Start=\"1\" Stop=\"10\" Points=\"2\"\n",
       "50*(X/X)", "ERROR: SP1: value of `R' (nan) is not a finite number in `R:D1'\n"},
      {"Vac:V1 in gnd U=\"1\" f=\"1k\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1u\"\n"
       ".AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"1k\" Points=\"PV\"\n",
       "5*X-3", "ERROR: AC1: value of `Points' (-3) is out of range `[2,0.' in `AC:AC1'\n"},
      {"Vac:V1 in gnd U=\"1\" f=\"1k\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1u\"\n"
       ".HB:HB1 f=\"1k\" n=\"PV\"\n",
       "5*X-3", "ERROR: HB1: value of `n' (-3) is out of range `[1,0.' in `HB:HB1'\n"},
      {"Vac:V1 in gnd U=\"1\" f=\"1k\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1u\"\n"
       ".AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"1k\" Points=\"PV\"\n",
       "2.5-X/2", "ERROR: AC1: value of `Points' (2.5) needs to be an integer in `AC:AC1'\n"},
      {"Vac:V1 in gnd U=\"1\" f=\"1k\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1u\"\n"
       ".HB:HB1 f=\"1k\" n=\"PV\"\n",
       "2.5-X/2", "ERROR: HB1: value of `n' (2.5) needs to be an integer in `HB:HB1'\n"},
      // each value of a list, not only its first
      {"Vdc:V1 in gnd U=\"1\"\nR:R1 in a R=\"1k\"\nSwitch:S1 a gnd init=\"off\" time=\"PV\"\n.DC:DC1\n",
       "[1m; 2*X-1]", "ERROR: DC1: value of `time' (-1) is out of range `[0,0.' in `Switch:S1'\n"},
      {"Vdc:V1 in gnd U=\"1\"\nR:R1 in gnd R=\"1k\" Temp=\"PV\"\n.DC:DC1\n",
       "400*X-300",
       "ERROR: DC1: value of `Temp' (-300) is out of range `[-273.15,0.' in `R:R1'\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.error);
    std::string text = r.netlist;
    const std::size_t colon = text.rfind("\n.") + 2;
    const std::string kind = text.substr(colon, text.find(':', colon) - colon);
    text += "Eqn:EP PV=\"" + std::string(r.pv) + "\" Export=\"no\"\n.SW:SW1 Sim=\"" + kind +
            "1\" Type=\"list\" Param=\"X\" Values=\"[1; 0]\"\n";
    netlist_run n;
    ASSERT_TRUE(n.run(text)) << n.error();
    EXPECT_NE(0, n.status());
    EXPECT_EQ(1u, occurrences(n.error(), r.error)) << n.error();
    EXPECT_EQ(1u, occurrences(n.error(), "ERROR: ")) << n.error();
    EXPECT_TRUE(allFinite(n));
  }
}

// Each solve of finite parameters whose solution or equations hold no number: 1e308 A into
// 10 GOhm overflows the voltage; 1e308 F has no finite admittance at any frequency.
TEST(FiniteRuns, SolutionsWithoutNumbersFailTheAnalysis) {
  const std::string overflow = "Idc:I1 gnd in I=\"1e308\"\nIac:I2 gnd in I=\"1e308\" f=\"1k\"\n"
                               "R:R1 in gnd R=\"1e10\"\n";
  struct row {
    std::string netlist;
    const char* error;  // the line naming it, followed by the analysis's failure
    const char* failed;
  } rows[] = {
      {overflow + ".DC:DC1\n", "ERROR: DC1: the voltage at `in' has no finite value\n",
       "ERROR: DC1: DC analysis failed\n"},
      {overflow + ".AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"10\" Points=\"2\"\n",
       "ERROR: AC1: the voltage at `in' has no finite value at 1 Hz\n",
       "ERROR: AC1: AC analysis failed\n"},
      {"Vac:V1 in gnd U=\"1\" f=\"1k\"\nR:R1 in a R=\"1k\"\nC:C1 a b C=\"1e308\"\n"
       "R:R2 b gnd R=\"1k\"\nR:R3 a gnd R=\"1k\"\n"
       ".AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"10\" Points=\"2\"\n",
       "ERROR: AC1: the equations of `C1' have no finite value at 1 Hz\n",
       "ERROR: AC1: AC analysis failed\n"},
      {overflow + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"3\"\n",
       "ERROR: TR1: the voltage at `in' has no finite value\n",
       "ERROR: TR1: initial DC analysis failed\n"},
      {overflow + "C:C1 in gnd C=\"1p\"\n"
                  ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"3\" initialDC=\"no\"\n",
       "ERROR: TR1: the voltage at `in' has no finite value at t = 0.000e+00\n",
       "ERROR: TR1: no convergence at the minimum step"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.error);
    netlist_run n;
    ASSERT_TRUE(n.run(r.netlist)) << n.error();
    EXPECT_NE(0, n.status());
    const std::size_t at = n.error().find(r.error);
    EXPECT_NE(std::string::npos, at) << n.error();
    EXPECT_NE(std::string::npos, n.error().find(r.failed, at)) << n.error();
  }
}

} // namespace
