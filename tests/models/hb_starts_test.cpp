// Where the harmonic balance starts, on a common-emitter stage of a HICUM level 2 transistor as
// RF designers draw it: the collector fed from 3 V through a choke, the output through a DC block
// into 50 Ohm, the base biased at 0.85 V behind the 50 Ohm of the source. From the DC operating
// point a small drive balances at once, at the AC analysis's small-signal result; a strong drive
// balances from there with its junctions limited per sample, and where that takes more than the
// iteration limit, once its amplitude is stepped up from zero.
// Units: volts, hertz.
#include <complex>
#include <string>

#include <gtest/gtest.h>

#include "data/vector.h"
#include "models/hicum/hicumL2V2p31n.h"
#include "models_support.h"

namespace models_test {
namespace {

using cplx = std::complex<double>;
using tevo_test::hbIterations;
using tevo_test::netlist_run;

std::string stage(const std::string& drive) {
  return "Vdc:VCC vcc gnd U=\"3\"\nL:LCH vcc c L=\"100n\"\nDCBlock:CB c out\n"
         "R:RL out gnd R=\"50\"\nVdc:VBB bb gnd U=\"0.85\"\nVac:V1 s bb U=\"" + drive +
         "\" f=\"1G\"\nR:RS s b R=\"50\"\n" +
         line(tevo::hicumL2V2p31n::definition(), "Q1", {"c", "b", "gnd", "gnd", "gnd"},
              {{"rbi0", 20}, {"rbx", 10}, {"re", 2}, {"rcx", 10}, {"cjei0", 20e-15},
               {"cjep0", 5e-15}, {"cjci0", 10e-15}, {"cjcx0", 10e-15}, {"t0", 1e-12}});
}

TEST(HbStarts, ASmallDriveBalancesAtOnceAtTheSmallSignalResult) {
  netlist_run n;
  ASSERT_TRUE(n.run(stage("1u") + ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1G]\"\n"
                                  ".HB:HB1 n=\"3\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const int iterations = hbIterations(n.output());
  EXPECT_GT(iterations, 0) << n.output();
  EXPECT_LE(iterations, 3) << n.output();
  tevo::vector* ac = n.find("out.v");
  tevo::vector* hb = n.find("out.Vb");
  tevo::vector* dc = n.find("b.V");
  tevo::vector* bias = n.find("b.Vb");
  ASSERT_NE(nullptr, ac);
  ASSERT_NE(nullptr, hb);
  ASSERT_NE(nullptr, dc);
  ASSERT_NE(nullptr, bias);
  // the next terms of the balance are smaller by the drive over the thermal voltage, 4e-5; the
  // balance drives the transient's sine, the AC phasor a quarter period later
  const cplx a = ac->get(0) * cplx(0, -1), h = hb->get(1);
  EXPECT_LT(std::abs(h - a), 1e-4 * std::abs(a)) << h << " against " << a;
  EXPECT_NEAR(dc->get(0).real(), bias->get(0).real(), 1e-9);
}

TEST(HbStarts, AStrongDriveBalancesWithItsAmplitudeSteppedUp) {
  netlist_run stepped, direct;
  ASSERT_TRUE(stepped.run(stage("2") + ".HB:HB1 n=\"4\" MaxIter=\"10\"\n")) << stepped.error();
  ASSERT_EQ(0, stepped.status()) << stepped.error();
  EXPECT_NE(std::string::npos,
            stepped.error().find("WARNING: HB1: no convergence with limited steps, stepping the "
                                 "excitations up from zero\n"))
      << stepped.error();
  EXPECT_EQ(std::string::npos, stepped.error().find("ERROR")) << stepped.error();
  ASSERT_TRUE(direct.run(stage("2") + ".HB:HB1 n=\"4\"\n")) << direct.error();
  ASSERT_EQ(0, direct.status()) << direct.error();
  for (const char* node : {"out.Vb", "b.Vb"}) {
    SCOPED_TRACE(node);
    tevo::vector* x = stepped.find(node);
    tevo::vector* y = direct.find(node);
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, y);
    ASSERT_EQ(y->getSize(), x->getSize());
    for (int j = 0; j < y->getSize(); j++)
      EXPECT_LT(std::abs(x->get(j) - y->get(j)), 1e-6 * std::abs(y->get(1))) << j;
  }
}

// The first undamped Newton step from the operating point throws the internal base of this
// stage kilovolts forward at some samples (and on to 1e22 V, where the exponentials overflow and
// the Jacobian loses its pivots): each sample's junctions are limited against its own last
// evaluation, as in the DC and transient iterations, and the balance converges from its first
// start, at +10 and +15 dBm available from the 50 Ohm source.
TEST(HbStarts, AStepThatThrowsTheJunctionsFarForwardIsLimitedAtEverySample) {
  const struct {
    const char* drive;
    const char* n;
  } cases[] = {{"2", "8"}, {"3.557", "8"}, {"2", "16"}, {"3.557", "16"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.drive) + " V, n = " + c.n);
    netlist_run run;
    ASSERT_TRUE(run.run(stage(c.drive) + ".HB:HB1 n=\"" + c.n + "\"\n")) << run.error();
    ASSERT_EQ(0, run.status()) << run.error();
    EXPECT_EQ(std::string::npos, run.error().find("WARNING")) << run.error();
    EXPECT_GT(hbIterations(run.output()), 0) << run.output();
    tevo::vector* out = run.find("out.Vb");
    ASSERT_NE(nullptr, out);
    // the fundamental into 50 Ohm: about 2.3 V at +10 dBm, 3 V at +15 dBm
    EXPECT_GT(std::abs(out->get(1)), 1.5) << out->get(1);
    EXPECT_LT(std::abs(out->get(1)), 4.0) << out->get(1);
  }
}

} // namespace
} // namespace models_test
