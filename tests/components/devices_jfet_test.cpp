// The junction FET from netlists and at its stamps: output curves in every region and both
// directions against the square law, the "pfet" as the mirror of the "nfet", temperature and
// area scaling, the split-off series resistors, the small-signal admittance and the noise.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/net.h"
#include "components/devices/device.h"
#include "components/devices/jfet.h"
#include "transistors_support.h"

namespace devices_test {
namespace {

using tevo_test::netlist_run;
using cplx = std::complex<double>;

const double pi = 3.141592653589793;

// Drain current from drain to source of the square law with channel-length modulation.
double squareLaw(double Ugs, double Uds, double Vt0, double beta, double lambda) {
  if (Uds >= 0) {
    double Ugst = Ugs - Vt0, b = beta * (1 + lambda * Uds);
    if (Ugst <= 0) return 0;
    return Ugst <= Uds ? b * Ugst * Ugst : b * Uds * (2 * Ugst - Uds);
  }
  double Ugdt = Ugs - Uds - Vt0, b = beta * (1 - lambda * Uds);
  if (Ugdt <= 0) return 0;
  return Ugdt <= -Uds ? -b * Ugdt * Ugdt : b * Uds * (2 * Ugdt + Uds);
}

// The source sits at 1 V (p times it for the "pfet"), gate and drain above it by Vgs and Vds.
TEST(Jfet, OutputCurvesFollowTheSquareLaw) {
  struct row {
    const char* region;
    double Vgs, Vds;
  } rows[] = {
      {"forward linear", -1, 0.5},          {"forward saturation", -1, 3},
      {"boundary Ugst = Uds is saturation", -1, 1}, {"Uds = 0", -0.5, 0},
      {"reverse linear", 0, -0.5},          {"reverse saturation", -1, -3},
      {"cut off", -2.5, 2},                 {"reverse cut off", -2.5, -0.2},
  };
  const double Vt0 = -2, beta = 1e-3, lambda = 0.02, Is = 1e-14;
  for (int p : {1, -1}) {
    for (const row& r : rows) {
      SCOPED_TRACE(std::string(r.region) + (p > 0 ? " nfet" : " pfet"));
      double vs = p * 1.0, vg = vs + p * r.Vgs, vd = vs + p * r.Vds;
      netlist_run n;
      ASSERT_TRUE(n.run("Vdc:VS s gnd U=\"" + num(vs) + "\"\nVdc:VG g gnd U=\"" + num(vg) +
                        "\"\nVdc:VD d gnd U=\"" + num(vd) + "\"\n" +
                        deviceLine<tevo::jfet>("J1", "g d s",
                                               {{"Vt0", "-2"}, {"Beta", "1m"}, {"Lambda", "0.02"},
                                                {"Type", p > 0 ? "nfet" : "pfet"}}) +
                        ".DC:DC1\n"))
          << n.error();
      ASSERT_EQ(0, n.status()) << n.error();
      // The gate-drain junction adds its (reverse) current to the drain's.
      double Ugd = r.Vgs - r.Vds, Ute = Ut300;
      double Igd = Is * (std::exp(Ugd / Ute) - 1) + Is * (std::exp(Ugd / (2 * Ute)) - 1) +
                   (Ugd < -10 * Ute ? 2 * Is * Ugd : 0);
      double Id = squareLaw(r.Vgs, r.Vds, Vt0, beta, lambda) - Igd;
      EXPECT_NEAR(-p * Id, first(n, "VD.I"), 1e-9 * std::fabs(Id) + 1e-16);
    }
  }
}

TEST(Jfet, TemperatureAndAreaScaling) {
  auto j = make<tevo::jfet>("J1", {"g", "d", "s"},
                            {{"Area", 2}, {"Rs", 10}, {"Rd", 20}, {"Cgs", 1e-12}, {"Cgd", 2e-12},
                             {"Vt0tc", 0.01}, {"Betatce", 1}});
  j->initDC();
  EXPECT_DOUBLE_EQ(2e-14, j->getScaledProperty("Is"));
  EXPECT_DOUBLE_EQ(2e-14, j->getScaledProperty("Isr"));
  EXPECT_DOUBLE_EQ(2e-4, j->getScaledProperty("Beta"));
  EXPECT_DOUBLE_EQ(2e-12, j->getScaledProperty("Cgs"));
  EXPECT_DOUBLE_EQ(4e-12, j->getScaledProperty("Cgd"));
  EXPECT_DOUBLE_EQ(5, j->getScaledProperty("Rs"));
  EXPECT_DOUBLE_EQ(10, j->getScaledProperty("Rd"));
  EXPECT_DOUBLE_EQ(-2, j->getScaledProperty("Vt0"));
  EXPECT_DOUBLE_EQ(1, j->getScaledProperty("Pb"));

  // 50 K warmer: Vt0 moves by Vt0tc per kelvin, Beta by 1 % per kelvin compounded.
  j->setProperty("Temp", 76.85);
  j->initDC();
  EXPECT_NEAR(-1.5, j->getScaledProperty("Vt0"), 1e-12);
  EXPECT_NEAR(2e-4 * std::pow(1.01, 50), j->getScaledProperty("Beta"), 1e-16);
}

// Rs and Rd split resistors into the net for as long as they are not zero.
TEST(Jfet, SeriesResistorsSplitInAndOut) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:VD d gnd U=\"5\"\nVdc:VG g gnd U=\"-0.5\"\n" +
                    deviceLine<tevo::jfet>("J1", "g d gnd",
                                           {{"Vt0", "-2"}, {"Beta", "1m"}, {"Rs", "rs"},
                                            {"Rd", "47"}}) +
                    ".DC:DC1\n.SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"rs\" Values=\"[0; 10]\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  std::vector<double> I = n.real("VD.I");
  ASSERT_EQ(2u, I.size());
  // Saturation with the source resistance in the gate loop: Id = beta (Ugs - Vt0)^2,
  // Ugs = -0.5 - Rs Id.
  for (int i = 0; i < 2; i++) {
    double rs = i == 0 ? 0 : 10, Id = 0;
    for (int k = 0; k < 200; k++) Id = 1e-3 * std::pow(-0.5 - rs * Id + 2, 2);
    EXPECT_NEAR(-Id, I[i], 1e-9 * Id) << "Rs " << rs;
  }
  tevo::circuit *j = circuitNamed(n, "J1"), *rs = circuitNamed(n, "_Rs#J1"),
                *rd = circuitNamed(n, "_Rd#J1");
  ASSERT_TRUE(j && rs && rd);
  EXPECT_STREQ("_drain#J1", j->getNode(1)->getName());
  EXPECT_STREQ("_source#J1", j->getNode(2)->getName());
  EXPECT_STREQ("gnd", rs->getNode(0)->getName());
  EXPECT_EQ(10, rs->getPropertyDouble("R"));
}

// The AC matrix from the operating point: junction conductances and depletion capacitances
// at the bias, gm and gds; and the thermal and flicker noise of the channel.
TEST(Jfet, SmallSignalAndNoise) {
  const double Cgs0 = 1e-12, Cgd0 = 2e-12, M = 0.4, Pb = 0.9, f = 1e6, Kf = 1e-15;
  auto j = make<tevo::jfet>("J1", {"g", "d", "s"},
                            {{"Cgs", Cgs0}, {"Cgd", Cgd0}, {"M", M}, {"Pb", Pb}, {"Beta", 1e-3},
                             {"Lambda", 0.02}, {"Kf", Kf}, {"Temp", 26.85}});
  j->initDC();
  stampAt(*j, {0.7, 4.2, 1.2});  // Ugs -0.5, Ugd -3.5, Uds 3: saturation, every terminal off ground
  j->saveOperatingPoints();
  j->calcOperatingPoints();
  double gm = j->getOperatingPoint("gm"), gds = j->getOperatingPoint("gds");
  double ggs = j->getOperatingPoint("ggs"), ggd = j->getOperatingPoint("ggd");
  EXPECT_NEAR(2e-3 * (1 + 0.02 * 3.0) * 1.5, gm, 1e-15);
  EXPECT_NEAR(0.02 * 1e-3 * 2.25, gds, 1e-15);
  double Cgs = Cgs0 / std::pow(1 + 0.5 / Pb, M), Cgd = Cgd0 / std::pow(1 + 3.5 / Pb, M);
  EXPECT_NEAR(Cgs, j->getOperatingPoint("Cgs"), 1e-12 * Cgs);
  EXPECT_NEAR(Cgd, j->getOperatingPoint("Cgd"), 1e-12 * Cgd);

  j->initAC();
  j->calcAC(f);
  double w = 2 * pi * f;
  cplx Ygs(ggs, w * Cgs), Ygd(ggd, w * Cgd);
  cplx want[3][3] = {{Ygs + Ygd, -Ygd, -Ygs},
                     {gm - Ygd, Ygd + gds, -gds - gm},
                     {-Ygs - gm, -gds, Ygs + gds + gm}};
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) {
      EXPECT_NEAR(want[r][c].real(), j->getY(r, c).real(), 1e-12 * std::abs(want[r][c]) + 1e-30);
      EXPECT_NEAR(want[r][c].imag(), j->getY(r, c).imag(), 1e-12 * std::abs(want[r][c]) + 1e-30);
    }

  // Thermal noise alone at 0 Hz (no flicker there), flicker added above.
  double Id = j->getOperatingPoint("Id");
  double thermal = 8.0 / 3 * 300 / 290 * gm;
  EXPECT_NEAR(thermal, j->calcMatrixCy(0).get(1, 1).real(), 1e-12 * thermal);
  tevo::matrix cy = j->calcMatrixCy(f);
  double i = thermal + Kf * Id / f / 1.380650524e-23 / 290;
  EXPECT_NEAR(i, cy.get(2, 2).real(), 1e-12 * i);
  EXPECT_NEAR(-i, cy.get(1, 2).real(), 1e-12 * i);
  EXPECT_EQ(0.0, cy.get(0, 0).real());
}

} // namespace
} // namespace devices_test
