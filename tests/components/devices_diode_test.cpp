// The pn diode from netlists, in every analysis: the forward law, the series resistance split
// into the net and out again over a sweep, the fitted breakdown, the warnings and failures of
// its parameters, its small-signal admittance in AC and S-parameters, the junction capacitance
// over a sweep of its law, noise at f = 0, and a half-wave rectifier whose transient and
// harmonic-balance spectra agree.
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/net.h"
#include "components/devices/diode.h"
#include "data/vector.h"
#include "devices_support.h"
#include "fdcheck.h"

namespace devices_test {
namespace {

using tevo_test::netlist_run;
using cplx = std::complex<double>;

const double pi = 3.141592653589793;
const std::string model = "Is=\"1e-14\" M=\"0.5\" Cj0=\"1p\" Vj=\"0.7\"";

TEST(Diode, ForwardLaw) {
  const double Is = 1e-14, u[] = {0.3, 0.5, 0.65, -0.2};
  for (double N : {1.0, 2.0}) {
    SCOPED_TRACE(N);
    netlist_run n;
    ASSERT_TRUE(
        n.run("Vdc:V1 a gnd U=\"u\"\nDiode:D1 gnd a " + model + " N=\"" + std::to_string(N) +
              "\"\n.DC:DC1\n"
              ".SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"u\" Values=\"[0.3; 0.5; 0.65; -0.2]\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    std::vector<double> I = n.real("V1.I");
    ASSERT_EQ(4u, I.size());
    for (int i = 0; i < 4; i++) {
      // Below -3 N Ut the exponential gives way to a tail that levels off at -Is.
      double Ute = N * Ut300, a = std::pow(3 * Ute / (u[i] * 2.718281828459045), 3);
      double want = u[i] >= -3 * Ute ? Is * (std::exp(u[i] / Ute) - 1) : -Is * (1 + a);
      EXPECT_NEAR(-want, I[i], 1e-9 * std::fabs(want)) << u[i] << " V";
    }
  }
}

// The saturation current is Is times Area, scaled from Tnom to Temp by
// exp((Xti / N) ln(T2 / T1) - (Eg / N) / (kB/q T2) (1 - T2 / T1)): the current drawn at each
// junction voltage, both terminals off ground, is the forward law or the reverse tail with it.
TEST(Diode, AreaAndTemperatureScaleTheSaturationCurrent) {
  struct row {
    const char* what;
    std::vector<prop> props;
    double N, T, Is;  // T the device temperature in kelvin, Is the scaled saturation current
  } rows[] = {
      {"Area 2", {{"Area", 2}}, 1, 300, 2e-14},
      // (350 / 300)^1.5 exp(1.11 / 2 / (kB/q 350 K) / 6)
      {"76.85 degrees Celsius with N = 2", {{"Temp", 76.85}, {"N", 2}}, 2, 350,
       2.706200727586219e-13},
      {"measured at 76.85, used at 26.85, Area 3", {{"Tnom", 76.85}, {"Area", 3}}, 1, 300,
       3 * 1.3654631588286446e-17},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<prop> props = r.props;
    props.push_back({"Is", 1e-14});
    auto d = make<tevo::diode>("D1", {"k", "a"}, props);
    d->initDC();
    tevo_test::fd_model dc = tevo_test::dcCurrents(*d);
    const double Ute = r.N * r.T * kBoverQ;
    for (double U : {0.45, 0.62, -0.4}) {
      double want = U >= -3 * Ute ? r.Is * std::expm1(U / Ute)
                                  : -r.Is * (1 + std::pow(3 * Ute / (U * 2.718281828459045), 3));
      std::vector<double> drawn = dc.f({0.7, 0.7 + U});
      EXPECT_NEAR(want, drawn[1], 1e-12 * std::fabs(want)) << U << " V, into the anode";
      EXPECT_NEAR(-want, drawn[0], 1e-12 * std::fabs(want)) << U << " V, into the cathode";
    }
  }
}

// The current of a diode behind a series resistance rs at source voltage u, by bisection.
double seriesCurrent(double u, double rs, double Is) {
  double lo = 0, hi = u / std::max(rs, 1e-3) + 1;
  for (int i = 0; i < 200; i++) {
    double I = (lo + hi) / 2;
    (I * rs + Ut300 * std::log(I / Is + 1) > u ? hi : lo) = I;
  }
  return (lo + hi) / 2;
}

// Rs splits the resistor _Rs#D1 and the node _anode#D1 into the net; Rs = 0 takes them out and
// gives the diode its anode back. A sweep that ends either way leaves the net as that point
// needs it, and tearing the net down frees the resistor once (the sanitizer build tells).
TEST(Diode, SeriesResistanceSplitsInAndOut) {
  struct row {
    const char* values;
    std::vector<double> rs;
  } rows[] = {{"[10; 0; 47]", {10, 0, 47}}, {"[47; 10; 0]", {47, 10, 0}}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.values);
    netlist_run n;
    ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"1\"\nDiode:D1 gnd a " + model +
                      " N=\"1\" Rs=\"rs\"\n"
                      ".DC:DC1\n.SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"rs\" Values=\"" +
                      r.values + "\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    std::vector<double> I = n.real("V1.I");
    ASSERT_EQ(3u, I.size());
    for (int i = 0; i < 3; i++) {
      double want = seriesCurrent(1, r.rs[i], 1e-14);
      EXPECT_NEAR(-want, I[i], 1e-6 * want) << "Rs " << r.rs[i];
    }
    tevo::circuit* split = nullptr;
    tevo::circuit* d = nullptr;
    for (tevo::circuit* c = n.net()->getRoot(); c; c = c->getNext()) {
      if (std::string(c->getName()) == "_Rs#D1") split = c;
      if (std::string(c->getName()) == "D1") d = c;
    }
    ASSERT_NE(nullptr, d);
    if (r.rs.back() != 0) {
      ASSERT_NE(nullptr, split);
      EXPECT_STREQ("a", split->getNode(0)->getName());
      EXPECT_STREQ("_anode#D1", split->getNode(1)->getName());
      EXPECT_STREQ("_anode#D1", d->getNode(1)->getName());
      EXPECT_EQ(1, d->getNode(1)->getInternal());
      EXPECT_EQ(47, split->getPropertyDouble("R"));
    } else {
      EXPECT_EQ(nullptr, split);
      EXPECT_STREQ("a", d->getNode(1)->getName());
      EXPECT_EQ(0, d->getNode(1)->getInternal());
    }
    EXPECT_EQ(nullptr, n.find("_anode#D1.V"));  // internal: never saved
  }
}

TEST(Diode, BreakdownAndItsWarnings) {
  // Below -10 Ut a diode with a breakdown voltage adds the conductance Is to its current.
  const double tail = std::pow(3 * Ut300 / (-1 * 2.718281828459045), 3);
  struct row {
    const char* what;
    const char* params;
    double u, current;  // V1.I at u
    const char* error;  // the whole error stream
  } rows[] = {
      {"Bv 5 V carries Ibv 1 mA at -5 V", "Bv=\"5\" Ibv=\"1m\"", -5, 1e-3, ""},
      {"no breakdown: the reverse current levels off at -Is", "", -50, 1e-14, ""},
      {"Is Bv / Ut above Ibv keeps Bv", "Is=\"1e-6\" Bv=\"5\" Ibv=\"1e-4\"", -1,
       1e-6 * (1 + tail) + 1e-6,
       "WARNING: Increased breakdown current to 0.000193408 to match the saturation current "
       "1e-06\n"},
      {"Is 0 cannot be fitted", "Is=\"0\" Bv=\"5\"", -0.5, 0,
       "WARNING: Unable to fit reverse and forward diode regions using Bv=5 and Ibv=0.001\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    std::string line = "Diode:D1 gnd a M=\"0.5\" Cj0=\"1p\" Vj=\"0.7\" N=\"1\" " +
                       std::string(std::strstr(r.params, "Is=") ? "" : "Is=\"1e-14\" ") + r.params;
    ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"" + std::to_string(r.u) + "\"\n" + line + "\n.DC:DC1\n"))
        << n.error();
    ASSERT_EQ(0, n.status());
    EXPECT_EQ(r.error, n.error());
    EXPECT_NEAR(r.current, first(n, "V1.I"), 1e-3 * r.current + 1e-30);
  }
}

TEST(Diode, UnphysicalParameterWarnings) {
  struct row {
    const char* params;
    const char* warnings;
  } rows[] = {
      {"N=\"0.5\"", "WARNING: Unphysical model parameter N = 0.5 in diode `D1'\n"},
      {"N=\"0.5\" Nr=\"0.7\"",
       "WARNING: Unphysical model parameter Nr = 0.7 in diode `D1'\n"
       "WARNING: Unphysical model parameter N = 0.5 in diode `D1'\n"},
      {"N=\"1\" M=\"1.5\"", "WARNING: Unphysical model parameter M = 1.5 in Diode `D1'\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.params);
    netlist_run n;
    std::string line = std::string("Diode:D1 gnd a Is=\"1e-14\" Cj0=\"1p\" Vj=\"0.7\" ") +
                       (std::strstr(r.params, "M=") ? "" : "M=\"0.5\" ") + r.params;
    ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"0.5\"\n" + line + "\n.DC:DC1\n")) << n.error();
    EXPECT_EQ(0, n.status());
    EXPECT_EQ(r.warnings, n.error());
  }
}

// Parameters that leave the model without finite values fail the analysis with the reason.
TEST(Diode, ParametersWithoutFiniteValuesFailTheAnalysis) {
  struct row {
    const char* params;
    const char* cause;
  } rows[] = {
      {"Temp=\"-273.15\"",
       "ERROR: Diode `D1': a temperature of 0 K leaves the thermal voltage zero\n"},
      {"Tnom=\"-273.15\"",
       "ERROR: Diode `D1': a temperature of 0 K leaves the thermal voltage zero\n"},
      {"Temp=\"600\"",
       "ERROR: Diode `D1': the junction potential Vj = -0.559525 V at 873.15 K is not positive\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.params);
    for (const char* analysis :
         {".DC:DC1\n", ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\"\n",
          ".HB:HB1 n=\"4\" f=\"1k\"\n"}) {
      netlist_run n;
      ASSERT_TRUE(n.run("Vac:V1 a gnd U=\"0.5\" f=\"1k\"\nR:R1 a b R=\"1k\"\nDiode:D1 gnd b " +
                        model + " N=\"1\" " + r.params + "\n" + analysis))
          << n.error();
      EXPECT_NE(0, n.status()) << analysis;
      EXPECT_EQ(0u, n.error().find(r.cause)) << n.error();
      EXPECT_NE(std::string::npos,
                n.error().find("  008: Diode `D1' cannot work with its parameters\n"))
          << n.error();
      EXPECT_NE(std::string::npos, n.error().find(" analysis failed\n")) << n.error();
    }
  }
}

// The S-parameters at 0 Hz are those of the DC small-signal conductance: a port into the diode
// biased by 1 mA sees the load 1 / gd.
TEST(Diode, SmallSignalAtZeroFrequencyIsTheDcConductance) {
  netlist_run n;
  ASSERT_TRUE(
      n.run("Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1G\"\nIdc:I1 a gnd I=\"1m\"\nDiode:D1 gnd a " +
            model + " N=\"1\"\n.DC:DC1\n.SP:SP1 Type=\"const\" Values=\"[0]\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  double va = first(n, "a.V");
  double gd = 1e-14 / Ut300 * std::exp(va / Ut300);
  EXPECT_NEAR(1e-3, va / 50 + 1e-14 * (std::exp(va / Ut300) - 1), 1e-12);
  tevo::vector* s = n.find("S[1,1]");
  ASSERT_NE(nullptr, s);
  cplx s11 = s->get(0);
  EXPECT_NEAR((1 - 50 * gd) / (1 + 50 * gd), s11.real(), 1e-9);
  EXPECT_NEAR(0, s11.imag(), 1e-15);

  // The device's own two-port: 1 / (1 + 2 z0 y) through, in series.
  auto d = make<tevo::diode>("D1", {"k", "a"}, {{"Is", 1e-14}});
  d->initDC();
  d->setV(1, va);
  d->calcDC();
  d->saveOperatingPoints();
  d->calcOperatingPoints();
  d->initSP();
  d->calcSP(0);
  EXPECT_NEAR(1 / (1 + 100 * gd), d->getS(0, 0).real(), 1e-12);
  EXPECT_NEAR(100 * gd / (1 + 100 * gd), d->getS(1, 0).real(), 1e-12);
}

// AC: gd + j w Cd with Cd the depletion, diffusion and parallel capacitances at the bias.
TEST(Diode, AcAdmittance) {
  const double Cj0 = 1e-12, Vj = 2, M = 0.5, Tt = 1e-9, Cp = 2e-12, f = 1e6;
  netlist_run n;
  ASSERT_TRUE(
      n.run("Idc:I1 a gnd I=\"1m\"\nIac:I2 a gnd I=\"1u\"\nDiode:D1 gnd a Is=\"1e-14\" "
            "N=\"1\" M=\"0.5\" Cj0=\"1p\" Vj=\"2\" Tt=\"1n\" Cp=\"2p\"\n.DC:DC1\n"
            ".AC:AC1 Type=\"const\" Values=\"[1e6]\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  double va = first(n, "a.V");
  double gd = 1e-14 / Ut300 * std::exp(va / Ut300);
  double Cd = Cj0 / std::pow(1 - va / Vj, M) + Tt * gd + Cp;
  cplx v = n.find("a.v")->get(0);
  cplx want = 1e-6 / cplx(gd, 2 * pi * f * Cd);  // the source drives 1 uA into a, as in DC
  EXPECT_NEAR(want.real(), v.real(), 1e-9 * std::abs(want));
  EXPECT_NEAR(want.imag(), v.imag(), 1e-9 * std::abs(want));
}

// The depletion law is set up anew for every run of a sweep: at the bias of 1 mA (about 0.65 V)
// Fc = 0.5 puts the junction on the linear extension beyond Fc Vj = 0.35 V, Fc = 0.99 leaves it
// on the power law; each run's capacitance is that of its own Cj0 and Fc.
TEST(Diode, JunctionCapacitanceFollowsASweepOfItsLaw) {
  const double Vj = 0.7, M = 0.5, f = 1e6;
  netlist_run n;
  ASSERT_TRUE(n.run("Idc:I1 a gnd I=\"1m\"\nIac:I2 a gnd I=\"1u\"\nDiode:D1 gnd a Is=\"1e-14\" "
                    "N=\"1\" M=\"0.5\" Cj0=\"cj\" Vj=\"0.7\" Fc=\"fc\"\n.DC:DC1\n"
                    ".AC:AC1 Type=\"const\" Values=\"[1e6]\"\n"
                    ".SW:SW1 Sim=\"SW2\" Type=\"list\" Param=\"cj\" Values=\"[1p; 3p]\"\n"
                    ".SW:SW2 Sim=\"AC1\" Type=\"list\" Param=\"fc\" Values=\"[0.5; 0.99]\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const double va = first(n, "a.V");
  ASSERT_GT(va, 0.5 * Vj);
  ASSERT_LT(va, 0.99 * Vj);
  std::vector<cplx> v = n.values("a.v");
  ASSERT_EQ(4u, v.size());
  const struct {
    double Cj0, Fc;
  } runs[] = {{1e-12, 0.5}, {1e-12, 0.99}, {3e-12, 0.5}, {3e-12, 0.99}};  // fc varies fastest
  for (int i = 0; i < 4; i++) {
    const double Cj0 = runs[i].Cj0, Fc = runs[i].Fc, Xd = Fc * Vj;
    double want = va <= Xd ? Cj0 / std::pow(1 - va / Vj, M)
                           : Cj0 / std::pow(1 - Fc, M) * (1 + M * (va - Xd) / (Vj * (1 - Fc)));
    double Cd = (1e-6 / v[i]).imag() / (2 * pi * f);
    EXPECT_NEAR(want, Cd, 1e-9 * want) << "Cj0 = " << Cj0 << ", Fc = " << Fc;
  }
}

// Flicker noise Kf |I|^Af / f^Ffe has no value at 0 Hz: it is left out there, the shot noise
// stays; above 0 Hz it adds, with its coefficient and both exponents. Without Kf there is none,
// whatever f^Ffe comes to.
TEST(Diode, FlickerNoiseIsLeftOutAtZeroFrequency) {
  auto noise = [](const char* kf, const char* f, const char* more = "") {
    netlist_run n;
    EXPECT_TRUE(n.run(std::string("Idc:I1 a gnd I=\"1m\"\nDiode:D1 gnd a ") + model +
                      " N=\"1\" Kf=\"" + kf + "\"" + more + "\n.DC:DC1\n.AC:AC1 Type=\"const\" Values=\"[" + f +
                      "]\" Noise=\"yes\"\n"))
        << n.error();
    EXPECT_EQ(0, n.status()) << n.error();
    return first(n, "a.vn");
  };
  double shot = noise("0", "0");
  EXPECT_TRUE(std::isfinite(shot));
  EXPECT_GT(shot, 0);
  EXPECT_EQ(shot, noise("1e-12", "0"));
  EXPECT_GT(noise("1e-12", "10"), 2 * noise("0", "10"));
  // f^Ffe underflows to 0: 0 / 0 must not make the noise NaN.
  EXPECT_EQ(noise("0", "1e-3"), noise("0", "1e-3", " Ffe=\"400\""));

  // The density itself at 0.6 V: shot noise 2 q (I + 2 Is) plus flicker Kf I^Af / f^Ffe, in units
  // of kB 290 K, between the two terminals.
  const double q = 1.6021765314e-19, kB = 1.380650524e-23, Is = 1e-14;
  const double I = Is * std::expm1(0.6 / Ut300);
  struct row {
    double Kf, Af, Ffe, f;
    double flicker;  // A^2/Hz
  } rows[] = {
      {1e-12, 1, 1, 10, 1e-12 * I / 10},
      {3e-14, 1.5, 0.8, 1e3, 3e-14 * std::pow(I, 1.5) / std::pow(1e3, 0.8)},
      {1e-12, 1, 1, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.f);
    auto d = make<tevo::diode>("D1", {"k", "a"},
                               {{"Is", Is}, {"Kf", r.Kf}, {"Af", r.Af}, {"Ffe", r.Ffe}});
    d->initDC();
    d->setV(0, 0.3);
    d->setV(1, 0.9);
    d->restartDC();
    d->calcDC();
    d->saveOperatingPoints();
    d->calcOperatingPoints();
    double c = (2 * q * (I + 2 * Is) + r.flicker) / (kB * 290);
    tevo::matrix cy = d->calcMatrixCy(r.f);
    EXPECT_NEAR(c, cy(0, 0).real(), 1e-12 * c);
    EXPECT_NEAR(c, cy(1, 1).real(), 1e-12 * c);
    EXPECT_NEAR(-c, cy(0, 1).real(), 1e-12 * c);
    EXPECT_NEAR(-c, cy(1, 0).real(), 1e-12 * c);
  }
}

// The noise current 2 q (I + 2 Iss) across the series diode, as the noise waves of its two
// ports see it: z0 c / |1 + 2 z0 y|^2 in the pattern (1, -1; -1, 1), c normalised to kB T0.
TEST(Diode, NoiseWavesOfTheSeriesDiode) {
  auto d = make<tevo::diode>("D1", {"k", "a"}, {{"Is", 1e-14}, {"Isr", 1e-13}, {"Cj0", 1e-12}});
  d->initDC();
  d->setV(1, 0.6);
  d->calcDC();
  d->saveOperatingPoints();
  d->calcOperatingPoints();
  d->initSP();
  d->initNoiseSP();
  const double f = 1e9, z0 = 50;
  d->calcSP(f);
  d->calcNoiseSP(f);
  double I = d->getOperatingPoint("Id"), gd = d->getOperatingPoint("gd");
  double Cd = d->getOperatingPoint("Cd");
  double c = 2 * (I + 2 * 1.1e-13) * 11604.504569036038 / 290;
  cplx y(gd, 2 * pi * f * Cd);
  double n = z0 * c / std::norm(1.0 + 2 * z0 * y);
  EXPECT_NEAR(n, d->getN(0, 0).real(), 1e-12 * n);
  EXPECT_NEAR(n, d->getN(1, 1).real(), 1e-12 * n);
  EXPECT_NEAR(-n, d->getN(0, 1).real(), 1e-12 * n);
  EXPECT_NEAR(0, d->getN(0, 1).imag(), 1e-12 * n);
}

// Transient and harmonic balance of one half-wave rectifier with large charges: 5 V at 1 kHz
// through the diode into 1 kOhm. Its output's mean and fundamental, integrated over the third
// period of the transient, are the harmonic-balance spectrum's first two lines. The diode sits on
// the source's node, which harmonic balance does not balance but drives. A series resistance
// split in by harmonic balance alone gives what an explicit resistor gives.
TEST(Diode, HalfWaveRectifierAgreesInTransientAndHarmonicBalance) {
  const std::string circuit = "Vac:V1 in gnd U=\"5\" f=\"1k\"\nR:R1 out gnd R=\"1k\"\n";
  const std::string diode = "Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"20n\" Vj=\"0.7\" Tt=\"20u\"";
  netlist_run tr;
  ASSERT_TRUE(
      tr.run(circuit + "Diode:D1 out in " + diode + "\n" +
             ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"3m\" Points=\"6001\" MaxStep=\"0.5u\"\n"))
      << tr.error();
  ASSERT_EQ(0, tr.status()) << tr.error();
  std::vector<double> t = tr.real("time"), v = tr.real("out.Vt");
  ASSERT_EQ(6001u, v.size());
  double mean = 0;
  cplx fundamental = 0;
  for (std::size_t i = 4000; i < 6000; i++) {
    double h = t[i + 1] - t[i];
    mean += h * (v[i] + v[i + 1]) / 2 / 1e-3;
    cplx a = v[i] * std::polar(1.0, -2 * pi * 1e3 * t[i]);
    cplx b = v[i + 1] * std::polar(1.0, -2 * pi * 1e3 * t[i + 1]);
    fundamental += h * (a + b) / 1e-3;  // 2 / T times the mean of the two ends
  }
  EXPECT_GT(mean, 1.0);  // well below the ideal 5 / pi: the drop and the charges count

  std::vector<std::vector<cplx>> spectra;
  for (const std::string& line :
       {"Diode:D1 out in " + diode + "\n", "Diode:D1 out in " + diode + " Rs=\"10\"\n",
        "Diode:D1 out mid " + diode + "\nR:R2 in mid R=\"10\"\n"}) {
    netlist_run hb;
    ASSERT_TRUE(hb.run(circuit + line + ".HB:HB1 n=\"63\" f=\"1k\"\n")) << hb.error();
    ASSERT_EQ(0, hb.status()) << hb.error();
    EXPECT_NE(std::string::npos, hb.output().find("NOTIFY: HB1: balancing at ")) << hb.output();
    tevo::vector* out = hb.find("out.Vb");
    ASSERT_NE(nullptr, out);
    spectra.push_back({out->get(0), out->get(1), out->get(2)});
  }
  EXPECT_NEAR(mean, spectra[0][0].real(), 2e-3 * mean);
  EXPECT_NEAR(std::abs(fundamental), std::abs(spectra[0][1]), 2e-3 * std::abs(fundamental));
  for (int k = 0; k < 3; k++) {
    EXPECT_NEAR(spectra[2][k].real(), spectra[1][k].real(), 1e-9) << k;
    EXPECT_NEAR(spectra[2][k].imag(), spectra[1][k].imag(), 1e-9) << k;
  }
  EXPECT_GT(std::abs(spectra[0][0] - spectra[1][0]), 1e-3);  // the 10 Ohm count
}

} // namespace
} // namespace devices_test
