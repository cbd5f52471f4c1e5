// Harmonic balance over linear nets, run from netlists: the frequency grids that "n" and the
// excitations give, the node spectra of an RC network against the DC and AC analyses and against
// the hand-computed phasor (the balance drives the transient's sine, a quarter period behind the
// AC phasor), the power source against the AC analysis, the fundamental of linear
// circuits in AC, harmonic balance and transient, tones in a ratio of whole numbers on one
// frequency axis, and repeated runs under a parameter sweep, also of ones that change the grid.
// Units: volts, ohms, farads, henries, hertz, watts.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/dataset.h"
#include "netlist_run.h"
#include "data/strlist.h"
#include "data/vector.h"

namespace {

using cplx = std::complex<double>;
using tevo_test::netlist_run;

const double two_pi = 6.283185307179586;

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
      // The smallest grid holds two harmonics: n = 1 is n = 2.
      {"n = 1 is raised to 2", "Vac:V1 in gnd U=\"1\" f=\"1e6\"\n", 1, {0, 1e6, 2e6}},
      {"n = 3 is raised to 4", "Vac:V1 in gnd U=\"1\" f=\"1e6\"\n", 3, {0, 1e6, 2e6, 3e6, 4e6}},
      {"n = 4", "Vac:V1 in gnd U=\"1\" f=\"1e6\"\n", 4, {0, 1e6, 2e6, 3e6, 4e6}},
      {"n = 5 is raised to 8", "Vac:V1 in gnd U=\"1\" f=\"1e3\"\n", 5,
       {0, 1e3, 2e3, 3e3, 4e3, 5e3, 6e3, 7e3, 8e3}},
      {"two sources, one frequency",
       "Vac:V1 in gnd U=\"1\" f=\"1e6\"\nVac:V2 b gnd U=\"1\" f=\"1e6\"\n", 2, {0, 1e6, 2e6}},
      // The first source's axis varies fastest: i1*f1 + i2*f2 for i2 in 0, 1, 2 and i1 in 0, 1,
      // 2, -1, the negative frequency left out (5 MHz is beyond the reach of three harmonics of
      // 1 MHz: the axes stay apart).
      {"two frequencies",
       "Vac:V1 in gnd U=\"1\" f=\"1e6\"\nVac:V2 b gnd U=\"1\" f=\"5e6\"\n", 1,
       {0, 1e6, 2e6, 5e6, 6e6, 7e6, 4e6, 10e6, 11e6, 12e6, 9e6}},
      {"a DC source only: the analysis's f", "Vdc:V1 in gnd U=\"1\"\n", 1, {0, 5e5, 1e6}},
      {"a source of 0 Hz: the analysis's f", "Vac:V1 in gnd U=\"1\" f=\"0\"\n", 2,
       {0, 5e5, 1e6}},
      {"a power source", "Pac:P1 in gnd Num=\"1\" Z=\"50\" P=\"1m\" f=\"2e6\"\n", 1,
       {0, 2e6, 4e6}},
  };
  for (const grid_row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    std::string text = std::string(r.sources) + "R:R1 in gnd R=\"1k\"\nR:R2 b gnd R=\"1k\"\n" +
                       ".HB:HB1 n=\"" + std::to_string(r.n) + "\" f=\"5e5\"\n";
    ASSERT_TRUE(n.run(text)) << n.error();
    EXPECT_EQ(0, n.status());
    EXPECT_EQ(r.frequencies, n.real("hbfrequency"));
    EXPECT_EQ(r.frequencies.size(), n.values("in.Vb").size());
    EXPECT_NE(std::string::npos,
              n.output().find("NOTIFY: HB1: solving for " + std::to_string(r.frequencies.size()) +
                              " frequencies\n"));
    EXPECT_NE(std::string::npos, n.output().find("NOTIFY: HB1: no balancing necessary\n"));
  }
}

// 2 V DC under a 1 V, 30 degree source at 1 MHz, into R = 1k and C = 100p to ground:
// out carries the DC value at 0 and U / (1 + j*w*R*C) at f in AC; the balance drives the
// transient's sine, the same phasor a quarter period later (times -j).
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
  EXPECT_EQ(std::vector<double>({0, 1e6, 2e6}), n.real("hbfrequency"));

  const cplx u = std::polar(1.0, 30 * 3.141592653589793 / 180), lag(0, -1);
  const cplx phasor = u / (1.0 + cplx(0, two_pi * 1e6 * 1e3 * 100e-12));
  struct {
    const char* node;
    cplx dc, at_f;
  } rows[] = {{"in", 2.0, u}, {"mid", 0.0, u}, {"out", 2.0, phasor}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.node);
    std::vector<cplx> vb = n.values(std::string(r.node) + ".Vb");
    ASSERT_EQ(3u, vb.size());
    expectNear(vb[0], r.dc, "at 0 Hz, by hand");
    expectNear(vb[1], lag * r.at_f, "at f, by hand");
    expectNear(vb[2], 0.0, "at 2 f, by hand");
    std::vector<cplx> dc = n.values(std::string(r.node) + ".V");
    std::vector<cplx> ac = n.values(std::string(r.node) + ".v");
    ASSERT_EQ(1u, dc.size());
    ASSERT_EQ(1u, ac.size());
    expectNear(vb[0], dc[0], "at 0 Hz, against the DC analysis");
    // The AC analysis sees the DC source as a short and the AC source's phasor.
    expectNear(vb[1], lag * ac[0], "at f, against the AC analysis");
  }
  tevo::vector* out = n.find("out.Vb");
  ASSERT_NE(nullptr, out);
  EXPECT_STREQ("HB1", out->getOrigin());
  ASSERT_NE(nullptr, out->getDependencies());
  EXPECT_STREQ("hbfrequency", out->getDependencies()->get(0));
}

// Harmonics above the source frequency carry nothing in a linear net (a cosine drive, Phase 90).
TEST(HbLinear, HarmonicsOfALinearNetAreZero) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vac:V1 in gnd U=\"3\" f=\"1e3\" Phase=\"90\"\n"
                    "R:R1 in out R=\"1k\"\n"
                    "L:L1 out gnd L=\"10m\"\n"
                    ".HB:HB1 n=\"4\"\n"))
      << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  std::vector<cplx> vb = n.values("out.Vb");
  ASSERT_EQ(5u, vb.size());
  const cplx zl(0, two_pi * 1e3 * 10e-3);
  const cplx want[] = {0.0, 3.0 * zl / (1e3 + zl), 0.0, 0.0, 0.0};
  for (int j = 0; j < 5; j++) expectNear(vb[j], want[j], ("harmonic " + std::to_string(j)).c_str());
}

// The power source is the same source as in AC and transient, sqrt(8*P*Z) behind Z: 1 mW at
// 50 ohms puts 0.316228 V (1 mW) on a matched load, and behind the 50 ohm divider of 100 ohms
// 0.632456 * 2/3 at its terminals, half of that in the middle, a sine as in the transient: -j
// times the AC phasor. At 0 Hz and the harmonic nothing.
TEST(HbLinear, PowerSourceDeliversItsPowerAsInTheACAnalysis) {
  const double e = std::sqrt(8 * 1e-3 * 50);
  struct row_t {
    const char* what;
    const char* load;
    std::vector<std::pair<const char*, double>> nodes;  // amplitude at f
  } rows[] = {
      {"a matched load", "R:R1 in gnd R=\"50 Ohm\"\n", {{"in", 0.316228}}},
      {"a divider", "R:R1 in out R=\"50\"\nR:R2 out gnd R=\"50\"\n",
       {{"in", e * 2 / 3}, {"out", e / 3}}},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(std::string("Pac:P1 in gnd Num=\"1\" Z=\"50 Ohm\" P=\"1 mW\" f=\"1 MHz\"\n") +
                      r.load + ".HB:HB1 n=\"2\"\n.AC:AC1 Type=\"const\" Values=\"[1e6]\"\n"))
        << n.error();
    EXPECT_EQ(0, n.status()) << n.error();
    EXPECT_EQ(std::vector<double>({0, 1e6, 2e6}), n.real("hbfrequency"));
    for (const auto& node : r.nodes) {
      SCOPED_TRACE(node.first);
      std::vector<cplx> hb = n.values(std::string(node.first) + ".Vb");
      std::vector<cplx> ac = n.values(std::string(node.first) + ".v");
      ASSERT_EQ(3u, hb.size());
      ASSERT_EQ(1u, ac.size());
      EXPECT_NEAR(node.second, -hb[1].imag(), 1e-6);
      expectNear(hb[1], cplx(0, -1) * ac[0], "at f, against the AC analysis");
      expectNear(hb[0], 0.0, "at 0 Hz");
      expectNear(hb[2], 0.0, "at 2 f");
    }
  }
}

// The steady-state fundamental of linear circuits driven at 1 kHz, three ways: the AC phasor,
// the harmonic balance spectrum at f, and the fundamental of the last of ten periods of the
// transient (by the sine convention of the transient sources: v(t) = Im(V exp(j w t))). The
// balance drives that sine, v(t) = Re(-j V exp(j w t)): its phasor is -j times. The transients
// die out within the first period.
TEST(HbLinear, FundamentalAgreesWithACAndTransient) {
  const double f = 1e3, w = two_pi * f;
  const char* analyses = ".AC:AC1 Type=\"const\" Values=\"[1e3]\"\n.HB:HB1 n=\"1\"\n"
                         ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"10m\" Points=\"1001\"\n";
  struct row_t {
    const char* what;
    std::string netlist;
    const char* node;
    cplx expected;  // the phasor by hand
  } rows[] = {
      {"an RC low pass behind a source of phase 30",
       "Vac:V1 in gnd U=\"1\" f=\"1k\" Phase=\"30\"\nR:R1 in out R=\"1k\"\n"
       "C:C1 out gnd C=\"100n\"\n",
       "out", std::polar(1.0, two_pi / 12) / (1.0 + cplx(0, w * 1e-4))},
      {"a power source into R and C",
       "Pac:P1 in gnd Num=\"1\" Z=\"50\" P=\"1m\" f=\"1k\"\nR:R1 in out R=\"100\"\n"
       "C:C1 out gnd C=\"1u\"\n",
       "out", std::sqrt(8e-3 * 50) / (1.0 + cplx(0, w * 150e-6))},
      {"a parallel LC tank behind a resistor",
       "Vac:V1 in gnd U=\"2\" f=\"1k\" Phase=\"-45\"\nR:R1 in out R=\"200\"\n"
       "L:L1 out gnd L=\"10m\"\nC:C1 out gnd C=\"1u\"\n",
       "out", [w] {
         cplx y = 1.0 / cplx(0, w * 10e-3) + cplx(0, w * 1e-6);
         return std::polar(2.0, -two_pi / 8) / (1.0 + 200.0 * y);
       }()},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(r.netlist + analyses)) << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    std::vector<cplx> ac = n.values(std::string(r.node) + ".v");
    std::vector<cplx> hb = n.values(std::string(r.node) + ".Vb");
    std::vector<double> t = n.real("time"), v = n.real(std::string(r.node) + ".Vt");
    ASSERT_EQ(1u, ac.size());
    ASSERT_EQ(3u, hb.size());
    ASSERT_EQ(1001u, v.size());
    cplx c = 0;
    for (std::size_t k = 900; k < 1000; k++) c += v[k] * std::polar(1.0, -w * t[k]);
    const cplx tr = cplx(0, 1) * c * (2.0 / 100);
    const double scale = std::abs(r.expected);
    EXPECT_LT(std::abs(ac[0] - r.expected), 1e-12 * scale) << ac[0];
    EXPECT_LT(std::abs(hb[1] - cplx(0, -1) * r.expected), 1e-12 * scale) << hb[1];
    EXPECT_LT(std::abs(tr - r.expected), 1e-3 * scale) << tr;
  }
}

struct ratio_row {
  const char* what;
  std::string sources;  // in series from `in' to ground
  int n;
  double base;  // hbfrequency: 0, base, 2 base, ...
  int entries;
  std::vector<std::pair<double, cplx>> tones;  // each tone's frequency and amplitude
};

// Tones whose mixing products meet inside the grid are harmonics of one frequency and balance on
// one axis of it: every frequency is one entry, each tone's holding its source's frequency
// exactly (0.3 Hz where three times 0.1 Hz rounds to 0.30000000000000004) and driven by that
// source alone; the divider gives 0.75 of each tone at out and nothing elsewhere. The merged axis
// reaches every product the separate axes reached: n = 4 of 1 and 3 MHz gives 4 + 12 harmonics
// of 1 MHz; 1, 3 and 4 MHz at n = 2 merge two axes first (8 harmonics) and then the third
// (8 + 8). Each source's Phase is 90 degrees above its tone's phasor (sin(x + 90) = cos x).
TEST(HbLinear, TonesInARatioOfWholeNumbersShareOneEntryPerFrequency) {
  const cplx second = std::polar(0.6, -40 * two_pi / 360);
  const ratio_row rows[] = {
      {"1 and 3 MHz",
       "Vac:V1 in mid U=\"1\" f=\"1e6\" Phase=\"90\"\n"
       "Vac:V2 mid gnd U=\"2\" f=\"3e6\" Phase=\"180\"\n",
       4, 1e6, 17, {{1e6, 1.0}, {3e6, cplx(0, 2)}}},
      {"a third tone on the sum of the other two",
       "Vac:V1 in m1 U=\"1\" f=\"1e6\" Phase=\"90\"\n"
       "Vac:V2 m1 m2 U=\"0.6\" f=\"3e6\" Phase=\"50\"\n"
       "Vac:V3 m2 gnd U=\"2\" f=\"4e6\" Phase=\"180\"\n",
       2, 1e6, 17, {{1e6, 1.0}, {3e6, second}, {4e6, cplx(0, 2)}}},
      {"0.1 and 0.3 Hz",
       "Vac:V1 in mid U=\"1\" f=\"0.1\" Phase=\"90\"\n"
       "Vac:V2 mid gnd U=\"2\" f=\"0.3\" Phase=\"90\"\n",
       2, 0.1, 9, {{0.1, 1.0}, {0.3, 2.0}}},
  };
  for (const ratio_row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(r.sources + "R:R1 in out R=\"1k\"\nR:R2 out gnd R=\"3k\"\n.HB:HB1 n=\"" +
                      std::to_string(r.n) + "\"\n"))
        << n.error();
    EXPECT_EQ(0, n.status()) << n.error();
    std::vector<double> f = n.real("hbfrequency");
    std::vector<cplx> out = n.values("out.Vb");
    ASSERT_EQ((std::size_t)r.entries, f.size());
    ASSERT_EQ(f.size(), out.size());
    for (std::size_t j = 0; j < f.size(); j++) {
      SCOPED_TRACE("entry " + std::to_string(j));
      EXPECT_NEAR(j * r.base, f[j], 1e-12 * j * r.base);
      cplx want = 0;
      for (const auto& t : r.tones)
        if (std::fabs(t.first - j * r.base) < 1e-9 * t.first) {
          EXPECT_EQ(t.first, f[j]);
          want = 0.75 * t.second;
        }
      expectNear(out[j], want, "the divider's output");
    }
  }
}

// A second run appends one value per frequency to every node vector but none to "hbfrequency".
TEST(HbLinear, SweptRunsAppendToTheNodeVectorsOnly) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vac:V1 in gnd U=\"1\" f=\"1e3\" Phase=\"90\"\n"
                    "R:R1 in out R=\"1k\"\n"
                    "R:R2 out gnd R=\"Rx\"\n"
                    ".HB:HB1 n=\"1\"\n"
                    ".SW:SW1 Sim=\"HB1\" Param=\"Rx\" Type=\"list\" Values=\"[1k; 3k]\"\n"))
      << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  EXPECT_EQ(std::vector<double>({0, 1e3, 2e3}), n.real("hbfrequency"));
  std::vector<cplx> out = n.values("out.Vb");
  ASSERT_EQ(6u, out.size());
  expectNear(out[1], 0.5, "Rx = 1k");
  expectNear(out[4], 0.75, "Rx = 3k");
  tevo::strlist* deps = n.find("out.Vb")->getDependencies();
  ASSERT_NE(nullptr, deps);
  EXPECT_STREQ("hbfrequency", deps->get(0));
  EXPECT_STREQ("Rx", deps->get(1));
}

struct regrid_row {
  const char* what;
  const char* param;                // the swept variable: "Nh" (for n) or "Ft" (the tone's f)
  std::vector<const char*> points;  // its values
};

// Replaces every `key' in text.
std::string replace(std::string text, const std::string& key, const std::string& value) {
  for (std::size_t p; (p = text.find(key)) != std::string::npos;) text.replace(p, key.size(), value);
  return text;
}

// A sweep of "n" or of the tone's frequency changes the grid from point to point: "hbfrequency"
// holds every frequency met once, in the order met, and each point's values sit under its own
// frequencies, 0 under those of the other points. The file reads back, and each point is the
// run of that point alone.
TEST(HbLinear, SweepsThatChangeTheGridWriteEachPointsFrequencies) {
  const std::string netlist = "Vac:V1 in gnd U=\"1\" f=\"TONE\"\nR:R1 in out R=\"50\"\n"
                              "Diode:D1 out gnd Is=\"1e-12\" N=\"1\" M=\"0.5\" Cj0=\"0\" Vj=\"0.7\"\n"
                              ".HB:HB1 n=\"NH\" reltol=\"1e-10\" vabstol=\"1e-14\" "
                              "iabstol=\"1e-18\"\n";
  const regrid_row rows[] = {
      {"n over [1; 4]", "Nh", {"1", "2", "3", "4"}},
      {"the tone over [1 MHz; 2 MHz]", "Ft", {"1e6", "2e6"}},
  };
  for (const regrid_row& r : rows) {
    SCOPED_TRACE(r.what);
    const bool tone = std::string(r.param) == "Ft";
    auto at = [&](const std::string& value) {
      return replace(replace(netlist, "TONE", tone ? value : "1e6"), "NH", tone ? "2" : value);
    };
    std::string values;
    for (const char* v : r.points) values += std::string(values.empty() ? "" : "; ") + v;
    netlist_run sweep;
    ASSERT_TRUE(sweep.run(at(r.param) + ".SW:SW1 Sim=\"HB1\" Param=\"" + r.param +
                          "\" Type=\"list\" Values=\"[" + values + "]\"\n"))
        << sweep.error();
    ASSERT_EQ(0, sweep.status()) << sweep.error();

    const std::string path = ::testing::TempDir() + "hb_regrid.dat";
    sweep.data()->setFile(path.c_str());
    ASSERT_EQ(0, sweep.data()->print());
    std::unique_ptr<tevo::dataset> back(tevo::dataset::load(path.c_str()));
    ASSERT_NE(nullptr, back);
    tevo::vector* freq = back->findDependency("hbfrequency");
    tevo::vector* out = back->findVariable("out.Vb");
    ASSERT_TRUE(freq && out);
    const int F = freq->getSize(), points = (int)r.points.size();
    ASSERT_EQ(F * points, out->getSize());
    for (int i = 0; i < F; i++)
      for (int k = 0; k < i; k++) EXPECT_NE(freq->get(i).real(), freq->get(k).real());

    for (int p = 0; p < points; p++) {
      SCOPED_TRACE(std::string(r.param) + " = " + r.points[p]);
      netlist_run alone;
      ASSERT_TRUE(alone.run(at(r.points[p]))) << alone.error();
      ASSERT_EQ(0, alone.status()) << alone.error();
      std::vector<double> own = alone.real("hbfrequency");
      std::vector<cplx> want = alone.values("out.Vb");
      for (int i = 0; i < F; i++) {
        cplx expected = 0;
        for (std::size_t j = 0; j < own.size(); j++)
          if (own[j] == freq->get(i).real()) expected = want[j];
        const cplx got = out->get(p * F + i);
        EXPECT_NEAR(0, std::abs(got - expected), 1e-9) << freq->get(i).real() << " Hz";
      }
    }
  }
}

} // namespace
