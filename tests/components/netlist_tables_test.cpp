// Tables of netlists built from the real lumped components, read through the netlist input and
// run by the DC and AC analyses; every expected value is worked out by hand from the component's
// law. Units: volts, amperes, ohms, henries, farads, hertz; noise voltages in V/sqrt(Hz).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/exception.h"
#include "data/exceptionstack.h"
#include "netlist_run.h"
#include "data/vector.h"

namespace {

using cplx = std::complex<double>;

struct expect_t {
  const char* name;
  cplx value;
  int index; // position in the result vector
};

struct row_t {
  const char* what;
  std::string netlist;
  std::vector<expect_t> expected;
  double tol; // relative; iterative results get more
};

class NetlistTables : public ::testing::Test {
protected:
  bool run(const std::string& text) {
    bool read = sim.run(text);
    error = sim.error();
    status = sim.status();
    return read;
  }

  tevo::vector* find(const std::string& name) const { return sim.find(name); }

  void check(const row_t& r) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(run(r.netlist)) << error;
    EXPECT_EQ("", error);
    EXPECT_EQ(0, status);
    for (const expect_t& e : r.expected) {
      tevo::vector* v = find(e.name);
      if (!v || e.index >= v->getSize()) {
        ADD_FAILURE() << "no result " << e.name << "[" << e.index << "]";
        continue;
      }
      cplx got = v->get(e.index);
      double tol = std::abs(e.value) * r.tol + 1e-15;
      EXPECT_NEAR(e.value.real(), got.real(), tol) << e.name << "[" << e.index << "]";
      EXPECT_NEAR(e.value.imag(), got.imag(), tol) << e.name << "[" << e.index << "]";
    }
  }

  tevo_test::netlist_run sim;
  std::string error;
  int status = 0; // what the analyses returned
};

const std::string dc = ".DC:DC1\n";
const std::string ac1k = ".AC:AC1 Type=\"const\" Values=\"[1000]\"\n";
const double w1k = 2 * M_PI * 1000;
const double kB = 1.380650524e-23;

TEST_F(NetlistTables, ResistiveDc) {
  // R(T) = R * (1 + Tc1 * dT + Tc2 * dT^2), dT = Temp - Tnom.
  const double rt = 1e3 * (1 + 0.01 * 50 + 1e-4 * 2500);
  const row_t rows[] = {
      {"divider",
       "Vdc:V1 in gnd U=\"10\"\nR:R1 in out R=\"1k\"\nR:R2 out gnd R=\"3k\"\n" + dc,
       {{"in.V", 10, 0}, {"out.V", 7.5, 0}, {"V1.I", -2.5e-3, 0}},
       1e-12},
      {"Idc into R", "Idc:I1 n gnd I=\"2 mA\"\nR:R1 n gnd R=\"1k\"\n" + dc, {{"n.V", 2, 0}}, 1e-12},
      {"temperature model",
       "Vdc:V1 in gnd U=\"1\"\n"
       "R:R1 in gnd R=\"1k\" Temp=\"76.85\" Tnom=\"26.85\" Tc1=\"0.01\" Tc2=\"1e-4\"\n" +
           dc,
       {{"V1.I", -1 / rt, 0}},
       1e-12},
  };
  for (const row_t& r : rows) check(r);
}

TEST_F(NetlistTables, ReactiveAc) {
  const cplx zc(0, -1 / (w1k * 1e-6)), zl(0, w1k * 1e-3);
  const row_t rows[] = {
      {"RC low-pass",
       "Vac:V1 in gnd U=\"1\"\nR:R1 in out R=\"100\"\nC:C1 out gnd C=\"1u\"\n" + ac1k,
       {{"out.v", zc / (100.0 + zc), 0}},
       1e-12},
      {"LC divider",
       "Vac:V1 in gnd U=\"1\"\nL:L1 in out L=\"1m\"\nC:C1 out gnd C=\"1u\"\n" + ac1k,
       {{"out.v", zc / (zl + zc), 0}},
       1e-12},
  };
  for (const row_t& r : rows) check(r);
}

TEST_F(NetlistTables, SourcesDcAndAc) {
  const cplx ph = std::polar(2.0, 30 * M_PI / 180);
  const std::string load = "R:R1 n gnd R=\"100\"\n";
  const row_t rows[] = {
      {"Vdc in DC", "Vdc:V1 n gnd U=\"3\"\n" + load + dc, {{"n.V", 3, 0}}, 1e-12},
      {"Vdc in AC", "Vdc:V1 n gnd U=\"3\"\n" + load + ac1k, {{"n.v", 0.0, 0}}, 1e-12},
      {"Vac in DC", "Vac:V1 n gnd U=\"2\"\n" + load + dc, {{"n.V", 0.0, 0}}, 1e-12},
      {"Vac in AC", "Vac:V1 n gnd U=\"2\" Phase=\"30\"\n" + load + ac1k, {{"n.v", ph, 0}}, 1e-12},
      {"Idc in AC", "Idc:I1 n gnd I=\"1\"\n" + load + ac1k, {{"n.v", 0.0, 0}}, 1e-12},
      {"Iac in DC", "Iac:I1 n gnd I=\"1\"\n" + load + dc, {{"n.V", 0.0, 0}}, 1e-12},
      {"Iac in AC",
       "Iac:I1 n gnd I=\"0.02\" Phase=\"30\"\n" + load + ac1k,
       {{"n.v", ph, 0}},
       1e-12},
  };
  for (const row_t& r : rows) check(r);
}

TEST_F(NetlistTables, ControlledSources) {
  const std::string drive = "Vdc:V1 in gnd U=\"2\"\nR:Rin in gnd R=\"1k\"\nR:RL out gnd R=\"50\"\n";
  const std::string driveAc =
      "Vac:V1 in gnd U=\"2\"\nR:Rin in gnd R=\"1k\"\nR:RL out gnd R=\"50\"\n";
  // A current sense: V1 drives 1 mA through Rs into the sensing short.
  const std::string sense = "Vdc:V1 in gnd U=\"1\"\nR:Rs in s R=\"1k\"\nR:RL out gnd R=\"50\"\n";
  const std::string senseAc = "Vac:V1 in gnd U=\"1\"\nR:Rs in s R=\"1k\"\nR:RL out gnd R=\"50\"\n";
  const cplx delay = std::polar(1.0, -w1k * 1e-4);
  const row_t rows[] = {
      {"VCVS DC",
       drive + "VCVS:E1 in out gnd gnd G=\"3\" T=\"1e-4\"\n" + dc,
       {{"out.V", 6, 0}},
       1e-12},
      {"VCVS AC",
       driveAc + "VCVS:E1 in out gnd gnd G=\"3\" T=\"1e-4\"\n" + ac1k,
       {{"out.v", 6.0 * delay, 0}},
       1e-12},
      {"VCCS DC", drive + "VCCS:G1 in gnd out gnd G=\"0.01\"\n" + dc, {{"out.V", 1, 0}}, 1e-12},
      {"VCCS AC",
       driveAc + "VCCS:G1 in gnd out gnd G=\"0.01\" T=\"1e-4\"\n" + ac1k,
       {{"out.v", 1.0 * delay, 0}},
       1e-12},
      {"CCCS DC", sense + "CCCS:F1 s gnd out gnd G=\"20\"\n" + dc, {{"out.V", 1, 0}}, 1e-12},
      {"CCCS AC",
       senseAc + "CCCS:F1 s gnd out gnd G=\"20\" T=\"1e-4\"\n" + ac1k,
       {{"out.v", 1.0 * delay, 0}},
       1e-12},
      {"CCVS DC", sense + "CCVS:H1 s out gnd gnd G=\"500\"\n" + dc, {{"out.V", 0.5, 0}}, 1e-12},
      {"CCVS AC",
       senseAc + "CCVS:H1 s out gnd gnd G=\"500\" T=\"1e-4\"\n" + ac1k,
       {{"out.v", 0.5 * delay, 0}},
       1e-12},
  };
  for (const row_t& r : rows) check(r);
}

// The follower's output u solves u = (2/pi) Umax atan(G (pi/2) (vin - u) / Umax).
double follower(double vin, double g, double umax) {
  double lo = -2 * umax, hi = 2 * umax;
  for (int i = 0; i < 300; i++) {
    double u = 0.5 * (lo + hi);
    (u - 2 / M_PI * umax * std::atan(g * M_PI / 2 * (vin - u) / umax) > 0 ? hi : lo) = u;
  }
  return 0.5 * (lo + hi);
}

TEST_F(NetlistTables, OpAmpFollower) {
  const std::string amp = "OpAmp:OP1 out in out G=\"1e5\" Umax=\"15\"\nR:RL out gnd R=\"1k\"\n";
  const row_t rows[] = {
      {"linear", "Vdc:V1 in gnd U=\"1\"\n" + amp + dc, {{"out.V", follower(1, 1e5, 15), 0}}, 1e-6},
      {"saturated",
       "Vdc:V1 in gnd U=\"40\"\n" + amp + dc,
       {{"out.V", follower(40, 1e5, 15), 0}},
       1e-6},
  };
  for (const row_t& r : rows) check(r);
  EXPECT_GT(follower(40, 1e5, 15), 14.99);
  EXPECT_LT(follower(40, 1e5, 15), 15);
}

TEST_F(NetlistTables, Probes) {
  const cplx zc(0, -1 / (w1k * 1e-6));
  const row_t rows[] = {
      {"current probe DC",
       "Vdc:V1 in gnd U=\"1\"\nIProbe:Pr1 in m\nR:R1 m gnd R=\"250\"\n" + dc,
       {{"Pr1.I", 4e-3, 0}},
       1e-12},
      {"current probe AC",
       "Vac:V1 in gnd U=\"1\"\nIProbe:Pr1 in m\nR:R1 m gnd R=\"250\"\n" + ac1k,
       {{"Pr1.i", 4e-3, 0}, {"V1.i", -4e-3, 0}},
       1e-12},
      {"voltage probe DC",
       "Vdc:V1 in gnd U=\"1\"\nR:R1 in m R=\"1k\"\nR:R2 m gnd R=\"3k\"\nVProbe:Pr1 in m\n" + dc,
       {{"Pr1.V", 0.25, 0}},
       1e-12},
      {"voltage probe AC",
       "Vac:V1 in gnd U=\"1\"\nR:R1 in m R=\"100\"\nC:C1 m gnd C=\"1u\"\nVProbe:Pr1 m gnd\n" + ac1k,
       {{"Pr1.v", zc / (100.0 + zc), 0}},
       1e-12},
      {"voltage probe noise",
       "R:R1 n gnd R=\"1k\"\nVProbe:Pr1 n gnd\n"
       ".AC:AC1 Type=\"const\" Values=\"[1000]\" Noise=\"yes\"\n",
       {{"Pr1.vn", std::sqrt(4 * kB * 300.0 * 1e3), 0}},
       1e-12},
  };
  for (const row_t& r : rows) check(r);
}

// Winding currents by hand: (R1 + jwL1) I1 + jwM I2 = 1, jwM I1 + (jwL2 + RL) I2 = 0.
std::vector<expect_t> coupledExpect(double l1, double l2, double m) {
  const cplx a = 50.0 + cplx(0, w1k * l1), b(0, w1k * m), d = 200.0 + cplx(0, w1k * l2);
  const cplx det = a * d - b * b, i1 = d / det, i2 = -b / det;
  return {{"p1.v", 1.0 - 50.0 * i1, 0}, {"p2.v", -200.0 * i2, 0}};
}

TEST_F(NetlistTables, TransformersAndCoupling) {
  const std::string src = "Vac:V1 in gnd U=\"1\"\nR:R1 in p1 R=\"50\"\nR:RL p2 gnd R=\"200\"\n";
  const double m = 0.5 * std::sqrt(2e-3 * 8e-3);
  const row_t rows[] = {
      {"ratio 4",
       "Vac:V1 p1 gnd U=\"1\"\nTr:Tr1 p1 s gnd gnd T=\"4\"\nR:RL s gnd R=\"10\"\n" + ac1k,
       {{"s.v", 0.25, 0}, {"V1.i", -1 / (16.0 * 10), 0}},
       1e-12},
      {"MUT", src + "MUT:M1 p1 p2 gnd gnd L1=\"2m\" L2=\"8m\" k=\"0.5\"\n" + ac1k,
       coupledExpect(2e-3, 8e-3, m), 1e-12},
      // The source delivers T1^2 / Ra + T2^2 / Rb at 1 V.
      {"symmetric ratios 2 and 3",
       "Vac:V1 p gnd U=\"1\"\nsTr:Tr1 a p gnd gnd b gnd T1=\"2\" T2=\"3\"\n"
       "R:Ra a gnd R=\"100\"\nR:Rb b gnd R=\"50\"\n" +
           ac1k,
       {{"a.v", 2.0, 0}, {"b.v", 3.0, 0}, {"V1.i", -(4 / 100.0 + 9 / 50.0), 0}},
       1e-12},
  };
  for (const row_t& r : rows) check(r);
}

// The three- and N-winding forms reduce to the coupled pair of MUT: MUT2 with its third inductor
// uncoupled and shorting a resistor, MUTX with two windings and the coupling matrix written out.
TEST_F(NetlistTables, CoupledWindingForms) {
  const std::string src = "Vac:V1 in gnd U=\"1\"\nR:R1 in p1 R=\"50\"\nR:RL p2 gnd R=\"200\"\n";
  const double m = 0.5 * std::sqrt(2e-3 * 8e-3);
  std::vector<expect_t> mut2 = coupledExpect(2e-3, 8e-3, m);
  mut2.push_back({"x.v", 0.0, 0});
  const row_t rows[] = {
      {"MUT2",
       src + "MUT2:M1 p1 x gnd gnd p2 gnd L1=\"2m\" L2=\"8m\" L3=\"1m\" k12=\"0.5\" k13=\"0\" "
             "k23=\"0\"\nR:Rx x gnd R=\"1k\"\n" + ac1k,
       mut2, 1e-12},
      {"MUTX",
       src + "MUTX:M1 p1 gnd p2 gnd L=\"[2e-3; 8e-3]\" k=\"[1; 0.5; 0.5; 1]\"\n" + ac1k,
       coupledExpect(2e-3, 8e-3, m), 1e-12},
  };
  for (const row_t& r : rows) check(r);
}

// Source V at "in"; the parts pass or block between "in" and the loads.
TEST_F(NetlistTables, GyratorAndFeeds) {
  const std::string vdc = "Vdc:V1 in gnd U=\"1\"\n", vac = "Vac:V1 in gnd U=\"1\"\n";
  const std::string two = "R:R1 out gnd R=\"100\"\n";
  const std::string tee = "BiasT:X1 rf in dcp\nR:Rr rf gnd R=\"100\"\nR:Rd dcp gnd R=\"100\"\n";
  const row_t rows[] = {
      // Port 2 drives RL with -V0 / R into terminal 1: out = V RL / R, source current out / R.
      {"gyrator", vdc + "Gyrator:G1 in out gnd gnd R=\"50\"\n" + two + dc,
       {{"out.V", 2.0, 0}, {"V1.I", -0.04, 0}}, 1e-12},
      {"DCBlock DC", vdc + "DCBlock:X1 in out\n" + two + dc, {{"out.V", 0.0, 0}}, 1e-12},
      {"DCBlock AC", vac + "DCBlock:X1 in out\n" + two + ac1k, {{"out.v", 1.0, 0}}, 1e-12},
      {"DCFeed DC", vdc + "DCFeed:X1 in out\n" + two + dc, {{"out.V", 1.0, 0}}, 1e-12},
      {"DCFeed AC", vac + "DCFeed:X1 in out\n" + two + ac1k, {{"out.v", 0.0, 0}}, 1e-12},
      {"BiasT DC", vdc + tee + dc, {{"rf.V", 0.0, 0}, {"dcp.V", 1.0, 0}}, 1e-12},
      {"BiasT AC", vac + tee + ac1k, {{"rf.v", 1.0, 0}, {"dcp.v", 0.0, 0}}, 1e-12},
  };
  for (const row_t& r : rows) check(r);
}

// DC: the initial level (a rectangle's current source its mean); AC: shorts and opens, the
// modulated sources their phasor U at Phase.
TEST_F(NetlistTables, TimeDependentSourcesDcAndAc) {
  const std::string load = "R:R1 n gnd R=\"1k\"\n";
  const std::string pulse = " T1=\"1n\" T2=\"2n\"\n", rect = " TH=\"1m\" TL=\"3m\"\n";
  const cplx ph = std::polar(2.0, 30 * M_PI / 180);
  const struct {
    const char* what;
    std::string source;
    double dcValue;
  } sources[] = {
      {"Vpulse", "Vpulse:S1 n gnd U1=\"1.5\" U2=\"9\"" + pulse, 1.5},
      {"Ipulse", "Ipulse:S1 n gnd I1=\"2m\" I2=\"1\"" + pulse, 2},
      {"Vrect", "Vrect:S1 n gnd U=\"7\"" + rect, 0},
      {"Irect", "Irect:S1 n gnd I=\"1m\"" + rect, 0.25},
      {"Vexp", "Vexp:S1 n gnd U1=\"-2\" U2=\"9\"" + pulse, -2},
      {"Iexp", "Iexp:S1 n gnd I1=\"3m\" I2=\"0\"" + pulse, 3},
      {"AM_Mod", "AM_Mod:S1 n gnd gnd U=\"2\" f=\"1k\" m=\"0.5\" Phase=\"30\"\n", 0},
      {"PM_Mod", "PM_Mod:S1 n gnd gnd U=\"2\" f=\"1k\" M=\"0.5\" Phase=\"30\"\n", 0},
  };
  for (const auto& s : sources) {
    bool modulated = s.source.find("_Mod") != std::string::npos;
    const row_t rows[] = {
        {s.what, s.source + load + dc, {{"n.V", s.dcValue, 0}}, 1e-12},
        {s.what, s.source + load + ac1k, {{"n.v", modulated ? ph : 0.0, 0}}, 1e-12},
    };
    for (const row_t& r : rows) check(r);
  }
}

// Contact states into a 1 kOhm divider from 1 V: out = r / (1k + r).
TEST_F(NetlistTables, SwitchAndRelaisStates) {
  const std::string src = "Vdc:V1 in gnd U=\"1\"\nR:R1 in out R=\"1k\"\n";
  const std::string relais = "Relais:K1 c out gnd gnd Vt=\"0.5\" Vh=\"0.1\" Ron=\"1\" Roff=\"1M\"\n";
  auto div = [](double r) { return r / (1e3 + r); };
  const row_t rows[] = {
      {"Switch on", src + "Switch:S1 out gnd init=\"on\" time=\"[1m]\" Ron=\"10\" Roff=\"1M\"\n" + dc,
       {{"out.V", div(10), 0}}, 1e-12},
      {"Switch off",
       src + "Switch:S1 out gnd init=\"off\" time=\"[1m]\" Ron=\"10\" Roff=\"1M\"\n" + dc,
       {{"out.V", div(1e6), 0}}, 1e-12},
      {"Relais on", src + "Vdc:Vc c gnd U=\"1\"\n" + relais + dc, {{"out.V", div(1), 0}}, 1e-9},
      {"Relais off", src + "Vdc:Vc c gnd U=\"0\"\n" + relais + dc, {{"out.V", div(1e6), 0}},
       1e-9},
  };
  for (const row_t& r : rows) check(r);
}

// The source current sqrt(8 P / Z) into Z parallel to a matched load: P watts (peak) in the load.
TEST_F(NetlistTables, PacIntoMatchedLoad) {
  const row_t rows[] = {
      {"1 W into 50 Ohm",
       "Pac:P1 n gnd Num=\"1\" Z=\"50\" P=\"1\" f=\"1k\"\nR:RL n gnd R=\"50\"\n" + ac1k,
       {{"n.v", 10.0, 0}}, 1e-12},
  };
  for (const row_t& r : rows) check(r);
}

// The density law u / (a + c f^e), read at 1 kHz and 100 kHz.
TEST_F(NetlistTables, NoiseSourceDensities) {
  const std::string sweep = ".AC:AC1 Type=\"list\" Values=\"[1000; 100000]\" Noise=\"yes\"\n";
  auto law = [](double d, double a, double c, double e, double f) {
    return d / (a + c * std::pow(f, e));
  };
  const double r = 1e3, t = 300.0; // the default 26.85 degrees Celsius
  std::vector<expect_t> vn, in;
  for (int i = 0; i < 2; i++) {
    double f = i ? 1e5 : 1e3;
    vn.push_back({"n.vn", std::sqrt(law(1e-12, 1, 2, 0.5, f)), i});
    in.push_back({"n.vn", std::sqrt(law(1e-18, 0.5, 1, 1, f) * r * r + 4 * kB * t * r), i});
  }
  const row_t rows[] = {
      {"Vnoise",
       "Vnoise:V1 n gnd u=\"1e-12\" a=\"1\" c=\"2\" e=\"0.5\"\nR:R1 n gnd R=\"1k\"\n" + sweep, vn,
       1e-12},
      {"Inoise",
       "Inoise:I1 n gnd i=\"1e-18\" a=\"0.5\" c=\"1\" e=\"1\"\nR:R1 n gnd R=\"1k\"\n" + sweep, in,
       1e-12},
  };
  for (const row_t& r : rows) check(r);
}

// Pairs of correlated sources (C = 0.25), densities under the shared law 1 / (a + c f^e) with
// a = 2, c = 1e-3, e = 1. Apart, each source on its own node n or m, and the probe across them
// reports the difference of the two noise levels, not a correlated sum. Summed, both sources in
// like orientation drive one node: S1 + S2 + 2 C sqrt(S1 S2).
TEST_F(NetlistTables, CorrelatedNoiseSources) {
  const std::string sweep = ".AC:AC1 Type=\"list\" Values=\"[1000; 100000]\" Noise=\"yes\"\n";
  const std::string law = " C=\"0.25\" a=\"2\" c=\"1e-3\" e=\"1\"\n";
  const std::string loads = "R:Rn n gnd R=\"1k\"\nR:Rm m gnd R=\"1k\"\nVProbe:Pr1 n m\n";
  const double th = 4 * kB * 300.0 * 1e3, r2 = 1e6;
  std::vector<expect_t> ii, vv, iv, iiSum, vvSum;
  for (int i = 0; i < 2; i++) {
    double l = 2 + 1e-3 * (i ? 1e5 : 1e3);
    double s1 = 4e-18 / l * r2, s2 = 1e-18 / l * r2; // current densities times R^2
    double v1 = 4e-12 / l, v2 = 1e-12 / l;
    ii.push_back({"n.vn", std::sqrt(s1 + th), i});
    ii.push_back({"m.vn", std::sqrt(s2 + th), i});
    ii.push_back({"Pr1.vn", std::sqrt(s1 + th) - std::sqrt(s2 + th), i});
    vv.push_back({"n.vn", std::sqrt(v1), i});
    vv.push_back({"m.vn", std::sqrt(v2), i});
    vv.push_back({"Pr1.vn", std::sqrt(v1) - std::sqrt(v2), i});
    iv.push_back({"n.vn", std::sqrt(s1 + th), i});
    iv.push_back({"m.vn", std::sqrt(v2), i});
    // Two 1k resistors in parallel: 500 ohms, a quarter of the current densities times R^2.
    iiSum.push_back({"n.vn", std::sqrt((s1 + s2 + 0.5 * std::sqrt(s1 * s2)) / 4 + th / 2), i});
    vvSum.push_back({"n.vn", std::sqrt(v1 + v2 + 0.5 * std::sqrt(v1 * v2)), i});
  }
  const std::string both = "R:Rn n gnd R=\"1k\"\nR:Rm n gnd R=\"1k\"\n";
  const row_t rows[] = {
      {"IInoise apart", "IInoise:N1 n m gnd gnd i1=\"4e-18\" i2=\"1e-18\"" + law + loads + sweep,
       ii, 1e-12},
      {"VVnoise apart", "VVnoise:N1 n m gnd gnd v1=\"4e-12\" v2=\"1e-12\"" + law + loads + sweep,
       vv, 1e-12},
      {"IVnoise apart", "IVnoise:N1 n m gnd gnd i1=\"4e-18\" v2=\"1e-12\"" + law + loads + sweep,
       iv, 1e-12},
      {"IInoise summed", "IInoise:N1 n n gnd gnd i1=\"4e-18\" i2=\"1e-18\"" + law + both + sweep,
       iiSum, 1e-12},
      {"VVnoise in series",
       "VVnoise:N1 n mid gnd mid v1=\"4e-12\" v2=\"1e-12\"" + law + both + sweep, vvSum, 1e-12},
  };
  for (const row_t& r : rows) check(r);
}

// A file-driven source without samples fails every analysis that sets it up, after the reader's
// message; the sources of the other analyses still solve.
TEST_F(NetlistTables, FileSourceWithoutSamplesFailsTheAnalysis) {
  const std::string missing = "tevo_no_such_file.dat";
  const struct {
    const char* kind;
    const char* what;
  } sources[] = {{"Vfile", "voltage"}, {"Ifile", "current"}};
  for (const auto& s : sources) {
    SCOPED_TRACE(s.kind);
    ASSERT_TRUE(run(std::string(s.kind) + ":S1 n gnd File=\"" + missing + "\"\n" +
                    "R:R1 n gnd R=\"1k\"\n" + dc + ac1k))
        << error;
    EXPECT_NE(0, status);
    EXPECT_EQ(nullptr, tevo::estack.top());
    std::string once = "error loading `" + missing + "': No such file or directory\n"
                       "exception stack\n  008: " + s.what + " source `S1' has no samples from `" +
                       missing + "'\n";
    EXPECT_NE(std::string::npos, error.find(once + "ERROR: DC1: DC analysis failed\n")) << error;
    EXPECT_NE(std::string::npos, error.find(once + "ERROR: AC1: AC analysis failed\n")) << error;
  }
}

// A component that cannot work with its parameters, or at a frequency, where what it would stamp
// instead would be another circuit, fails the analysis with its line and record (no error line
// on a run that goes on). A MUTX whose lists leave inductors without values still runs in DC,
// whose inductors are shorts whatever they hold.
TEST_F(NetlistTables, ComponentsThatCannotWorkFailTheAnalysis) {
  const std::string ports = "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1G\"\n"
                            "Pac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1G\"\n";
  const std::string sp = ".SP:SP1 Type=\"const\" Values=\"[1G]\"\n";
  const std::string feed = "Vac:V1 a gnd U=\"1\" f=\"1k\"\nR:R1 a b R=\"50\"\n";
  const std::string loads = "R:R2 c gnd R=\"50\"\nR:R3 d gnd R=\"50\"\nR:R4 e gnd R=\"50\"\n";
  const std::string ac = ".AC:AC1 Type=\"lin\" Start=\"0\" Stop=\"1k\" Points=\"2\"\n";
  const std::string mutx = "MUTX:X1 b c d e L=\"[1m]\" k=\"[1; 0.5; 0.5; 1]\"\n";
  const struct {
    std::string netlist;
    const char* line;  // after "ERROR: "
    const char* record;  // after "  008: "
    const char* failed;
  } rows[] = {
      {feed + "MUT2:M1 b c d e f g L1=\"1e-300\" L2=\"1e-300\" L3=\"1m\" k12=\"0.5\" k13=\"0.5\" "
              "k23=\"0.5\"\n" + loads + "R:R5 f gnd R=\"50\"\nR:R6 g gnd R=\"50\"\n" + ac1k,
       "MUT2 `M1': singular inductance matrix or 0 Hz (1000 Hz), no AC admittance",
       "MUT2 `M1' cannot work with its parameters", "AC1: AC analysis failed"},
      {ports + "MUT2:M1 a b c d e f L1=\"1e308\" L2=\"1e308\" L3=\"1e308\" k12=\"0.5\" "
               "k13=\"0.5\" k23=\"0.5\"\n" + loads + "R:R5 f gnd R=\"50\"\n" + sp,
       "MUT2 `M1': no S-parameters at 1e+09 Hz", "MUT2 `M1' cannot work with its parameters",
       "SP1: S-parameter analysis failed"},
      {feed + "MUT:M1 b c d e L1=\"1m\" L2=\"1m\" k=\"0.5\"\n" + loads + ac,
       "MUT `M1': no AC admittance at 0 Hz with k = 0.5",
       "MUT `M1' cannot work with its parameters", "AC1: AC analysis failed"},
      {feed + "L:L1 b c L=\"1m\"\nR:R2 c gnd R=\"50\"\n" + ac,
       "inductor `L1': no AC admittance at 0 Hz, where it is a short without a row of its own",
       "inductor `L1' cannot work with its parameters", "AC1: AC analysis failed"},
      {feed + "Inoise:N1 b gnd i=\"1e-12\" a=\"0\" c=\"0\"\n"
              ".AC:AC1 Type=\"lin\" Start=\"1k\" Stop=\"2k\" Points=\"2\" Noise=\"yes\"\n",
       "noise source `N1': density law a + c*f^e is 0 at 1000 Hz, the noise has no finite value",
       "noise source `N1' cannot work with its parameters", "AC1: AC analysis failed"},
      {ports + "Gyrator:G1 a b c d R=\"0\" Zref=\"0\"\nR:R2 c gnd R=\"50\"\nR:R3 d gnd R=\"50\"\n" +
           sp,
       "gyrator `G1': R = 0 Ohm and Zref = 0 Ohm give no S-parameters",
       "gyrator `G1' cannot work with its parameters", "SP1: S-parameter analysis failed"},
      {"Vdc:V1 a gnd U=\"1\"\nVdc:V2 b gnd U=\"2\"\nGyrator:G1 a b c d R=\"0\"\n"
       "R:R2 c d R=\"50\"\nR:R3 c gnd R=\"50\"\nR:R4 d gnd R=\"70\"\n" + dc,
       "gyrator `G1': R = 0 Ohm has no admittance form",
       "gyrator `G1' cannot work with its parameters", "DC1: DC analysis failed"},
      {ports + "R:R1 a b R=\"-100\"\n" + sp,
       "resistor `R1': R = -100 Ohm has no S-parameters at 50 Ohm",
       "resistor `R1' cannot work with its parameters", "SP1: S-parameter analysis failed"},
      {feed + mutx + loads + ac, "MUTX `X1': list `L' holds 1 values, 2 inductors need 2",
       "MUTX `X1' cannot work with its parameters", "AC1: AC analysis failed"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line);
    ASSERT_TRUE(run(r.netlist)) << error;
    EXPECT_NE(0, status);
    const std::string lines = std::string("ERROR: ") + r.line + "\nexception stack\n  008: " +
                              r.record + "\nERROR: " + r.failed + "\n";
    EXPECT_NE(std::string::npos, error.find(lines)) << error;
  }
  ASSERT_TRUE(run("Vdc:V1 a gnd U=\"1\"\nR:R1 a b R=\"50\"\n" + mutx + loads + dc)) << error;
  EXPECT_EQ(0, status);
  EXPECT_EQ("", error);
  tevo::vector* b = find("b.V");
  ASSERT_NE(nullptr, b);
  EXPECT_NEAR(0.5, b->get(0).real(), 1e-12);
}

} // namespace
