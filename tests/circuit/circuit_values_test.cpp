// Operating points, characteristics and transient histories of a circuit.
#include <gtest/gtest.h>

#include "circuit/circuit.h"
#include "data/history.h"

namespace {

using tevo::circuit;

// The two maps behave alike; each case reaches one of them.
struct named_values {
  const char* name;
  void (circuit::*add)(const std::string&, double);
  double (circuit::*get)(const std::string&) const;
  void (circuit::*set)(const std::string&, double);
  bool (circuit::*has)(const std::string&) const;
  tevo::valuelist& (circuit::*all)();
};

const named_values maps[] = {
    {"operating points", &circuit::addOperatingPoint, &circuit::getOperatingPoint,
     &circuit::setOperatingPoint, &circuit::hasOperatingPoint, &circuit::getOperatingPoints},
    {"characteristics", &circuit::addCharacteristic, &circuit::getCharacteristic,
     &circuit::setCharacteristic, &circuit::hasCharacteristic, &circuit::getCharacteristics},
};

TEST(CircuitValues, AddKeepsSetOverwritesMissingReadsZero) {
  for (const named_values& m : maps) {
    SCOPED_TRACE(m.name);
    circuit c;
    EXPECT_EQ((c.*m.get)("Vd"), 0.0);
    EXPECT_FALSE((c.*m.has)("Vd"));
    (c.*m.add)("Vd", 1.0);
    (c.*m.add)("Vd", 2.0);
    EXPECT_EQ((c.*m.get)("Vd"), 1.0);
    (c.*m.set)("Vd", 2.0);
    EXPECT_EQ((c.*m.get)("Vd"), 2.0);
    (c.*m.set)("Id", -3.5);  // set on a missing name adds it
    EXPECT_TRUE((c.*m.has)("Id"));
    EXPECT_EQ((c.*m.get)("Id"), -3.5);
    EXPECT_FALSE((c.*m.has)("vd"));  // names are case-sensitive

    tevo::valuelist& all = (c.*m.all)();
    ASSERT_EQ(all.size(), 2u);
    for (const auto& kv : all) EXPECT_EQ(kv.first, kv.second.getName());
    all.at("Vd").setValue(4.0);  // the map itself, not a copy
    EXPECT_EQ((c.*m.get)("Vd"), 4.0);
  }
  circuit c;
  c.setOperatingPoint("Vd", 1.0);
  EXPECT_FALSE(c.hasCharacteristic("Vd"));
}

// A circuit of two nodes and one voltage source recording times 0 .. 9 s on the shared axis of a
// time history, as the transient analysis does: history p holds 10 p + t, the source current
// (history 2) 20 + t.
class CircuitHistory : public ::testing::Test {
protected:
  void SetUp() override {
    c.setVoltageSources(1);
    c.setHistory(true);
    c.initHistory(100.0);
    time.push_back(0.0);
    time.self();
    c.applyHistory(&time);
    record(0.0);
    for (int t = 1; t < 10; t++) {
      time.push_back(t);
      record(t);
    }
  }
  void record(double t) {
    for (int i = 0; i < 3; i++) c.appendHistory(i, 10.0 * i + t);
  }
  circuit c{2};
  tevo::history time;
};

TEST_F(CircuitHistory, OneHistoryPerNodeAndSource) {
  EXPECT_EQ(c.getHistoryAge(), 100.0);
  EXPECT_EQ(c.getHistorySize(), 10);
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(c.getHistoryTFromIndex(i), i);
    EXPECT_EQ(c.getV(0, i), i);
    EXPECT_EQ(c.getV(1, i), 10.0 + i);
  }
  // Between the samples the values are interpolated (exactly, for a straight line).
  EXPECT_NEAR(c.getV(0, 4.0), 4.0, 1e-12 * 4.0);
  EXPECT_NEAR(c.getV(1, 4.5), 14.5, 1e-12 * 14.5);
  EXPECT_NEAR(c.getJ(0, 5.25), 25.25, 1e-12 * 25.25);  // history size + 0
  c.setHistoryAge(5.0);
  EXPECT_EQ(c.getHistoryAge(), 5.0);
}

TEST_F(CircuitHistory, TheTimeAxisIsShared) {
  time.push_back(10.0);
  EXPECT_EQ(c.getHistorySize(), 11);
  EXPECT_EQ(c.getHistoryTFromIndex(10), 10.0);
  record(10.0);
  c.truncateHistory(5.0);
  EXPECT_EQ(c.getHistorySize(), 6);
  EXPECT_EQ(time.size(), 6u);
  EXPECT_EQ(c.getHistoryTFromIndex(5), 5.0);
  EXPECT_EQ(c.getV(1, 5), 15.0);
  EXPECT_EQ(c.getV(1, 6), 0.0);  // cut off
}

TEST_F(CircuitHistory, DeleteClearsTheFlag) {
  EXPECT_TRUE(c.hasHistory());
  c.deleteHistory();
  EXPECT_FALSE(c.hasHistory());
  EXPECT_EQ(c.getHistoryAge(), 0.0);
  // Re-creation gives empty histories on axes of their own.
  c.initHistory(1.0);
  EXPECT_EQ(c.getHistorySize(), 0);
  EXPECT_EQ(c.getV(0, 0), 0.0);
}

TEST(CircuitValues, WithoutHistoriesEverythingReadsZero) {
  circuit c(2);
  EXPECT_EQ(c.getHistoryAge(), 0.0);
  EXPECT_EQ(c.getHistorySize(), 0);
  EXPECT_EQ(c.getHistoryTFromIndex(0), 0.0);
  EXPECT_EQ(c.getV(0, 1.0), 0.0);
  EXPECT_EQ(c.getJ(0, 1.0), 0.0);
  EXPECT_EQ(c.getV(0, 0), 0.0);
  c.truncateHistory(1.0);
  c.appendHistory(0, 1.0);
  c.setHistoryAge(2.0);
  EXPECT_EQ(c.getHistoryAge(), 0.0);
  c.setHistory(true);
  c.deleteHistory();
  EXPECT_FALSE(c.hasHistory());
}

} // namespace
