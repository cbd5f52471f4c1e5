// Named objects: adding, setting and reading properties by name, "Scaled:" entries, the listing,
// copying and moving.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "equations/equation.h"
#include "data/object.h"
#include "data/property.h"
#include "data/variable.h"
#include "data/vector.h"

using tevo::object;
using tevo::variable;
using tevo::eqn::constant;

TEST(Object, NamesAndConstruction) {
  object none;
  EXPECT_STREQ(none.getName(), "");
  EXPECT_EQ(none.countProperties(), 0);
  object named("R1");
  EXPECT_STREQ(named.getName(), "R1");
  named.setName("R2");
  EXPECT_STREQ(named.getName(), "R2");
}

TEST(Object, AbsentNamesReadAsNothing) {
  object o("X1");
  o.addProperty("R", 50.0, false);
  for (const char* name : {"Q", "r", "", "Scaled:R"}) {
    EXPECT_EQ(o.getPropertyDouble(name), 0.0) << name;
    EXPECT_EQ(o.getPropertyInteger(name), 0) << name;
    EXPECT_EQ(o.getPropertyString(name), nullptr) << name;
    EXPECT_EQ(o.getPropertyReference(name), nullptr) << name;
    EXPECT_EQ(o.getPropertyVector(name), nullptr) << name;
    EXPECT_FALSE(o.hasProperty(name)) << name;
    EXPECT_FALSE(o.isPropertyGiven(name)) << name;
  }
}

TEST(Object, AddingNeverOverwrites) {
  variable var("Rv");
  object o;
  o.addProperty("R", 50.0, false);
  o.addProperty("R", 1.0, true);
  o.addProperty("R", "text", true);
  o.addProperty("R", &var, true);
  EXPECT_EQ(o.getPropertyDouble("R"), 50.0);
  EXPECT_TRUE(o.isPropertyGiven("R"));
  EXPECT_STREQ(o.getPropertyReference("R"), "");
  o.addProperty("Type", "npn", true);
  o.addProperty("Type", 3.0, false);
  EXPECT_STREQ(o.getPropertyString("Type"), "npn");
  EXPECT_FALSE(o.isPropertyGiven("Type"));
  EXPECT_TRUE(o.hasProperty("Type"));
  o.addProperty("L", &var, false);
  o.addProperty("L", 2.0, false);
  EXPECT_STREQ(o.getPropertyReference("L"), "Rv");
  EXPECT_EQ(o.countProperties(), 3);
}

TEST(Object, AddingANullTextGivesAnEmptyText) {
  object o;
  o.addProperty("S", static_cast<const char*>(nullptr), false);
  o.setProperty("T", static_cast<const char*>(nullptr));
  EXPECT_STREQ(o.getPropertyString("S"), "");
  EXPECT_STREQ(o.getPropertyString("T"), "");
}

TEST(Object, NamesAreCaseSensitive) {
  object o;
  o.addProperty("R", 1.0, false);
  o.addProperty("r", 2.0, false);
  EXPECT_EQ(o.getPropertyDouble("R"), 1.0);
  EXPECT_EQ(o.getPropertyDouble("r"), 2.0);
  EXPECT_EQ(o.countProperties(), 2);
}

TEST(Object, SettingChangesAnEntryOrAddsAGivenOne) {
  object o;
  o.setProperty("N", 2.0);
  EXPECT_TRUE(o.isPropertyGiven("N"));
  EXPECT_EQ(o.getPropertyDouble("N"), 2.0);
  o.setProperty("Mode", "fast");
  EXPECT_TRUE(o.isPropertyGiven("Mode"));
  EXPECT_STREQ(o.getPropertyString("Mode"), "fast");

  // a default real turned into a text keeps its default flag and its earlier number
  o.addProperty("Type", 50.0, true);
  o.setProperty("Type", "npn");
  EXPECT_STREQ(o.getPropertyString("Type"), "npn");
  EXPECT_EQ(o.getPropertyDouble("Type"), 50.0);
  EXPECT_FALSE(o.isPropertyGiven("Type"));
  o.setProperty("Type", 3.5);
  EXPECT_EQ(o.getPropertyDouble("Type"), 3.5);
  EXPECT_STREQ(o.getPropertyString("Type"), "npn");
  EXPECT_FALSE(o.isPropertyGiven("Type"));
  EXPECT_EQ(o.countProperties(), 3);
}

TEST(Object, ReadsThroughTheKindsAsStored) {
  object o;
  o.addProperty("Type", "npn", false);
  o.addProperty("R", 50.0, false);
  o.addProperty("M", 2.7, false);
  o.addProperty("K", -2.5, false);
  EXPECT_EQ(o.getPropertyDouble("Type"), 0.0);
  ASSERT_NE(o.getPropertyString("R"), nullptr);
  EXPECT_STREQ(o.getPropertyString("R"), "");
  EXPECT_EQ(o.getPropertyInteger("M"), 2);
  EXPECT_EQ(o.getPropertyInteger("K"), -3);
  EXPECT_STREQ(o.getPropertyReference("Type"), "npn");
  EXPECT_EQ(o.getPropertyVector("R"), nullptr);
}

TEST(Object, BoundPropertyFollowsItsConstantVariable) {
  constant c(tevo::eqn::TAG_DOUBLE);
  c.value.d = 10.0;
  variable var("Rsweep");
  var.setConstant(&c);
  object o("R1");
  o.addProperty("R", &var, false);
  EXPECT_EQ(o.getPropertyDouble("R"), 10.0);
  EXPECT_STREQ(o.getPropertyReference("R"), "Rsweep");
  c.value.d = 20.7;
  EXPECT_EQ(o.getPropertyDouble("R"), 20.7);
  EXPECT_EQ(o.getPropertyInteger("R"), 20);
  o.setProperty("R", 1.0);
  EXPECT_EQ(o.getPropertyDouble("R"), 20.7);
  EXPECT_EQ(o.propertyList(), "R=\"1.000000\"");
}

TEST(Object, VectorOfABoundVectorConstant) {
  constant c(tevo::eqn::TAG_VECTOR);
  c.value.v = new tevo::vector(2, std::complex<double>(1.0, 2.0));
  variable var("list");
  var.setConstant(&c);
  object o;
  o.addProperty("V", &var, false);
  EXPECT_EQ(o.getPropertyVector("V"), c.value.v);
  EXPECT_EQ(o.getPropertyDouble("V"), 0.0);
}

TEST(Object, ScaledValues) {
  object o;
  o.addProperty("R", 50.0, false);
  EXPECT_EQ(o.getScaledProperty("R"), 50.0);
  EXPECT_EQ(o.getScaledProperty("C"), 0.0);
  o.setScaledProperty("R", 55.5);
  EXPECT_EQ(o.getScaledProperty("R"), 55.5);
  EXPECT_EQ(o.getPropertyDouble("R"), 50.0);
  EXPECT_EQ(o.getPropertyDouble("Scaled:R"), 55.5);
  EXPECT_TRUE(o.isPropertyGiven("Scaled:R"));
  EXPECT_EQ(o.countProperties(), 2);
  o.setScaledProperty("R", 60.0);
  EXPECT_EQ(o.getScaledProperty("R"), 60.0);
  EXPECT_EQ(o.countProperties(), 2);
  // a scaled entry without its plain one still answers
  o.setScaledProperty("T", 300.0);
  EXPECT_EQ(o.getScaledProperty("T"), 300.0);
  EXPECT_FALSE(o.hasProperty("T"));
}

TEST(Object, PropertyListHoldsEveryEntryOnce) {
  object empty;
  EXPECT_EQ(empty.propertyList(), "");

  constant c(tevo::eqn::TAG_DOUBLE);
  variable var("Lv");
  var.setConstant(&c);
  object o;
  o.addProperty("R", 50.0, false);
  o.addProperty("Type", "npn", true);
  o.addProperty("L", &var, false);
  o.setScaledProperty("R", 1e-12);
  std::vector<std::string> entries = {"L=\"Lv\"", "R=\"50.000000\"", "Scaled:R=\"0.000000\"",
                                      "Type=\"npn\""};
  // the order is the map's own: accept any arrangement of the entries, nothing more
  std::string listed = o.propertyList();
  bool found = false;
  std::sort(entries.begin(), entries.end());
  do {
    std::string joined;
    for (const auto& e : entries) joined += e;
    found = found || joined == listed;
  } while (std::next_permutation(entries.begin(), entries.end()));
  EXPECT_TRUE(found) << listed;
}

TEST(Object, CopyIsIndependentButSharesBindings) {
  constant c(tevo::eqn::TAG_DOUBLE);
  c.value.d = 1.0;
  variable var("k");
  var.setConstant(&c);
  object o("Q1");
  o.addProperty("Type", "npn", true);
  o.addProperty("K", &var, false);
  object copy(o);
  EXPECT_STREQ(copy.getName(), "Q1");
  EXPECT_EQ(copy.countProperties(), 2);
  EXPECT_FALSE(copy.isPropertyGiven("Type"));
  o.setProperty("Type", "pnp");
  o.setName("Q2");
  EXPECT_STREQ(copy.getPropertyString("Type"), "npn");
  EXPECT_STREQ(copy.getName(), "Q1");
  c.value.d = 3.0;
  EXPECT_EQ(copy.getPropertyDouble("K"), 3.0);
}

TEST(Object, MoveAssignmentTakesEverythingOver) {
  object source("C1");
  source.addProperty("C", 1e-12, false);
  source.setScaledProperty("C", 2e-12);
  object target("old");
  target.addProperty("X", 1.0, false);
  target = std::move(source);
  EXPECT_STREQ(target.getName(), "C1");
  EXPECT_EQ(target.countProperties(), 2);
  EXPECT_EQ(target.getScaledProperty("C"), 2e-12);
  EXPECT_FALSE(target.hasProperty("X"));
  EXPECT_STREQ(source.getName(), "");
  EXPECT_EQ(source.countProperties(), 0);
  EXPECT_EQ(source.propertyList(), "");
}

// The listing goes in the order of a hash map of the same entries filled in the same order, as
// it always has: net listings are compared line for line.
TEST(Object, PropertyListFollowsTheHashMapOrder) {
  variable var("Lv");
  object o("Q1");
  std::unordered_map<std::string, tevo::property> map;
  auto add = [&](const std::string& n, double v, bool def) {
    o.addProperty(n, v, def);
    tevo::property p;
    p.set(v);
    map.emplace(n, p);
  };
  for (const char* n : {"Is", "Nf", "Nr", "Ikf", "Ikr", "Vaf", "Var", "Ise", "Ne", "Isc", "Nc",
                        "Bf", "Br", "Rbm", "Irb", "Cje", "Vje", "Mje", "Cjc", "Vjc", "Mjc"})
    add(n, 1.5, false);
  o.addProperty("Type", "npn", true);
  tevo::property type;
  type.set(std::string("npn"));
  map.emplace("Type", type);
  add("Temp", 26.85, true);
  add("Is", 7.0, true);  // exists: neither value nor place changes
  o.setScaledProperty("Is", 2.0);
  tevo::property scaled;
  scaled.set(2.0);
  map.emplace("Scaled:Is", scaled);
  std::string expected;
  for (const auto& e : map) expected += e.first + "=\"" + e.second.toString() + "\"";
  EXPECT_EQ(o.propertyList(), expected);
}

// Values of every kind keep their text, binding and flag while the object makes room for more
// entries and when it is copied.
TEST(Object, EntriesSurviveGrowthAndCopies) {
  constant c(tevo::eqn::TAG_DOUBLE);
  c.value.d = 4.5;
  variable var("Rv");
  var.setConstant(&c);
  object o("X1");
  const int n = 200;
  for (int i = 0; i < n; i++) {
    const std::string key = "p" + std::to_string(i);
    switch (i % 3) {
    case 0: {
      const std::string text = "text" + std::to_string(i);
      o.addProperty(key, text.c_str(), i % 2 == 0);
      break;
    }
    case 1:
      o.addProperty(key, &var, i % 2 == 0);
      break;
    default:
      o.addProperty(key, (double)i, i % 2 == 0);
    }
  }
  object copy(o);
  for (const object* x : {&o, &copy}) {
    ASSERT_EQ(x->countProperties(), n);
    for (int i = 0; i < n; i++) {
      const std::string key = "p" + std::to_string(i);
      EXPECT_EQ(x->isPropertyGiven(key), i % 2 != 0) << key;
      switch (i % 3) {
      case 0:
        EXPECT_EQ(std::string(x->getPropertyString(key)), "text" + std::to_string(i));
        break;
      case 1:
        EXPECT_STREQ(x->getPropertyReference(key), "Rv") << key;
        EXPECT_EQ(x->getPropertyDouble(key), 4.5) << key;
        break;
      default:
        EXPECT_EQ(x->getPropertyDouble(key), (double)i) << key;
      }
    }
  }
  o.setProperty("p0", "changed");
  o.setProperty("new", 1.0);
  EXPECT_STREQ(copy.getPropertyString("p0"), "text0");
  EXPECT_FALSE(copy.hasProperty("new"));
  copy = o;
  EXPECT_STREQ(copy.getPropertyString("p0"), "changed");
  EXPECT_TRUE(copy.isPropertyGiven("new"));
}

// Objects given the same names share them, but never their values.
TEST(Object, ObjectsOfTheSameNamesKeepTheirOwnValues) {
  std::vector<object> all(3);
  for (int k = 0; k < 3; k++) {
    all[k].addProperty("R", 10.0 * k, false);
    all[k].addProperty("Temp", 26.85, true);
  }
  all[1].setProperty("Temp", 100.0);
  all[2].setScaledProperty("R", 1.0);
  EXPECT_EQ(all[0].getPropertyDouble("Temp"), 26.85);
  EXPECT_EQ(all[1].getPropertyDouble("Temp"), 100.0);
  EXPECT_FALSE(all[1].isPropertyGiven("Temp"));
  EXPECT_EQ(all[2].getPropertyDouble("R"), 20.0);
  EXPECT_EQ(all[2].getScaledProperty("R"), 1.0);
  EXPECT_EQ(all[1].getScaledProperty("R"), 10.0);
  EXPECT_FALSE(all[0].hasProperty("Scaled:R"));
  EXPECT_EQ(all[0].countProperties(), 2);
}

// Objects that share one block of properties each read it as their own: a change to any of them
// (setting, adding, scaling) leaves the others as they were, whichever of them goes first, and
// objects whose values, default flags or names differ in anything never share.
TEST(Object, SharedPropertiesChangeForOneObjectOnly) {
  auto make = [](double r, bool temperatureGiven) {
    object* o = new object();
    o->addProperty("R", r, false);
    o->addProperty("Temp", 26.85, !temperatureGiven);
    o->addProperty("Type", "npn", true);
    o->shareProperties();
    return o;
  };
  object* a = make(1.0, false);
  object* b = make(1.0, false);
  object* c = make(1.0, false);
  object* differentValue = make(2.0, false);
  object* differentFlag = make(1.0, true);

  b->setProperty("R", 5.0);
  c->addProperty("Tc1", 0.1, false);
  c->setScaledProperty("R", 3.0);
  EXPECT_EQ(a->getPropertyDouble("R"), 1.0);
  EXPECT_EQ(b->getPropertyDouble("R"), 5.0);
  EXPECT_EQ(c->getPropertyDouble("R"), 1.0);
  EXPECT_EQ(c->getScaledProperty("R"), 3.0);
  EXPECT_EQ(a->getScaledProperty("R"), 1.0);
  EXPECT_FALSE(a->hasProperty("Tc1"));
  EXPECT_EQ(a->countProperties(), 3);
  EXPECT_EQ(c->countProperties(), 5);
  EXPECT_EQ(differentValue->getPropertyDouble("R"), 2.0);
  EXPECT_FALSE(a->isPropertyGiven("Temp"));
  EXPECT_TRUE(differentFlag->isPropertyGiven("Temp"));

  delete a;
  object* d = make(1.0, false);
  object::endPropertySharing();
  EXPECT_STREQ(d->getPropertyString("Type"), "npn");
  d->setProperty("Type", "pnp");
  EXPECT_STREQ(b->getPropertyString("Type"), "npn");
  EXPECT_STREQ(d->getPropertyString("Type"), "pnp");
  object copy(*b);
  delete b;
  EXPECT_EQ(copy.getPropertyDouble("R"), 5.0);
  for (object* o : {c, d, differentValue, differentFlag}) delete o;
}

// A property read by key with its slot kept between reads: each read gives the present value,
// also after the value changed, after the object took names in another order (where the kept
// slot holds another name) and after the name was taken away; an absent name reads 0.
TEST(Object, KeptSlotFollowsTheNames) {
  const object::key temp{"Temp"};
  object::kept at;
  object o;
  EXPECT_EQ(0.0, o.getPropertyDouble(temp, at));
  o.addProperty("R", 1.0);
  o.addProperty("Temp", 27.0);
  EXPECT_EQ(27.0, o.getPropertyDouble(temp, at));
  EXPECT_EQ(1, at.slot);
  o.setProperty("Temp", 85.0);
  EXPECT_EQ(85.0, o.getPropertyDouble(temp, at));
  o.addProperty("C", 1e-9);
  EXPECT_EQ(85.0, o.getPropertyDouble(temp, at));

  object other;
  other.addProperty("Temp", -40.0);
  other.addProperty("R", 2.0);
  o = other;
  EXPECT_EQ(-40.0, o.getPropertyDouble(temp, at));
  EXPECT_EQ(0, at.slot);

  object none;
  none.addProperty("R", 3.0);
  none.addProperty("C", 1e-9);
  o = none;
  EXPECT_EQ(0.0, o.getPropertyDouble(temp, at));
  EXPECT_EQ(-1, at.slot);
}

// Names read in the order they were given are each found where the last one ended; names out of
// that order, or absent, are found (or not) all the same, and an absent one leaves the walk
// where it was.
TEST(Object, ReadingInOrderFindsEveryName) {
  object o;
  o.addProperty("L", 1e-6);
  o.addProperty("W", 2e-6);
  o.addProperty("VTH0", 0.7);
  o.addProperty("TYPE", 1.0);
  int next = 0;
  for (const char* n : {"L", "W", "VTH0", "TYPE"}) {
    const tevo::property* p = o.findInOrder(n, next);
    ASSERT_NE(p, nullptr) << n;
    EXPECT_EQ(p->getDouble(), o.getPropertyDouble(n)) << n;
  }
  EXPECT_EQ(next, 4);
  next = 0;
  EXPECT_EQ(o.findInOrder("VTH0", next)->getDouble(), 0.7);
  EXPECT_EQ(next, 3);
  EXPECT_EQ(o.findInOrder("U0", next), nullptr);
  EXPECT_EQ(next, 3);
  EXPECT_EQ(o.findInOrder("TYPE", next)->getDouble(), 1.0);
  EXPECT_EQ(o.findInOrder("L", next)->getDouble(), 1e-6);
  EXPECT_EQ(next, 1);
  next = 99;
  EXPECT_EQ(o.findInOrder("W", next)->getDouble(), 2e-6);
  EXPECT_EQ(next, 2);
}

// A table's values read by slot in one pass (doublesAt) are those of doubleAt: a bound property
// in the block reads its variable, an absent name 0, and names out of the table's order are
// read by their slots; the block is held only without a binding.
TEST(Object, ABlockOfPropertiesReadsAsEachOneAlone) {
  constant c(tevo::eqn::TAG_DOUBLE);
  c.value.d = 10.0;
  variable var("Rsweep");
  var.setConstant(&c);
  struct row {
    const char* name;
  };
  const row table[] = {{"A"}, {"B"}, {"C"}, {"absent"}, {"E"}};
  object plain, withBinding, shuffled;
  for (const char* n : {"A", "B", "C", "D", "E"}) plain.addProperty(n, n[0] * 1.5);
  withBinding.addProperty("A", 65 * 1.5);
  withBinding.addProperty("B", &var);
  for (const char* n : {"C", "D", "E"}) withBinding.addProperty(n, n[0] * 1.5);
  for (const char* n : {"E", "C", "A", "B"}) shuffled.addProperty(n, n[0] * 2.5);
  for (const object* o : {&plain, &withBinding, &shuffled}) {
    object::slotPlan plan;
    const object::slotPlan::entry& e = o->planOf(table, plan);
    double read[5] = {-1, -1, -1, -1, -1};
    o->doublesAt(e, read);
    for (int i = 0; i < 5; i++) EXPECT_EQ(o->doubleAt(e.slots[(std::size_t)i]), read[i]) << i;
  }
  object::slotPlan plan;
  double read[5];
  withBinding.doublesAt(withBinding.planOf(table, plan), read);
  EXPECT_EQ(10.0, read[1]);
  EXPECT_EQ(0.0, read[3]);
  object::propertyHold hold;
  EXPECT_FALSE(hold.take(withBinding));
  EXPECT_TRUE(hold.take(plain));
  EXPECT_TRUE(hold.holds(plain));
}

// Blocks that differ from the first of their names in many values (a second model card of one
// type) stand behind those that differ from them in a few: an instance of the second card with
// a size of its own keeps just that size in front of the second card's block, and reads its own
// values.
TEST(Object, InstancesOfASecondCardStandOnItsBlock) {
  auto make = [](double card, double size) {
    object* o = new object("M");
    for (int i = 0; i < 40; i++) o->addProperty("P" + std::to_string(i), i == 0 ? size : card * i);
    o->shareProperties();
    return o;
  };
  object::endPropertySharing();
  std::vector<std::unique_ptr<object>> made;
  for (double card : {1.0, 2.0})
    for (double size : {1e-6, 2e-6, 3e-6}) made.emplace_back(make(card, size));
  object::endPropertySharing();
  for (std::size_t k = 0; k < made.size(); k++) {
    SCOPED_TRACE(k);
    // the first of each card is its block; each other one's size is its own alone
    EXPECT_EQ(k % 3 != 0, !object::propertyHold::shareable(*made[k]));
    EXPECT_EQ((double)(k % 3 + 1) * 1e-6, made[k]->getPropertyDouble("P0"));
    EXPECT_EQ((k < 3 ? 1.0 : 2.0) * 5, made[k]->getPropertyDouble("P5"));
  }
}

// Instances of one model that differ in a few of many values (their sizes) keep the block of the
// first with their own few values in front of it. Each reads every property as an object given
// the same alone does (by name, by key and kept slot, in order, a table in one pass, given or
// not, the listing), also one that differs in more values than that; a change to any of them or
// to the first leaves the others as they were, and a hold on one's properties tells it from
// another on the same block.
TEST(Object, InstancesThatDifferInAFewValuesReadAsTheirOwn) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; i++) names.push_back("P" + std::to_string(i));
  // P3 and P30 as given (P31 .. P30 + more given apart too), P7 a text, P12 at its default
  auto fill = [&](object& o, double p3, double p30, int more) {
    for (int i = 0; i < 40; i++) {
      const std::string& n = names[(std::size_t)i];
      if (i == 7)
        o.addProperty(n, "text");
      else
        o.addProperty(n, i == 3 ? p3 : i == 30 ? p30 : i > 30 && i <= 30 + more ? -i : i * 0.5,
                      i == 12);
    }
  };
  struct row {
    const char* name;
  };
  const row table[] = {{"P0"},  {"P1"},     {"P2"},  {"P3"}, {"P4"},
                       {"P30"}, {"absent"}, {"P31"}, {"P12"}};
  // also a table that reads one name twice, its overlaid value at both rows
  const row twice[] = {{"P30"}, {"P3"}, {"P1"}, {"P30"}};
  auto readTable = [&](const object& o, const auto& rows) {
    object::slotPlan plan;
    const object::slotPlan::entry& e = o.planOf(rows, plan);
    std::vector<double> out(std::size(rows));
    o.doublesAt(e, out.data());
    for (std::size_t i = 0; i < out.size(); i++) EXPECT_EQ(out[i], o.doubleAt(e.slots[i])) << i;
    return out;
  };
  auto read = [&](const object& o) {
    std::vector<double> out = readTable(o, table), more = readTable(o, twice);
    out.insert(out.end(), more.begin(), more.end());
    return out;
  };
  const double sizes[][3] = {{1e-6, 2e-6, 0}, {3e-6, 4e-6, 0}, {1e-6, 5e-6, 0}, {3e-6, 4e-6, 6}};
  object::endPropertySharing();
  std::vector<object*> shared, alone;
  for (const auto& s : sizes) {
    shared.push_back(new object("M"));
    fill(*shared.back(), s[0], s[1], (int)s[2]);
    shared.back()->shareProperties();
    alone.push_back(new object("M"));
    fill(*alone.back(), s[0], s[1], (int)s[2]);
  }
  object::endPropertySharing();

  for (std::size_t k = 0; k < shared.size(); k++) {
    SCOPED_TRACE(k);
    const object& o = *shared[k];
    const object& a = *alone[k];
    EXPECT_EQ(o.propertyList(), a.propertyList());
    EXPECT_EQ(read(o), read(a));
    const object::key p30{"P30"};
    object::kept at;
    EXPECT_EQ(o.getPropertyDouble(p30, at), sizes[k][1]);
    EXPECT_EQ(o.getPropertyDouble(p30), sizes[k][1]);
    int next = 0;
    for (const std::string& n : names) {
      int alsoNext = next;
      const tevo::property* p = o.findInOrder(n.c_str(), next);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->toString(), a.findInOrder(n.c_str(), alsoNext)->toString()) << n;
    }
    EXPECT_FALSE(o.isPropertyGiven("P12"));
    EXPECT_TRUE(o.isPropertyGiven("P3"));
    EXPECT_STREQ(o.getPropertyString("P7"), "text");
    EXPECT_EQ(o.getPropertyDouble("P3"), sizes[k][0]);
  }

  object::propertyHold hold;
  ASSERT_TRUE(hold.take(*shared[1]));
  EXPECT_TRUE(hold.holds(*shared[1]));
  EXPECT_FALSE(hold.holds(*shared[0]));
  EXPECT_FALSE(hold.holds(*shared[2]));
  shared[1]->setProperty("P30", 9e-6);
  EXPECT_FALSE(hold.holds(*shared[1]));
  shared[2]->setProperty("P5", 7.0);
  shared[0]->setProperty("P5", 8.0);  // the block the others stand on
  shared[0]->addProperty("Q", 1.0);
  EXPECT_EQ(shared[1]->getPropertyDouble("P30"), 9e-6);
  EXPECT_EQ(shared[1]->getPropertyDouble("P3"), 3e-6);
  EXPECT_EQ(shared[1]->getPropertyDouble("P5"), 2.5);
  EXPECT_EQ(shared[2]->getPropertyDouble("P5"), 7.0);
  EXPECT_EQ(shared[2]->getPropertyDouble("P30"), 5e-6);
  EXPECT_EQ(shared[3]->getPropertyDouble("P5"), 2.5);
  EXPECT_FALSE(shared[3]->hasProperty("Q"));
  EXPECT_EQ(read(*shared[3]), read(*alone[3]));
  object copy(*shared[2]);
  delete shared[0];
  delete shared[2];
  EXPECT_EQ(copy.getPropertyDouble("P5"), 7.0);
  EXPECT_EQ(copy.getPropertyDouble("P30"), 5e-6);
  for (std::size_t k : {1, 3}) delete shared[k];
  for (object* a : alone) delete a;
}

// Readings of instances into one array, each built on the one before where both stand on one
// block, give every row as a reading of its own would, in any order: the first instance (the
// block alone), ones with their own values in front of it (also the same one twice, and one
// with more of them), an instance on a block of its own, a table that reads one name twice, a
// block with a binding (its value followed), and after a change to an instance whose block the
// reading holds. A run of rows that the reading watches is told to match its values or not
// after each.
TEST(Object, ReadingsOfOneBlockBuildOnTheLast) {
  constant c(tevo::eqn::TAG_DOUBLE);
  c.value.d = 10.0;
  variable var("Rsweep");
  var.setConstant(&c);
  std::vector<std::string> names;
  for (int i = 0; i < 40; i++) names.push_back("P" + std::to_string(i));
  auto fill = [&](object& o, double p3, double p9, int more, bool bound) {
    for (int i = 0; i < 40; i++) {
      const std::string& n = names[(std::size_t)i];
      if (bound && i == 5)
        o.addProperty(n, &var);
      else
        o.addProperty(n, i == 3 ? p3 : i == 9 ? p9 : i > 9 && i <= 9 + more ? -i : i * 0.5);
    }
  };
  struct row {
    const char* name;
  };
  const row table[] = {{"P0"}, {"P9"}, {"P3"}, {"absent"}, {"P5"}, {"P10"}, {"P11"}, {"P1"}};
  const row twice[] = {{"P9"}, {"P3"}, {"P9"}};
  object::endPropertySharing();
  std::vector<object*> o;
  const double given[][4] = {{1e-6, 2e-6, 0, 0}, {3e-6, 4e-6, 0, 0}, {1e-6, 5e-6, 0, 0},
                             {3e-6, 4e-6, 2, 0}, {7e-6, 8e-6, 0, 1}};
  for (const auto& g : given) {
    o.push_back(new object("M"));
    fill(*o.back(), g[0], g[1], (int)g[2], g[3] != 0);
    if (g[3] == 0) o.back()->shareProperties();
  }
  object::endPropertySharing();
  object alone("M");  // the values of o[1] on a block of its own
  fill(alone, 3e-6, 4e-6, 0, false);

  auto check = [&](const object& x, const auto& rows, double* out, object::blockReading& last,
                   object::slotPlan& plan) {
    const object::slotPlan::entry& e = x.planOf(rows, plan);
    x.doublesAgain(e, out, last);
    std::vector<double> own(std::size(rows), -1);
    x.doublesAt(e, own.data());
    for (std::size_t i = 0; i < own.size(); i++) EXPECT_EQ(out[i], own[i]) << i;
    bool match = true;
    for (std::size_t i = 0; i < last.runValues.size(); i++)
      match &= own[(std::size_t)last.runFrom + i] == last.runValues[i];
    EXPECT_EQ(match, last.runMatches);
  };
  // each watches the run of o[0]'s P9 and P3
  object::slotPlan plan, planTwice;
  object::blockReading last, lastTwice;
  last.runFrom = 1;
  lastTwice.runFrom = 0;
  last.runValues = lastTwice.runValues = {2e-6, 1e-6};
  double out[std::size(table)], outTwice[std::size(twice)];
  const object* order[] = {o[0], o[1], o[1], o[2], o[3], o[0], &alone, o[2], o[4], o[3], o[1]};
  for (std::size_t k = 0; k < std::size(order); k++) {
    SCOPED_TRACE(k);
    check(*order[k], table, out, last, plan);
    check(*order[k], twice, outTwice, lastTwice, planTwice);
  }
  check(*o[4], table, out, last, plan);
  EXPECT_EQ(out[4], 10.0);  // o[4]'s P5 from its variable
  c.value.d = 20.0;
  check(*o[4], table, out, last, plan);
  EXPECT_EQ(out[4], 20.0);
  // the held block is o[1]'s: a change gives o[1] its own, the others read theirs as before
  check(*o[1], table, out, last, plan);
  o[1]->setProperty("P0", 9.0);
  o[0]->setProperty("P1", 8.0);
  for (const object* x : {o[1], o[2], o[0], o[3], o[1]}) check(*x, table, out, last, plan);
  EXPECT_EQ(out[0], 9.0);
  for (object* x : o) delete x;
}
