// The frame's stamping in every analysis, through the test model "FrameTest" against the same
// circuit built of the built-in components: its conductances as resistors, its charge in each
// of the four forms as a capacitor, its noise sources as noise current sources. The resistors of
// the built-in twin are made noiseless (0 K), since the model's conductances are. Driven from
// "in" through 1 kOhm into a, with b held at 0.5 V, so that the charge of form 3 (to ground,
// read against V(i, b)) is a capacitor to ground as well.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/vector.h"
#include "frame_testmodel.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;
using cplx = std::complex<double>;

const double kB = 1.380650524e-23;
const double Gs = 1e-2, G = 1e-3, C = 2e-9;

// The model in one of its forms (with noise densities), and its built-in twin.
std::string model(int form, const std::vector<prop>& noise = {}) {
  std::vector<prop> p = {{"Gs", Gs}, {"G", G}, {"C", C}, {"Form", form}};
  p.insert(p.end(), noise.begin(), noise.end());
  return line(frametest::definition(), "X1", {"a", "b"}, p);
}
std::string twin(int form, const std::string& noise = "") {
  std::string cold = " Temp=\"-273.15\"\n";
  return "R:Rs a i R=\"" + number(1 / Gs) + "\"" + cold + "R:Rg i b R=\"" + number(1 / G) +
         "\"" + cold + "C:C1 i " + (form < 2 ? "b" : "gnd") + " C=\"" + number(C) + "\"\n" +
         noise;
}

struct pair_run {
  netlist_run model{registerWithFrameTest}, twin;
};

void runBoth(pair_run& r, const std::string& drive, const std::string& m, const std::string& t,
             const std::string& analyses) {
  ASSERT_TRUE(r.model.run(drive + m + analyses)) << r.model.error();
  ASSERT_EQ(0, r.model.status()) << r.model.error();
  ASSERT_TRUE(r.twin.run(drive + t + analyses)) << r.twin.error();
  ASSERT_EQ(0, r.twin.status()) << r.twin.error();
}

void expectSame(const pair_run& r, const std::string& name, double tol) {
  tevo::vector* a = r.model.find(name);
  tevo::vector* b = r.twin.find(name);
  ASSERT_NE(nullptr, a) << name;
  ASSERT_NE(nullptr, b) << name;
  ASSERT_EQ(b->getSize(), a->getSize()) << name;
  double size = 0;
  for (int i = 0; i < b->getSize(); i++) size = std::max(size, std::abs(b->get(i)));
  ASSERT_GT(size, 0.0) << name << " is all zero";
  for (int i = 0; i < b->getSize(); i++)
    EXPECT_NEAR(0.0, std::abs(a->get(i) - b->get(i)), tol * size) << name << "[" << i << "]";
}

const std::string hold = "R:Rsrc in a R=\"1k\"\nVdc:Vb b gnd U=\"0.5\"\n";

// Each form of charge in a transient after a step, in AC and in harmonic balance of a sine.
TEST(FrameNetlist, EveryFormInTransientAcAndHarmonicBalance) {
  const struct {
    const char* analysis;
    std::string drive, analyses, result;
    double tol;
  } rows[] = {
      {"transient",
       "Vpulse:V1 in gnd U1=\"0\" U2=\"1\" T1=\"1u\" T2=\"1\" Tr=\"10n\" Tf=\"10n\"\n" + hold,
       ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"10u\" Points=\"101\"\n", "a.Vt", 1e-9},
      {"AC", "Vac:V1 in gnd U=\"1\" f=\"1k\"\n" + hold,
       ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1e3; 1e5; 3e5; 1e7]\"\n", "a.v", 1e-12},
      {"harmonic balance", "Vac:V1 in b U=\"1\" f=\"100k\"\n" + hold,
       ".HB:HB1 n=\"5\" f=\"100k\"\n", "a.Vb", 1e-9},
  };
  for (const auto& a : rows)
    for (int form = 0; form < 4; form++) {
      SCOPED_TRACE(std::string(a.analysis) + ", Form " + std::to_string(form));
      pair_run r;
      runBoth(r, a.drive, model(form), twin(form), a.analyses);
      expectSame(r, a.result, a.tol);
    }
}

// White noise between i and b and from i to ground, flicker between i and b: at a against
// noise current sources of the same densities.
TEST(FrameNetlist, AcNoiseSources) {
  const double Pw = 4e-22, Pg = 1e-22, Kf = 3e-18, Af = 1.3;
  struct row {
    const char* what;
    std::vector<prop> noise;
    std::string sources;
  } rows[] = {
      {"white between i and b", {{"Pw", Pw}}, "Inoise:N1 i b i=\"" + number(Pw) + "\"\n"},
      {"white from i to ground", {{"Pg", Pg}}, "Inoise:N1 i gnd i=\"" + number(Pg) + "\"\n"},
      {"flicker between i and b",
       {{"Kf", Kf}, {"Af", Af}},
       "Inoise:N1 i b i=\"" + number(Kf) + "\" a=\"0\" c=\"1\" e=\"" + number(Af) + "\"\n"},
      {"all three",
       {{"Pw", Pw}, {"Pg", Pg}, {"Kf", Kf}, {"Af", Af}},
       "Inoise:N1 i b i=\"" + number(Pw) + "\"\nInoise:N2 i gnd i=\"" + number(Pg) + "\"\n" +
           "Inoise:N3 i b i=\"" + number(Kf) + "\" a=\"0\" c=\"1\" e=\"" + number(Af) + "\"\n"},
  };
  const std::string drive =
      "Vdc:V1 in gnd U=\"1\"\nR:Rsrc in a R=\"1k\" Temp=\"-273.15\"\nVdc:Vb b gnd U=\"0.5\"\n";
  const std::string ac =
      ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[10; 1e4; 1e6]\" Noise=\"yes\"\n";
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    pair_run p;
    runBoth(p, drive, model(0, r.noise), twin(0, r.sources), ac);
    expectSame(p, "a.vn", 1e-12);
  }
}

// Between two 50 ohm ports: the S-parameters and the noise parameters of the model with white
// noise of 4 kB T0 G (a resistor at 290 K) and a flicker source, against the twin.
TEST(FrameNetlist, SParametersWithNoise) {
  const double Pw = 4 * kB * 290 * G, Kf = 1e-19;
  const std::string ports =
      "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1G\"\nPac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1G\"\n";
  const std::string sp =
      ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e3; 1e6; 1e8]\" Noise=\"yes\"\n";
  for (int form : {0, 2}) {
    SCOPED_TRACE("Form " + std::to_string(form));
    pair_run r;
    runBoth(r, ports, model(form, {{"Pw", Pw}, {"Kf", Kf}}),
            twin(form, "Inoise:N1 i b i=\"" + number(Pw) + "\"\nInoise:N2 i b i=\"" +
                           number(Kf) + "\" a=\"0\" c=\"1\" e=\"1\"\n"),
            sp);
    for (const char* s : {"S[1,1]", "S[1,2]", "S[2,1]", "S[2,2]", "F", "Rn"})
      expectSame(r, s, 1e-10);
    expectSame(r, "Fmin", 1e-8);  // rounding enters under a root
  }
}

} // namespace
} // namespace models_test
