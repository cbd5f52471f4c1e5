// Expression nodes: constant values, copies and texts; the node base's lists, instance names,
// result conversions and dependency lists; references, assignments, applications and the
// algebraic builders.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "equations/checker.h"
#include "data/exceptionstack.h"
#include "data/matrix.h"
#include "data/matvec.h"
#include "node_support.h"
#include "data/range.h"
#include "equations/solver.h"

using namespace eqa_test;
using tevo::strlist;

namespace {

// Each cell holds 10 * row + column, so (0,1) is 1 and (1,0) is 10. Swapped indices or a wrong
// traversal order therefore show up in the expected texts and vectors.
constant* matrix_of(int rows, int cols) {
  constant* c = new constant(TAG_MATRIX);
  c->value.m = new tevo::matrix(rows, cols);
  for (int r = 0; r < rows; r++)
    for (int k = 0; k < cols; k++) (*c->value.m)(r, k) = 10.0 * r + k;
  return c;
}

constant* complex_of(double re, double im) {
  constant* c = new constant(TAG_COMPLEX);
  c->value.c = new std::complex<double>(re, im);
  return c;
}

// Besides its text, each constant must report its valueType as its type and evaluate to itself,
// not to a copy.
TEST(ConstantText, EveryKind) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Cases hold factories, so each constant is built only when its turn comes and is deleted in the
  // same pass. Among the imaginary parts, -0.0 compares equal to zero and leaves just "2", while
  // NaN does not and must keep its part, written with a minus sign. In matrix texts commas
  // separate columns and semicolons rows: 1x3 gives "[0,1,2]", 3x1 gives "[0;10;20]".
  struct Case {
    const char* what;
    std::function<constant*()> make;
    const char* text;
  } cases[] = {
      {"unset double", [] { return new constant(TAG_DOUBLE); }, "0"},
      {"double", [] { return num(1.5e-7); }, "1.5e-07"},
      {"complex", [] { return complex_of(1.5, 2); }, "(1.5+j2)"},
      {"negative imaginary", [] { return complex_of(0, -0.5); }, "(0-j0.5)"},
      {"zero imaginary", [] { return complex_of(2, -0.0); }, "2"},
      {"unit imaginary", [] { return complex_of(0, 1); }, "(0+j1)"},
      {"NaN imaginary", [nan] { return complex_of(1, nan); }, "(1-jnan)"},
      {"empty vector", [] { return values({}); }, "[]"},
      {"one element", [] { return values({3.0}); }, "[3]"},
      {"vector", [] { return values({1.0, {0, 2}}); }, "[1;(0+j2)]"},
      {"2x2 matrix", [] { return matrix_of(2, 2); }, "[0,1;10,11]"},
      {"1x3 matrix", [] { return matrix_of(1, 3); }, "[0,1,2]"},
      {"3x1 matrix", [] { return matrix_of(3, 1); }, "[0;10;20]"},
      {"matrix without rows", [] { return matrix_of(0, 0); }, "[]"},
      {"matvec",
       [] {
         constant* c = new constant(TAG_MATVEC);
         // The element count comes first, then rows and columns, so 5, 2, 3 prints as "[2x3](5)".
         c->value.mv = new tevo::matvec(5, 2, 3);
         return c;
       },
       "[2x3](5)"},
      {"char", [] { return character('x'); }, "'x'"},
      {"string", [] { return text("abc"); }, "'abc'"},
      {"range",
       [] {
         constant* c = new constant(TAG_RANGE);
         c->value.r = new tevo::range('[', 1, 2, ']');
         return c;
       },
       "[1,2]"},
      {"true", [] {
         constant* c = new constant(TAG_BOOLEAN);
         c->value.b = true;
         return c;
       },
       "1"},
      {"unset boolean", [] { return new constant(TAG_BOOLEAN); }, "0"},
      {"no such type", [] { return new constant(3); }, "(no such type)"},
  };
  for (const Case& c : cases) {
    constant* k = c.make();
    EXPECT_STREQ(k->toString(), c.text) << c.what;
    EXPECT_EQ(k->getType(), k->valueType) << c.what;
    EXPECT_EQ(k->evaluate(), k) << c.what;
    delete k;
  }
}

// 5000 characters plus the two quotes must come back whole, which rules out a fixed-size text
// buffer that truncates.
TEST(ConstantText, LongTextsAreNotCut) {
  std::string s(5000, 'q');
  constant* c = text(s.c_str());
  EXPECT_EQ(std::string(c->toString()), "'" + s + "'");
  delete c;
}

TEST(ConstantCopy, OwnedValuesAreDuplicatedBorrowedShared) {
  constant* s = text("abc");
  constant* copy = static_cast<constant*>(s->recreate());
  ASSERT_NE(copy->value.s, s->value.s);
  // Changing the original after copying proves that the two nodes have separate buffers; the copy
  // is read again once the original is deleted.
  s->value.s[0] = 'X';
  EXPECT_STREQ(copy->value.s, "abc");
  delete s;
  EXPECT_STREQ(copy->toString(), "'abc'");
  delete copy;

  // This vector lives on the stack, so neither constant may free it. The borrowed flag tells them
  // so and has to travel with the copy. vc is declared later and is thus destroyed before the
  // vector it points to.
  tevo::vector shared(3, 1.0);
  constant* v = new constant(TAG_VECTOR);
  v->value.v = &shared;
  v->borrowed = true;
  constant vc(*v);
  EXPECT_TRUE(vc.borrowed);
  EXPECT_EQ(vc.value.v, &shared);
  delete v;
  EXPECT_EQ(shared.getSize(), 3);

  // Without the borrowed flag the matrix is duplicated, so mc stays readable after m is deleted.
  constant* m = matrix_of(2, 2);
  constant mc(*m);
  ASSERT_NE(mc.value.m, m->value.m);
  delete m;
  EXPECT_STREQ(mc.toString(), "[0,1;10,11]");
}

// The derivative of a constant is a double zero whatever its kind, even for vectors and strings,
// and it is a new node that the test deletes separately.
TEST(ConstantDifferentiate, AlwaysDoubleZero) {
  constant* kinds[] = {num(3), complex_of(1, 1), values({1.0}), text("x")};
  for (constant* k : kinds) {
    char var[] = "x";
    node* d = k->differentiate(var);
    ASSERT_EQ(d->getTag(), CONSTANT);
    EXPECT_EQ(static_cast<constant*>(d)->valueType, TAG_DOUBLE);
    EXPECT_EQ(static_cast<constant*>(d)->value.d, 0.0);
    delete d;
    delete k;
  }
}

TEST(NodeList, AppendCountGet) {
  node* a = num(1);
  node* b = num(2);
  node* c = num(3);
  node* x = num(4);
  b->setNext(x);  // b was linked elsewhere
  // append adds exactly one node and clears its old successor: the list becomes a, b, while x is
  // left on its own. That is why x heads a second list that is freed separately below.
  a->append(b);
  EXPECT_EQ(a->count(), 2);  // append cut x off
  // With three nodes the valid positions are 0 to 2; get and getResult both answer null beyond the
  // end instead of failing.
  a->appendNodes(c);
  EXPECT_EQ(a->count(), 3);
  EXPECT_EQ(a->get(0), a);
  EXPECT_EQ(a->get(2), c);
  EXPECT_EQ(a->get(3), nullptr);
  EXPECT_EQ(a->getResult(1), b);
  EXPECT_EQ(a->getResult(5), nullptr);
  // Appending null must leave the list as it is.
  a->append(nullptr);
  EXPECT_EQ(a->count(), 3);

  node* y = num(5);
  node* z = num(6);
  y->setNext(z);
  // In contrast to append, appendNodes brings the whole tail along, so x, y and z make three.
  x->appendNodes(y);  // keeps y's successor
  EXPECT_EQ(x->count(), 3);
  constant single(TAG_DOUBLE);
  EXPECT_EQ(single.count(), 1);
  free_list(a);
  free_list(x);
}

// The head's instance name is passed on to unnamed followers until an equation with its own name
// is met. Here b takes "blk", c keeps "other", and d stays unnamed because the walk has already
// stopped at c.
TEST(NodeList, ApplyInstanceStopsAtFirstNamedEquation) {
  node* head = chain({eq("a", num(1), "blk"), eq("b", num(1), nullptr), eq("c", num(1), "other"),
                      eq("d", num(1), nullptr)});
  head->applyInstance();
  EXPECT_STREQ(head->get(1)->getInstance(), "blk");
  EXPECT_STREQ(head->get(2)->getInstance(), "other");
  EXPECT_EQ(head->get(3)->getInstance(), nullptr);
  free_list(head);
}

// Reading a result in another form never fails: vectors, matrices, strings and a missing result
// count as 0 when read as a scalar, and a complex value read as a double gives its real part. As a
// vector, a scalar becomes one element and a matrix is laid out column by column, so the 2x3
// matrix starts 0, 10 (column 0), then 1, 11.
TEST(NodeResult, Conversions) {
  constant* b = new constant(TAG_BOOLEAN);
  b->value.b = true;
  struct Case {
    const char* what;
    constant* value;
    double d;
    std::complex<double> z;
    std::vector<std::complex<double>> v;
  } cases[] = {
      {"double", num(2.5), 2.5, 2.5, {2.5}},
      {"complex", complex_of(1, -2), 1.0, {1, -2}, {{1, -2}}},
      {"boolean", b, 1.0, 1.0, {1.0}},
      {"vector", values({1.0, 2.0}), 0.0, 0.0, {1.0, 2.0}},
      {"2x3 matrix", matrix_of(2, 3), 0.0, 0.0, {0.0, 10.0, 1.0, 11.0, 2.0, 12.0}},
      {"string", text("s"), 0.0, 0.0, {}},
      {"none", nullptr, 0.0, 0.0, {}},
  };
  for (const Case& c : cases) {
    // The node outlives its result here, since c.value is deleted before n goes out of scope. This
    // works only as long as a node does not free the result it was given.
    node n(ASSIGNMENT);
    n.setResult(c.value);
    n.setType(c.value ? c.value->valueType : 0);
    EXPECT_EQ(n.getResultDouble(), c.d) << c.what;
    EXPECT_EQ(n.getResultComplex(), c.z) << c.what;
    tevo::vector v = n.getResultVector();
    ASSERT_EQ(v.getSize(), (int)c.v.size()) << c.what;
    for (int i = 0; i < v.getSize(); i++) EXPECT_EQ(v.get(i), c.v[i]) << c.what << " " << i;
    delete c.value;
  }
}

// The node's type and its result can disagree. The conversions must go by the valueType of the
// constant itself, otherwise the vector pointer would be read as a complex pointer.
TEST(NodeResult, MistypedResultIsReadByItsOwnKind) {
  node n(ASSIGNMENT);
  constant* v = values({4.0});
  n.setResult(v);
  n.setType(TAG_COMPLEX);  // says complex, holds a vector
  EXPECT_EQ(n.getResultComplex(), std::complex<double>(0.0));
  EXPECT_EQ(n.getResultVector().getSize(), 1);
  delete v;
}

TEST(NodeDependencies, ListOperations) {
  node n(REFERENCE);
  strlist* deps = list_of({"a", "b"});
  // The setter stores a copy and returns that copy, so the caller keeps its own list and deletes
  // it below. Passing null clears the stored list.
  strlist* stored = n.setDataDependencies(deps);
  EXPECT_EQ(stored, n.getDataDependencies());
  EXPECT_NE(n.getDataDependencies(), deps);
  EXPECT_EQ(items(n.getDataDependencies()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(n.setDataDependencies(nullptr), nullptr);
  EXPECT_EQ(n.getDataDependencies(), nullptr);
  delete deps;

  char x[] = "x", y[] = "y";
  // Single names go to the front, whereas appendPrepDependencies adds a list at the end: x, then
  // y, then p and q read back as y, x, p, q.
  n.addPrepDependencies(x);
  n.addPrepDependencies(y);
  strlist* more = list_of({"p", "q"});
  n.appendPrepDependencies(more);
  EXPECT_EQ(items(n.getPrepDependencies()), (std::vector<std::string>{"y", "x", "p", "q"}));
  delete more;
  n.addDropDependencies(x);
  EXPECT_EQ(items(n.getDropDependencies()), (std::vector<std::string>{"x"}));
}

// The name a occurs twice in the expression but is listed once after folding.
TEST(NodeDependencies, CollectFoldsInReverseOrder) {
  node* e = eq("y", app("+", {ref("a"), app("*", {ref("b"), ref("a")})}));
  EXPECT_EQ(items(e->collectDependencies()), (std::vector<std::string>{"a", "b"}));
  delete e;
}

// Following a leads to b and from there back to a. The equation's own name in its result list is
// what reveals the cycle.
TEST(NodeDependencies, RecurseMarksCycle) {
  checker c;
  node* a = eq("a", app("+", {ref("b"), num(1)}));
  node* b = eq("b", ref("a"));
  c.setEquations(chain({a, b}));
  c.collectDependencies();
  strlist* out = a->recurseDependencies(&c, a->getDependencies());
  EXPECT_EQ(items(out), (std::vector<std::string>{"b", "a"}));
  delete out;
}

// Once marked, the search follows a cycle of other equations only as long as it brings new names.
TEST(NodeDependencies, RecurseEndsOnForeignCycle) {
  checker c;
  // a refers to the loop between b and c without being part of it, so its own name never turns up
  // to end the search.
  node* a = eq("a", app("+", {ref("d"), ref("b")}));
  node* d = eq("d", num(1));
  node* b = eq("b", ref("c"));
  node* cc = eq("c", ref("b"));
  c.setEquations(chain({a, d, b, cc}));
  c.collectDependencies();
  // The mark is set by hand on d, a plain constant equation that a refers to. a is expected to
  // carry the mark afterwards, even though no path leads back to it.
  d->cycle = 1;
  strlist* out = a->recurseDependencies(&c, a->getDependencies());
  EXPECT_EQ(a->cycle, 1);
  strlist* folded = checker::foldDependencies(out);
  EXPECT_EQ(items(folded), (std::vector<std::string>{"b", "d", "c"}));
  delete folded;
}

TEST(NodeCalculate, MissingResultPushesEvaluatorException) {
  // This reference has neither a checker nor a solver, so there is no equation to find and
  // evaluation yields nothing.
  reference* r = ref("nothing");
  EXPECT_EQ(r->calculate(), nullptr);
  ASSERT_NE(tevo::estack.top(), nullptr);
  EXPECT_EQ(tevo::estack.top()->getCode(), 6);
  EXPECT_STREQ(tevo::estack.top()->getText(), "evaluator exception");
  // The exception stack is shared by the whole program, so the entry is removed before other tests
  // see it. The empty stack afterwards shows that exactly one exception was pushed.
  tevo::estack.pop();
  EXPECT_EQ(tevo::estack.top(), nullptr);
  delete r;
}

// A reference differentiates to 1 with respect to its own name and to 0 for any other. Likewise
// replace acts only on a matching name: V2 leaves V1 untouched.
TEST(Reference, TextDerivativeReplace) {
  reference* r = ref("V1");
  EXPECT_STREQ(r->toString(), "V1");
  char v1[] = "V1", v2[] = "V2", w[] = "W";
  node* d1 = r->differentiate(v1);
  node* d0 = r->differentiate(v2);
  EXPECT_EQ(static_cast<constant*>(d1)->value.d, 1.0);
  EXPECT_EQ(static_cast<constant*>(d0)->value.d, 0.0);
  r->replace(v2, w);
  EXPECT_STREQ(r->name, "V1");
  r->replace(v1, w);
  EXPECT_STREQ(r->name, "W");
  reference* copy = static_cast<reference*>(r->recreate());
  EXPECT_NE(copy->name, r->name);
  EXPECT_STREQ(copy->name, "W");
  delete copy;
  delete d1;
  delete d0;
  delete r;
}

// Both lists define x, as 1 in the checker and 2 in the solver, so the value tells which one was
// used. The pointers are then cleared one at a time: first the solver's 2 appears, then no result
// and an unknown type.
TEST(Reference, CheckerListBeforeSolverList) {
  checker c;
  tevo::eqn::solver s(&c);
  c.setEquations(eq("x", num(1)));
  s.setEquations(eq("x", num(2)));
  reference* r = ref("x");
  r->checker = &c;
  r->solver = &s;
  EXPECT_EQ(r->evalType(), TAG_DOUBLE);
  ASSERT_NE(r->evaluate(), nullptr);
  EXPECT_EQ(r->getResult()->value.d, 1.0);
  r->checker = nullptr;
  EXPECT_EQ(r->evaluate()->value.d, 2.0);
  r->solver = nullptr;
  EXPECT_EQ(r->evaluate(), nullptr);
  EXPECT_EQ(r->evalType(), TAG_UNKNOWN);
  delete r;
}

TEST(Assignment, TextDerivativeReplace) {
  assignment* e = eq("I1", app("*", {ref("G"), ref("V1")}));
  EXPECT_STREQ(e->toString(), "I1 = (G*V1)");
  char g[] = "G", k[] = "K", i1[] = "I1";
  e->replace(g, k);
  // replace works on the body only; the name on the left stays I1 although it matches. Changing
  // that name takes rename.
  e->replace(i1, k);
  EXPECT_STREQ(e->toString(), "I1 = (K*V1)");
  assignment* copy = static_cast<assignment*>(e->recreate());
  EXPECT_NE(copy->body, e->body);
  EXPECT_STREQ(copy->toString(), "I1 = (K*V1)");
  char n[] = "Q2", v1[] = "V1";
  e->rename(n);
  // The derivative's name is built from the current name and the variable, so after the rename Q2
  // and V1 give dQ2_dV1.
  assignment* d = static_cast<assignment*>(e->differentiate(v1));
  EXPECT_STREQ(d->name, "dQ2_dV1");
  ASSERT_NE(d->body, nullptr);
  delete d;
  delete copy;
  delete e;
}

// The builders change e in place and simplify trivial operands: adding 0 or multiplying by 1
// leaves the other side, multiplying by 0 leaves 0. mulref multiplies by a reference to the other
// equation's name instead of its body, so 2 times G = 3 gives 2*G and not 2*3. It still looks at
// that body, since a G of 1 or 0 needs no reference at all.
TEST(Assignment, AlgebraicBuilders) {
  enum Op { ADD, MUL, MULREF };
  struct Case {
    Op op;
    std::function<node*()> body, other;
    const char* text;
  } cases[] = {
      {ADD, [] { return num(0); }, [] { return num(0); }, "r = 0"},
      {ADD, [] { return num(0); }, [] { return ref("y"); }, "r = y"},
      {ADD, [] { return ref("x"); }, [] { return num(0); }, "r = x"},
      {ADD, [] { return ref("x"); }, [] { return ref("y"); }, "r = (x+y)"},
      {MUL, [] { return num(0); }, [] { return ref("y"); }, "r = 0"},
      {MUL, [] { return ref("x"); }, [] { return num(0); }, "r = 0"},
      {MUL, [] { return num(1); }, [] { return ref("y"); }, "r = y"},
      {MUL, [] { return ref("x"); }, [] { return num(1); }, "r = x"},
      {MUL, [] { return ref("x"); }, [] { return ref("y"); }, "r = (x*y)"},
      {MULREF, [] { return num(2); }, [] { return num(3); }, "r = (2*G)"},
      {MULREF, [] { return num(1); }, [] { return num(3); }, "r = G"},
      {MULREF, [] { return ref("x"); }, [] { return num(1); }, "r = x"},
      {MULREF, [] { return ref("x"); }, [] { return num(0); }, "r = 0"},
  };
  for (const Case& c : cases) {
    assignment* e = eq("r", c.body());
    assignment* o = eq("G", c.other());
    // The text is kept as a string of its own, to compare with the operand after the operation;
    // only e may change.
    std::string before = o->toString();
    if (c.op == ADD) e->add(o);
    if (c.op == MUL) e->mul(o);
    if (c.op == MULREF) e->mulref(o);
    EXPECT_STREQ(e->toString(), c.text) << c.text;
    EXPECT_EQ(before, o->toString());
    // Both equations are deleted, so e must hold copies of whatever it took from o.
    delete e;
    delete o;
  }
}

// The form depends on name and argument count: "-" is a prefix with one argument and infix with
// two, and unlisted names print as calls. In matrix and vector a ';' character argument is a
// separator, not an element, and replaces the comma at that place.
TEST(Application, TextForms) {
  struct Case {
    std::function<node*()> make;
    const char* text;
  } cases[] = {
      {[] { return app("-", {ref("x")}); }, "-(x)"},
      {[] { return app("-", {ref("x"), ref("y")}); }, "(x-y)"},
      {[] { return app("!", {ref("x")}); }, "!(x)"},
      {[] { return app("<=", {ref("x"), num(2)}); }, "(x<=2)"},
      {[] { return app("array", {ref("a"), num(1), num(2)}); }, "a[1,2]"},
      {[] { return app("?:", {ref("c"), ref("a"), ref("b")}); }, "(c?a:b)"},
      {[] { return app("f", {ref("a"), ref("b")}); }, "f(a,b)"},
      {[] { return app("random", {}); }, "random()"},
      {[] { return app("matrix", {num(1), num(2), character(';'), num(3), num(4)}); },
       "[1,2;3,4]"},
      {[] { return app("vector", {num(1), character(';'), num(2)}); }, "[1;2]"},
      {[] { return app("vector", {}); }, "[]"},
      {[] { return app("sin", {text("x")}); }, "sin('x')"},
  };
  for (const Case& c : cases) {
    node* n = c.make();
    EXPECT_STREQ(n->toString(), c.text);
    delete n;
  }
}

TEST(Application, CopyIsDeep) {
  application* a = app("+", {ref("x"), app("*", {ref("y"), num(2)})});
  application* b = static_cast<application*>(a->recreate());
  char y[] = "y", z[] = "z";
  // The change reaches a nested argument of the copy, so a shared subtree would show z in the
  // original too.
  b->replace(y, z);
  EXPECT_STREQ(a->toString(), "(x+(y*2))");
  EXPECT_STREQ(b->toString(), "(x+(z*2))");
  EXPECT_EQ(b->nargs, 2);
  EXPECT_EQ(b->getResult(), nullptr);
  strlist deps;
  // Names are added at the front: x is visited first and ends up last, while the literal 2
  // contributes nothing.
  b->addDependencies(&deps);
  EXPECT_EQ(items(&deps), (std::vector<std::string>{"z", "x"}));
  delete a;
  delete b;
}

// Typing a long chain a(k) = a(k-1) + a(k-1) stays linear: each reference takes the type the
// checker gave the equation it names in the same pass.
TEST(Typing, LongChainTypesOnce) {
  checker c;
  // If each reference typed its target anew, the work would double with every link, about 2 to the
  // power of 199 steps for the last equation, and the test would not finish.
  const int n = 200;
  node* head = eq("a0", num(1));
  for (int k = 1; k < n; k++) {
    // These strings last for one pass of the loop only, which is enough because eq and ref copy
    // the names.
    std::string prev = "a" + std::to_string(k - 1), name = "a" + std::to_string(k);
    head = checker::appendEquation(
        head, eq(name.c_str(), app("+", {ref(prev.c_str()), ref(prev.c_str())})));
  }
  c.setEquations(head);
  EXPECT_EQ(c.check(0), 0);
  EXPECT_EQ(checker::lastEquation(c.getEquations())->getType(), TAG_DOUBLE);
}

TEST(Typing, CyclicReferencesOutsideTheCheckerEnd) {
  checker c;
  node* a = eq("a", ref("b"));
  node* b = eq("b", ref("a"));
  c.setEquations(chain({a, b}));
  c.collectDependencies();
  // evalType is called directly, without a check() pass before it, on a and b that name each
  // other. It has to give up with an unknown type instead of recursing until the stack runs out.
  EXPECT_EQ(a->evalType(), TAG_UNKNOWN);
}

} // namespace
