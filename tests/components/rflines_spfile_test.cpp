// The S-parameter file device over the Touchstone fixtures in tests/data/spfile: a pad and a line
// written as files reproduce the components (S-parameter and AC analyses, both interpolations
// and domains, between and beyond the table), the expansion to the reference terminal, Y, Z, G
// and H data, the file's noise parameters in both noise analyses, the substitutes of "duringDC",
// and the files that cannot be used. Frequencies in hertz.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "components/lines/spfile.h"
#include "components/lines/tline.h"
#include "components/rf/attenuator.h"
#include "data/vector.h"
#include "rflines_support.h"

namespace rflines_test {
namespace {

using tevo::spfile;

std::string fixture(const std::string& name) {
  return std::string(TEVO_TEST_DATA) + "/spfile/" + name;
}

// A netlist value holds a path with slashes between braces.
std::string spfileLine(const std::string& nodes, const std::string& file, const char* interp,
                       const char* data) {
  return "SPfile:S1 " + nodes + " File=\"{" + file + "}\" Interpolator=\"" + interp +
         "\" Data=\"" + data + "\"";
}

const std::string ports = "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n"
                          "Pac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1e9\"\n";
// Below, on, between and above the tabulated 1 to 3 (or 4) GHz.
const std::string sweep = "Values=\"[0.4e9; 1e9; 1.5e9; 2.7e9; 3e9; 5.5e9]\"";

// The S-parameter and noise results of two netlists agree at every frequency.
void expectSameResults(const std::string& a, const std::string& b,
                       const std::vector<std::string>& q, double tol) {
  tevo_test::netlist_run x, y;
  ASSERT_TRUE(x.run(a)) << x.error();
  ASSERT_TRUE(y.run(b)) << y.error();
  ASSERT_EQ(0, x.status()) << x.error();
  ASSERT_EQ(0, y.status()) << y.error();
  for (const std::string& name : q) {
    tevo::vector *u = x.find(name), *v = y.find(name);
    ASSERT_TRUE(u && v) << name;
    ASSERT_EQ(u->getSize(), v->getSize()) << name;
    for (int i = 0; i < u->getSize(); i++)
      EXPECT_NEAR(0.0, std::abs(u->get(i) - v->get(i)), tol * std::fmax(1, std::abs(v->get(i))))
          << name << "[" << i << "] " << u->get(i) << " vs " << v->get(i);
  }
}

const std::vector<std::string> sParameters = {"S[1,1]", "S[1,2]", "S[2,1]", "S[2,2]"};

struct mode {
  const char* interp;
  const char* data;
};
const mode modes[] = {{"linear", "polar"}, {"cubic", "polar"}, {"linear", "rectangular"},
                      {"cubic", "rectangular"}};

TEST(SPfile, PadFileReproducesThePad) {
  const std::string pad = "Attenuator:A1 a b L=\"10\" Zref=\"75\"\n";
  for (const mode& m : modes) {
    SCOPED_TRACE(std::string(m.interp) + " " + m.data);
    std::string file = spfileLine("a b gnd", fixture("pad75.s2p"), m.interp, m.data) + "\n";
    expectSameResults(ports + file + ".SP:SP1 Type=\"list\" " + sweep + "\n",
                      ports + pad + ".SP:SP1 Type=\"list\" " + sweep + "\n", sParameters, 1e-14);
    // in AC with every terminal driven, the reference terminal too
    matrix s = scattering(*make<tevo::attenuator>({{"L", 10}, {"Zref", 75}}), 1e9);
    expectDriven(spfileLine("t0 t1 t2", fixture("pad75.s2p"), m.interp, m.data),
                 spfile::expandSParaMatrix(s), false, ".AC:AC1 Type=\"const\" Values=\"[2.7e9]\"",
                 "AC", 0, 1e-13);
  }
}

// A matched line's phase is linear in frequency: polar interpolation, linear or cubic, follows
// it exactly, also beyond the table; straight lines between rectangular samples cut the circle.
TEST(SPfile, LineFileReproducesTheLine) {
  const std::string line = "TLIN:T1 a b Z=\"50\" L=\"0.05\"\n";
  for (const mode& m : {modes[0], modes[1]}) {
    SCOPED_TRACE(m.interp);
    std::string file = spfileLine("a b gnd", fixture("line.s2p"), m.interp, m.data) + "\n";
    expectSameResults(ports + file + ".SP:SP1 Type=\"list\" " + sweep + "\n",
                      ports + line + ".SP:SP1 Type=\"list\" " + sweep + "\n", sParameters, 1e-13);
    expectSameResults(driven(spfileLine("t0 t1 gnd", fixture("line.s2p"), m.interp, m.data), 2,
                             false, ".AC:AC1 Type=\"list\" " + sweep),
                      driven("TLIN:T1 t0 t1 Z=\"50\" L=\"0.05\"", 2, false,
                             ".AC:AC1 Type=\"list\" " + sweep),
                      {"t0.v", "t1.v"}, 1e-13);
  }
  tevo_test::netlist_run n;
  ASSERT_TRUE(n.run(ports + spfileLine("a b gnd", fixture("line.s2p"), "linear", "rectangular") +
                    "\n.SP:SP1 Type=\"list\" Values=\"[1e9; 1.5e9]\"\n"))
      << n.error();
  const double half = 360 * 1e9 * 0.05 / c0 / 2 * pi / 180;
  EXPECT_NEAR(1.0, std::abs(n.find("S[2,1]")->get(0)), 1e-15);
  EXPECT_NEAR(std::cos(half), std::abs(n.find("S[2,1]")->get(1)), 1e-14);
}

TEST(SPfile, AdmittanceDataAndIdealConnections) {
  expectSameResults(ports + spfileLine("a b gnd", fixture("series100_y.s2p"), "linear", "polar") +
                        "\n.SP:SP1 Type=\"list\" " + sweep + "\n",
                    ports + "R:R1 a b R=\"100\"\n.SP:SP1 Type=\"list\" " + sweep + "\n",
                    sParameters, 1e-14);
  // an ideal short between terminal 0 and the reference has no admittance form; in AC it is a
  // through connection all the same, with the reference driven off ground
  expectDriven(spfileLine("t0 t1", fixture("short.s1p"), "linear", "polar"),
               fromRows({{0, 1}, {1, 0}}), false, ".AC:AC1 Type=\"const\" Values=\"[1.5e9]\"",
               "short", 0, 1e-14);
}

// One divider, 25 ohms in series and 75 ohms to ground at port 2, written as impedance, inverse
// hybrid and hybrid parameters: each converts to the S-parameters of the divider's resistors, and
// in AC the whole three-terminal network follows the divider with every terminal driven.
TEST(SPfile, ImpedanceAndHybridData) {
  const std::string divider = "R:R1 a b R=\"25\"\nR:R2 b gnd R=\"75\"\n";
  // The divider's S at 50 ohms, from its port admittances.
  matrix y = fromRows({{1 / 25.0, -1 / 25.0}, {-1 / 25.0, 1 / 25.0 + 1 / 75.0}});
  matrix s = tevo::ytos(y, cplx(z0));
  for (const char* file : {"divider_z.s2p", "divider_g.s2p", "divider_h.s2p"}) {
    SCOPED_TRACE(file);
    expectSameResults(ports + spfileLine("a b gnd", fixture(file), "linear", "rectangular") +
                          "\n.SP:SP1 Type=\"list\" " + sweep + "\n",
                      ports + divider + ".SP:SP1 Type=\"list\" " + sweep + "\n", sParameters,
                      1e-14);
    expectDriven(spfileLine("t0 t1 t2", fixture(file), "cubic", "polar"),
                 spfile::expandSParaMatrix(s), false, ".AC:AC1 Type=\"const\" Values=\"[2e9]\"",
                 "AC", 0, 1e-13);
  }
}

TEST(SPfile, ExpansionToTheReferenceTerminal) {
  const matrix s = fromRows({{cplx(0.1, 0.2), cplx(0.7, -0.1), 0.05},
                             {cplx(0.6, 0.3), cplx(-0.2, 0), cplx(0, 0.1)},
                             {0.02, cplx(0.3, 0.3), cplx(0.4, -0.4)}});
  matrix t = spfile::expandSParaMatrix(s);
  for (int i = 0; i < 4; i++) {
    cplx row = 0, col = 0;
    for (int j = 0; j < 4; j++) {
      row += t(i, j);
      col += t(j, i);
    }
    EXPECT_NEAR(0.0, std::abs(row - 1.0), 1e-14) << "row " << i;
    EXPECT_NEAR(0.0, std::abs(col - 1.0), 1e-14) << "column " << i;
  }
  expectMatrixNear(s, spfile::shrinkSParaMatrix(t), 1e-14, "shrink undoes expand");
  // a matched one-port is 50 ohms in series to the reference
  matrix m = spfile::expandSParaMatrix(matrix(1));
  expectMatrixNear(fromRows({{1 / 3.0, 2 / 3.0}, {2 / 3.0, 1 / 3.0}}), m, 1e-15, "matched");
}

// Fmin = 1.5, Sopt = 0.3 + 0.4j and Rn = 20 ohm: the noise factor at 50 ohm is
// Fmin + 4 Rn / z0 |Sopt|^2 / |1 + Sopt|^2 = 1.7162.
TEST(SPfile, NoiseParametersOfTheFile) {
  tevo_test::netlist_run n;
  ASSERT_TRUE(n.run(ports + spfileLine("a b gnd", fixture("amplifier_noise.s2p"), "linear",
                                       "polar") +
                    "\n.SP:SP1 Type=\"list\" Values=\"[0.5e9; 1.5e9; 3e9]\" Noise=\"yes\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(1.7162, n.real("F").at(i), 5e-5);
    EXPECT_NEAR(1.5 + 0.4 / 1.85, n.real("F").at(i), 1e-12);
    EXPECT_NEAR(1.5, n.real("Fmin").at(i), 1e-12);
    EXPECT_NEAR(0.0, std::abs(n.find("Sopt")->get(i) - cplx(0.3, 0.4)), 1e-12);
    EXPECT_NEAR(20.0, n.real("Rn").at(i), 1e-10);
  }
  // the noise parameters recovered from the correlation matrix
  matrix s = fromRows({{0.1, 0.05}, {2.0, 0.2}});
  matrix c = spfile::correlationMatrix(1.5, cplx(0.3, 0.4), 20, s);
  double Fmin, Rn;
  cplx Sopt;
  EXPECT_NEAR(1.5 + 0.4 / 1.85, spfile::noiseFigure(s, c, Fmin, Sopt, Rn), 1e-12);
  EXPECT_NEAR(1.5, Fmin, 1e-12);
  EXPECT_NEAR(0.0, std::abs(Sopt - cplx(0.3, 0.4)), 1e-12);
  EXPECT_NEAR(20.0, Rn, 1e-10);
  // a two-port without transmission keeps a finite correlation
  matrix none = spfile::correlationMatrix(2, 0.2, 10, fromRows({{0.3, 0}, {0, 0.3}}));
  for (int i = 0; i < 4; i++) EXPECT_TRUE(std::isfinite(std::abs(none.getData()[i])));
}

// The noise parameters of a matched 10 dB pad at 290 K make the file as noisy as the pad, in the
// S-parameter analysis and in the AC analysis.
TEST(SPfile, NoisyFileIsAsNoisyAsThePad) {
  const std::string file = spfileLine("a b gnd", fixture("pad10db.s2p"), "linear", "polar") + "\n";
  const std::string pad = "Attenuator:A1 a b L=\"10\" Temp=\"16.85\"\n";
  const std::string sp = ".SP:SP1 Type=\"list\" " + sweep + " Noise=\"yes\"\n";
  expectSameResults(ports + file + sp, ports + pad + sp, {"F", "Fmin", "Sopt", "Rn"}, 1e-12);
  const std::string circuit = "Vac:V1 s gnd U=\"1\"\nR:R1 s a R=\"50\"\nR:R2 b gnd R=\"75\"\n"
                              ".AC:AC1 Type=\"list\" " + sweep + " Noise=\"yes\"\n";
  expectSameResults(circuit + file, circuit + pad, {"a.v", "b.v", "a.vn", "b.vn"}, 1e-12);
}

TEST(SPfile, DuringDcSubstitutes) {
  struct row {
    const char* mode;
    double a, b, r;
  } rows[] = {
      {"open", 1, 0, 0},
      {"unspecified", 1, 0, 0},
      {"short", 100 / 150.0, 100 / 150.0, 0},
      {"shortall", (200 / 3.0) / (50 + 200 / 3.0), (200 / 3.0) / (50 + 200 / 3.0),
       (200 / 3.0) / (50 + 200 / 3.0)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.mode);
    tevo_test::netlist_run n;
    // the file is not read outside the frequency domain: a missing one does no harm
    ASSERT_TRUE(n.run("Vdc:V1 s gnd U=\"1\"\nR:R1 s a R=\"50\"\nR:R2 b gnd R=\"100\"\n"
                      "R:R3 r gnd R=\"200\"\nSPfile:S1 a b r File=\"no_such_file.s2p\" "
                      "duringDC=\"" + std::string(r.mode) + "\"\n.DC:DC1\n"
                      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1n\" Points=\"3\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    EXPECT_EQ("", n.error());
    EXPECT_NEAR(r.a, n.real("a.V").at(0), 1e-12);
    EXPECT_NEAR(r.b, n.real("b.V").at(0), 1e-12);
    EXPECT_NEAR(r.r, n.real("r.V").at(0), 1e-12);
    EXPECT_NEAR(r.b, n.real("b.Vt").back(), 1e-12);
  }
}

class SPfileFiles : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tevo_spfile_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, std::system(cmd.c_str()));
  }
  // Runs an S-parameter and an AC analysis over the file on a two-port line.
  void expectFailure(const std::string& file, const std::string& before) {
    SCOPED_TRACE(file);
    tevo_test::netlist_run n;
    ASSERT_TRUE(n.run(ports + "SPfile:S1 a b gnd File=\"{" + file + "}\"\n" +
                      ".SP:SP1 Type=\"const\" Values=\"[1e9]\"\n"
                      ".AC:AC1 Type=\"const\" Values=\"[1e9]\"\n"))
        << n.error();
    EXPECT_NE(0, n.status());
    for (const char* analysis : {"S-parameter", "AC"}) {
      std::string id = std::string(analysis) == "AC" ? "AC1: AC" : "SP1: S-parameter";
      std::string expected = before + "exception stack\n  008: SPfile `S1' cannot take part in "
                             "the " + analysis + " analysis: no usable data from `" + file +
                             "'\nERROR: " + id + " analysis failed\n";
      EXPECT_NE(std::string::npos, n.error().find(expected)) << n.error();
    }
  }
  std::string dir;
};

TEST_F(SPfileFiles, UnusableFilesFailTheAnalysis) {
  expectFailure("no_such_file.s2p",
                "error loading `no_such_file.s2p': No such file or directory\n");
  expectFailure(dir, "error loading `" + dir + "': Is a directory\n");
  std::string fifo = dir + "/pipe.s2p";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  expectFailure(fifo, "error loading `" + fifo + "': not a regular file\n");
  std::string big = dir + "/big.s2p";
  FILE* f = std::fopen(big.c_str(), "w");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  ASSERT_EQ(0, truncate(big.c_str(), spfile::maxFileSize + 1));
  expectFailure(big, "error loading `" + big + "': File too large (268435457 bytes, at most "
                     "268435456)\n");
  std::string line = fixture("line.s2p");
  tevo_test::netlist_run n;
  ASSERT_TRUE(n.run("Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\nR:R1 a gnd R=\"50\"\n"
                    "SPfile:S1 a gnd File=\"{" + line + "}\"\n"
                    ".SP:SP1 Type=\"const\" Values=\"[1e9]\"\n"))
      << n.error();
  EXPECT_NE(0, n.status());
  EXPECT_EQ("ERROR: file `" + line + "' specifies a 2-port, `S1' requires a 1-port\n"
            "exception stack\n  008: SPfile `S1' cannot take part in the S-parameter analysis: "
            "no usable data from `" + line + "'\nERROR: SP1: S-parameter analysis failed\n",
            n.error());
  // a file the reader rejects: its messages, then the failure
  std::string bad = std::string(TEVO_TEST_DATA) + "/touchstone/err_invalid.s1p";
  tevo_test::netlist_run r;
  ASSERT_TRUE(r.run("Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\nSPfile:S1 a gnd File=\"{" + bad +
                    "}\"\n.SP:SP1 Type=\"const\" Values=\"[1e9]\"\n"))
      << r.error();
  EXPECT_NE(0, r.status());
  EXPECT_NE(std::string::npos, r.error().find("no usable data from `" + bad + "'\n")) << r.error();
}

// The file name is used as given: relative to the working folder.
TEST_F(SPfileFiles, RelativeNamesStartInTheWorkingFolder) {
  char here[4096];
  ASSERT_NE(nullptr, getcwd(here, sizeof here));
  ASSERT_EQ(0, chdir((std::string(TEVO_TEST_DATA) + "/spfile").c_str()));
  tevo_test::netlist_run n;
  bool read = n.run(ports + "SPfile:S1 a b gnd File=\"pad75.s2p\"\n"
                            ".SP:SP1 Type=\"const\" Values=\"[1e9]\"\n");
  ASSERT_EQ(0, chdir(here));
  ASSERT_TRUE(read) << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  EXPECT_NEAR(0.180722891566265, n.real("S[1,1]").at(0), 1e-15);
}

} // namespace
} // namespace rflines_test
