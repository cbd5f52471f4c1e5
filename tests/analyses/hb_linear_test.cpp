// Harmonic balance over linear nets, run from netlists: the frequency grids that "n" and the
// excitations give, the node spectra of an RC network against the DC and AC analyses and against
// the hand-computed phasor, the power source as an ideal voltage source, and a repeated run under
// a parameter sweep. Units: volts, ohms, farads, hertz, watts.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "netlist_run.h"
#include "data/strlist.h"
#include "data/vector.h"

namespace {

using cplx = std::complex<double>;
using tevo_test::netlist_run;

const double two_pi = 6.283185307179586;

std::vector<cplx> values(const netlist_run& n, const std::string& name) {
  std::vector<cplx> out;
  if (tevo::vector* v = n.find(name))
    for (int i = 0; i < v->getSize(); i++) out.push_back(v->get(i));
  return out;
}

void expectNear(cplx got, cplx want, const char* what) {
  double tol = 1e-12 * std::max(1.0, std::abs(want));
  EXPECT_NEAR(got.real(), want.real(), tol) << what;
  EXPECT_NEAR(got.imag(), want.imag(), tol) << what;
}

struct grid_row {
  const char* what;
  const char* sources;  // netlist lines of the excitations
  int n;
  std::vector<double> frequencies;  // expected "hbfrequency"
};

TEST(HbGrid, HarmonicsAndFundamentalsGiveTheFrequencies) {
  const grid_row rows[] = {
      {"n = 1", "Vac:V1 in gnd U=\"1\" f=\"1e6\"\n", 1, {0, 1e6}},
      {"n = 3 is raised to 4", "Vac:V1 in gnd U=\"1\" f=\"1e6\"\n", 3, {0, 1e6, 2e6, 3e6, 4e6}},
      {"n = 4", "Vac:V1 in gnd U=\"1\" f=\"1e6\"\n", 4, {0, 1e6, 2e6, 3e6, 4e6}},
      {"n = 5 is raised to 8", "Vac:V1 in gnd U=\"1\" f=\"1e3\"\n", 5,
       {0, 1e3, 2e3, 3e3, 4e3, 5e3, 6e3, 7e3, 8e3}},
      {"two sources, one frequency",
       "Vac:V1 in gnd U=\"1\" f=\"1e6\"\nVac:V2 b gnd U=\"1\" f=\"1e6\"\n", 2, {0, 1e6, 2e6}},
      // The first source's axis varies fastest: i1*f1 + i2*f2 for i1, i2 in 0, 1.
      {"two frequencies",
       "Vac:V1 in gnd U=\"1\" f=\"1e6\"\nVac:V2 b gnd U=\"1\" f=\"3e6\"\n", 1,
       {0, 1e6, 3e6, 4e6}},
      {"a DC source only: the analysis's f", "Vdc:V1 in gnd U=\"1\"\n", 1, {0, 5e5}},
      {"a source of 0 Hz: the analysis's f", "Vac:V1 in gnd U=\"1\" f=\"0\"\n", 2,
       {0, 5e5, 1e6}},
      {"a power source", "Pac:P1 in gnd Num=\"1\" Z=\"50\" P=\"1m\" f=\"2e6\"\n", 1, {0, 2e6}},
  };
  for (const grid_row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    std::string text = std::string(r.sources) + "R:R1 in gnd R=\"1k\"\nR:R2 b gnd R=\"1k\"\n" +
                       ".HB:HB1 n=\"" + std::to_string(r.n) + "\" f=\"5e5\"\n";
    ASSERT_TRUE(n.run(text)) << n.error();
    EXPECT_EQ(0, n.status());
    EXPECT_EQ(r.frequencies, n.real("hbfrequency"));
    EXPECT_EQ(r.frequencies.size(), values(n, "in.Vb").size());
    EXPECT_NE(std::string::npos,
              n.output().find("NOTIFY: HB1: solving for " + std::to_string(r.frequencies.size()) +
                              " frequencies\n"));
    EXPECT_NE(std::string::npos, n.output().find("NOTIFY: HB1: no balancing necessary\n"));
  }
}

// 2 V DC under a 1 V, 30 degree source at 1 MHz, into R = 1k and C = 100p to ground:
// out carries the DC value at 0 and U / (1 + j*w*R*C) at f.
TEST(HbLinear, RcNetworkMatchesDcAcAndTheHandPhasor) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:V2 in mid U=\"2\"\n"
                    "Vac:V1 mid gnd U=\"1\" f=\"1e6\" Phase=\"30\"\n"
                    "R:R1 in out R=\"1k\"\n"
                    "C:C1 out gnd C=\"100p\"\n"
                    ".HB:HB1 n=\"1\"\n"
                    ".DC:DC1\n"
                    ".AC:AC1 Type=\"const\" Values=\"[1e6]\"\n"))
      << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  EXPECT_EQ(std::vector<double>({0, 1e6}), n.real("hbfrequency"));

  const cplx u = std::polar(1.0, 30 * 3.141592653589793 / 180);
  const cplx phasor = u / (1.0 + cplx(0, two_pi * 1e6 * 1e3 * 100e-12));
  struct {
    const char* node;
    cplx dc, at_f;
  } rows[] = {{"in", 2.0, u}, {"mid", 0.0, u}, {"out", 2.0, phasor}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.node);
    std::vector<cplx> vb = values(n, std::string(r.node) + ".Vb");
    ASSERT_EQ(2u, vb.size());
    expectNear(vb[0], r.dc, "at 0 Hz, by hand");
    expectNear(vb[1], r.at_f, "at f, by hand");
    std::vector<cplx> dc = values(n, std::string(r.node) + ".V");
    std::vector<cplx> ac = values(n, std::string(r.node) + ".v");
    ASSERT_EQ(1u, dc.size());
    ASSERT_EQ(1u, ac.size());
    expectNear(vb[0], dc[0], "at 0 Hz, against the DC analysis");
    // The AC analysis sees the DC source as a short and the AC source's phasor.
    expectNear(vb[1], ac[0], "at f, against the AC analysis");
  }
  tevo::vector* out = n.find("out.Vb");
  ASSERT_NE(nullptr, out);
  EXPECT_STREQ("HB1", out->getOrigin());
  ASSERT_NE(nullptr, out->getDependencies());
  EXPECT_STREQ("hbfrequency", out->getDependencies()->get(0));
}

// Harmonics above the source frequency carry nothing in a linear net.
TEST(HbLinear, HarmonicsOfALinearNetAreZero) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vac:V1 in gnd U=\"3\" f=\"1e3\"\n"
                    "R:R1 in out R=\"1k\"\n"
                    "L:L1 out gnd L=\"10m\"\n"
                    ".HB:HB1 n=\"4\"\n"))
      << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  std::vector<cplx> vb = values(n, "out.Vb");
  ASSERT_EQ(5u, vb.size());
  const cplx zl(0, two_pi * 1e3 * 10e-3);
  const cplx want[] = {0.0, 3.0 * zl / (1e3 + zl), 0.0, 0.0, 0.0};
  for (int j = 0; j < 5; j++) expectNear(vb[j], want[j], ("harmonic " + std::to_string(j)).c_str());
}

// The power source drives sqrt(4*P*Z) at its frequency, its own Z outside the analysis: 1 mW at
// 50 ohms gives 0.4472 V at its terminals, half of it over the 50 ohm divider.
TEST(HbLinear, PowerSourceIsAnIdealVoltageSource) {
  netlist_run n;
  ASSERT_TRUE(n.run("Pac:P1 in gnd Num=\"1\" Z=\"50\" P=\"1m\" f=\"1e9\"\n"
                    "R:R1 in out R=\"50\"\n"
                    "R:R2 out gnd R=\"50\"\n"
                    ".HB:HB1 n=\"2\"\n"))
      << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  EXPECT_EQ(std::vector<double>({0, 1e9, 2e9}), n.real("hbfrequency"));
  const double e = std::sqrt(4 * 1e-3 * 50);
  std::vector<cplx> in = values(n, "in.Vb"), out = values(n, "out.Vb");
  ASSERT_EQ(3u, in.size());
  ASSERT_EQ(3u, out.size());
  const cplx want_in[] = {0.0, e, 0.0}, want_out[] = {0.0, e / 2, 0.0};
  for (int j = 0; j < 3; j++) {
    expectNear(in[j], want_in[j], "in");
    expectNear(out[j], want_out[j], "out");
  }
}

// A second run appends one value per frequency to every node vector but none to "hbfrequency".
TEST(HbLinear, SweptRunsAppendToTheNodeVectorsOnly) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vac:V1 in gnd U=\"1\" f=\"1e3\"\n"
                    "R:R1 in out R=\"1k\"\n"
                    "R:R2 out gnd R=\"Rx\"\n"
                    ".HB:HB1 n=\"1\"\n"
                    ".SW:SW1 Sim=\"HB1\" Param=\"Rx\" Type=\"list\" Values=\"[1k; 3k]\"\n"))
      << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  EXPECT_EQ(std::vector<double>({0, 1e3}), n.real("hbfrequency"));
  std::vector<cplx> out = values(n, "out.Vb");
  ASSERT_EQ(4u, out.size());
  expectNear(out[1], 0.5, "Rx = 1k");
  expectNear(out[3], 0.75, "Rx = 3k");
  tevo::strlist* deps = n.find("out.Vb")->getDependencies();
  ASSERT_NE(nullptr, deps);
  EXPECT_STREQ("hbfrequency", deps->get(0));
  EXPECT_STREQ("Rx", deps->get(1));
}

} // namespace
