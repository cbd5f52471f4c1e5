// Operating points, characteristics and transient histories of a circuit.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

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
  tevo::valuetable& (circuit::*all)();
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

    tevo::valuetable& all = (c.*m.all)();
    ASSERT_EQ(all.size(), 2u);
    for (const auto& kv : all) EXPECT_EQ(kv.first, kv.second.getName());
    all.at("Vd").setValue(4.0);  // the map itself, not a copy
    EXPECT_EQ((c.*m.get)("Vd"), 4.0);
  }
  circuit c;
  c.setOperatingPoint("Vd", 1.0);
  EXPECT_FALSE(c.hasCharacteristic("Vd"));
}

TEST(CircuitValues, AtAnAbsentNameThrows) {
  circuit c;
  c.setOperatingPoint("Vd", 1.0);
  EXPECT_THROW(c.getOperatingPoints().at("Id"), std::out_of_range);
  EXPECT_THROW(c.getCharacteristics().at("Vd"), std::out_of_range);
  EXPECT_STREQ(c.getOperatingPoints().at("Vd").getName(), "Vd");
}

// The result files list operating points in the order the circuit's hash map of them used to
// walk: the walk must keep it, for a circuit, a second one that set the same names, and a copy
// that set more.
TEST(CircuitValues, WalkKeepsTheHashMapOrder) {
  using map = std::unordered_map<std::string, double>;
  const std::vector<std::string> saved = {"Vbe", "Vbc", "Vce", "Vcs", "Vbx", "gm", "go"};
  const std::vector<std::string> calculated = {"Cbe", "Cbci", "Cbcx", "Ccs", "gmf", "gmr",
                                               "gmu", "gpi",  "Rbb",  "Ibe", "Ice"};
  circuit first, second;
  map firstMap, secondMap;
  auto set = [](circuit& c, map& m, const std::string& n, double v) {
    c.setOperatingPoint(n, v);
    m[n] = v;
  };
  double v = 0.0;
  for (const auto& n : saved) {
    set(first, firstMap, n, ++v);
    set(second, secondMap, n, -v);
  }
  circuit copy(first);
  map copyMap(firstMap);
  for (const auto& n : calculated) {
    set(first, firstMap, n, ++v);
    set(second, secondMap, n, -v);
    set(copy, copyMap, n, 2 * v);
  }
  set(first, firstMap, "Vbe", 100.0);  // setting again moves nothing

  auto walked = [](circuit& c) {
    std::vector<std::pair<std::string, double>> entries;
    for (auto& p : c.getOperatingPoints()) entries.emplace_back(p.first, p.second.getValue());
    return entries;
  };
  auto listed = [](const map& m) {
    return std::vector<std::pair<std::string, double>>(m.begin(), m.end());
  };
  EXPECT_EQ(walked(first), listed(firstMap));
  EXPECT_EQ(walked(second), listed(secondMap));
  EXPECT_EQ(walked(copy), listed(copyMap));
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
