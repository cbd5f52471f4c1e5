// Values of the reflection-coefficient conversions, the reductions and indexing, the network
// conversions and the matrix functions and stability measures, with their reports.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "capture.h"
#include "equations/evaluate_vectors.h"
#include "fnvec_support.h"

using namespace fnvec_test;
using eqb_test::cpx;
using eqb_test::dbl;
using eqb_test::mat;
using eqa_test::values;

namespace {

// Chosen for results that are easy to work out by hand: the determinant is 0 - 0.1 * 5 = -0.5, K
// is (1 + 0.25) / (2 * 0.5) = 1.25, Mu is 1 / 0.5 = 2 and the stability measure is 1 - 0.25 =
// 0.75.
constant* S2() { return mat(2, 2, {0.0, 0.1, 5.0, 0.0}); }

// A series of n copies of m.
constant* seriesOf(int n, const tevo::matrix& m) {
  // The dimensions come from m, so non-square series can be built as well, which the refusal cases
  // of the renormalisation rely on.
  constant* c = new constant(TAG_MATVEC);
  c->value.mv = new tevo::matvec(n, m.getRows(), m.getCols());
  for (int i = 0; i < n; i++) c->value.mv->set(m, i);
  return c;
}

// One row of the scalar table. The arguments come from a function, because the application that
// evaluates them becomes their owner and the nodes must be new for it.
struct scalar_case {
  const char* name;
  std::vector<node*> (*args)();
  // The type is part of the expectation: one complex argument is enough to make a conversion or a
  // two-argument max return a complex number, even if its imaginary part is 0.
  int type;
  cplx want;
};

} // namespace

TEST(FnvecValues, ConversionsAndReductionsOfScalars) {
  // The reference defaults to 50: ztor(150) is (150 - 50) / (150 + 50) = 0.5, and ytor(0.02) is 0
  // because 0.02 is 1 / 50. In max(5, 3+4j) both sides weigh 5 and the second argument wins the
  // tie, whichever way round they are given. The rows with an empty vector or a 0x0 matrix fix the
  // neutral results.
  const scalar_case cases[] = {
      {"ztor", [] { return std::vector<node*>{dbl(50)}; }, TAG_DOUBLE, 0.0},
      {"ztor", [] { return std::vector<node*>{dbl(150)}; }, TAG_DOUBLE, 0.5},
      {"ztor", [] { return std::vector<node*>{dbl(0)}; }, TAG_DOUBLE, -1.0},
      {"ztor", [] { return std::vector<node*>{dbl(100), dbl(100)}; }, TAG_DOUBLE, 0.0},
      {"ztor", [] { return std::vector<node*>{dbl(150), cpx(50, 0)}; }, TAG_COMPLEX, 0.5},
      {"rtoz", [] { return std::vector<node*>{dbl(0)}; }, TAG_DOUBLE, 50.0},
      {"rtoz", [] { return std::vector<node*>{dbl(0.5)}; }, TAG_DOUBLE, 150.0},
      {"rtoz", [] { return std::vector<node*>{cpx(0, 0), cpx(75, 0)}; }, TAG_COMPLEX, 75.0},
      {"ytor", [] { return std::vector<node*>{dbl(0.02)}; }, TAG_DOUBLE, 0.0},
      {"rtoy", [] { return std::vector<node*>{dbl(0)}; }, TAG_DOUBLE, 0.02},
      {"rtoy", [] { return std::vector<node*>{cpx(0, 0), dbl(25)}; }, TAG_COMPLEX, 0.04},
      {"rtoswr", [] { return std::vector<node*>{dbl(0)}; }, TAG_DOUBLE, 1.0},
      {"rtoswr", [] { return std::vector<node*>{dbl(0.5)}; }, TAG_DOUBLE, 3.0},
      {"max", [] { return std::vector<node*>{cpx(3, 4)}; }, TAG_DOUBLE, 5.0},
      {"max", [] { return std::vector<node*>{cpx(-3, 0)}; }, TAG_DOUBLE, -3.0},
      {"min", [] { return std::vector<node*>{cpx(0, 2)}; }, TAG_DOUBLE, -2.0},
      {"max", [] { return std::vector<node*>{dbl(5), cpx(3, 4)}; }, TAG_COMPLEX, cplx(3, 4)},
      {"max", [] { return std::vector<node*>{cpx(3, 4), dbl(5)}; }, TAG_COMPLEX, 5.0},
      {"max", [] { return std::vector<node*>{dbl(5), cpx(-5, 0)}; }, TAG_COMPLEX, 5.0},
      {"min", [] { return std::vector<node*>{dbl(2), cpx(-3, 0)}; }, TAG_COMPLEX, -3.0},
      {"max", [] { return std::vector<node*>{dbl(2), dbl(2)}; }, TAG_DOUBLE, 2.0},
      {"min", [] { return std::vector<node*>{dbl(2), dbl(-1)}; }, TAG_DOUBLE, -1.0},
      {"max", [] { return std::vector<node*>{values({})}; }, TAG_DOUBLE, -DBL_MAX},
      {"min", [] { return std::vector<node*>{values({})}; }, TAG_DOUBLE, DBL_MAX},
      {"sum", [] { return std::vector<node*>{values({})}; }, TAG_COMPLEX, 0.0},
      {"prod", [] { return std::vector<node*>{values({})}; }, TAG_COMPLEX, 1.0},
      {"sum", [] { return std::vector<node*>{values({1, cplx(2, 1)})}; }, TAG_COMPLEX, cplx(3, 1)},
      {"prod", [] { return std::vector<node*>{values({2, cplx(0, 1)})}; }, TAG_COMPLEX, cplx(0, 2)},
      {"avg", [] { return std::vector<node*>{values({1, 2, 6})}; }, TAG_COMPLEX, 3.0},
      {"length", [] { return std::vector<node*>{dbl(7)}; }, TAG_DOUBLE, 1.0},
      {"length", [] { return std::vector<node*>{mat(3, 3, {})}; }, TAG_DOUBLE, 1.0},
      {"length", [] { return std::vector<node*>{values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}; }, TAG_DOUBLE, 10.0},
      {"length", [] { return std::vector<node*>{eqb_test::series(5, 2, 2)}; }, TAG_DOUBLE, 5.0},
      {"det", [] { return std::vector<node*>{S2()}; }, TAG_COMPLEX, -0.5},
      {"det", [] { return std::vector<node*>{mat(1, 1, {cplx(2, 3)})}; }, TAG_COMPLEX, cplx(2, 3)},
      {"det", [] { return std::vector<node*>{mat(0, 0, {})}; }, TAG_COMPLEX, 1.0},
      {"Mu", [] { return std::vector<node*>{S2()}; }, TAG_DOUBLE, 2.0},
      {"Mu2", [] { return std::vector<node*>{S2()}; }, TAG_DOUBLE, 2.0},
      {"Rollet", [] { return std::vector<node*>{S2()}; }, TAG_DOUBLE, 1.25},
      {"StabFactor", [] { return std::vector<node*>{S2()}; }, TAG_DOUBLE, 1.25},
      {"StabMeasure", [] { return std::vector<node*>{S2()}; }, TAG_DOUBLE, 0.75},
      {"array", [] { return std::vector<node*>{mat(2, 3, {1, 2, 3, 4, 5, 6}), dbl(2), dbl(3)}; }, TAG_COMPLEX, 6.0},
  };
  for (const scalar_case& c : cases) {
    // Every row gets a solver and applications of its own, so neither generated equations nor
    // results carry over to the next row.
    evaluation e;
    // The helper e.value takes an initializer list, which cannot be made from a vector at run
    // time. The application is therefore created without arguments and filled by hand.
    application* a = eqa_test::app(c.name, {});
    e.apps.emplace_back(a);
    for (node* n : c.args()) {
      // The first node becomes the head of the list and the others are appended to it. The
      // argument count has to be raised along with each node so that it agrees with the list.
      if (a->args) a->args->append(n); else a->args = n;
      a->nargs++;
    }
    // This follows the order that evaluation::run uses: solver first, then the types, then the
    // value.
    a->solver = &e.s;
    a->evalType();
    constant* r = a->evaluate();
    std::string what = std::string(c.name) + " " + a->toString();
    ASSERT_NE(r, nullptr) << what;
    // The test must stop on a wrong type, since the next step reads the union member that c.type
    // selects.
    ASSERT_EQ(r->getValueType(), c.type) << what;
    cplx got = c.type == TAG_DOUBLE ? cplx(r->value.d, 0.0) : *r->value.c;
    if (std::isinf(c.want.real())) EXPECT_EQ(got, c.want) << what;
    else expectNear(got, c.want, what);
    EXPECT_TRUE(takeReports().empty()) << what;
  }
}

TEST(FnvecValues, SpecialValuesOfScalars) {
  evaluation e;
  // A reflection of magnitude 1 leads to (1 + 1) / (1 - 1). Infinity is compared exactly, because
  // a tolerance would have to subtract one infinity from another.
  EXPECT_EQ(e.value("rtoswr", {cpx(0, 1)})->value.d, std::numeric_limits<double>::infinity());
  // a two-port without feedback is unconditionally stable: an infinite K and no report
  EXPECT_EQ(e.value("Rollet", {mat(2, 2, {0.5, 0, 0, 0.5})})->value.d, std::numeric_limits<double>::infinity());
  // The mean of nothing is NaN in both parts, in contrast to the sum and the product of an empty
  // vector, which are 0 and 1 in the table above.
  constant* mean = e.value("avg", {values({})});
  EXPECT_TRUE(std::isnan(mean->value.c->real()) && std::isnan(mean->value.c->imag()));
  EXPECT_TRUE(takeReports().empty());
}

TEST(FnvecValues, VectorConversionsKeepNameAndDependencies) {
  evaluation e;
  constant* z = values({50, 150});
  // Name and dependencies must be attached before the call, since z belongs to the application
  // from then on.
  z->value.v->setName("Z");
  z->value.v->setDependencies(eqa_test::list_of({"frequency"}));
  constant* r = e.value("ztor", {z});
  EXPECT_STREQ(r->value.v->getName(), "Z");
  EXPECT_EQ(eqa_test::items(r->value.v->getDependencies()), std::vector<std::string>{"frequency"});
  expectValues(*r->value.v, {0.0, 0.5}, "ztor");
  constant* swr = e.value("rtoswr", {values({0, 0.5})});
  // An unnamed input must lead to an empty name and not to a null pointer, which could not be
  // compared with a std::string.
  EXPECT_EQ(swr->value.v->getName(), std::string());
  expectValues(*swr->value.v, {1.0, 3.0}, "rtoswr");
}

TEST(FnvecValues, SeriesOfStabilityMeasures) {
  evaluation e;
  // The test itself frees this constant. The copy taken on the next line is what the series and
  // the single matrices are made from.
  std::unique_ptr<constant> S(S2());
  tevo::matrix s = *S->value.m;
  const char* names[] = {"Rollet", "StabFactor", "Mu", "Mu2", "StabMeasure", "det"};
  // Runs parallel to names, entry by entry, so the two arrays have to be extended or reordered
  // together.
  cplx want[] = {1.25, 1.25, 2.0, 2.0, 0.75, -0.5};
  for (int k = 0; k < 6; k++) {
    constant* r = e.value(names[k], {seriesOf(3, s)});
    ASSERT_EQ(r->getValueType(), TAG_VECTOR) << names[k];
    expectValues(*r->value.v, {want[k], want[k], want[k]}, names[k]);
  }
  // element i of a series result is the measure of member i
  tevo::matrix other(2);
  // The second member differs from the first in every element. A function that evaluated one
  // member repeatedly, or mixed up the order, would pass the loop above but not this one.
  other(0, 0) = cplx(0.2, 0.1); other(0, 1) = 0.1; other(1, 0) = 3.0; other(1, 1) = cplx(0.1, -0.3);
  constant* mixed = new constant(TAG_MATVEC);
  mixed->value.mv = new tevo::matvec(2, 2, 2);
  mixed->value.mv->set(s, 0);
  mixed->value.mv->set(other, 1);
  for (const char* name : {"Rollet", "Mu", "Mu2", "StabMeasure", "det"}) {
    // Each application receives its own copy of the series. The original stays with the test,
    // which deletes it after the loop.
    constant* series = e.value(name, {mixed->recreate()});
    for (int i = 0; i < 2; i++) {
      constant* m = new constant(TAG_MATRIX);
      m->value.m = new tevo::matrix(i == 0 ? s : other);
      // The single-matrix result serves as the reference for element i, so this loop checks that
      // both forms agree and needs no numbers of its own.
      constant* single = e.value(name, {m});
      // Only det returns a complex number for a single matrix; the other four return a double.
      // Both are brought to one form for the comparison.
      cplx want = single->getValueType() == TAG_DOUBLE ? cplx(single->value.d, 0) : *single->value.c;
      expectNear(series->value.v->get(i), want, name);
    }
  }
  delete mixed;
  // ports 1 and 2 and the determinant of the whole matrix
  tevo::matrix three(3);
  // The third port is coupled to nothing and has S33 = 1, so the determinant of the 3x3 matrix
  // equals that of its upper left block, -0.56.
  three(0, 0) = 0.1; three(0, 1) = 0.2; three(1, 0) = 3.0; three(1, 1) = 0.4; three(2, 2) = 1.0;
  constant* m3 = new constant(TAG_MATRIX);
  m3->value.m = new tevo::matrix(three);
  cplx dlt = 0.1 * 0.4 - 0.2 * 3.0;
  // The parts are 1 - |S11|^2 = 0.99, |0.4 + 0.056| = 0.456 and |S12 * S21| = 0.6, which makes Mu
  // 0.99 / 1.056 = 0.9375.
  double mu = (1 - 0.01) / (std::abs(0.4 - 0.1 * dlt) + 0.6);
  EXPECT_NEAR(e.value("Mu", {m3})->value.d, mu, 1e-12);
  EXPECT_TRUE(takeReports().empty());
}

TEST(FnvecValues, MatrixFunctions) {
  evaluation e;
  // The adjoint swaps rows and columns and also conjugates, so 1+j1 becomes 1-j1, whereas
  // transpose below only swaps.
  constant* adj = e.value("adjoint", {mat(2, 2, {cplx(1, 1), 2, 3, cplx(0, 4)})});
  EXPECT_STREQ(adj->toString(), "[(1-j1),3;2,(0-j4)]");
  constant* t = e.value("transpose", {mat(2, 3, {1, 2, 3, 4, 5, 6})});
  EXPECT_STREQ(t->toString(), "[1,4;2,5;3,6]");
  // The size is cut to a whole number. Zero, negative and NaN sizes give an empty matrix without a
  // report, unlike a size that is too large, which is refused with one.
  EXPECT_STREQ(e.value("eye", {dbl(2.7)})->toString(), "[1,0;0,1]");
  EXPECT_STREQ(e.value("eye", {dbl(0)})->toString(), "[]");
  EXPECT_STREQ(e.value("eye", {dbl(-2.7)})->toString(), "[]");
  EXPECT_STREQ(e.value("eye", {dbl(NAN)})->toString(), "[]");
  // Inverting twice must return the input. The inner result is copied, because its application
  // keeps ownership of it.
  constant* twice = e.value("inverse", {e.run("inverse", {mat(2, 2, {1, 2, 3, 5})})->getResult()->recreate()});
  for (int k = 0; k < 4; k++) expectNear(twice->value.m->getData()[k], cplx(k == 0 ? 1 : k == 1 ? 2 : k == 2 ? 3 : 5), "inverse");
  EXPECT_TRUE(takeReports().empty());
}

TEST(FnvecValues, MatrixFunctionsRefuseWhatTheyCannotCompute) {
  // The capture has to be in place before the first evaluation, so that the last line of the test
  // can show that the refusals raise reports and write nothing to the error log.
  tevo_test::log_capture logs;
  struct refusal {
    const char* name;
    constant* (*arg)();
    const char* text;
    const char* result;
  };
  // A refused call still returns a value of the expected kind: zeros in the dimensions of the
  // input for a matrix, 0 for a scalar, and one zero for each member when the input is a series.
  const refusal cases[] = {
      {"eye", [] { return dbl(1e9); }, "6:eye: matrix size must not exceed 4096", "[]"},
      {"inverse", [] { return mat(2, 3, {}); }, "6:inverse: not a square matrix", "[0,0,0;0,0,0]"},
      {"det", [] { return mat(2, 3, {}); }, "6:det: not a square matrix", "0"},
      {"Rollet", [] { return mat(1, 1, {0.5}); }, "6:invalid matrix dimensions for stability factor", "0"},
      {"StabMeasure", [] { return mat(1, 1, {0.5}); }, "6:invalid matrix dimensions for stability measure", "0"},
      {"Mu", [] { return mat(1, 1, {0.5}); }, "6:invalid matrix dimensions for stability measure", "0"},
      {"Mu2", [] { return mat(2, 3, {}); }, "6:invalid matrix dimensions for stability measure", "0"},
      {"Mu", [] { return eqb_test::series(3, 1, 1); }, "6:invalid matrix dimensions for stability measure", "[0;0;0]"},
      {"ytoz", [] { return mat(1, 2, {}); }, "6:ytoz: not a square matrix", "[0,0]"},
      {"stoy", [] { return mat(1, 2, {}); }, "6:stoy: not a square matrix", "[0,0]"},
  };
  for (const refusal& c : cases) {
    // A new evaluation per row keeps a refused call from influencing the next one.
    evaluation e;
    constant* r = e.value(c.name, {c.arg()});
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_STREQ(r->toString(), c.result) << c.name;
    EXPECT_EQ(takeReports(), std::vector<std::string>{c.text}) << c.name;
  }
  EXPECT_EQ(logs.error(), "");
}

TEST(FnvecValues, NetworkConversionsAgreeOverTheirReferenceForms) {
  evaluation e;
  tevo::matrix s(2);
  s(0, 0) = cplx(0.2, 0.1); s(0, 1) = 0.05; s(1, 0) = 2.0; s(1, 1) = cplx(0.3, -0.2);
  // Returns a new constant on every call, as each application takes over its argument, while s
  // itself stays unchanged for the final comparison.
  auto S = [&] {
    constant* c = new constant(TAG_MATRIX);
    c->value.m = new tevo::matrix(s);
    return c;
  };
  for (const char* f : {"stoy", "ytos", "stoz", "ztos"}) {
    // The text is copied into a string so that it can be compared with the results of all further
    // calls for this function.
    std::string ref = e.value(f, {S()})->toString();
    // Leaving out the reference, a real 50, a complex 50 and a vector with 50 for each port must
    // all produce the same text, not merely close values.
    EXPECT_EQ(e.value(f, {S(), dbl(50)})->toString(), ref) << f;
    EXPECT_EQ(e.value(f, {S(), cpx(50, 0)})->toString(), ref) << f;
    EXPECT_EQ(e.value(f, {S(), values({50, 50})})->toString(), ref) << f;
    // a series converts every member with the same per-port references
    constant* series = e.value(f, {seriesOf(4, s), values({50, 50})});
    for (int i = 0; i < 4; i++) {
      // Each member is wrapped in a constant only to print it in the same form as the reference
      // text.
      constant member(TAG_MATRIX);
      member.value.m = new tevo::matrix(series->value.mv->get(i));
      EXPECT_EQ(std::string(member.toString()), ref) << f;
    }
  }
  // stoy and ytos undo each other; so do stoz and ztos
  constant* y = e.value("stoy", {S(), values({50, 75})});
  // The two ports have different references, so exchanging them in one direction would spoil the
  // way back. The result y is copied because the first application owns it.
  constant* back = e.value("ytos", {y->recreate(), values({50, 75})});
  for (int k = 0; k < 4; k++) expectNear(back->value.m->getData()[k], s.getData()[k], "ytos(stoy)");
  EXPECT_TRUE(takeReports().empty());
}

TEST(FnvecValues, Renormalisation) {
  tevo_test::log_capture logs;
  evaluation e;
  tevo::matrix s(2);
  s(0, 0) = cplx(0.2, 0.1); s(0, 1) = 0.05; s(1, 0) = 2.0; s(1, 1) = cplx(0.3, -0.2);
  auto S = [&] {
    constant* c = new constant(TAG_MATRIX);
    c->value.m = new tevo::matrix(s);
    return c;
  };
  // An ASSERT inside a lambda leaves only the lambda, not the test. It protects the loop from
  // reading a value that is not a matrix, and the tests after the call still run.
  auto expectS = [&](constant* r, const char* what) {
    ASSERT_EQ(r->getValueType(), TAG_MATRIX) << what;
    for (int k = 0; k < 4; k++) expectNear(r->value.m->getData()[k], s.getData()[k], what);
  };
  // With a single reference the target is 50, so renormalising from 50 must return S unchanged.
  // The same holds for equal source and target, real or complex.
  expectS(e.value("stos", {S(), dbl(50)}), "stos(S, 50)");
  expectS(e.value("stos", {S(), dbl(50), dbl(50)}), "stos(S, 50, 50)");
  expectS(e.value("stos", {S(), cpx(30, 5), cpx(30, 5)}), "stos(S, z, z)");
  // Going from 50 to 75 and back must restore S. This tests values that really change, which the
  // identities above do not.
  constant* there = e.value("stos", {S(), dbl(50), dbl(75)});
  expectS(e.value("stos", {there->recreate(), dbl(75), dbl(50)}), "there and back");
  // Source and target may differ in form: here each port has its own source reference, while one
  // complex number is the target for both.
  constant* mixed = e.value("stos", {S(), values({50, 75}), cpx(60, 0)});
  expectS(e.value("stos", {mixed->recreate(), cpx(60, 0), values({50, 75})}), "per port and back");
  EXPECT_TRUE(takeReports().empty());

  struct refusal {
    std::vector<node*> (*args)();
    const char* text;
    const char* result;
  };
  // The shape of the matrix is checked before the number of references: a 2x3 matrix with four
  // references is reported as not square. For a square matrix, both the source and the target
  // vector need one entry per port.
  const refusal cases[] = {
      {[] { return std::vector<node*>{mat(2, 3, {}), dbl(50)}; }, "6:stos: not a square matrix", "[0,0,0;0,0,0]"},
      {[] { return std::vector<node*>{mat(2, 3, {}), values({50, 50, 50, 50})}; }, "6:stos: not a square matrix", "[0,0,0;0,0,0]"},
      {[] { return std::vector<node*>{S2(), values({50, 75, 50})}; }, "6:stos: nonconformant arguments", "[0,0;0,0]"},
      {[] { return std::vector<node*>{S2(), values({50, 75}), values({50})}; }, "6:stos: nonconformant arguments", "[0,0;0,0]"},
      {[] { return std::vector<node*>{seriesOf(10, tevo::matrix(2, 3)), dbl(50)}; }, "6:stos: not a square matrix", "[2x3](10)"},
      {[] { return std::vector<node*>{S2(), values({50, 75, 50})}; }, "6:stos: nonconformant arguments", "[0,0;0,0]"},
  };
  for (const refusal& c : cases) {
    // The rows differ in the number of arguments, so the application is again filled node by node,
    // with nargs kept in step.
    application* a = eqa_test::app("stos", {});
    e.apps.emplace_back(a);
    for (node* n : c.args()) {
      if (a->args) a->args->append(n); else a->args = n;
      a->nargs++;
    }
    a->solver = &e.s;
    a->evalType();
    constant* r = a->evaluate();
    EXPECT_STREQ(r->toString(), c.result) << c.text;
    EXPECT_EQ(takeReports(), std::vector<std::string>{c.text});
  }
  // The text [2x3](10) in the table shows only the size of the series. Reading member 9 confirms
  // that even the last member exists with its three columns.
  constant* zeros = e.value("stos", {seriesOf(10, tevo::matrix(2, 3)), dbl(50)});
  EXPECT_EQ(zeros->value.mv->get(9).getCols(), 3);
  // Discards the report of the call above, whose text the table has already checked, so that it
  // does not reach the next test.
  takeReports();
  EXPECT_EQ(logs.error(), "");
}

TEST(FnvecValues, TwoPortConversions) {
  tevo_test::log_capture logs;
  evaluation e;
  using eqa_test::character;
  // Kept as a string because the lower-case call on the next line must give the identical text:
  // the letters are accepted in either case.
  std::string upper = e.value("twoport", {S2(), character('S'), character('Y')})->toString();
  EXPECT_EQ(e.value("twoport", {S2(), character('s'), character('y')})->toString(), upper);
  EXPECT_STREQ(e.value("twoport", {S2(), character('S'), character('S')})->toString(), "[0,0.1;5,0]");
  // A conversion from Y to T and one to the letter Q both give zeros in the size of the input, and
  // neither raises a report.
  EXPECT_STREQ(e.value("twoport", {S2(), character('Y'), character('T')})->toString(), "[0,0;0,0]");
  EXPECT_STREQ(e.value("twoport", {S2(), character('S'), character('Q')})->toString(), "[0,0;0,0]");
  EXPECT_TRUE(takeReports().empty());
  // A matrix that is not a two-port comes back unchanged together with a report, in contrast to
  // the zeros above.
  EXPECT_STREQ(e.value("twoport", {mat(1, 2, {1, 2}), character('S'), character('Y')})->toString(), "[1,2]");
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:invalid matrix dimensions for twoport transformation"});
  EXPECT_EQ(logs.error(), "");
}

TEST(FnvecValues, MatrixSeriesAndStringIndexing) {
  evaluation e;
  // Matrix indices start at 1, as the bounds in the report show, so row 0 is outside. The result
  // is then 0.
  constant* m = e.value("array", {mat(2, 3, {1, 2, 3, 4, 5, 6}), dbl(0), dbl(1)});
  EXPECT_EQ(*m->value.c, cplx(0, 0));
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:matrix indices [0,1] out of bounds [1-2,1-3]"});
  // Two indices on a series pick one element from every member and give a vector. Member i,
  // counted from 0, has i + 3 at row 2, column 1, hence 3, 4, 5.
  constant* el = e.value("array", {eqb_test::series(3, 2, 2), dbl(2), dbl(1)});
  expectValues(*el->value.v, {3, 4, 5}, "S[2,1]");
  constant* none = e.value("array", {eqb_test::series(3, 2, 2), dbl(3), dbl(1)});
  expectValues(*none->value.v, {0, 0, 0}, "S[3,1]");
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:matvec indices [3,1] out of bounds [1-2,1-2]"});
  // A single index selects a whole member, counted from 1 and cut to a whole number: 2.9 gives the
  // second. A member that does not exist gives a zero matrix of the same size.
  EXPECT_STREQ(e.value("array", {eqb_test::series(3, 2, 2), dbl(2.9)})->toString(), "[2,3;4,5]");
  EXPECT_STREQ(e.value("array", {eqb_test::series(3, 2, 2), dbl(4)})->toString(), "[0,0;0,0]");
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:matvec index [4] out of bounds [1-3]"});
  // Characters are counted from 0, unlike matrices and series. Outside the text the result is a
  // blank, and no report is raised.
  const std::pair<double, char> chars[] = {{1, 'b'}, {3, ' '}, {-1, ' '}, {2.9, 'c'}};
  for (auto c : chars) EXPECT_EQ(e.value("array", {eqa_test::text("abc"), dbl(c.first)})->value.chr, c.second);
  EXPECT_TRUE(takeReports().empty());
}

TEST(FnvecValues, VectorIndexing) {
  evaluation e;
  struct index_case {
    double i;
    cplx want;
    const char* report;
  };
  // Vector positions start at 0, and the fraction is dropped towards zero, so -0.5 still addresses
  // the first element. Position 4 of four elements is reported and gives a single 0.
  const index_case cases[] = {{0, 1, nullptr}, {3, 4, nullptr}, {2.9, 3, nullptr}, {-0.5, 1, nullptr},
                              {4, 0, "6:vector index 1 (4) out of bounds [0,3]"}};
  for (const index_case& c : cases) {
    constant* r = e.value("array", {values({1, 2, 3, 4}), dbl(c.i)});
    expectValues(*r->value.v, {c.want}, "v[i]");
    EXPECT_EQ(takeReports(), c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
  }
  // A range selects the positions inside it, both ends included. If it reaches past the end, the
  // existing elements are still returned and the report names the upper bound.
  constant* inside = e.value("array", {values({1, 2, 3, 4}), rng('[', 1, 2, ']')});
  expectValues(*inside->value.v, {2, 3}, "v[1:2]");
  constant* beyond = e.value("array", {values({1, 2, 3, 4}), rng('[', 2, 6, ']')});
  expectValues(*beyond->value.v, {3, 4}, "v[2:6]");
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:vector index 6 out of bounds [0,3]"});

  // S over d0 (3 points, fastest) and d1 (2 points)
  e.define("d0", values({10, 20, 30}));
  // The lengths of these two vectors give the dimensions, 3 and 2, so they must be defined before
  // a vector depending on them is indexed.
  e.define("d1", values({1, 2}));
  // The first index belongs to the last, slowest dependency. Index 1 on d1 skips one block of
  // three and keeps positions 3 to 5, after which d1 is dropped from the result.
  constant* r = e.value("array", {over({0, 1, 2, 3, 4, 5}, {"d0", "d1"}), dbl(1)});
  expectValues(*r->value.v, {3, 4, 5}, "S[1]");
  EXPECT_EQ(drops(r), std::vector<std::string>{"d1"});
  // Both dependencies are fixed: 1 * 3 + 2 = 5 is the only position left, and both names are
  // dropped.
  r = e.value("array", {over({0, 1, 2, 3, 4, 5}, {"d0", "d1"}), dbl(1), dbl(2)});
  expectValues(*r->value.v, {5}, "S[1,2]");
  EXPECT_EQ(drops(r), (std::vector<std::string>{"d0", "d1"}));
  // The range leaves the d1 dimension open. Its bounds 7 to 9 lie beyond the two points of d1, yet
  // both are kept, at positions 0 * 3 + 1 and 1 * 3 + 1, and no report follows.
  r = e.value("array", {over({0, 1, 2, 3, 4, 5}, {"d0", "d1"}), rng('[', 7, 9, ']'), dbl(1)});
  expectValues(*r->value.v, {1, 4}, "S[r,1]");
  EXPECT_TRUE(takeReports().empty());
  // The second index counts along d0, whose last position is 2. The report gives the number of the
  // offending index, its value and the bounds.
  e.value("array", {over({0, 1, 2, 3, 4, 5}, {"d0", "d1"}), dbl(0), dbl(5)});
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:vector index 2 (5) out of bounds [0,2]"});
  // More indices than dependencies are refused, and the vector comes back whole.
  r = e.value("array", {over({1, 2}, {"d0"}), dbl(1), dbl(1)});
  expectValues(*r->value.v, {1, 2}, "v[i,j] over one dependency");
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:invalid number of vector indices (2 > 1)"});
  // a vector shorter than its dependencies promise: the positions it lacks are out of bounds
  r = e.value("array", {over({0, 1, 2, 3}, {"d0", "d1"}), dbl(1)});
  expectValues(*r->value.v, {0, 0, 0}, "short S[1]");
  // Four values hold just one complete block of three, so only index 0 is valid for d1. The fourth
  // value does not count as the start of a second block, and the result is three zeros.
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:vector index 1 (1) out of bounds [0,0]"});
  r = e.value("array", {over({}, {"d0", "d1"}), dbl(0)});
  EXPECT_EQ(r->value.v->getSize(), 0);
  // With no values there is no complete block, which leaves the empty bounds [0,-1]: even index 0
  // is outside.
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:vector index 1 (0) out of bounds [0,-1]"});
}
