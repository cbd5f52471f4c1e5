// Linear parts in harmonic balance that have no harmonic balance stages of their own, run from
// netlists: each takes its DC model at 0 Hz and its AC model at the harmonics, so that the
// spectrum of every node is the DC operating point, the AC solution at the fundamental (a quarter
// period later: the balance drives the transient's sine) and zero above it, as the DC and AC
// analyses of the same net give them; the DC current source drives its current at 0 Hz.
// Units: volts, amperes, ohms, siemens, hertz.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include "netlist_run.h"

namespace {

using cplx = std::complex<double>;
using tevo_test::netlist_run;

// Every node a, b, c, d has its own DC level and its own 1 kHz phasor, fed through 1k with 1k to
// ground, so that each terminal of the part carries a voltage in both analyses.
std::string fourDrivenNodes() {
  const char* nodes[] = {"a", "b", "c", "d"};
  const char* dc[] = {"1", "-0.4", "0.7", "0.25"};
  const char* ac[] = {"0.1", "0.3", "0.05", "0.2"};
  const char* phase[] = {"0", "40", "-75", "120"};
  std::string text;
  for (int i = 0; i < 4; i++) {
    std::string n = nodes[i];
    text += "Vdc:D" + n + " s" + n + " gnd U=\"" + dc[i] + "\"\n";
    text += "Vac:A" + n + " t" + n + " s" + n + " U=\"" + ac[i] + "\" f=\"1k\" Phase=\"" +
            phase[i] + "\"\n";
    text += "R:F" + n + " t" + n + " " + n + " R=\"1k\"\n";
    text += "R:G" + n + " " + n + " gnd R=\"1k\"\n";
  }
  return text;
}

void expectNear(cplx got, cplx want, const std::string& what) {
  double tol = 1e-12 * std::max(1.0, std::abs(want));
  EXPECT_NEAR(want.real(), got.real(), tol) << what;
  EXPECT_NEAR(want.imag(), got.imag(), tol) << what;
}

struct part_row {
  const char* what;
  const char* line;
};

TEST(HbParts, LinearPartsMatchTheDcAndAcAnalyses) {
  const part_row rows[] = {
      {"DC block: open at 0 Hz, a short above", "DCBlock:X1 a b"},
      {"DC feed: a short at 0 Hz, open above", "DCFeed:X1 a b"},
      {"bias tee", "BiasT:X1 a b c"},
      {"voltage-controlled current source", "VCCS:X1 a b c d G=\"3m\""},
      {"current-controlled voltage source", "CCVS:X1 a b c d G=\"200\""},
      {"gyrator", "Gyrator:X1 a b c d R=\"300\""},
      {"transmission line", "TLIN:X1 a b Z=\"50\" L=\"100k\""},
      {"noise voltage source: a short", "Vnoise:X1 a b u=\"1e-6\""},
      {"DC current source: its current at 0 Hz", "Idc:X1 a b I=\"2m\""},
  };
  for (const part_row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(fourDrivenNodes() + r.line + "\n.DC:DC1\n"
                      ".AC:AC1 Type=\"const\" Values=\"1k\"\n.HB:HB1 n=\"2\"\n"))
        << n.error();
    EXPECT_EQ(0, n.status()) << n.error();
    EXPECT_EQ("", n.error());
    for (const char* node : {"a", "b", "c", "d"}) {
      std::string name = node;
      std::vector<cplx> dc = n.values(name + ".V"), ac = n.values(name + ".v");
      std::vector<cplx> hb = n.values(name + ".Vb");
      ASSERT_EQ(1u, dc.size()) << name;
      ASSERT_EQ(1u, ac.size()) << name;
      ASSERT_EQ(3u, hb.size()) << name;
      expectNear(hb[0], dc[0], name + " at 0 Hz");
      expectNear(hb[1], cplx(0, -1) * ac[0], name + " at 1 kHz");
      expectNear(hb[2], 0.0, name + " at 2 kHz");
    }
  }
}

// The divider R1, R2 fed by a DC current source alone: the DC harmonic is I R2 (the 1k before it
// carries nothing away), as in the DC analysis, and no other harmonic is driven.
TEST(HbParts, ACurrentSourceFeedsADividerAtZeroHertz) {
  netlist_run n;
  ASSERT_TRUE(n.run("Idc:I1 a gnd I=\"1m\"\nR:R1 a b R=\"1k\"\nR:R2 b gnd R=\"3k\"\n"
                    ".DC:DC1\n.HB:HB1 n=\"2\" f=\"1k\"\n"))
      << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  std::vector<cplx> a = n.values("a.Vb"), b = n.values("b.Vb");
  ASSERT_EQ(3u, a.size());
  ASSERT_EQ(3u, b.size());
  expectNear(a[0], 4.0, "a at 0 Hz");
  expectNear(b[0], 3.0, "b at 0 Hz");
  expectNear(a[0], n.values("a.V").at(0), "a against the DC analysis");
  for (int k = 1; k < 3; k++) {
    expectNear(a[k], 0.0, "a above 0 Hz");
    expectNear(b[k], 0.0, "b above 0 Hz");
  }
}

} // namespace
