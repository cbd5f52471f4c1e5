// The small-signal analyses linearise the devices at the DC operating point, also where a
// transient or a harmonic balance ran before them in the same netlist and left the devices
// elsewhere: the results are those of the netlist without that analysis, bit for bit.
#include <gtest/gtest.h>

#include <complex>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "components/devices/bjt.h"
#include "models/ekv/EKV26MOS.h"
#include "netlist_run.h"

namespace {

using tevo_test::netlist_run;

// Every required parameter of a definition record, at its default unless given.
std::string parameters(const define_t* d,
                       const std::vector<std::pair<std::string, std::string>>& given) {
  std::string t;
  for (const property_t* p = d->required; p->key; p++) {
    char value[32];
    if (p->type == PROP_STR) std::snprintf(value, sizeof value, "%s", p->defaultString);
    else std::snprintf(value, sizeof value, "%.17g", p->defaultNumber);
    std::string v = value;
    for (const auto& g : given)
      if (g.first == p->key) v = g.second;
    t += std::string(" ") + p->key + "=\"" + v + "\"";
  }
  return t;
}

// A common-emitter and a common-source stage, driven by a sine large enough to move the
// operating point of the devices' charges; a transient of 1.5 periods ends away from it.
std::string stage(const std::string& device) {
  return "Vdc:VCC vcc gnd U=\"5\"\n"
         "Vac:VIN in gnd U=\"0.3\" f=\"1 kHz\"\n"
         "C:CIN in b C=\"1u\"\n"
         "R:RB1 vcc b R=\"47k\"\n"
         "R:RB2 b gnd R=\"10k\"\n"
         "R:RC vcc c R=\"2.2k\"\n"
         "R:RE e gnd R=\"470\"\n" +
         device + "\n.DC:DC1\n";
}

TEST(SmallSignal, AtTheOperatingPointAfterOtherAnalyses) {
  const std::string bjt = "BJT:Q1 b c e gnd" + parameters(tevo::bjt::definition(),
                                                          {{"Cje", "10p"}, {"Cjc", "5p"},
                                                           {"Tf", "0.3n"}, {"Vaf", "100"}});
  const std::string ekv = "EKV26MOS:M1 c b e gnd" +
                          parameters(tevo::EKV26MOS::definition(), {});
  const std::string ac = ".AC:AC1 Type=\"log\" Start=\"100\" Stop=\"10G\" Points=\"9\" "
                         "Noise=\"yes\"\n";
  const std::string sp = "Pac:P1 c gnd Num=\"1\" Z=\"50\" P=\"0\" f=\"1 GHz\"\n"
                         ".SP:SP1 Type=\"log\" Start=\"1M\" Stop=\"1G\" Points=\"4\"\n";
  // the analyses run in the reverse of the order they are written in, the DC analysis first
  const std::string before[] = {
      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1.5 ms\" Points=\"31\"\n",
      ".HB:HB1 f=\"1 kHz\" n=\"5\"\n"};
  struct row {
    const char* what;
    std::string device, small;
    std::vector<std::string> results;
  } rows[] = {{"BJT, AC with noise", bjt, ac, {"c.v", "c.vn", "b.v"}},
              {"EKV26MOS, AC with noise", ekv, ac, {"c.v", "c.vn", "b.v"}},
              {"BJT, S-parameters", bjt, sp, {"S[1,1]"}},
              {"EKV26MOS, S-parameters", ekv, sp, {"S[1,1]"}}};
  for (const row& r : rows)
    for (const std::string& other : before) {
      SCOPED_TRACE(testing::Message() << r.what << " after " << other);
      netlist_run alone, after;
      ASSERT_TRUE(alone.run(stage(r.device) + r.small)) << alone.error();
      ASSERT_EQ(0, alone.status()) << alone.error();
      ASSERT_TRUE(after.run(stage(r.device) + r.small + other)) << after.error();
      ASSERT_EQ(0, after.status()) << after.error();
      for (const std::string& name : r.results) {
        const std::vector<std::complex<double>> want = alone.values(name),
                                                got = after.values(name);
        ASSERT_FALSE(want.empty()) << name;
        ASSERT_EQ(want.size(), got.size()) << name;
        for (std::size_t i = 0; i < want.size(); i++)
          EXPECT_EQ(want[i], got[i]) << name << " at point " << i;
      }
    }
}

} // namespace
