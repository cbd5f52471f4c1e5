// The registry's hash table: key codes, growth rule, walk order and clearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuit/module.h"

namespace {

using tevo::hash;
using tevo::hashiterator;
using tevo::module;

// The 157 built-in netlist type names in registration order.
const char* const builtinTypes[] = {
    "Def", "Sub", "NodeSet", "SUBST", "R", "C", "Pac", "L", "VCCS", "CCCS", "VCVS", "CCVS", "BiasT",
    "DCFeed", "DCBlock", "Circulator", "Attenuator", "Isolator", "Tr", "sTr", "Vdc", "Idc", "Vac",
    "Iac", "Iexp", "Vexp", "Ifile", "Vfile", "AM_Mod", "PM_Mod", "Vpulse", "Ipulse", "Vrect",
    "Irect", "Gyrator", "PShift", "Switch", "Relais", "TLIN", "TLIN4P", "CTLIN", "COAX", "RECTLINE",
    "TWIST", "RLCG", "Coupler", "Hybrid", "Diode", "EDD", "RFEDD", "Diac", "SCR", "Triac", "RTD",
    "MLIN", "MCORN", "MSTEP", "MOPEN", "MGAP", "MMBEND", "MCOUPLED", "MLANGE", "MTEE", "MCROSS",
    "MVIA", "MRSTUB", "BOND", "CLIN", "COPEN", "CSHORT", "CGAP", "CSTEP", "IProbe", "VProbe", "JFET",
    "BJT", "SPfile", "Vnoise", "Inoise", "MOSFET", "Amp", "OpAmp", "IInoise", "MUT", "MUT2", "MUTX",
    "IVnoise", "VVnoise", "Inv", "NOR", "OR", "NAND", "AND", "XNOR", "XOR", "DigiSource", "Buf",
    "hicumL2V2p1", "HBT_X", "mod_amp", "hic2_full", "log_amp", "hic0_full", "potentiometer",
    "MESFET", "EKV26MOS", "bsim3v34nMOS", "bsim3v34pMOS", "bsim4v30nMOS", "bsim4v30pMOS",
    "hicumL0V1p2", "hicumL0V1p2g", "hicumL0V1p3", "hicumL2V2p23", "hicumL2V2p24", "hicumL2V2p31n",
    "photodiode", "phototransistor", "nigbt", "dff_SR", "tff_SR", "jkff_SR", "gatedDlatch",
    "logic_1", "logic_0", "mux2to1", "mux4to1", "mux8to1", "DLS_nto1", "DLS_1ton", "andor4x2",
    "andor4x3", "andor4x4", "dmux2to4", "dmux3to8", "dmux4to16", "ha1b", "fa1b", "fa2b", "pad2bit",
    "pad3bit", "pad4bit", "binarytogrey4bit", "greytobinary4bit", "comp_1bit", "comp_2bit",
    "comp_4bit", "hpribin4bit", "vcresistor", "ECVS", "DC", "AC", "SP", "TR", "HB", "SW", "ETR",
};
constexpr int builtinCount = sizeof(builtinTypes) / sizeof(builtinTypes[0]);

// The iterator yields a null key after the last entry, which ends the loop; an empty table gives
// an empty list.
std::vector<std::string> walk(hash& h) {
  std::vector<std::string> keys;
  for (hashiterator it(h); *it; ++it) keys.push_back(*it);
  return keys;
}

TEST(ModuleHash, KeyFunctions) {
  // The codes agree with shifting the code left by one bit and XOR-ing in the next character. For
  // DC, 68 becomes 136, and 136 XOR 67 is 203; for Def, 136 XOR 101 is 237, then 474 XOR 102 is
  // 444. A byte of 0xff counts as -1, so codes can be negative.
  struct {
    const char* key;
    int code;
  } cases[] = {{"R", 82}, {"C", 67}, {"DC", 203}, {"Def", 444}, {"", 0}, {"\xff", -1}};
  for (const auto& c : cases) EXPECT_EQ(tevo::hash_code(c.key), c.code) << c.key;
  // As with strcmp, 0 means equal, so the result must not be read as a truth value.
  EXPECT_EQ(tevo::hash_key_equals("R", "R"), 0);
  EXPECT_EQ(tevo::hash_key_equals("R", "r"), -1);
  const char* same = "x";
  EXPECT_EQ(tevo::hash_key_equals(same, same), 0);
  // The length includes the terminating null: 4 + 1 = 5.
  EXPECT_EQ(tevo::hash_key_length("MLIN"), 5);
}

TEST(ModuleHash, SizeHintGivesPowerOfTwoAtLeastFour) {
  // A hint between two powers of two is rounded down, 15 to 8 and 100 to 64; small, zero and
  // negative hints end at the minimum of 4.
  struct {
    int hint, buckets;
  } cases[] = {{1, 4}, {4, 4}, {7, 4}, {8, 8}, {15, 8}, {16, 16}, {100, 64}, {0, 4}, {-3, 4}};
  for (const auto& c : cases) EXPECT_EQ(hash(c.hint).getBucketCount(), c.buckets) << c.hint;
}

// Single-character keys have their character code as hash code, so each lands where chosen.
TEST(ModuleHash, GrowsWhenThreeQuartersOfTheBucketsAreInUse) {
  // The rule counts buckets in use, not entries, and is applied after the insertion. Doubling also
  // spreads entries: E, code 69, moves from 69 mod 4 = 1 to 69 mod 8 = 5, hence 5 used buckets
  // after D. F brings 6, which equals 4 + 2 and does not yet exceed it.
  struct {
    const char* key;
    int buckets, used;
  } steps[] = {
      {"A", 4, 1}, {"B", 4, 2}, {"C", 4, 3},
      {"E", 4, 3},                // bucket 1 again: no growth
      {"D", 8, 5},                // the fourth bucket: 4 > 2 + 1
      {"F", 8, 6}, {"H", 16, 7},  // the seventh: 7 > 4 + 2
  };
  hash h;
  module m;
  int n = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(h.put(s.key, &m), nullptr);
    EXPECT_EQ(h.getBucketCount(), s.buckets) << s.key;
    EXPECT_EQ(h.getUsedBuckets(), s.used) << s.key;
    EXPECT_EQ(h.count(), ++n);
  }
  for (const auto& s : steps) EXPECT_EQ(h.get(s.key), &m) << s.key;
}

// E, A, I share bucket 1 of 4; on growth E moves to bucket 5 and I takes its place before A.
TEST(ModuleHash, GrowthSwapsTheLastEntryIntoAMovedOnesPlace) {
  hash h;
  module m;
  for (const char* k : {"E", "A", "I", "B", "C"}) h.put(k, &m);
  EXPECT_EQ(walk(h), (std::vector<std::string>{"E", "A", "I", "B", "C"}));
  h.put("D", &m);
  EXPECT_EQ(h.getBucketCount(), 8);
  EXPECT_EQ(h.getUsedBuckets(), 5);
  EXPECT_EQ(walk(h), (std::vector<std::string>{"I", "A", "B", "C", "D", "E"}));
}

TEST(ModuleHash, PutReplacesAndReturnsThePreviousValue) {
  hash h;
  // The modules live on the stack and are destroyed before the table, which was declared first, so
  // the table must neither delete its values nor touch them in its destructor.
  module a, b;
  EXPECT_EQ(h.put("Sub", &a), nullptr);
  EXPECT_EQ(h.put("Sub", &b), &a);
  EXPECT_EQ(h.get("Sub"), &b);
  EXPECT_EQ(h.count(), 1);
  EXPECT_EQ(h.get("sub"), nullptr);
  EXPECT_EQ(h.get("X"), nullptr);
  EXPECT_EQ(h.get(nullptr), nullptr);
}

TEST(ModuleHash, BuiltinNamesFillTheTableInItsFixedWalkOrder) {
  hash h(4);
  std::vector<module> values(builtinCount);
  for (int i = 0; i < builtinCount; i++) EXPECT_EQ(h.put(builtinTypes[i], &values[i]), nullptr);
  EXPECT_EQ(h.count(), 157);
  EXPECT_EQ(h.getBucketCount(), 128);
  EXPECT_EQ(h.getUsedBuckets(), 84);
  for (int i = 0; i < builtinCount; i++) EXPECT_EQ(h.get(builtinTypes[i]), &values[i]);

  std::vector<std::string> order = walk(h);
  ASSERT_EQ(order.size(), 157u);
  std::vector<std::string> head(order.begin(), order.begin() + 10);
  std::vector<std::string> tail(order.end() - 5, order.end());
  // The order follows from the hash codes, the growth steps and the swapping on growth, so a
  // change to one of them can show here. MLIN has code 900 and Buf 388; both leave 4 when divided
  // by 128, so they share a bucket and stand side by side.
  EXPECT_EQ(head, (std::vector<std::string>{"MLIN", "Buf", "nigbt", "Iac", "AM_Mod", "TLIN4P",
                                            "MCOUPLED", "MOSFET", "Inv", "comp_2bit"}));
  EXPECT_EQ(tail, (std::vector<std::string>{"COAX", "Hybrid", "Vnoise", "VVnoise", "mux4to1"}));

  hashiterator it(h);
  EXPECT_STREQ(it.first(), "MLIN");
  EXPECT_STREQ(it.last(), "mux4to1");
  EXPECT_EQ(it.count(), 157);
  // The iterator still stands on the first entry: asking for last() must not move it.
  EXPECT_EQ(it.currentVal(), h.get("MLIN"));
}

TEST(ModuleHash, ClearRestartsWithFourEmptyBuckets) {
  hash h;
  module m;
  for (int i = 0; i < builtinCount; i++) h.put(builtinTypes[i], &m);
  h.clear();
  EXPECT_EQ(h.getBucketCount(), 4);
  EXPECT_EQ(h.getUsedBuckets(), 0);
  EXPECT_EQ(h.count(), 0);
  EXPECT_EQ(h.get("MLIN"), nullptr);
  hashiterator it(h);
  // Over an empty table the iterator starts at its end, and advancing it there has to keep
  // returning null.
  EXPECT_EQ(it.current(), nullptr);
  EXPECT_EQ(it.currentVal(), nullptr);
  EXPECT_EQ(++it, nullptr);
}

} // namespace
