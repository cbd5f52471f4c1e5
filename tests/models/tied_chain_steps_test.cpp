// The transient of a chain of HICUM level 2 amplifiers as a designer draws it: 1 uF couples the
// stages while each transistor's inner nodes are tied by time constants of picoseconds, so the
// later stages switch within nanoseconds at every edge of the input. Near such an edge the
// solve resolves the tied nodes' voltages, and the currents that follow them, only to its
// rounding: the convergence and truncation tests allow for that resolution. Without the
// allowance the chain takes twice the steps and some seven times the non-converged ones
// (counted here over the first half millisecond; the bounds leave room for the step control's
// ordinary changes).
// Units: volts, seconds.
#include <string>

#include <gtest/gtest.h>

#include "models/hicum/hicumL2V2p31n.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;

std::string chain(int stages) {
  std::string text = "Vdc:VCC vcc gnd U=\"12\"\nVac:VIN c0 gnd U=\"10m\" f=\"1 kHz\"\n";
  for (int i = 1; i <= stages; i++) {
    const std::string n = std::to_string(i), b = "b" + n, c = "c" + n, e = "e" + n;
    text += "C:CC" + n + " c" + std::to_string(i - 1) + " " + b + " C=\"1u\"\n" +
            "R:RB" + n + " vcc " + b + " R=\"47k\"\nR:RG" + n + " " + b + " gnd R=\"10k\"\n" +
            "R:RC" + n + " vcc " + c + " R=\"2.2k\"\nR:RE" + n + " " + e + " gnd R=\"1k\"\n" +
            line(tevo::hicumL2V2p31n::definition(), "Q" + n, {c, b, e, "gnd", "gnd"},
                 {{"Temp", 26.85}, {"cjei0", 1e-14}, {"cjci0", 5e-15}, {"cjcx0", 5e-15},
                  {"cjs0", 5e-15}, {"t0", 5e-12}, {"rbi0", 10}, {"rbx", 10}, {"re", 1},
                  {"rcx", 5}, {"fdqr0", 0}, {"rth", 0}});
  }
  return text + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"0.5m\" Points=\"51\"\n";
}

int count(const std::string& text, const std::string& word) {
  int n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    n++;
  return n;
}

TEST(TiedChainSteps, RoundingOfTiedNodesCostsNeitherStepsNorConvergence) {
  netlist_run r;
  ASSERT_TRUE(r.run(chain(30))) << r.error();
  ASSERT_EQ(0, r.status()) << r.error();
  const std::string notice = "NOTIFY: TR1: average time-step ";
  const std::size_t at = r.output().find(notice);
  ASSERT_NE(std::string::npos, at) << r.output();
  const double steps = 0.5e-3 / std::stod(r.output().substr(at + notice.size()));
  // about 1,500 steps and 30 non-converged ones with the allowance, 3,300 and 220 without
  EXPECT_LT(steps, 2400) << r.output();
  EXPECT_LT(count(r.error(), "(no convergence)"), 100) << r.error();
}

} // namespace
} // namespace models_test
