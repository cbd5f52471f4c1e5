// The factory of the netlist input on hand-made parse records (as the checker leaves them): the
// property rules for analyses, substrates and circuits, default properties, node sets, substrate
// variables, variable-sized circuits, pass order and the creation look-ups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture.h"
#include "equations/equation.h"
#include "netlist/input.h"
#include "input_support.h"
#include "data/nodeset.h"
#include "data/substrate.h"
#include "util/cnumber.h"
#include "data/variable.h"
#include "data/vector.h"

namespace {

using namespace input_test;
using tevo::input;

// Builds netlist records by hand, links them into the global definition_root and runs the input's
// factory on them. The value helpers make chains of numbers or flagged names, and a record hangs
// these on its definition as properties beside the nodes. The fixture's factory method links the
// records, points the input at root and subnet, and keeps what was logged. The tests then read
// circuits, analyses, node sets and scope variables back from subnet and root. The records are
// heap C structures with strdup'ed strings, and they carry the flags that the checker would
// otherwise have set.
value_t* number(double v, value_t* next = nullptr) {
  value_t* val = (value_t*)std::calloc(1, sizeof(value_t));
  val->value = v;
  val->next = next;
  return val;
}

// Starts from number(0), so the numeric value is 0 and the chain ends here. The flags decide how
// the factory reads the text: with var it is looked up as a variable, with subst as a substrate,
// and with neither it stays a plain word.
value_t* ident(const char* text, int var = 0, int subst = 0) {
  value_t* val = number(0);
  val->ident = strdup(text);
  val->var = var;
  val->subst = subst;
  return val;
}

// A record as the checker leaves it; pairs and nodes are appended in the given order.
struct record {
  // Copying a record copies only this pointer, so both copies edit the same definition. The struct
  // has no destructor: d outlives the record and can stay in the list that the factory walks.
  definition_t* d;
  record(const char* type, const char* instance, tevo::environment* env) {
    d = (definition_t*)std::calloc(1, sizeof(definition_t));
    d->type = strdup(type);
    d->instance = strdup(instance);
    d->env = env;
    // The flags come from the registered definition. For an unregistered type define is null and
    // they stay 0 from calloc, so tests of such types set a flag or define by hand.
    d->define = tevo::module::getModule(type);
    if (d->define) {
      d->action = d->define->action;
      d->substrate = d->define->substrate;
      d->nonlinear = d->define->nonlinear;
    }
    d->nodeset = std::strcmp(type, "NodeSet") == 0;
  }
  // Walks a pointer to the link rather than to the node, so the first node of an empty list needs
  // no special case. Returning the record allows chained calls, which keep the order of the
  // terminals.
  record& node(const char* name) {
    node_t** tail = &d->nodes;
    while (*tail) tail = &(*tail)->next;
    *tail = (node_t*)std::calloc(1, sizeof(node_t));
    (*tail)->node = strdup(name);
    // Kept equal to the length of the list, so nodes should be added through this method only.
    d->ncount++;
    return *this;
  }
  // Stores the value chain itself, not a copy. A null value is allowed and stands for an empty
  // list.
  record& pair(const char* key, value_t* value) {
    pair_t** tail = &d->pairs;
    while (*tail) tail = &(*tail)->next;
    *tail = (pair_t*)std::calloc(1, sizeof(pair_t));
    (*tail)->key = strdup(key);
    (*tail)->value = value;
    return *this;
  }
};

class InputFactory : public InputTest {
protected:
  // Puts the records into the checker's list in the given order and runs the factory.
  void factory(std::initializer_list<record> records) {
    // The end of the list is the null next that calloc left in the last record. A record must
    // therefore be fresh and appear once: listed twice, it would close the chain into a loop.
    definition_t** tail = &definition_root;
    for (const record& r : records) {
      *tail = r.d;
      tail = &r.d->next;
    }
    // The capture starts before the run so that the factory's messages land in log. Environment
    // and net are set first because the factory looks names up in the one and creates into the
    // other.
    tevo_test::log_capture capture;
    in.setEnv(root);
    in.setNet(subnet);
    in.factory();
    log = capture.error();
  }

  // A variable of the root environment holding a real constant.
  tevo::variable* real_variable(const char* name, double value) {
    // The tag says which member of value is in use, here the double d.
    auto* c = new tevo::eqn::constant(tevo::eqn::TAG_DOUBLE);
    c->value.d = value;
    auto* v = new tevo::variable(name);
    v->setConstant(c);
    root->addVariable(v, false);
    return v;
  }

  input in;
  std::string log;
};

// A null vector gives an empty text, so a missing property shows up as a failed comparison instead
// of a crash. The imaginary part always carries its sign and a blank follows each element: 1.5 and
// -2 give "1.5+0j -2+0j ".
std::string values(const tevo::vector* v) {
  std::string out;
  for (int i = 0; v && i < v->getSize(); i++)
    out += tevo::util::sformat("%g%+gj ", v->get(i).real(), v->get(i).imag());
  return out;
}

TEST_F(InputFactory, AnalysisPropertyRules) {
  real_variable("known", 5);
  factory({record("DC", "DC1", root)
               .pair("A", ident("known", 1))
               .pair("B", ident("unknown", 1))
               .pair("Param", ident("known", 1))
               .pair("C", ident("word"))
               .pair("D", number(1, number(2, number(3))))
               .pair("E", number(4))
               .pair("G", nullptr)});
  // The run empties the global list, so nothing is left over for the next test.
  EXPECT_EQ(definition_root, nullptr);
  tevo::analysis* a = subnet->findAnalysis("DC1");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getPropertyDouble("A"), 5.0);
  EXPECT_STREQ(a->getPropertyReference("A"), "known");
  // No variable of this name exists, so the property falls back to the text itself.
  EXPECT_STREQ(a->getPropertyString("B"), "unknown");
  EXPECT_STREQ(a->getPropertyString("Param"), "known");
  EXPECT_EQ(a->getPropertyDouble("Param"), 0.0);  // a text, not the variable
  EXPECT_STREQ(a->getPropertyString("C"), "word");
  EXPECT_EQ(a->getPropertyDouble("E"), 4.0);
  EXPECT_EQ(a->getPropertyVector("D"), nullptr);  // a list is flagged by the checker only
  EXPECT_EQ(a->getPropertyDouble("D"), 1.0);
  // A pair without a value still creates the property, as a vector of length 0, and it counts as
  // given below.
  ASSERT_NE(a->getPropertyVector("G"), nullptr);
  EXPECT_EQ(a->getPropertyVector("G")->getSize(), 0);
  for (const char* key : {"A", "B", "C", "D", "E", "G", "Param"})
    EXPECT_TRUE(a->isPropertyGiven(key)) << key;
  EXPECT_EQ(a->getEnv(), root);
}

TEST_F(InputFactory, ListsBecomeVectorVariables) {
  value_t* list = number(1, number(2, number(3)));
  // The flag goes on the head value only. With it the whole chain becomes one vector; the
  // unflagged chain of property D in the test above yields just its first number.
  list->var = 4;
  value_t* alist = number(4, number(5));
  alist->var = 4;
  factory({record("R", "R1", root).node("a").node("b").pair("Coef", list).pair("R", number(1)),
           record("SW", "SW1", root).pair("Values", alist)});
  tevo::circuit* c = find_circuit(*subnet, "R1");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(values(c->getPropertyVector("Coef")), "1+0j 2+0j 3+0j ");
  EXPECT_STREQ(c->getPropertyReference("Coef"), "Coef");
  EXPECT_EQ(root->getVariable("Coef"), nullptr);  // the input's, not the scope's
  EXPECT_EQ(values(subnet->findAnalysis("SW1")->getPropertyVector("Values")), "4+0j 5+0j ");
}

TEST_F(InputFactory, CircuitPropertyRulesAndSubstrate) {
  tevo::variable* sv = new tevo::variable("Sub1");
  tevo::substrate* s = new tevo::substrate("Sub1");
  sv->setSubstrate(s);
  root->addVariable(sv, true);
  real_variable("w0", 2e-3);
  factory({record("MLIN", "MS1", root)
               .node("a").node("b")
               .pair("Subst", ident("Sub1", 0, 1))
               .pair("W", ident("w0", 1))
               .pair("Empty", nullptr)});
  tevo::circuit* c = find_circuit(*subnet, "MS1");
  ASSERT_NE(c, nullptr);
  // The same pointer, not an equal copy: the circuit shares the substrate that the variable holds,
  // while the Subst property keeps the name as text.
  EXPECT_EQ(c->getSubstrate(), s);
  EXPECT_STREQ(c->getPropertyString("Subst"), "Sub1");
  EXPECT_EQ(c->getPropertyDouble("W"), 2e-3);
  EXPECT_STREQ(c->getPropertyReference("W"), "w0");
  ASSERT_NE(c->getPropertyVector("Empty"), nullptr);
  EXPECT_EQ(c->getPropertyVector("Empty")->getSize(), 0);
  EXPECT_EQ(c->getEnv(), root);
}

TEST_F(InputFactory, DefaultsFillOnlyMissingOptionals) {
  // Temp is given as 0 on purpose: an explicit zero must not be taken for a missing value and
  // replaced by the default.
  factory({record("R", "R1", root).node("a").node("b").pair("R", number(50)).pair("Temp", number(0))});
  tevo::circuit* c = find_circuit(*subnet, "R1");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getPropertyDouble("Temp"), 0.0);
  EXPECT_TRUE(c->isPropertyGiven("Temp"));
  EXPECT_STREQ(c->getPropertyString("Model"), "ideal");
  // A default can be read like any other property but is not marked as given, so the two stay
  // distinguishable.
  EXPECT_FALSE(c->isPropertyGiven("Model"));
  EXPECT_EQ(c->getPropertyInteger("Noise"), 1);
  EXPECT_EQ(c->getPropertyDouble("Coef"), 7.0);
  EXPECT_EQ(c->getPropertyDouble("R"), 50.0);
  // The two given properties plus four defaults; the given ones are not added a second time.
  EXPECT_EQ(c->countProperties(), 6);

  tevo::object o;
  in.assignDefaultProperties(&o, &dcDef);
  EXPECT_EQ(o.getPropertyDouble("Temp"), 26.85);
  EXPECT_STREQ(o.getPropertyString("saveOPs"), "no");
  // A null definition adds nothing, so the count stays at the two defaults of the call before.
  in.assignDefaultProperties(&o, nullptr);
  EXPECT_EQ(o.countProperties(), 2);
}

// Circuits made of the very same pairs (the copies of an expanded body hold their body's): each
// has every property those pairs give it, its own vector for a list and its own scope's value
// for a variable.
TEST_F(InputFactory, CircuitsOfTheSamePairsEachTakeTheirOwnValues) {
  tevo::environment other("other");
  // The name w0 means 2 in root and 3 in the other environment, so a value resolved in the wrong
  // scope, or kept from the other circuit, shows at once.
  real_variable("w0", 2.0);
  auto* w = new tevo::eqn::constant(tevo::eqn::TAG_DOUBLE);
  w->value.d = 3.0;
  auto* v = new tevo::variable("w0");
  v->setConstant(w);
  other.addVariable(v, false);
  value_t* list = number(1, number(2));
  list->var = 4;
  record plain = record("R", "R1", root).node("a").node("b").pair("R", number(50));
  plain.pair("Temp", number(0));
  record listed = record("R", "R3", root).node("a").node("b").pair("Coef", list);
  record named = record("R", "R5", root).node("a").node("b").pair("R", ident("w0", 1));
  std::vector<record> copies;
  for (const record* r : {&plain, &listed, &named}) {
    record copy = record("R", (std::string(r->d->instance) + "c").c_str(), &other).node("c");
    copy.node("d");
    // Both definitions now point at one list, so anything the factory changed in the pairs for one
    // circuit would reach the other.
    copy.d->pairs = r->d->pairs;
    copy.d->copy = 1;  // the pairs are the other's
    copies.push_back(copy);
  }
  // Each copy stands directly ahead of the record it borrows from, so the shared pairs are still
  // needed after the first of the two has been handled.
  factory({copies[0], plain, copies[1], listed, copies[2], named});
  tevo::circuit* c[6];
  const char* names[] = {"R1c", "R1", "R3c", "R3", "R5c", "R5"};
  for (int i = 0; i < 6; i++) {
    c[i] = find_circuit(*subnet, names[i]);
    ASSERT_NE(c[i], nullptr) << names[i];
  }
  for (int i : {0, 1}) {
    EXPECT_EQ(c[i]->getPropertyDouble("R"), 50.0) << names[i];
    EXPECT_TRUE(c[i]->isPropertyGiven("Temp")) << names[i];
    EXPECT_STREQ(c[i]->getPropertyString("Model"), "ideal") << names[i];
    EXPECT_EQ(c[i]->countProperties(), 6) << names[i];
    EXPECT_EQ(c[i]->getEnv(), i == 0 ? &other : root) << names[i];
  }
  EXPECT_EQ(values(c[2]->getPropertyVector("Coef")), "1+0j 2+0j ");
  EXPECT_EQ(values(c[3]->getPropertyVector("Coef")), "1+0j 2+0j ");
  // Equal contents but separate vectors: the circuits do not share one object.
  EXPECT_NE(c[2]->getPropertyVector("Coef"), c[3]->getPropertyVector("Coef"));
  EXPECT_EQ(c[4]->getPropertyDouble("R"), 3.0);
  EXPECT_EQ(c[5]->getPropertyDouble("R"), 2.0);
}

// Xn takes as many nodes as the record lists, so its size becomes 3. D has a fixed size of two,
// and its third node, "extra", is left out.
TEST_F(InputFactory, NodesSizesAndFlags) {
  record x = record("Xn", "X1", root).node("a").node("b").node("c");
  record d = record("D", "D1", root).node("p").node("q").node("extra");
  d.d->subcircuit = strdup("amp");
  factory({x, d});
  // Each circuit goes to the front of the chain in list order.
  EXPECT_EQ(circuits(*subnet), "D1(p q) X1(a b c) ");
  tevo::circuit* dc = find_circuit(*subnet, "D1");
  EXPECT_TRUE(dc->isNonLinear());
  EXPECT_EQ(dc->getSubcircuit(), "amp");
  EXPECT_EQ(dc->getPropertyDouble("Is"), 1e-15);
  tevo::circuit* xc = find_circuit(*subnet, "X1");
  EXPECT_FALSE(xc->isNonLinear());
  EXPECT_EQ(xc->getSubcircuit(), "");
  EXPECT_EQ(xc->getSize(), 3);
  EXPECT_EQ(subnet->getCircuits(), 2);
}

TEST_F(InputFactory, SubstratesBecomeScopeVariables) {
  auto subst = [&](const char* name) {
    return record("SUBST", name, root).pair("er", number(4.5)).pair("h", ident("unknown", 1));
  };
  // The record's name carries the path of its scope, but the variable is stored under the last
  // part only: "A.X1.S1" is found as S1 in the child, and not in root.
  tevo::environment* child = new tevo::environment("A.X1");
  root->push_front_Child(child);
  record inner = subst("A.X1.S1");
  // The helper puts every record in root, so the nested one is moved to its own scope before the
  // run.
  inner.d->env = child;
  factory({subst("S0"), inner});
  tevo::variable* top = root->getVariable("S0");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->getType(), tevo::VAR_SUBSTRATE);
  EXPECT_TRUE(top->getPassing());
  EXPECT_STREQ(top->getSubstrate()->getName(), "S0");
  EXPECT_EQ(top->getSubstrate()->getPropertyDouble("er"), 4.5);
  EXPECT_STREQ(top->getSubstrate()->getPropertyString("h"), "unknown");
  tevo::variable* nested = child->getVariable("S1");
  ASSERT_NE(nested, nullptr);
  EXPECT_STREQ(nested->getSubstrate()->getName(), "A.X1.S1");
  EXPECT_EQ(root->getVariable("S1"), nullptr);
  // Substrates live in their scope's variables only and add no circuit to the net.
  EXPECT_EQ(subnet->getCircuits(), 0);
}

TEST_F(InputFactory, NodeSetsTakeTheFirstNodeAndValue) {
  factory({record("NodeSet", "NS1", root).node("out").node("other").pair("U", number(0.5)).pair("V", number(9)),
           record("NodeSet", "NS2", root).node("in").pair("U", number(-1))});
  tevo::nodeset* ns = subnet->getNodeset();
  ASSERT_NE(ns, nullptr);
  // Each node set goes to the front of the chain, so NS2 comes before NS1. The node "other" and
  // the pair V of NS1 leave no trace.
  EXPECT_STREQ(ns->getName(), "in");
  EXPECT_EQ(ns->getValue(), -1.0);
  ASSERT_NE(ns->getNext(), nullptr);
  EXPECT_STREQ(ns->getNext()->getName(), "out");
  EXPECT_EQ(ns->getNext()->getValue(), 0.5);
  EXPECT_EQ(ns->getNext()->getNext(), nullptr);
}

TEST_F(InputFactory, UnknownTypesAreReportedAndRemoved) {
  // Flagged by hand: the checker would not let these types through.
  record action("NOPE", "A1", root), strip("SUBSTX", "S1", root);
  // These types have no definition to take flags from, so the flag alone selects the analysis or
  // the substrate look-up.
  action.d->action = 1;
  strip.d->substrate = 1;
  factory({action, strip, record("DC", "DC1", root)});
  EXPECT_EQ(log, "no such analysis type `NOPE'\n"
                 "no such substrate type `SUBSTX'\n");
  EXPECT_EQ(definition_root, nullptr);
  // The valid record behind the two bad ones is still created: removing a record must keep the
  // rest of the list linked.
  EXPECT_NE(subnet->findAnalysis("DC1"), nullptr);

  tevo_test::log_capture capture;
  // Each look-up accepts its own kind only. R, DC and MLIN are usable types, yet each is refused
  // when asked for as another kind.
  EXPECT_EQ(in.createAnalysis((char*)"R"), nullptr);
  EXPECT_EQ(in.createCircuit((char*)"DC"), nullptr);
  EXPECT_EQ(in.createSubstrate((char*)"MLIN"), nullptr);
  tevo::substrate* s = in.createSubstrate((char*)"SUBST");
  EXPECT_NE(s, nullptr);
  // Nothing took over the substrate, so the caller deletes it.
  delete s;
  EXPECT_EQ(capture.error(),
            "no such analysis type `R'\n"
            "no such circuit type `DC'\n"
            "no such substrate type `MLIN'\n");
}

// The record claims a known definition, so it passes for a circuit, but no circuit type is
// registered as "Gone". The statement runs in a child process, which leaves this process's
// definition_root untouched; the pattern is matched against what the child writes to stderr.
TEST_F(InputFactory, UnregisteredCircuitStopsTheProcess) {
  EXPECT_DEATH(
      {
        record r("Gone", "G1", root);
        r.d->define = &rDef;
        definition_root = r.d;
        in.setNet(subnet);
        in.factory();
      },
      "c != NULL");
}

TEST(InputVector, OneComplexPerValue) {
  value_t* chain = number(1.5, number(-2));
  tevo::input in;
  tevo::vector* v = in.createVector(chain);
  EXPECT_EQ(values(v), "1.5+0j -2+0j ");
  delete v;
  // A null chain gives an empty vector, never a null pointer.
  tevo::vector* none = in.createVector(nullptr);
  EXPECT_EQ(none->getSize(), 0);
  delete none;
  // createVector only reads the chain, which is still the test's to free. Hung on a pair, the
  // chain, key and holder are all released by one call.
  pair_t* holder = (pair_t*)std::calloc(1, sizeof(pair_t));
  holder->key = strdup("K");
  holder->value = chain;
  netlist_free_pairs(holder);
}

} // namespace
