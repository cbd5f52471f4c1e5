// Circuits of transistors in every analysis: each circuit and its mirror (every source negated,
// n-type and p-type exchanged) give the whole result negated, in DC, AC with noise and
// transient; S-parameters against AC; the operating points each transistor reports; amplifiers
// whose transient and harmonic-balance spectra agree.
#include <cmath>
#include <complex>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/devices/bjt.h"
#include "components/devices/jfet.h"
#include "components/devices/mosfet.h"
#include "data/dataset.h"
#include "data/vector.h"
#include "transistors_support.h"

namespace devices_test {
namespace {

using tevo_test::netlist_run;
using cplx = std::complex<double>;

const std::string analyses =
    ".DC:DC1\n.AC:AC1 Type=\"log\" Start=\"1k\" Stop=\"100M\" Points=\"9\" Noise=\"yes\"\n"
    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2u\" Points=\"201\" MaxStep=\"5n\"\n";

// A circuit for polarity p (+1 the original, -1 its mirror).
struct mirror_row {
  const char* what;
  std::function<std::string(int)> netlist;
};

std::string sources(int p, double vcc, double vbias) {
  return "Vdc:VCC vcc gnd U=\"" + num(p * vcc) + "\"\nVdc:VB bias gnd U=\"" + num(p * vbias) +
         "\"\nVac:VIN in bias U=\"" + num(p * 0.05) + "\" f=\"2M\"\n";
}

const mirror_row mirrorRows[] = {
    {"BJT amplifier: split resistors and Cbcx, substrate, excess phase",
     [](int p) {
       return sources(p, 9, 0.8) + "R:RC vcc c R=\"2k\"\nR:RE e gnd R=\"50\"\nVdc:VS s gnd U=\"" +
              num(-p * 2.0) + "\"\n" +
              deviceLine<tevo::bjt>(
                  "Q1", "in c e s",
                  {{"Type", p > 0 ? "npn" : "pnp"}, {"Rb", "100"}, {"Rbm", "40"}, {"Re", "2"},
                   {"Rc", "10"}, {"Xcjc", "0.3"}, {"Cje", "2p"}, {"Cjc", "1p"}, {"Cjs", "0.5p"},
                   {"Tf", "0.3n"}, {"Ptf", "30"}, {"Vaf", "50"}, {"Ikf", "20m"}, {"Kf", "1e-14"}});
     }},
    {"JFET follower with series resistors",
     [](int p) {
       return sources(p, 9, -0.5) + "R:RS s gnd R=\"1k\"\n" +
              deviceLine<tevo::jfet>("J1", "in vcc s",
                                     {{"Type", p > 0 ? "nfet" : "pfet"}, {"Beta", "2m"},
                                      {"Lambda", "0.02"}, {"Cgs", "3p"}, {"Cgd", "1p"},
                                      {"Rs", "20"}, {"Rd", "30"}, {"Kf", "1e-16"}});
     }},
};

// MOSFET inverters: the n device is an "nfet" in the original and a "pfet" in the mirror.
std::string inverter(int p, const char* capModel) {
  auto mos = [p, capModel](const char* name, const char* nodes, int kind) {
    return deviceLine<tevo::mosfet>(
        name, nodes,
        {{"Type", kind * p > 0 ? "nfet" : "pfet"}, {"Vt0", num(0.7 * kind * p)},
         {"Kp", kind > 0 ? "6e-5" : "2.5e-5"}, {"Gamma", "0.4"}, {"Lambda", "0.03"},
         {"W", "10u"}, {"L", "1u"}, {"Tox", "20n"}, {"Cgso", "0.2n"}, {"Cgdo", "0.2n"},
         {"Cbd", "5f"}, {"Cbs", "5f"}, {"Rd", "15"}, {"capModel", capModel}, {"Kf", "1e-24"}});
  };
  return sources(p, 3.3, 1.5) + mos("MN", "in out gnd gnd", 1) + mos("MP", "in out vcc vcc", -1) +
         "C:CL out gnd C=\"50f\"\n";
}

// Every node voltage and source current negated (the AC ones too), the noise voltages equal.
void expectMirror(const netlist_run& a, const netlist_run& b) {
  int compared = 0;
  for (tevo::vector* v = a.data()->getVariables(); v; v = v->getNext()) {
    std::string name = v->getName();
    std::string kind = name.substr(name.rfind('.') + 1);
    static const std::set<std::string> negated = {"V", "I", "Vt", "It", "v", "i"};
    static const std::set<std::string> same = {"vn", "in"};
    if (!negated.count(kind) && !same.count(kind)) continue;
    tevo::vector* w = b.find(name);
    ASSERT_NE(nullptr, w) << name;
    ASSERT_EQ(v->getSize(), w->getSize()) << name;
    double size = 0;
    for (int i = 0; i < v->getSize(); i++) size = std::max(size, std::abs(v->get(i)));
    double s = negated.count(kind) ? -1 : 1;
    for (int i = 0; i < v->getSize(); i++) {
      cplx d = v->get(i) - s * w->get(i);
      EXPECT_LE(std::abs(d), 1e-12 * size + 1e-300) << name << "[" << i << "]";
    }
    compared++;
  }
  EXPECT_GT(compared, 10);
}

TEST(TransistorCircuits, MirrorGivesTheWholeResultNegated) {
  std::vector<mirror_row> all(std::begin(mirrorRows), std::end(mirrorRows));
  all.push_back({"MOSFET inverter, capModel 1", [](int p) { return inverter(p, "1"); }});
  all.push_back({"MOSFET inverter, capModel 2", [](int p) { return inverter(p, "2"); }});
  for (const mirror_row& r : all) {
    SCOPED_TRACE(r.what);
    netlist_run a, b;
    ASSERT_TRUE(a.run(r.netlist(1) + analyses)) << a.error();
    ASSERT_EQ(0, a.status()) << a.error();
    ASSERT_TRUE(b.run(r.netlist(-1) + analyses)) << b.error();
    ASSERT_EQ(0, b.status()) << b.error();
    expectMirror(a, b);
  }
}

// Each transistor as a two-port from its control terminal (port 1) to its output (port 2), the
// third terminal and the bulk or substrate biased through feeds and blocked to ground: the
// S-parameters equal those of the same network in AC between a 1 V source behind 50 Ohm and a
// 50 Ohm load (S21 = 2 V2, S11 = 2 V1 - 1), the bipolar transistor's split-off Cbcx included;
// and the noise factor F is the AC noise at the load (a noiseless one) over the part of it that
// the source resistance at 290 K gives.
TEST(TransistorCircuits, SParametersAgreeWithAc) {
  struct row {
    const char* what;
    std::string device;  // terminals in, out, common, bulk
    double vin, vout, vcommon, vbulk;
  } rows[] = {
      {"BJT with Rb and Xcjc = 0.3",
       deviceLine<tevo::bjt>("Q1", "in out com blk",
                             {{"Rb", "80"}, {"Re", "2"}, {"Rc", "5"}, {"Xcjc", "0.3"},
                              {"Cje", "2p"}, {"Cjc", "1p"}, {"Cjs", "0.5p"}, {"Tf", "0.1n"},
                              {"Ptf", "20"}, {"Vaf", "40"}}),
       1.75, 5, 1, -1},
      {"JFET", deviceLine<tevo::jfet>("J1", "in out com", {{"Cgs", "2p"}, {"Cgd", "1p"},
                                                           {"Rs", "5"}, {"Beta", "2m"}}),
       0.5, 5, 1, 0},
      {"MOSFET",
       deviceLine<tevo::mosfet>("M1", "in out com blk",
                                {{"Vt0", "0.7"}, {"Kp", "1e-4"}, {"W", "20u"}, {"L", "1u"},
                                 {"Tox", "20n"}, {"Cgso", "0.3n"}, {"Cgdo", "0.3n"},
                                 {"Cbd", "20f"}, {"Cbs", "20f"}, {"Gamma", "0.4"}}),
       3, 5, 1, 0.5},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string network =
        "Vdc:V1 b1 gnd U=\"" + num(r.vin) + "\"\nVdc:V2 b2 gnd U=\"" + num(r.vout) +
        "\"\nVdc:V3 b3 gnd U=\"" + num(r.vcommon) + "\"\nVdc:V4 b4 gnd U=\"" + num(r.vbulk) +
        "\"\nDCFeed:F1 b1 in\nDCFeed:F2 b2 out\nDCFeed:F3 b3 com\nDCFeed:F4 b4 blk\n"
        "DCBlock:C1 p1 in\nDCBlock:C2 p2 out\nDCBlock:C3 com gnd\nDCBlock:C4 blk gnd\n" +
        r.device;
    const std::string freqs = "Type=\"list\" Values=\"[10M; 300M; 2G]\"";
    netlist_run sp, ac;
    ASSERT_TRUE(sp.run(network + "Pac:P1 p1 gnd Num=\"1\" Z=\"50\" f=\"1G\"\n"
                                 "Pac:P2 p2 gnd Num=\"2\" Z=\"50\" f=\"1G\"\n.DC:DC1\n"
                                 ".SP:SP1 " + freqs + " Noise=\"yes\"\n"))
        << sp.error();
    ASSERT_EQ(0, sp.status()) << sp.error();
    ASSERT_TRUE(ac.run(network + "Vac:VS src gnd U=\"1\"\nR:RS src p1 R=\"50\" Temp=\"16.85\"\n"
                                 "R:RL p2 gnd R=\"50\" Temp=\"-273.15\"\n.DC:DC1\n.AC:AC1 " +
                       freqs + " Noise=\"yes\"\n"))
        << ac.error();
    ASSERT_EQ(0, ac.status()) << ac.error();
    tevo::vector *s11 = sp.find("S[1,1]"), *s21 = sp.find("S[2,1]");
    tevo::vector *v1 = ac.find("p1.v"), *v2 = ac.find("p2.v"), *vn = ac.find("p2.vn");
    tevo::vector* F = sp.find("F");
    ASSERT_TRUE(s11 && s21 && v1 && v2 && vn && F);
    for (int i = 0; i < 3; i++) {
      cplx want11 = 2.0 * v1->get(i) - 1.0, want21 = 2.0 * v2->get(i);
      EXPECT_NEAR(0, std::abs(s11->get(i) - want11), 1e-9) << i;
      EXPECT_NEAR(0, std::abs(s21->get(i) - want21), 1e-9 * std::abs(want21) + 1e-12) << i;
      double source = 4 * 1.380650524e-23 * 290 * 50 * std::norm(v2->get(i));
      double wantF = std::norm(vn->get(i)) / source;
      EXPECT_NEAR(wantF, F->get(i).real(), 1e-6 * wantF) << i;
      EXPECT_GT(wantF, 1.01) << i;  // the device's own noise counts
    }
    EXPECT_GT(std::abs(s21->get(0)), 0.1);  // the device amplifies or at least passes
  }
}

// The operating points saved with a DC result, by name.
TEST(TransistorCircuits, OperatingPointNames) {
  struct row {
    std::string line;
    std::set<std::string> names;
  } rows[] = {
      {deviceLine<tevo::jfet>("X1", "g d s", {}),
       {"Vgs", "Vgd", "Vds", "ggs", "ggd", "gds", "gm", "Id", "Cgd", "Cgs"}},
      {deviceLine<tevo::bjt>("X1", "g d s gnd", {{"Rb", "10"}}),
       {"gm", "go", "Vbe", "Vbc", "Vce", "Vcs", "Vbx", "Cbe", "Cbci", "Cbcx", "Ccs", "gmf", "gmr",
        "gmu", "gpi", "Rbb", "Ibe", "Ice"}},
      {deviceLine<tevo::mosfet>("X1", "g d s gnd", {}),
       {"Vgs", "Vgd", "Vbs", "Vbd", "Vds", "Vgb", "Id", "gm", "gmb", "gds", "Vth", "Vdsat", "gbs",
        "gbd", "Cbd", "Cbs", "Cgs", "Cgd", "Cgb"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    netlist_run n;
    ASSERT_TRUE(n.run("Vdc:VG g gnd U=\"0.7\"\nVdc:VD d gnd U=\"3\"\nR:RS s gnd R=\"10\"\n" +
                      r.line + ".DC:DC1 saveOPs=\"yes\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    std::set<std::string> got;
    for (tevo::vector* v = n.data()->getVariables(); v; v = v->getNext()) {
      std::string name = v->getName();
      if (name.rfind("X1.", 0) == 0) got.insert(name.substr(3));
    }
    EXPECT_EQ(r.names, got);
  }
}

// Amplifiers at 5 MHz, driven hard enough for harmonics, with depletion and transit charges and
// split-off series resistances: the output's mean and fundamental over the fourth period of the
// transient are the first two lines of the harmonic-balance spectrum.
TEST(TransistorCircuits, AmplifiersInTransientAndHarmonicBalance) {
  struct row {
    const char* what;
    std::string circuit;
  } rows[] = {
      {"common-emitter BJT stage",
       "Vdc:VCC vcc gnd U=\"10\"\nVdc:VB bias gnd U=\"0.74\"\nVac:VIN in bias U=\"20m\" f=\"5M\"\n"
       "R:RC vcc c R=\"2k\"\nR:RE e gnd R=\"20\"\nC:CL c gnd C=\"2p\"\n" +
           deviceLine<tevo::bjt>("Q1", "in c e gnd",
                                 {{"Is", "1e-16"}, {"Bf", "120"}, {"Vaf", "60"}, {"Rb", "150"},
                                  {"Re", "3"}, {"Cje", "3p"}, {"Cjc", "1.5p"}, {"Cjs", "1p"},
                                  {"Tf", "0.4n"}, {"Ikf", "30m"}})},
      {"common-source JFET stage",
       "Vdc:VCC vcc gnd U=\"10\"\nVdc:VB bias gnd U=\"-1\"\nVac:VIN in bias U=\"0.3\" f=\"5M\"\n"
       "R:RC vcc c R=\"2k\"\nR:RE e gnd R=\"50\"\nC:CL c gnd C=\"2p\"\n" +
           deviceLine<tevo::jfet>("J1", "in c e",
                                  {{"Beta", "2m"}, {"Lambda", "0.02"}, {"Cgs", "5p"},
                                   {"Cgd", "2p"}, {"Rs", "10"}, {"Rd", "20"}})},
  };
  const double f = 5e6;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run tr;
    ASSERT_TRUE(tr.run(r.circuit + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"800n\" "
                                   "Points=\"8001\" MaxStep=\"0.1n\"\n"))
        << tr.error();
    ASSERT_EQ(0, tr.status()) << tr.error();
    std::vector<double> t = tr.real("time"), v = tr.real("c.Vt");
    ASSERT_EQ(8001u, v.size());
    double m = mean(t, v, f, 600e-9);
    cplx a1 = fundamental(t, v, f, 600e-9);

    netlist_run hb;
    ASSERT_TRUE(hb.run(r.circuit + ".HB:HB1 n=\"15\" f=\"5M\"\n")) << hb.error();
    ASSERT_EQ(0, hb.status()) << hb.error();
    tevo::vector* out = hb.find("c.Vb");
    ASSERT_NE(nullptr, out);
    EXPECT_NEAR(m, out->get(0).real(), 1e-5 * m);
    EXPECT_NEAR(std::abs(a1), std::abs(out->get(1)), 1e-4 * std::abs(a1));
    EXPECT_GT(std::abs(out->get(2)), 0.02 * std::abs(out->get(1)));  // driven into harmonics
  }
}

} // namespace
} // namespace devices_test
