// Typed property values: setters, getters, the printable form and the binding to a constant
// variable. Properties bound to equation references are tested with the equation language.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <string>

#include "equations/equation.h"
#include "data/property.h"
#include "data/variable.h"
#include "data/vector.h"

using tevo::property;
using tevo::variable;
using tevo::eqn::constant;

namespace {

// A real constant and a constant variable "Rval" standing for it.
struct bound_real {
  // The variable is given the address of this c, so a change to c.value.d shows through v. Members
  // are destroyed in reverse order, so v goes before the constant it refers to.
  constant c{tevo::eqn::TAG_DOUBLE};
  variable v{"Rval"};
  explicit bound_real(double d) {
    c.value.d = d;
    v.setConstant(&c);
  }
};

} // namespace

// Without a kind the getters still answer with zero, empty texts or a null vector. Only the
// printable form shows that nothing was set.
TEST(Property, FreshPropertyHasNoKindAndEmptyFields) {
  property p;
  EXPECT_FALSE(p.isDefault());
  EXPECT_EQ(p.getDouble(), 0.0);
  EXPECT_EQ(p.getInteger(), 0);
  EXPECT_STREQ(p.getString(), "");
  EXPECT_STREQ(p.getReference(), "");
  EXPECT_EQ(p.getVector(), nullptr);
  EXPECT_EQ(p.toString(), "(no such type)");
}

// Numbers print in fixed notation with six decimals, integers included, so 3 gives "3.000000" and
// 1e-12 is rounded to "0.000000". The text is for listings and cannot restore a small value.
TEST(Property, ToStringByKind) {
  variable var("Lval");
  struct {
    const char* what;
    // Lambdas convert to a plain function pointer only when they capture nothing, so the variable
    // is passed in as an argument.
    void (*setup)(property&, variable*);
    const char* text;
  } cases[] = {
      {"integer 3", [](property& p, variable*) { p.set(3); }, "3.000000"},
      {"integer -3", [](property& p, variable*) { p.set(-3); }, "-3.000000"},
      {"real 50", [](property& p, variable*) { p.set(50.0); }, "50.000000"},
      {"real 1e-12", [](property& p, variable*) { p.set(1e-12); }, "0.000000"},
      {"real -2.5", [](property& p, variable*) { p.set(-2.5); }, "-2.500000"},
      {"real 1234567.8906", [](property& p, variable*) { p.set(1234567.8906); }, "1234567.890600"},
      {"string", [](property& p, variable*) { p.set(std::string("npn")); }, "npn"},
      {"empty string", [](property& p, variable*) { p.set(std::string()); }, ""},
      {"variable", [](property& p, variable* v) { p.set(v); }, "Lval"},
      // the printable form follows the kind set last, even on a bound property
      {"variable then real", [](property& p, variable* v) { p.set(v); p.set(1.0); }, "1.000000"},
      {"real then integer", [](property& p, variable*) { p.set(2.5); p.set(7); }, "7.000000"},
  };
  for (const auto& c : cases) {
    property p;
    c.setup(p, &var);
    EXPECT_EQ(p.toString(), c.text) << c.what;
  }
}

TEST(Property, SettersChangeOnlyKindAndTheirOwnField) {
  property p;
  // The flag is set before any value, so the later check shows that no setter clears it.
  p.setDefault(true);
  p.set(2.5);
  p.set(std::string("abc"));
  // the number stored earlier survives the text, and the reverse
  EXPECT_EQ(p.getDouble(), 2.5);
  EXPECT_STREQ(p.getString(), "abc");
  EXPECT_EQ(p.toString(), "abc");
  // Integers and reals share one number: 7 replaces 2.5 and reads back as 7.0, while the text
  // "abc" stays.
  p.set(7);
  EXPECT_STREQ(p.getString(), "abc");
  EXPECT_EQ(p.getDouble(), 7.0);
  EXPECT_TRUE(p.isDefault());
  p.setDefault(false);
  EXPECT_FALSE(p.isDefault());
}

TEST(Property, UnboundGettersIgnoreTheKind) {
  property text;
  text.set(std::string("npn"));
  EXPECT_EQ(text.getDouble(), 0.0);
  // With no variable bound, getReference falls back to the stored text, which is empty if none was
  // set.
  EXPECT_STREQ(text.getReference(), "npn");
  property real;
  real.set(50.0);
  ASSERT_NE(real.getString(), nullptr);
  EXPECT_STREQ(real.getString(), "");
  EXPECT_STREQ(real.getReference(), "");
  EXPECT_EQ(real.getVector(), nullptr);
}

// Rounding goes towards minus infinity, not zero: -2.5 gives -3, and even -1e-300 gives -1.
// Converting a double outside the int range is undefined in C++, so the limits, infinities and NaN
// need results of their own.
TEST(Property, IntegerIsTheFlooredReal) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    double value;
    int floored;
  } cases[] = {
      {2.7, 2}, {-2.5, -3}, {3.0, 3}, {-0.0, 0}, {0.999999, 0}, {-1e-300, -1},
      {2147483647.0, INT_MAX}, {-2147483648.0, INT_MIN},
      // beyond the int range the value saturates, and NaN reads as 0
      {1e300, INT_MAX}, {-1e300, INT_MIN}, {inf, INT_MAX}, {-inf, INT_MIN}, {nan, 0},
  };
  for (const auto& c : cases) {
    property p;
    p.set(c.value);
    EXPECT_EQ(p.getInteger(), c.floored) << c.value;
  }
}

TEST(Property, CopySharesTheBindingAndCopiesTheFields) {
  bound_real r(4.0);
  property p;
  p.set(std::string("text"));
  p.set(1.5);
  // Binding comes last, so the kind is now the variable, with 1.5 and "text" kept underneath.
  p.set(&r.v);
  p.setDefault(true);
  property q(p);
  EXPECT_TRUE(q.isDefault());
  EXPECT_STREQ(q.getReference(), "Rval");
  EXPECT_EQ(q.toString(), "Rval");
  // The constant changes after the copy was made, yet q reads 9.0: both properties reach the same
  // constant through the variable.
  r.c.value.d = 9.0;
  EXPECT_EQ(q.getDouble(), 9.0);
  // the copy owns its text: changing the original leaves it alone
  p.set(std::string("other"));
  EXPECT_STREQ(q.getString(), "text");
}

TEST(Property, BoundToConstantFollowsTheConstant) {
  bound_real r(2.7);
  property p;
  p.set(&r.v);
  EXPECT_EQ(p.getDouble(), 2.7);
  EXPECT_EQ(p.getInteger(), 2);
  EXPECT_STREQ(p.getReference(), "Rval");
  // No setter is called on the property. Each read goes to the constant, so the floored value also
  // moves from 2 to -3.
  r.c.value.d = -2.5;
  EXPECT_EQ(p.getDouble(), -2.5);
  EXPECT_EQ(p.getInteger(), -3);
  // a later real or text setter keeps the binding in charge
  p.set(1.0);
  // Two rules part here: value getters follow the binding and still give -2.5, while toString
  // follows the kind set last and gives "npn".
  p.set(std::string("npn"));
  EXPECT_EQ(p.getDouble(), -2.5);
  EXPECT_STREQ(p.getReference(), "Rval");
  EXPECT_EQ(p.toString(), "npn");
}

TEST(Property, BoundConstantOfAnotherTypeLeavesTheOwnFields) {
  constant str(tevo::eqn::TAG_STRING);
  str.value.s = strdup("pnp");
  constant vec(tevo::eqn::TAG_VECTOR);
  vec.value.v = new tevo::vector(3);
  constant cpx(tevo::eqn::TAG_COMPLEX);
  cpx.value.c = new std::complex<double>(3.0, 4.0);
  constant boolean(tevo::eqn::TAG_BOOLEAN);
  boolean.value.b = true;
  constant nostr(tevo::eqn::TAG_STRING);
  // The tag says string but there is no text, so getString must fall back to the own text instead
  // of returning null.
  nostr.value.s = nullptr;
  struct {
    const char* what;
    constant* c;
    const char* text;        // expected getString
    tevo::vector* vector;    // expected getVector
  } cases[] = {
      {"string", &str, "pnp", nullptr},
      {"vector", &vec, "own", vec.value.v},
      {"complex", &cpx, "own", nullptr},
      {"boolean", &boolean, "own", nullptr},
      {"string holding none", &nostr, "own", nullptr},
  };
  for (const auto& c : cases) {
    variable v("x");
    v.setConstant(c.c);
    property p;
    // Own fields are filled before binding so that a fallback can be seen. A constant is used only
    // by the getter that matches its tag; for a vector constant, getDouble gives the own 8.5 and
    // getInteger its floor, 8.
    p.set(std::string("own"));
    p.set(8.5);
    p.set(&v);
    EXPECT_EQ(p.getDouble(), 8.5) << c.what;
    EXPECT_EQ(p.getInteger(), 8) << c.what;
    EXPECT_STREQ(p.getString(), c.text) << c.what;
    EXPECT_EQ(p.getVector(), c.vector) << c.what;
  }
  // The reverse case: a real constant serves neither the text nor the vector getter.
  constant real(tevo::eqn::TAG_DOUBLE);
  real.value.d = 1.0;
  variable v("y");
  v.setConstant(&real);
  property p;
  p.set(std::string("own"));
  p.set(&v);
  EXPECT_STREQ(p.getString(), "own");
  EXPECT_EQ(p.getVector(), nullptr);
}

TEST(Property, VariablesOfOtherKindsAreNotResolved) {
  constant c(tevo::eqn::TAG_DOUBLE);
  c.value.d = 9.0;
  variable unclassified("u");
  variable value("v");
  value.setValue(&c);
  variable none("n");
  none.setConstant(nullptr);
  // None of these leads to a constant: one was never classified, one holds c through setValue, and
  // one has a null constant. The reads give 1.25, not 9.0, but getReference needs only the
  // variable and still returns its name.
  for (variable* v : {&unclassified, &value, &none}) {
    property p;
    p.set(std::string("own"));
    p.set(1.25);
    p.set(v);
    EXPECT_EQ(p.getDouble(), 1.25) << v->getName();
    EXPECT_STREQ(p.getString(), "own") << v->getName();
    EXPECT_EQ(p.getVector(), nullptr) << v->getName();
    EXPECT_STREQ(p.getReference(), v->getName());
  }
}

// Kind and default flag stay what they were when a text or binding is first stored, and copies
// and assignments carry all of it without sharing the text.
TEST(Property, CopiesAndAssignmentsCarryEveryField) {
  bound_real r(6.0);
  property full;
  full.setDefault(true);
  full.set(2.5);
  full.set(std::string("npn"));
  EXPECT_TRUE(full.isDefault());
  EXPECT_EQ(full.toString(), "npn");
  full.set(&r.v);
  EXPECT_TRUE(full.isDefault());
  EXPECT_EQ(full.toString(), "Rval");

  property plain;
  plain.set(3);
  property assigned;
  assigned.set(std::string("old"));
  // The old text is replaced, and 6.0 is read through the binding that came along, not the own
  // 2.5.
  assigned = full;
  EXPECT_TRUE(assigned.isDefault());
  EXPECT_EQ(assigned.getDouble(), 6.0);
  EXPECT_STREQ(assigned.getReference(), "Rval");
  // The source has neither text nor binding, so the target must drop both. A binding left behind
  // would still answer 6.0 instead of 3.
  assigned = plain;  // the text and binding go with the assignment
  EXPECT_FALSE(assigned.isDefault());
  EXPECT_EQ(assigned.toString(), "3.000000");
  EXPECT_STREQ(assigned.getString(), "");
  EXPECT_STREQ(assigned.getReference(), "");
  // The alias makes the next line a self-assignment, which must keep the value 3.
  property& same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.getDouble(), 3.0);

  property moved(std::move(full));
  EXPECT_STREQ(moved.getReference(), "Rval");
  // Taking the binding away uncovers what was stored before it and carried through the move:
  // getDouble goes from 6.0 back to 2.5, and the reference falls back to "npn".
  moved.set(static_cast<variable*>(nullptr));  // unbinding reads the own fields again
  EXPECT_EQ(moved.getDouble(), 2.5);
  EXPECT_STREQ(moved.getString(), "npn");
  EXPECT_STREQ(moved.getReference(), "npn");
  property target;
  target = std::move(moved);
  EXPECT_STREQ(target.getString(), "npn");
  EXPECT_TRUE(target.isDefault());
}
