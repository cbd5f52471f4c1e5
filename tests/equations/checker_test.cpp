// The equation checker: its passes and their messages, property look-ups, the dependency order,
// the predefined constants and values by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "capture.h"
#include "equations/checker.h"
#include "node_support.h"

using namespace eqa_test;
using tevo_test::log_capture;

namespace {

// Parsed netlist lines holding the given properties.
value_t number(double v) { return value_t{nullptr, nullptr, nullptr, v, 0, 0, 0, nullptr}; }
// Fills the identifier slot and leaves the number at 0.0, the reverse of number() above. The
// const_cast is there because the parser's struct holds plain char pointers while the tests pass
// string literals.
value_t identifier(const char* id) {
  return value_t{const_cast<char*>(id), nullptr, nullptr, 0.0, 0, 0, 0, nullptr};
}
pair_t property(const char* key, value_t* v, pair_t* next) { return pair_t{const_cast<char*>(key), v, next}; }
// Starts from a zeroed definition_t, so each field not set here is null or zero. The pairs and the
// next line are linked by pointer only: the objects a test passes in are its own locals and have
// to live as long as the checker may search them.
definition_t line(const char* instance, pair_t* pairs, definition_t* next) {
  definition_t d{};
  d.instance = const_cast<char*>(instance);
  d.pairs = pairs;
  d.next = next;
  return d;
}

// Each TEST_F gets its own new checker, so no equations or definitions carry over from one test to
// the next.
class CheckerTest : public ::testing::Test {
protected:
  checker c;
};

TEST_F(CheckerTest, EmptyListChecksClean) {
  EXPECT_EQ(c.check(1), 0);
  EXPECT_EQ(c.getEquations(), nullptr);
}

// Each faulty list, the result of check with the given flag, and the exact messages.
TEST_F(CheckerTest, Messages) {
  // The list is a function rather than a finished list, so its nodes are only built when the row
  // runs. With flag 0 an undefined variable is a notice in the status log and does not count; with
  // flag 1 it is an error and adds to the result. Both texts are compared whole, so an extra
  // message fails the row as well.
  struct Case {
    const char* what;
    std::function<node*()> list;
    int flag, errors;
    const char* error;
    const char* status;
  } cases[] = {
      {"undefined, notice", [] { return chain({eq("y", app("+", {ref("x"), num(1)}))}); }, 0, 0,
       "", "checker notice, variable `x' in equation `y' not yet defined\n"},
      {"undefined, error", [] { return chain({eq("y", app("+", {ref("x"), num(1)}))}); }, 1, 1,
       "checker error, undefined variable `x' in equation `y'\n", ""},
      {"generated name", [] { return chain({eq("y", app("+", {ref("x.0001"), num(1)}))}); }, 1,
       0, "", ""},
      // ordered (generated names do not hold it back), but a bare reference to nothing has no type
      {"generated name, notice", [] { return chain({eq("y", ref("x.0001"))}); }, 0, 1,
       "checker error, type of equation `y' undefined\n",
       "checker notice, variable `x.0001' in equation `y' not yet defined\n"},
      {"duplicate",
       [] { return chain({eq("x", num(1)), eq("x", num(2)), eq("x", num(3))}); }, 0, 1,
       "checker error, variable `x' assigned 3x\n", ""},
      // a cycle is reported once, at its first equation
      {"cycle", [] { return chain({eq("a", ref("b")), eq("b", ref("a"))}); }, 0, 1,
       "checker error, cyclic definition of variable `a' involves: `b a'\n", ""},
      // a long ring names its first few names and their count
      {"ring of twelve",
       [] {
         // Equation nk refers to n(k+1), and the modulo closes the ring: for k = 11, (11 + 1) % 12
         // = 0, so n11 refers back to n0. The message then names eight of the twelve variables and
         // gives the total.
         node* ring = nullptr;
         for (int k = 0; k < 12; k++)
           ring = checker::appendEquation(ring, eq(("n" + std::to_string(k)).c_str(),
                                                   ref(("n" + std::to_string((k + 1) % 12)).c_str())));
         return ring;
       },
       0, 1,
       "checker error, cyclic definition of variable `n11' involves: `n0 n1 n2 n3 n4 n5 n6 n7' "
       "... (12 names)\n",
       ""},
      {"self", [] { return chain({eq("a", app("+", {ref("a"), num(1)}))}); }, 0, 1,
       "checker error, cyclic definition of variable `a' involves: `a'\n", ""},
      // met in the order of their dependencies, no equation of a ring of four sees its own name
      // among the extended names; the ring is reported once, at its last equation
      {"ring of four",
       [] {
         return chain({eq("a", ref("b")), eq("b", ref("c")), eq("c", ref("d")), eq("d", ref("a"))});
       },
       0, 1, "checker error, cyclic definition of variable `d' involves: `a b c d'\n", ""},
      {"export alternatives",
       [] { return chain({eq("Export", ref("maybe"), "E1"), eq("x", num(1), "E1")}); },
       0, 1, "checker error, variable `Export' alternatives are `yes' or `no'\n",
       "checker notice, variable `maybe' in equation `Export' not yet defined\n"},
      {"export constant", [] { return chain({eq("Export", num(1), "E1")}); }, 0, 1,
       "checker error, variable `Export' alternatives are `yes' or `no'\n", ""},
      {"export twice",
       [] {
         // Each value is valid by itself; the error is that block E1 holds two Export equations.
         // It counts once for the block, not once per equation.
         return chain({eq("Export", ref("no"), "E1"), eq("Export", ref("yes"), "E1"),
                       eq("x", num(1), "E1")});
       },
       0, 1, "checker error, variable `Export' occurred 2x in `Eqn:E1'\n", ""},
      {"type undefined", [] { return chain({eq("y", app("sin", {text("x")}))}); }, 0, 1,
       "checker error, no appropriate function for `sin('x')' found\n"
       "checker error, type of equation `y' undefined\n",
       ""},
  };
  // A new checker per row keeps marks left by an earlier check out of the next one. The capture
  // starts after the list is set, so it holds what check itself writes.
  for (const Case& k : cases) {
    checker fresh;
    fresh.setEquations(k.list());
    log_capture log;
    EXPECT_EQ(fresh.check(k.flag), k.errors) << k.what;
    EXPECT_EQ(log.error(), k.error) << k.what;
    EXPECT_EQ(log.status(), k.status) << k.what;
  }
}

// A name reported as duplicate is not reported again by a later check, although both equations are
// still in the list.
TEST_F(CheckerTest, DuplicatesAreReportedOnce) {
  c.setEquations(chain({eq("x", num(1)), eq("x", num(2))}));
  {
    // The inner scope ends this capture before the next one starts, so the second check is
    // compared against a log of its own.
    log_capture log;
    EXPECT_EQ(c.check(0), 1);
  }
  log_capture log;
  EXPECT_EQ(c.check(0), 0);
  EXPECT_EQ(log.error(), "");
  // an equation added since is counted afresh, with every equation of its name
  c.appendEquation(eq("x", num(3)));
  // The pass is called directly here and returns 1, one error for the one name, while the message
  // counts all three equations, including the two already reported.
  EXPECT_EQ(c.findDuplicate(), 1);
  EXPECT_EQ(log.error(), "checker error, variable `x' assigned 3x\n");
}

// A cycle costs one error but does not stop the check: z, which is outside the cycle, is still
// ordered and typed.
TEST_F(CheckerTest, CyclesAreNotOrderedOrTyped) {
  c.setEquations(chain({eq("a", ref("b")), eq("b", ref("a")), eq("z", num(1))}));
  log_capture log;
  EXPECT_EQ(c.check(0), 1);
  // Ordered equations move to the front; a and b stay behind them in the order they were given.
  EXPECT_EQ(names(c.getEquations()), (std::vector<std::string>{"z", "a", "b"}));
  EXPECT_EQ(c.findEquation("a")->ordered, 0);
  EXPECT_EQ(c.findEquation("a")->getType(), TAG_UNKNOWN);
  EXPECT_EQ(c.findEquation("z")->getType(), TAG_DOUBLE);
}

// Export works on the equations that share its instance, wherever they stand: a comes before it, b
// after it, and c belongs to another block. The Export equation itself is taken out of the list by
// check.
TEST_F(CheckerTest, ExportSetsFlagsOfItsBlockAndLeaves) {
  c.setEquations(chain({eq("a", num(1), "E1"), eq("Export", ref("yes"), "E1"),
                        eq("b", num(2), "E1"), eq("c", num(3), "E2")}));
  EXPECT_EQ(c.check(0), 0);
  EXPECT_EQ(names(c.getEquations()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(c.findEquation("a")->output, 1);
  EXPECT_EQ(c.findEquation("b")->output, 1);
  EXPECT_EQ(c.findEquation("c")->output, 0);

  checker no;
  no.setEquations(chain({eq("Export", ref("no"), "E1"), eq("a", num(1), "E1")}));
  // The flag is set beforehand so that the 0 expected below can only come from Export being `no',
  // not from a default.
  no.findEquation("a")->output = 1;
  EXPECT_EQ(no.check(0), 0);
  EXPECT_EQ(no.findEquation("a")->output, 0);
  EXPECT_EQ(no.findEquation("Export"), nullptr);
}

// c needs a and b, and b needs a, so the only valid order is a, b, c, whatever order the list had
// at first.
TEST_F(CheckerTest, DependencyOrder) {
  c.setEquations(chain({eq("c", app("+", {ref("a"), ref("b")})), eq("a", num(1)),
                        eq("b", ref("a"))}));
  EXPECT_EQ(c.check(0), 0);
  EXPECT_EQ(names(c.getEquations()), (std::vector<std::string>{"a", "b", "c"}));
  for (node* n = c.getEquations(); n; n = n->getNext()) EXPECT_EQ(n->ordered, 1);
}

// The lists that the cycle search extends stay as collected: a chain of n equations would
// otherwise hold n^2 / 2 names once its equations stand in dependency order (from the second
// check on). The order and the values are those of the extended lists.
TEST_F(CheckerTest, ExtendedListsAreNotWrittenOut) {
  const int n = 40;
  std::vector<std::string> var(n + 1);
  for (int i = 0; i <= n; i++) var[i] = "v" + std::to_string(i);
  node* list = nullptr;
  // Builds v0 = v1 + 1 up to v39 = v40 + 1; v40 = 1 is added afterwards and ends the chain.
  for (int i = 0; i < n; i++)
    list = checker::appendEquation(
        list, eq(var[i].c_str(), app("+", {ref(var[i + 1].c_str()), num(1)})));
  c.setEquations(checker::appendEquation(list, eq(var[n].c_str(), num(1))));
  for (int pass = 0; pass < 2; pass++) EXPECT_EQ(c.check(1), 0);
  std::vector<std::string> order = names(c.getEquations());
  ASSERT_EQ(order.size(), (size_t)n + 1);
  for (int i = 0; i <= n; i++) {
    // The order is exactly reversed: position 0 holds v40, which needs nothing, and position 40
    // holds v0.
    EXPECT_EQ(order[i], var[n - i]);
    node* e = c.findEquation(var[i].c_str());
    std::vector<std::string> own;
    if (i < n) own.push_back(var[i + 1]);
    // Each equation lists just the next variable, and v40 lists none. A list written back after
    // the search would also hold the names further down the chain.
    EXPECT_EQ(items(e->getDependencies()), own) << var[i];
  }
  // Evaluating in list order works because each operand stands before its user: v40 = 1, v39 = 2,
  // and so on to v0 = 41.
  for (node* e = c.getEquations(); e; e = e->getNext()) e->evaluate();
  EXPECT_EQ(c.getDouble("v0"), n + 1.0);
}

// An equation that waits for an undefined name is put after the ordered ones and is not typed.
// That is why the result is 0 here, while the ordered `x.0001' case in Messages gets a type error.
TEST_F(CheckerTest, UndefinedDependencyStaysBehind) {
  c.setEquations(chain({eq("y", ref("x")), eq("a", num(1))}));
  log_capture log;
  EXPECT_EQ(c.check(0), 0);
  EXPECT_EQ(names(c.getEquations()), (std::vector<std::string>{"a", "y"}));
  EXPECT_EQ(c.findEquation("y")->ordered, 0);
}

TEST_F(CheckerTest, PropertyReferenceBecomesEquation) {
  value_t fifty = number(50.0), lx = identifier("Lx");
  pair_t r = property("R", &fifty, nullptr);
  pair_t l = property("L", &lx, &r);
  definition_t r1 = line("R1", &l, nullptr);
  // C1 shares the very same R pair and comes first in the list, so the look-up has to match the
  // instance as well as the key; by key alone R would be found twice.
  definition_t other = line("C1", &r, &r1);
  c.setDefinitions(&other);
  c.setEquations(chain({eq("y", app("+", {ref("R1.R"), ref("R1.L")})), eq("Lx", num(2))}));
  // With flag 1 an unresolved R1.R or R1.L would count as an error, so 0 shows that both became
  // equations.
  EXPECT_EQ(c.check(1), 0);
  node* prop = c.findEquation("R1.R");
  ASSERT_NE(prop, nullptr);
  EXPECT_STREQ(prop->getInstance(), "#property");
  EXPECT_EQ(c.getDouble("R1.R"), 0.0);  // not evaluated yet
  EXPECT_STREQ(static_cast<assignment*>(c.findEquation("R1.L"))->body->toString(), "Lx");
  std::vector<std::string> order = names(c.getEquations());
  // y depends on both properties and so comes last. The four equations are y, Lx and the two made
  // from properties.
  EXPECT_EQ(order.back(), "y");
  EXPECT_EQ(order.size(), 4u);
}

// Two lines named R1 both have an R, so neither is chosen and no equation is made. The reference
// then stays undefined, which flag 1 turns into the one counted error; the uniqueness message does
// not add to the result.
TEST_F(CheckerTest, PropertyFoundTwiceIsUndefined) {
  value_t fifty = number(50.0);
  pair_t r = property("R", &fifty, nullptr);
  definition_t second = line("R1", &r, nullptr);
  definition_t first = line("R1", &r, &second);
  c.setDefinitions(&first);
  c.setEquations(chain({eq("y", ref("R1.R"))}));
  log_capture log;
  EXPECT_EQ(c.check(1), 1);
  EXPECT_EQ(log.error(),
            "checker error, desired property variable `R1.R' found 2x, is not unique'\n"
            "checker error, undefined variable `R1.R' in equation `y'\n");
  EXPECT_EQ(c.findEquation("R1.R"), nullptr);
}

// The second call must not add the constants again.
TEST_F(CheckerTest, PredefinedConstants) {
  c.constants();
  c.constants();
  EXPECT_EQ(names(c.getEquations()), (std::vector<std::string>{"q", "kB", "e", "pi"}));
  const char* expect[] = {"1.6021765314e-19", "1.380650524e-23", "2.718281828459045",
                          "3.141592653589793"};
  int i = 0;
  for (node* n = c.getEquations(); n; n = n->getNext(), i++) {
    EXPECT_STREQ(n->getInstance(), "#predefined");
    constant* k = static_cast<constant*>(static_cast<assignment*>(n)->body);
    EXPECT_EQ(k->value.d, std::stod(expect[i]));
  }
}

// Three equations named x are told apart by the kind of their body: addComplex puts a complex one
// at the head, setDouble changes the double constant from 3 to 5, and the reference to y is left
// alone.
TEST_F(CheckerTest, ValuesByName) {
  c.setEquations(chain({eq("x", num(3)), eq("x", ref("y")), eq("y", num(1))}));
  c.addComplex("blk", "x", {3.0, 0.0});
  c.setDouble("x", 5.0);
  node* eqs = c.getEquations();
  EXPECT_EQ(*static_cast<constant*>(static_cast<assignment*>(eqs)->body)->value.c,
            std::complex<double>(3.0, 0.0));
  EXPECT_EQ(static_cast<constant*>(static_cast<assignment*>(eqs->get(1))->body)->value.d, 5.0);
  EXPECT_STREQ(static_cast<assignment*>(eqs->get(2))->body->toString(), "y");
  EXPECT_EQ(c.getDouble("nothing"), 0.0);
  EXPECT_EQ(c.getVector("nothing").getSize(), 0);
  // Dropping only unlinks the equation, so the test deletes it afterwards. The other two x remain,
  // and getDouble below gives the 5 of the constant, not the 1 that x = y evaluates to.
  c.dropEquation(eqs);
  delete eqs;
  log_capture log;
  c.check(0);
  for (node* n = c.getEquations(); n; n = n->getNext()) n->evaluate();
  EXPECT_EQ(c.getDouble("x"), 5.0);
  EXPECT_EQ(c.getVector("y").getSize(), 1);
}

TEST_F(CheckerTest, ListHandling) {
  node* a = eq("a", num(1));
  node* b = eq("b", num(1));
  node* d = eq("d", num(1));
  c.appendEquation(a);
  c.appendEquation(b);
  c.addEquation(d);
  EXPECT_EQ(names(c.getEquations()), (std::vector<std::string>{"d", "a", "b"}));
  EXPECT_EQ(checker::lastEquation(c.getEquations()), b);
  EXPECT_EQ(checker::lastEquation(nullptr), nullptr);
  // The result is the equation that followed the dropped one. Dropping d, the head, also moves the
  // head of the list to b.
  EXPECT_EQ(c.dropEquation(a), b);
  EXPECT_EQ(c.dropEquation(d), b);
  EXPECT_EQ(c.getEquations(), b);
  delete a;
  delete d;
  EXPECT_TRUE(c.containsVariable("b"));
  EXPECT_FALSE(c.containsVariable("a"));
  c.addDouble(nullptr, "x", 1.0);
  tevo::strlist* vars = c.variables();
  EXPECT_EQ(items(vars), (std::vector<std::string>{"b", "x"}));
  delete vars;
}

TEST_F(CheckerTest, ListingShowsOrderAndTypes) {
  c.setEquations(chain({eq("y", ref("x")), eq("a", num(2))}));
  {
    // Swallows the notice about x, so that the second capture holds the listing alone.
    log_capture quiet;
    c.check(0);
  }
  log_capture log;
  c.list();
  EXPECT_EQ(log.status(), "!D!a = 2\n?y = x\n");
}

// Some sums of bits have a key too: 3 gives the key of 1, and 129 and 130, which are 128 + 1 and
// 128 + 2, give the keys of 1 and 2 instead of the R of 128.
TEST(CheckerHelpers, TagKeys) {
  struct Case {
    int tag;
    const char* key;
  } cases[] = {{0, "U"},     {1, "D"},     {2, "C"},      {3, "D"},   {4, "V"},
               {8, "M"},     {16, "MV"},   {32, "CHR"},   {64, "STR"}, {128, "R"},
               {129, "D"},   {130, "C"},   {256, "B"},    {5, ""},    {512, ""}};
  for (const Case& k : cases) EXPECT_STREQ(checker::tag2key(k.tag), k.key) << k.tag;
}

// A generated name has some text, a dot and exactly four digits at its end. Three digits, five
// digits, a letter among them or nothing before the dot all fail, and null is accepted as input.
TEST(CheckerHelpers, GeneratedNames) {
  struct Case {
    const char* name;
    bool generated;
  } cases[] = {{"x.0001", true},      {"Interpolate.0042", true}, {".0001", false},
               {"x.001", false},      {"x0001", false},           {"x.00a1", false},
               {"Interpolate.10000", false}, {"", false},         {nullptr, false}};
  for (const Case& k : cases)
    EXPECT_EQ(checker::isGenerated(k.name), k.generated) << (k.name ? k.name : "null");
}

TEST(CheckerHelpers, FoldKeepsFirstOccurrences) {
  tevo::strlist* folded = checker::foldDependencies(list_of({"b", "a", "b", "c", "a"}));
  EXPECT_EQ(items(folded), (std::vector<std::string>{"b", "a", "c"}));
  delete folded;
  // A null list gives an empty list object rather than null, so the caller can use and delete the
  // result without a test.
  tevo::strlist* empty = checker::foldDependencies(nullptr);
  EXPECT_EQ(empty->length(), 0);
  delete empty;
}

} // namespace
