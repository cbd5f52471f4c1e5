// What harmonic balance refuses or leaves out, run from netlists: parts without a harmonic
// balance model (each named, the run failed with nothing saved), an open (named in a warning,
// the rest of the net still solved), grids or matrices too large for the machine (an error and a
// non-zero result before the grid or anything else is allocated), also under several tones, and
// singular systems (a floating node of the linear part warned of and held at 0 V at that
// frequency, any other failing the run with nothing saved), and grids that cannot be made from
// their tones (named).
// Units: volts, ohms, hertz.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <complex>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "netlist_run.h"
#include "data/vector.h"

namespace {

using cplx = std::complex<double>;
using tevo_test::netlist_run;

// 1 V at 1 kHz over two 1k resistors: out carries 0.5 V at 1 kHz.
// Phase 90 drives a cosine, a real phasor.
const std::string divider = "Vac:V1 in gnd U=\"1\" f=\"1e3\" Phase=\"90\"\n"
                            "R:R1 in out R=\"1k\"\n"
                            "R:R2 out gnd R=\"1k\"\n";

// A part without a harmonic balance model (a nonlinear one without its stages, a source whose
// waveform no stage describes): the run fails naming each, and nothing is saved, since any
// result would be that of another circuit.
TEST(HbChecks, PartsWithoutAModelFailTheRunNamingThem) {
  const char* lines[] = {
      "Iac:X1 out gnd I=\"1m\" f=\"1e3\"",
      "Vpulse:X1 p gnd U1=\"0\" U2=\"1\" T1=\"0\" T2=\"1m\"",
      "OpAmp:X1 out gnd o2 G=\"1e5\"",
      "Inv:X1 o2 out V=\"1\"",
      "SCR:X1 out o2 gnd Igt=\"5e-05\" Vbo=\"30\"",
      "Triac:X1 out o2 gnd Igt=\"5e-05\" Vbo=\"30\"",
      "Diac:X1 out o2 Ibo=\"5e-05\" Vbo=\"30\"",
      "RTD:X1 out o2 Ip=\"0.004\" Iv=\"0.0006\" Vv=\"0.8\" Cj0=\"8e-14\" M=\"0.5\" "
      "Vj=\"0.5\"",
      "MOSFET:X1 out o2 gnd gnd Is=\"1e-14\" N=\"1\" Vt0=\"0\" Lambda=\"0\" Kp=\"2e-05\" "
      "Gamma=\"0\" Phi=\"0.6\"",
      "Relais:X1 out gnd o2 gnd Vt=\"0.5\" Vh=\"0.1\"",
      // a line whose small-signal stages refuse their analyses
      "TLIN4P:X1 out gnd o2 gnd Z=\"50\" L=\"1\" Alpha=\"1\"",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    netlist_run n;
    ASSERT_TRUE(n.run(divider + line + "\nR:R3 o2 gnd R=\"1k\"\n.HB:HB1 n=\"1\"\n"))
        << n.error();
    EXPECT_NE(0, n.status());
    EXPECT_NE(std::string::npos,
              n.error().find("ERROR: HB1: X1 has no harmonic balance model and cannot take part "
                             "in the analysis\n"))
        << n.error();
    EXPECT_EQ(std::string::npos, n.error().find("left out")) << n.error();
    EXPECT_EQ(nullptr, n.find("hbfrequency"));
    EXPECT_EQ(nullptr, n.find("out.Vb"));
  }
}

// A part that is an open in every stage changes nothing by leaving: it is named, the rest solved.
TEST(HbChecks, AnOpenIsNamedAndLeftOut) {
  netlist_run n;
  ASSERT_TRUE(n.run(divider + "VProbe:Pr1 out gnd\n.HB:HB1 n=\"1\"\n")) << n.error();
  EXPECT_EQ(0, n.status());
  EXPECT_EQ("WARNING: HB1: Pr1 has no harmonic balance stages, left out of the analysis\n",
            n.error());
  EXPECT_NE(std::string::npos, n.output().find("NOTIFY: HB1: no balancing necessary\n"));
  tevo::vector* out = n.find("out.Vb");
  ASSERT_NE(nullptr, out);
  ASSERT_EQ(3, out->getSize());
  EXPECT_NEAR(0.5, out->get(1).real(), 1e-12);
  EXPECT_NEAR(0.0, out->get(1).imag(), 1e-12);
  EXPECT_NEAR(0.0, std::abs(out->get(2)), 1e-12);
}

// Nine sources in a chain at frequencies in no ratio of whole numbers (1 kHz times the square
// roots of the primes), with a diode at its end, and four harmonics each.
std::string nineTones() {
  const double root[] = {1.4142135623730951, 1.7320508075688772, 2.23606797749979,
                         2.6457513110645907, 3.3166247903554, 3.605551275463989,
                         4.123105625617661, 4.358898943540674, 4.795831523312719};
  std::string text;
  for (int i = 0; i < 9; i++)
    text += "Vac:T" + std::to_string(i + 1) + " n" + std::to_string(i + 1) + " " +
            (i == 0 ? std::string("gnd") : "n" + std::to_string(i)) + " U=\"1\" f=\"" +
            std::to_string(1e3 * root[i]) + "\"\n";
  return text + "R:R1 n9 d R=\"1k\"\nDiode:D1 d gnd Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"0\" "
                "Vj=\"0.7\"\n.HB:HB1 n=\"4\"\n";
}

struct size_row {
  const char* what;
  std::string netlist;
  const char* start;  // the error line
  const char* end;
};

TEST(HbChecks, OversizedRunsFailBeforeAllocating) {
  // Tones of no common frequency (1, sqrt(10) and sqrt(7) kHz): their axes stay apart.
  const std::string second =
      "Vac:V2 b gnd U=\"1\" f=\"3.1622776601683795e3\"\nR:R3 b gnd R=\"1k\"\n";
  const size_row rows[] = {
      // A linear net needs its blocks alone; the Jacobian over a diode's 2^21 samples does not
      // fit.
      {"matrices beyond the memory of any machine", divider +
       "Diode:D1 out gnd Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"0\" Vj=\"0.7\"\n"
       ".HB:HB1 n=\"1048576\"\n",
       "ERROR: HB1: harmonic balance needs ", " GiB available\n"},
      {"one axis beyond the 32-bit count", divider + ".HB:HB1 n=\"1073741825\"\n",
       "ERROR: HB1: a harmonic balance grid of 4294967296 frequencies exceeds the limit of ",
       "2147483647\n"},
      {"two axes beyond the 32-bit count", divider + second + ".HB:HB1 n=\"65536\"\n",
       "ERROR: HB1: a harmonic balance grid of 17179869184 frequencies exceeds the limit of ",
       "2147483647\n"},
      // 128^3 transform entries are few, but the Jacobian over them at the diode is not.
      {"a diode under three tones", divider + second +
       "Vac:V3 b c U=\"1\" f=\"2.6457513110645907e3\"\nR:R4 c d R=\"1k\"\n"
       "Diode:D1 gnd d Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"0\" Vj=\"0.7\"\n"
       ".HB:HB1 n=\"64\"\n",
       "ERROR: HB1: harmonic balance needs ", " GiB available\n"},
      // 8^9 grid points, a grid of gigabytes even before the matrices over it.
      {"nine tones", nineTones(), "ERROR: HB1: harmonic balance needs ", " GiB available\n"},
  };
  for (const size_row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(r.netlist)) << n.error();
    EXPECT_NE(0, n.status());
    const std::string& e = n.error();
    EXPECT_EQ(0u, e.find(r.start)) << e;
    EXPECT_EQ(e.size(), e.find(r.end) + std::string(r.end).size()) << e;
    EXPECT_EQ(nullptr, n.find("hbfrequency"));
    EXPECT_EQ(nullptr, n.find("out.Vb"));
  }
}

// The refusal comes before the grid is made: the run stays small, where the grid of nine tones
// alone would take gigabytes. A child process measures its own peak.
TEST(HbChecksDeathTest, ARefusedRunMakesNoGrid) {
  EXPECT_EXIT(
      {
        netlist_run n;
        bool refused = n.run(nineTones()) && n.status() != 0;
        rusage use;
        getrusage(RUSAGE_SELF, &use);
        std::exit(refused && use.ru_maxrss < 512 * 1024 ? 0 : 1);  // kilobytes
      },
      ::testing::ExitedWithCode(0), "");
}

// Equations that hold a value that is not finite (1e308 F at 1 kHz) and a solve of finite ones
// that overflows (1e308 V over 1e-10 Ohm) each fail the run, naming the part or the node and the
// frequency, with nothing saved.
TEST(HbChecks, ValuesWithoutNumbersFailTheRunNamingTheirPlace) {
  const struct {
    std::string netlist;
    const char* error;
  } rows[] = {
      {"Vac:V1 in gnd U=\"1\" f=\"1e3\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1e308\"\n"
       "Diode:D1 out gnd Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"0\" Vj=\"0.7\"\n",
       "ERROR: HB1: the equations of `C1' have no finite value at 1000 Hz\n"},
      {"Vac:V1 in gnd U=\"1e308\" f=\"1e3\"\nR:R1 in out R=\"1e-10\"\n"
       "R:R2 out gnd R=\"1e-10\"\n",
       "ERROR: HB1: the voltage at `in' has no finite value at 1000 Hz\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.error);
    netlist_run n;
    ASSERT_TRUE(n.run(r.netlist + ".HB:HB1 n=\"2\"\n")) << n.error();
    EXPECT_NE(0, n.status());
    EXPECT_EQ(std::string(r.error) + "ERROR: HB1: harmonic balance analysis failed\n", n.error());
    EXPECT_EQ(nullptr, n.find("hbfrequency"));
    EXPECT_EQ(nullptr, n.find("out.Vb"));
  }
}

// A grid that cannot be made from its tones fails the run before anything is made, naming it:
// harmonics of a tone (or j*2*pi times them) beyond the largest number, and tones whose products meet inside the grid
// (the third tone on the sum of the other two) without a common frequency.
TEST(HbChecks, GridsThatCannotBeMadeFailTheRunNamingThem) {
  const std::string diode = "R:R1 in out R=\"50\"\n"
                            "Diode:D1 out gnd Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"0\" Vj=\"0.7\"\n";
  const struct {
    std::string netlist;
    const char* error;
  } rows[] = {
      {"Vac:V1 in gnd U=\"1\" f=\"1e308\"\n" + diode + ".HB:HB1 n=\"4\"\n",
       "ERROR: HB1: the harmonic balance grid up to 4 x 1e+308 Hz overflows: its highest angular "
       "frequency is no finite number\n"},
      {"Vac:V1 in gnd U=\"1\" f=\"1e3\"\nVac:V2 b gnd U=\"1\" f=\"1e308\"\nR:R2 b gnd R=\"1\"\n" +
           diode + ".HB:HB1 n=\"1\"\n",
       "ERROR: HB1: the harmonic balance grid up to 2 x 1000 Hz + 2 x 1e+308 Hz overflows: its "
       "highest angular frequency is no finite number\n"},
      {"Vac:V1 in m1 U=\"1\" f=\"1e3\"\nVac:V2 m1 m2 U=\"1\" f=\"1.4142135623730951e3\"\n"
       "Vac:V3 m2 gnd U=\"1\" f=\"2.4142135623730951e3\"\n" + diode + ".HB:HB1 n=\"2\"\n",
       "ERROR: HB1: the mixing products of the tones of `V1' (1000 Hz), `V2' (1414.21356237 Hz) "
       "and `V3' (2414.21356237 Hz) coincide inside the harmonic balance grid, but the tones are "
       "no harmonics of a common frequency that a grid can hold\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.error);
    netlist_run n;
    ASSERT_TRUE(n.run(r.netlist)) << n.error();
    EXPECT_NE(0, n.status());
    EXPECT_EQ(r.error, n.error());
    EXPECT_EQ(nullptr, n.find("hbfrequency"));
    EXPECT_EQ(nullptr, n.find("out.Vb"));
  }
}

struct singular_row {
  const char* what;
  std::string netlist;
  const char* stage;  // the solve that meets the zero pivot
  const char* report;  // what the stack holds of it
};

// Each of these leaves a system without solution at 0 Hz: a balanced node floating between two
// charges (the DC analysis ties it with a virtual resistance, which the balance has no place
// for) and a loop of inductors (which the DC analysis refuses as well).
TEST(HbChecks, SingularSystemsFailTheRunWithNothingSaved) {
  const std::string drive = "Vac:V1 in gnd U=\"1\" f=\"1e3\"\nR:R1 in out R=\"1k\"\n";
  const singular_row rows[] = {
      {"two charges in series, the node between them floating at 0 Hz",
       "logic_1:L1 out LEVEL=\"1\"\nEDD:E1 out mid I1=\"E1.I1\" Q1=\"E1.Q1\"\n"
       "EDD:E2 mid gnd I1=\"E2.I1\" Q1=\"E2.Q1\"\nEqn:Eqn1 E1.I1=\"0\" E1.Q1=\"1n*V1\" "
       "E2.I1=\"0\" E2.Q1=\"1n*V1\" Export=\"no\"\n.HB:HB1 n=\"2\" f=\"1e3\"\n",
       "NR iteration",
       "  001: Jacobian in harmonic balance solver is singular at node `mid' connected to "
       "[E2,E1]\n"},
      {"two inductors in a loop", drive + "L:L1 out gnd L=\"1m\"\nL:L2 gnd out L=\"1m\"\n"
       ".HB:HB1 n=\"2\"\n", "final AC analysis",
       "  005: no pivot != 0 found during Crout LU decomposition\n"},
  };
  for (const singular_row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(r.netlist)) << n.error();
    EXPECT_NE(0, n.status());
    const std::string& e = n.error();
    EXPECT_NE(std::string::npos, e.find("WARNING: HB1: during " + std::string(r.stage) +
                                        "\nexception stack\n" + r.report)) << e;
    const std::string end = "ERROR: HB1: harmonic balance analysis failed\n";
    EXPECT_EQ(e.size() - end.size(), e.rfind(end)) << e;
    EXPECT_EQ(nullptr, n.find("hbfrequency"));
    EXPECT_EQ(nullptr, n.find("out.Vb"));
  }
}

// A node between two capacitors floats at 0 Hz only: there it is held at 0 V, as the DC and AC
// analyses hold it, and the rest of the spectrum is the capacitive divider's (of a cosine).
TEST(HbChecks, ANodeFloatingAtZeroHertzIsWarnedOfAndHeldThere) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vac:V1 in gnd U=\"1\" f=\"1e3\" Phase=\"90\"\nC:C1 in y C=\"1u\"\n"
                    "C:C2 y gnd C=\"3u\"\n.HB:HB1 n=\"2\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const std::string stack = "exception stack\n  005: no pivot != 0 found during Crout LU "
                            "decomposition\n";
  EXPECT_EQ("WARNING: HB1: during final AC analysis\n" + stack, n.error());
  tevo::vector* y = n.find("y.Vb");
  ASSERT_NE(nullptr, y);
  ASSERT_EQ(3, y->getSize());
  EXPECT_EQ(cplx(0.0), y->get(0));
  EXPECT_NEAR(0.25, y->get(1).real(), 1e-12);
  EXPECT_NEAR(0.0, y->get(1).imag(), 1e-12);
}

} // namespace
