// Where the harmonic balance starts and how far its attempts go, on a rectifier: a diode from a
// source at 1 MHz into 50 Ohm. On the smallest grid (n = 1 and 2 alike: four samples a
// period) the first samples put the diode so far forward that its conductance swamps the load by
// rounding and the first Jacobian is singular; the excitations are stepped up from zero instead,
// and the balance meets Kirchhoff's law at every sample. A balance asked for tolerances below
// rounding comes to rest there and ends; a node that nothing holds is named.
// Units: volts, amperes, hertz.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "data/vector.h"
#include "netlist_run.h"

namespace {

using cplx = std::complex<double>;
using tevo_test::hbIterations;
using tevo_test::netlist_run;

const double two_pi = 6.283185307179586;
const double thermal = 1.380649e-23 * 300.0 / 1.602176634e-19;  // volts at 26.85 C
const double Is = 1e-15, load = 50;

std::string rectifier(double u, int n, const std::string& tolerances = "") {
  return "Vac:VA n1 gnd U=\"" + std::to_string(u) + "\" f=\"1 MHz\"\n"
         "Diode:DX n1 n3 Is=\"1e-15\" N=\"1\" M=\"0.5\" Cj0=\"0\" Vj=\"0.7\"\n"
         "R:R0 n3 gnd R=\"50\"\n.HB:HB1 n=\"" + std::to_string(n) + "\"" + tolerances + "\n";
}

// The voltage of a node at sample s of N from its one-sided spectrum (the last entry, harmonic
// N/2, the cosine the samples see there).
double sample(const tevo::vector& x, int s, int N) {
  const int H = N / 2;
  double v = x.get(0).real() + x.get(H).real() * (s % 2 ? -1 : 1);
  for (int k = 1; k < H; k++) v += (x.get(k) * std::polar(1.0, two_pi * k * s / N)).real();
  return v;
}

TEST(HbStart, TheSmallestGridsBalanceAStrongRectifier) {
  for (double u : {2.0, 5.0, 10.0})
    for (int n : {1, 2}) {
      SCOPED_TRACE("U = " + std::to_string(u) + " V, n = " + std::to_string(n));
      netlist_run r;
      ASSERT_TRUE(r.run(rectifier(u, n))) << r.error();
      ASSERT_EQ(0, r.status()) << r.error();
      EXPECT_NE(std::string::npos,
                r.error().find("WARNING: HB1: a singular Jacobian at the start, stepping the "
                               "excitations up from zero\n"))
          << r.error();
      tevo::vector* in = r.find("n1.Vb");
      tevo::vector* out = r.find("n3.Vb");
      ASSERT_NE(nullptr, in);
      ASSERT_NE(nullptr, out);
      const int N = 4;  // n = 1 balances two harmonics as n = 2 does
      double largest = 0;
      for (int s = 0; s < N; s++) largest = std::fmax(largest, std::fabs(sample(*out, s, N)));
      EXPECT_GT(largest, 0.5 * u);  // the conducting half reaches the load
      for (int s = 0; s < N; s++) {
        const double v1 = sample(*in, s, N), v3 = sample(*out, s, N);
        EXPECT_NEAR(u * std::sin(two_pi * s / N), v1, 1e-12 * u) << "sample " << s;
        // the diode's anode is its second terminal: it conducts from the load to the source
        const double diode = Is * std::expm1((v3 - v1) / thermal);
        EXPECT_NEAR(-v3 / load, diode, 2e-3 * largest / load) << "sample " << s;
      }
    }
}

// Tolerances below rounding: the balance comes to rest at its rounding and the start ends there,
// where its fallbacks would reach the same balance again (they took about 15 times the
// converging run's iterations).
TEST(HbStart, ABalanceAtRestEndsTheStart) {
  netlist_run met, rest;
  ASSERT_TRUE(met.run(rectifier(2, 128))) << met.error();
  ASSERT_EQ(0, met.status()) << met.error();
  ASSERT_TRUE(rest.run(rectifier(2, 128, " iabstol=\"1e-30\" vabstol=\"1e-30\" reltol=\"1e-30\"")))
      << rest.error();
  EXPECT_NE(0, rest.status());
  const int converging = hbIterations(met.output()), failing = hbIterations(rest.error());
  ASSERT_GT(converging, 0) << met.output();
  ASSERT_GT(failing, 0) << rest.error();
  EXPECT_LE(failing, 3 * converging) << rest.error();
  EXPECT_EQ(std::string::npos, rest.error().find("limited steps")) << rest.error();
}

// A diode between two nodes that nothing else touches: the DC analysis holds them with a
// virtual resistance; the balance cannot, and names the node.
TEST(HbStart, AFloatingNodeIsNamed) {
  netlist_run r;
  ASSERT_TRUE(r.run("Vac:V1 a gnd U=\"1\" f=\"1 MHz\"\nR:R1 a b R=\"1k\"\n"
                    "Diode:D1 b gnd Is=\"1e-15\" N=\"1\" M=\"0.5\" Cj0=\"10f\" Vj=\"0.7\"\n"
                    "Diode:D2 x y Is=\"1e-15\" N=\"1\" M=\"0.5\" Cj0=\"10f\" Vj=\"0.7\"\n"
                    ".HB:HB1 n=\"4\"\n"))
      << r.error();
  EXPECT_NE(0, r.status());
  EXPECT_NE(std::string::npos,
            r.error().find("WARNING: HB1: during NR iteration\nexception stack\n  001: Jacobian "
                           "in harmonic balance solver is singular at node `x' connected to "
                           "[D2]\n"))
      << r.error();
  EXPECT_EQ(std::string::npos, r.error().find("no pivot")) << r.error();
}

} // namespace
