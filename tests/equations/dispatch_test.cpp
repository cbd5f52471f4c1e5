// Typing and evaluation of application nodes: key look-up and scan, references to generated
// variables, the ddx form, argument failures and the hand-up of prepared dependencies.
#include <gtest/gtest.h>

#include <cstring>

#include "equations/applications.h"
#include "capture.h"
#include "equations/checker.h"
#include "equations/evaluate.h"
#include "evaluate_support.h"
#include "data/strlist.h"

using namespace tevo::eqn;
using namespace eqb_test;
namespace ev = tevo::eqn::evaluate;

namespace {

// An application owning the given argument nodes.
application* app(const char* name, std::initializer_list<node*> args) {
  // The argument count is fixed from the list, and appending to the first node keeps the order
  // given. An empty list leaves args null, which is how the empty vector is built.
  application* a = new application(name, (int)args.size());
  for (node* n : args) {
    if (!a->args) a->args = n;
    else a->args->append(n);
  }
  return a;
}

// Without a checker a reference has nowhere to look up its name, which is enough for tests that
// only type or differentiate.
reference* ref(const char* name, checker* c = nullptr) {
  reference* r = new reference();
  r->name = strdup(name);
  r->checker = c;
  return r;
}

assignment* equation(const char* name, node* body) {
  assignment* a = new assignment();
  a->name = strdup(name);
  a->body = body;
  return a;
}

} // namespace

// Compares the evaluator's address as well as the type, which shows that the intended function was
// picked and not merely one with the same result type. The three-element vector is found by the
// scan, as the next test shows, and the conditional takes the wider type of its branches: double
// and complex give complex.
TEST(DispatchTest, ExactTypesGoThroughTheKey) {
  struct row {
    const char* what;
    application* (*build)();
    int type;
    evaluator_t evaluator;
  } rows[] = {
      {"2+3", [] { return app("+", {dbl(2), dbl(3)}); }, TAG_DOUBLE, ev::plus_d_d},
      {"x+y", [] { return app("+", {vec({1}), cpx(0, 1)}); }, TAG_VECTOR, ev::plus_v_c},
      {"-x", [] { return app("-", {mat(1, 1, {1})}); }, TAG_MATRIX, ev::minus_m},
      {"a?b:c", [] { return app("?:", {boolean(true), dbl(1), cpx(0, 1)}); }, TAG_COMPLEX, ev::ifthenelse_c_c},
      {"[1,2,3]", [] { return app("vector", {dbl(1), dbl(2), dbl(3)}); }, TAG_VECTOR, ev::vector_x},
      {"[1;2]", [] { return app("matrix", {dbl(1), chr(';'), dbl(2)}); }, TAG_MATRIX, ev::matrix_x},
      {"[]", [] { return app("vector", {}); }, TAG_VECTOR, ev::vector_x},
  };
  tevo_test::log_capture logs;
  for (const row& r : rows) {
    std::unique_ptr<application> a(r.build());
    EXPECT_EQ(a->evalType(), r.type) << r.what;
    EXPECT_EQ(a->evaluator, r.evaluator) << r.what;
    // Evaluation relies on the evaluator chosen by evalType, so typing has to come first.
    ASSERT_NE(a->evaluate(), nullptr) << r.what;
    EXPECT_EQ(a->getResult()->getType(), r.type) << r.what;
  }
  EXPECT_EQ(logs.error(), "");
}

TEST(DispatchTest, KeysOfManyArgumentsMissAndTheScanAcceptsAnyList) {
  std::unique_ptr<application> a(app("vector", {dbl(1), dbl(2), dbl(3)}));
  // The key is made from the argument types, so these must be known before createKey is called.
  a->evalTypeArgs();
  char* key = a->createKey();
  EXPECT_STREQ(key, "vector_D_D_D");
  EXPECT_EQ(gperfapphash::get(key, strlen(key)), nullptr);
  // The key is allocated for the caller, who has to free it.
  free(key);
  // The fast path knows exact keys only and reports an unknown type here. The full evalType then
  // falls back to the scan, where the vector function takes a list of any length.
  EXPECT_EQ(a->evalTypeFast(), TAG_UNKNOWN);
  EXPECT_EQ(a->evalType(), TAG_VECTOR);
  EXPECT_EQ(elements(*a->evaluate()->value.v), (std::vector<cplx>{1, 2, 3}));
}

TEST(DispatchTest, NoFittingRowIsReported) {
  tevo_test::log_capture logs;
  std::unique_ptr<application> a(app("sin", {str("x")}));
  EXPECT_EQ(a->evalType(), TAG_UNKNOWN);
  EXPECT_EQ(logs.error(), "checker error, no appropriate function for `sin('x')' found\n");
  EXPECT_EQ(a->evaluate(), nullptr);   // without an evaluator nothing is evaluated

  // The condition must be boolean; a double is not converted, not even 1.
  std::unique_ptr<application> cond(app("?:", {dbl(1), dbl(2), dbl(3)}));   // a double condition
  EXPECT_EQ(cond->evalType(), TAG_UNKNOWN);
  std::unique_ptr<application> logic(app("&&", {vec({1}), boolean(true)}));
  EXPECT_EQ(logic->evalType(), TAG_UNKNOWN);
}

// The name with a number after the dot marks a generated variable, whose type may not be known
// yet. A known type selects the matching function, such as plus_d_v for a vector, while an unknown
// one is accepted as a double and leads to plus_d_d.
TEST(DispatchTest, GeneratedReferencesFitAnyTypeInTheScanOnly) {
  struct row {
    int refType;
    evaluator_t want;
  } rows[] = {{TAG_VECTOR, ev::plus_d_v}, {TAG_UNKNOWN, ev::plus_d_d}, {TAG_COMPLEX, ev::plus_d_c}};
  for (const row& r : rows) {
    reference* g = ref("time.0001");
    g->setType(r.refType);
    std::unique_ptr<application> a(app("+", {dbl(1), g}));
    a->evalType();
    EXPECT_EQ(g->getType(), r.refType);   // typing the arguments passes over generated names
    EXPECT_EQ(a->evaluator, r.want) << r.refType;
  }
}

TEST(DispatchTest, ValuesOfAnotherTypeThanTypedAreNotHandedToTheEvaluator) {
  checker c;
  // The equation gives a vector, although typing below settles on two doubles because the
  // reference has no type yet. Evaluation has to compare the actual value's type with the expected
  // one, or plus_d_d would be called with a vector.
  c.addEquation(equation("time.0001", vec({1, 2})));
  std::unique_ptr<application> a(app("+", {dbl(1), ref("time.0001", &c)}));
  EXPECT_EQ(a->evalType(), TAG_DOUBLE);   // typed through (D, D) before the value existed
  tevo_test::log_capture logs;
  EXPECT_EQ(a->evaluate(), nullptr);
  EXPECT_EQ(logs.error(), "evaluate error, unable to evaluate `(1+time.0001)'\n");
}

TEST(DispatchTest, ArgumentFailureKeepsThePreviousResult) {
  checker c;
  std::unique_ptr<application> a(app("+", {ref("y", &c), dbl(1)}));
  // The checker has no y yet, so the type is set by hand; this lets the fast look-up find plus_d_d
  // before any value exists.
  a->args->setType(TAG_DOUBLE);
  a->evalTypeFast();
  ASSERT_EQ(a->evaluator, ev::plus_d_d);
  {
    tevo_test::log_capture logs;
    EXPECT_EQ(a->evaluate(), nullptr);
    EXPECT_EQ(logs.error(), "evaluate error, no such generated variable `y'\n");
  }
  c.addDouble(nullptr, "y", 2.0);
  ASSERT_NE(a->evaluate(), nullptr);
  EXPECT_EQ(a->getResult()->value.d, 3.0);
  EXPECT_EQ(a->args->evaluated, 1);             // counted only when it gave a result
  // The constant was evaluated in both runs, so the failure of y before it did not stop the
  // remaining arguments from being evaluated. The reference stands at 1 because its first attempt
  // gave nothing.
  EXPECT_EQ(a->args->getNext()->evaluated, 2);
  a->evaluate();   // the result is replaced
  EXPECT_EQ(a->args->evaluated, 2);

  std::unique_ptr<application> outer(app("+", {app("sin", {str("x")}), dbl(1)}));
  tevo_test::log_capture logs;
  outer->evalType();
  outer->evaluate();
  // Searches for the message instead of comparing the whole log, since typing the same tree has
  // already written its own errors there.
  EXPECT_NE(logs.error().find("evaluate error, unable to evaluate `sin('x')'\n"), std::string::npos);
}

TEST(DispatchTest, PreparedDependenciesAreHandedUpOnce) {
  // Makes a constant that looks like the result of an earlier evaluation with generated variables
  // attached: the flag and the list are set together.
  auto prepared = [](std::initializer_list<const char*> names) {
    constant* c = dbl(1);
    c->hasPrepDependencies = 1;
    for (const char* n : names) c->addPrepDependencies(const_cast<char*>(n));
    return c;
  };
  std::unique_ptr<application> a(app("+", {prepared({"f.0001"}), prepared({"t.0001", "f.0002"})}));
  a->evalType();
  // Three runs show that the list does not grow. The entries f.0001 and f.0002 share the part
  // before the dot, and one of them, f.0002, remains next to t.0001.
  for (int run = 0; run < 3; run++) {
    constant* r = a->evaluate();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->hasPrepDependencies);
    ASSERT_NE(r->getPrepDependencies(), nullptr);
    EXPECT_STREQ(r->getPrepDependencies()->toString(","), "f.0002,t.0001");
  }
  std::unique_ptr<application> plain(app("+", {dbl(1), dbl(2)}));
  plain->evalType();
  EXPECT_FALSE(plain->evaluate()->hasPrepDependencies);
}

TEST(DispatchTest, DdxFormTypesAndEvaluatesItsDerivative) {
  std::unique_ptr<application> d(app("ddx", {app("*", {dbl(2), dbl(3)}), ref("x")}));
  ASSERT_TRUE(d->isDDX());
  EXPECT_EQ(d->evalType(), TAG_DOUBLE);
  node* derivative = d->derivative;
  ASSERT_NE(derivative, nullptr);
  // Typing again must keep the derivative already built, so the pointer is compared and not just
  // the type.
  EXPECT_EQ(d->evalType(), TAG_DOUBLE);
  EXPECT_EQ(d->derivative, derivative);   // built once
  ASSERT_NE(d->evaluate(), nullptr);
  EXPECT_EQ(d->getResult()->value.d, 0.0);   // the derivative of a constant product
  EXPECT_NE(d->getResult(), derivative->getResult());   // a copy owned by the ddx application

  // The second argument has to be a reference. With a constant there is no variable to
  // differentiate by, so the name ddx alone does not make the form.
  std::unique_ptr<application> notDdx(app("ddx", {dbl(1), dbl(2)}));
  EXPECT_FALSE(notDdx->isDDX());
}

TEST(DispatchTest, DifferentiationWithoutARuleCopiesTheApplication) {
  std::unique_ptr<application> a(app("%", {dbl(1), dbl(2)}));
  a->evalType();
  EXPECT_EQ(a->findDifferentiator(), -1);
  std::unique_ptr<node> d(a->differentiate(const_cast<char*>("x")));
  // Both trees are deleted by their own pointers at the end, so the result must be a separate copy
  // even though its text is the same.
  ASSERT_NE(d.get(), a.get());
  EXPECT_STREQ(d->toString(), a->toString());

  // Differentiating a ddx means differentiating its derivative, which does not exist before typing
  // and is therefore built on demand. As % has no rule, both steps copy and the text stays (1%2).
  std::unique_ptr<application> untyped(app("ddx", {app("%", {dbl(1), dbl(2)}), ref("x")}));
  std::unique_ptr<node> dd(untyped->differentiate(const_cast<char*>("x")));   // builds its derivative first
  EXPECT_STREQ(dd->toString(), "(1%2)");
}

TEST(DispatchTest, DdxDerivativeResolvesNamesThroughTheChecker) {
  checker c;
  c.addDouble(nullptr, "y", 4.0);
  std::unique_ptr<application> d(app("ddx", {app("*", {ref("y"), ref("x")}), ref("x")}));
  // The references carry no checker themselves. The derivative of y*x by x is the single reference
  // y, and it finds the value 4 through the checker set on the ddx application.
  d->checker = &c;
  EXPECT_EQ(d->evalType(), TAG_DOUBLE);
  ASSERT_NE(d->evaluate(), nullptr);
  EXPECT_EQ(d->getResult()->value.d, 4.0);
}

TEST(DispatchTest, ResultOfAnotherTypeIsReportedAndKept) {
  std::unique_ptr<application> a(app("+", {dbl(2), dbl(3)}));
  a->evalType();
  // Changes the type after the evaluator was chosen, so plus_d_d still returns a double where a
  // complex is announced. The mismatch is logged, yet the caller gets the result 5.
  a->setType(TAG_COMPLEX);
  tevo_test::log_capture logs;
  constant* r = a->evaluate();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->value.d, 5.0);
  EXPECT_EQ(logs.error(), "evaluate error, function `(2+3)' returned invalid constant type\n");
}
