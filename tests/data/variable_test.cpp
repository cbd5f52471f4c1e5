// Netlist variables: classification by the setters, the shared value pointer, copies and the
// printable form. Reference variables are exercised with the equation language.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "equations/equation.h"
#include "data/substrate.h"
#include "data/variable.h"

using tevo::variable;
using tevo::eqn::constant;

// A null name is expected to read back as an empty string, so callers of getName need no null
// check. The literal -1 next to VAR_UNKNOWN pins the number behind the enumerator as well as its
// name.
TEST(Variable, FreshVariable) {
  variable v("x");
  EXPECT_STREQ(v.getName(), "x");
  EXPECT_EQ(v.getType(), tevo::VAR_UNKNOWN);
  EXPECT_TRUE(v.getPassing());
  EXPECT_EQ(v.getNext(), nullptr);
  EXPECT_EQ(v.getConstant(), nullptr);
  EXPECT_EQ(v.toString(), "variable");
  variable unnamed;
  EXPECT_STREQ(unnamed.getName(), "");
  EXPECT_EQ(unnamed.getType(), -1);
  variable null_name(nullptr);
  EXPECT_STREQ(null_name.getName(), "");
  EXPECT_TRUE(null_name.getPassing());
}

// The expected kinds are plain numbers, 0 to 3, so reordering the enumerators fails here even if
// tests that use their names still pass.
TEST(Variable, SettersClassifyAndShareOneValue) {
  constant c(tevo::eqn::TAG_DOUBLE);
  tevo::eqn::reference r;
  tevo::substrate s("S1");
  struct {
    const char* what;
    // Lambdas without captures convert to this plain function pointer. The void* lets one table
    // hold pointers to three unrelated types, so a new row must cast back to the type whose
    // address it passes.
    void (*set)(variable&, void*);
    void* value;
    int kind;
  } cases[] = {
      {"constant", [](variable& v, void* p) { v.setConstant(static_cast<constant*>(p)); }, &c, 0},
      {"reference",
       [](variable& v, void* p) { v.setReference(static_cast<tevo::eqn::reference*>(p)); }, &r, 1},
      {"substrate", [](variable& v, void* p) { v.setSubstrate(static_cast<tevo::substrate*>(p)); },
       &s, 2},
      {"value", [](variable& v, void* p) { v.setValue(static_cast<constant*>(p)); }, &c, 3},
  };
  for (const auto& k : cases) {
    variable v("x");
    k.set(v, k.value);
    EXPECT_EQ(v.getType(), k.kind) << k.what;
    // the getters do not look at the kind: they all hand back the one pointer
    EXPECT_EQ(static_cast<void*>(v.getConstant()), k.value) << k.what;
    // Addresses are compared and nothing is dereferenced: a getter that does not match the kind
    // returns a pointer of the wrong type.
    EXPECT_EQ(static_cast<void*>(v.getReference()), k.value) << k.what;
    EXPECT_EQ(static_cast<void*>(v.getSubstrate()), k.value) << k.what;
    EXPECT_EQ(static_cast<void*>(v.getValue()), k.value) << k.what;
  }
}

TEST(Variable, LastSetterDecides) {
  constant c(tevo::eqn::TAG_DOUBLE);
  tevo::substrate s("S1");
  variable v("x");
  v.setConstant(&c);
  // No reset lies between the setters; the later call has to replace both the kind and the
  // pointer.
  v.setSubstrate(&s);
  EXPECT_EQ(v.getType(), tevo::VAR_SUBSTRATE);
  EXPECT_EQ(v.getSubstrate(), &s);
  v.setValue(&c);
  EXPECT_EQ(v.getType(), tevo::VAR_VALUE);
  EXPECT_EQ(v.getValue(), &c);
}

TEST(Variable, ChainAndPassingFlag) {
  variable a("a"), b("b");
  // Linking is one-sided: b points to a, while a's own next stays null.
  b.setNext(&a);
  b.setPassing(false);
  EXPECT_EQ(b.getNext(), &a);
  EXPECT_FALSE(b.getPassing());
  EXPECT_EQ(a.getNext(), nullptr);
  b.setNext(nullptr);
  b.setPassing(true);
  EXPECT_EQ(b.getNext(), nullptr);
  EXPECT_TRUE(b.getPassing());
}

TEST(Variable, CopySharesValueAndNext) {
  constant c(tevo::eqn::TAG_DOUBLE);
  c.value.d = 1.0;
  variable tail("tail");
  variable v("k");
  v.setConstant(&c);
  v.setNext(&tail);
  v.setPassing(false);
  variable copy(v);
  EXPECT_STREQ(copy.getName(), "k");
  // This compares two addresses, not the text: the copy must hold its own name buffer.
  EXPECT_NE(copy.getName(), v.getName());
  EXPECT_EQ(copy.getType(), tevo::VAR_CONSTANT);
  EXPECT_EQ(copy.getConstant(), &c);
  EXPECT_EQ(copy.getNext(), &tail);
  EXPECT_FALSE(copy.getPassing());
  // Writing to the constant after the copy was made shows through both variables, which proves
  // that the pointer was copied and not the constant.
  c.value.d = 5.0;
  EXPECT_EQ(copy.getConstant()->value.d, 5.0);
  EXPECT_EQ(v.getConstant()->value.d, 5.0);
}

TEST(Variable, DestroyingLeavesValueAndNextAlive) {
  constant c(tevo::eqn::TAG_DOUBLE);
  c.value.d = 7.0;
  variable tail("tail");
  {
    // The constant and the tail live on the stack, so a destructor that deleted either would be an
    // invalid free as the block ends.
    auto v = std::make_unique<variable>("x");
    v->setConstant(&c);
    v->setNext(&tail);
  }
  EXPECT_EQ(c.value.d, 7.0);
  EXPECT_EQ(c.getValueType(), tevo::eqn::TAG_DOUBLE);
  EXPECT_STREQ(tail.getName(), "tail");
}

TEST(Variable, ToStringByKind) {
  constant real(tevo::eqn::TAG_DOUBLE);
  real.value.d = 2.5;
  tevo::substrate s("S1");
  variable cv("a"), vv("b"), sv("c");
  cv.setConstant(&real);
  vv.setValue(&real);
  sv.setSubstrate(&s);
  // The expected text comes from the constant's own toString, so a change of number formatting
  // does not break this test.
  const std::string text = real.toString();
  EXPECT_EQ(cv.toString(), "constant: " + text);
  EXPECT_EQ(vv.toString(), "value: " + text);
  EXPECT_EQ(sv.toString(), "substrate: S1");
  // a classified variable without a value prints its kind alone
  variable nc("n"), ns("m");
  nc.setConstant(nullptr);
  ns.setSubstrate(nullptr);
  EXPECT_EQ(nc.toString(), "constant: ");
  EXPECT_EQ(ns.toString(), "substrate: ");
}
