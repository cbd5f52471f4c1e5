// The frame's optional table: a definition record's optional properties built from parameter
// rows like the required ones, the rows with a member loaded by loadVariables, those without
// read by the model where it uses them; the temperature row equal to temperatureProperty.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "models/ekv/EKV26MOS.h"
#include "models/frame/parameters.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo::EKV26MOS;

void expectSame(const property_t& a, const property_t& b) {
  EXPECT_STREQ(a.key, b.key);
  EXPECT_EQ(a.type, b.type) << a.key;
  EXPECT_EQ(a.defaultNumber, b.defaultNumber) << a.key;
  EXPECT_EQ(a.defaultString, b.defaultString) << a.key;
  EXPECT_EQ(a.lowerKind, b.lowerKind) << a.key;
  EXPECT_EQ(a.lowerBound, b.lowerBound) << a.key;
  EXPECT_EQ(a.upperBound, b.upperBound) << a.key;
  EXPECT_EQ(a.upperKind, b.upperKind) << a.key;
}

TEST(FrameOptions, TheRecordIsBuiltFromTheTable) {
  const property_t* opt = EKV26MOS::definition()->optional;
  property_t nmos{}, pmos{};
  nmos.key = "nmos";
  nmos.type = PROP_INT;
  nmos.defaultNumber = 1;
  nmos.defaultString = PROP_NO_STR;
  nmos.lowerKind = '[';
  nmos.upperBound = 1;
  nmos.upperKind = ']';
  pmos = nmos;
  pmos.key = "pmos";
  pmos.defaultNumber = 0;
  expectSame(nmos, opt[0]);
  expectSame(pmos, opt[1]);
  // a row without a member is a real property, the same as the frame's temperature property
  expectSame(tevo::temperatureProperty()[0], opt[2]);
  EXPECT_EQ(nullptr, opt[3].key);
  std::array<property_t, 2> temperature =
      tevo::optionalProperties<EKV26MOS, 1>({tevo::temperatureParameter<EKV26MOS>()});
  expectSame(tevo::temperatureProperty()[0], temperature[0]);
  EXPECT_EQ(nullptr, temperature[1].key);
  // the record's 53 required properties, then the end entry
  int required = 0;
  for (const property_t* p = EKV26MOS::definition()->required; p->key; p++) required++;
  EXPECT_EQ(53, required);
}

TEST(FrameOptions, RowsWithAMemberAreLoaded) {
  auto m = make<EKV26MOS>({{"nmos", 0}, {"pmos", 1}});
  m->loadVariables();
  EXPECT_EQ(0, m->nmos);
  EXPECT_EQ(1, m->pmos);
  auto d = make<EKV26MOS>();
  d->loadVariables();
  EXPECT_EQ(1, d->nmos);
  EXPECT_EQ(0, d->pmos);
}

// A netlist line with an optional property outside its range is refused by the checker.
TEST(FrameOptions, TheCheckerTestsTheirRanges) {
  tevo_test::netlist_run n;
  std::string text = "Vdc:V1 d gnd U=\"1\"\n" +
                     line(EKV26MOS::definition(), "M1", {"d", "d", "gnd", "gnd"}, {{"pmos", 2}}) +
                     ".DC:DC1\n";
  EXPECT_FALSE(n.run(text));
}

} // namespace
} // namespace models_test
