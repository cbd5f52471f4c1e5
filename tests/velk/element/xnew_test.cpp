// Creation of elements and plain values from the transform language (velkt:new).
#include "velk_test.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

using velk_test::Arena;
using velk_test::exactly;
using velk_test::free_element;

namespace {

// Calls the creators behind velkt:new, which take the transform, the previous value and an array
// of input lists with its length, and return a new value holding what they made. The fixture owns
// the input values and lists, while release() frees a result together with its element. Macros
// expanded over the library's own kind and field tables build the inputs and check the fields, so
// the tests follow those tables. Failures are first seen as an exit in a child process, then often
// again as a return value with the fatal gate closed. Creators of plain values differ in that they
// consume their input list.
class Create : public velk_test::Root {
protected:
  void SetUp() override {
    // Runs first because it takes the counter readings: previous, made below, then counts as live
    // until TearDown drops it.
    Root::SetUp();
    transform = arena_.keep(velk_transform_new("x.xml", "x.xml", 12, "velkt:new", nullptr));
    previous = velk_velkt_newpa(nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    for (p_velkt v : values_) deref(v);
    // Freeing a list frees its cells alone; the values they point to were dropped one by one
    // above.
    for (p_slist l : lists_) velk_slist_free(l);
    deref(previous);
    // Comes after the last deref, so a reference that a creator kept or dropped by mistake shows
    // up here for any test of the fixture.
    EXPECT_EQ(live_values(), 0);
    Root::TearDown();
  }
  // An input list holding the given values (the test releases both).
  p_slist input(std::initializer_list<p_velkt> values) {
    p_slist list = nullptr;
    for (p_velkt v : values) {
      values_.push_back(v);
      // A push goes to the front, so {a, b} is built as b, a and turned round below. An empty set
      // of values stays a null list.
      velk_slist_push(&list, v);
    }
    list = velk_slist_reverse(list);
    lists_.push_back(list);
    return list;
  }
  // The value borrows the characters without copying them, so t must outlive it; the callers pass
  // literals. The cast is there because the constructor takes a plain char pointer.
  p_velkt text(const char* t) { return velk_velkt_newbs(nullptr, nullptr, const_cast<char*>(t)); }
  // Takes any element pointer; null gives an empty value, which the tests use for an absent
  // element.
  p_velkt element(void* e) { return velk_velkt_newpa(nullptr, nullptr, (p_velk)e); }
  // Releases a creator's result and the element it holds.
  void release(p_velkt result) {
    ASSERT_NE(result, nullptr);
    // Freed before the value, because the pointer is read from result and deref may release that.
    free_element(result->_item.e);
    deref(result);
  }

  Arena arena_;
  p_transform transform = nullptr;
  p_velkt previous = nullptr;
  std::vector<p_velkt> values_;
  std::vector<p_slist> lists_;
};

TEST_F(Create, CreatorsAreFoundByExactKindName) {
  EXPECT_EQ(velk_velkxml_new(transform, "node"), velk_node_xnew);
  EXPECT_EQ(velk_velkxml_new(transform, "simulator"), velk_simulator_xnew);
  EXPECT_EQ(velk_velkxml_new(transform, "lexval"), velk_lexval_xnew);
  EXPECT_EQ(velk_velkxml_new(transform, "basicstring"), velk_basicstring_xnew);
  EXPECT_EXIT(velk_velkxml_new(transform, "Node"), testing::ExitedWithCode(1),
              exactly("[fatal..] velk element 'Node' cannot be created using velkt:new\n"
                      "[fatal..] see [x.xml:12]\n"));
  close_fatal();
  // Case counts, and a name can be refused although the library has such a type, as with velkt and
  // transform.
  for (const char* name : {"Node", "yaccval", "velkt", "transform", "velk", ""}) {
    EXPECT_EQ(velk_velkxml_new(transform, name), nullptr) << name;
  }
}

// The number of inputs of every creator, as velkt:new documents them.
TEST(CreateTable, NumberOfInputsOfEveryKind) {
  std::map<std::string, int> documented = {
      {"evaluation", 0},       {"simulator", 1},    {"velkmain", 1},      {"list", 1},
      {"nature", 1},           {"discipline", 1},   {"module", 1},        {"analog", 1},
      {"math", 1},             {"string", 1},       {"subexpression", 1}, {"number", 1},
      {"variable", 1},         {"instanceparameter", 1},                  {"nilled", 1},
      {"caseitem", 1},         {"blockvariable", 1},                      {"attribute", 1},
      {"analogfunction", 2},   {"nodealias", 2},    {"node", 2},          {"branchalias", 2},
      {"mapply_unary", 2},     {"function", 2},     {"array", 2},         {"expression", 2},
      {"instancenode", 2},     {"case", 2},         {"callfunction", 2},  {"branch", 3},
      {"variableprototype", 3}, {"source", 3},      {"range", 3},         {"jacobian", 3},
      {"mapply_binary", 3},    {"probe", 3},        {"instance", 3},      {"whileloop", 3},
      {"mapply_ternary", 4},   {"assignment", 4},   {"contribution", 4},  {"conditional", 4},
      {"block", 4},            {"lexval", 4},       {"forloop", 5}};
  std::map<std::string, int> table;
// Adds 1 for a field whose start column reads ARG and 0 for any other, so the sum is the number of
// inputs the creator expects.
#define COUNT_ARG(K, cat, ctype, field, start, def) table[#K] += (std::string(#start) == "ARG");
// The entry is set to 0 first so that a kind without ARG fields, such as evaluation, is still in
// the table; the maps must match in keys as well as counts.
#define COUNT_MODEL(kind) table[#kind] = 0; VELK_FIELDS_##kind(COUNT_ARG, kind)
// Plain and value kinds expand to nothing and so must be missing from the documented map too.
#define COUNT_PLAIN(kind)
#define COUNT_VALUE(kind)
// Picks one of the three macros above by pasting the kind's family onto the name.
#define COUNT(kind, number, base, family, ctor) COUNT_##family(kind)
  VELK_KINDS(COUNT)
  EXPECT_EQ(table, documented);
}

TEST_F(Create, NodeFromAModuleAndAText) {
  p_module m = arena_.keep(velk_module_new("m"));
  // The second text shows that a text field reads the first value of its input and passes over the
  // rest.
  p_slist inputs[] = {input({element(m)}), input({text("n1"), text("ignored")})};
  p_velkt result = velk_node_xnew(transform, previous, inputs, 2);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->_pseudo, velke_node);
  EXPECT_EQ(result->_previous, previous);
  EXPECT_EQ(result->_previouspath, previous);
  EXPECT_EQ(result->_refd, 1);
  p_node node = (p_node)result->_item.e;
  EXPECT_EQ(node->_module, m);
  EXPECT_STREQ(node->_name, "n1");
  // Not given by an input: this is the value the creator leaves by default.
  EXPECT_EQ(node->_direction, velke_inout);
  release(result);
}

// Every element creator fills its constructor's arguments from its inputs, by field category.
p_velk stand_in() {
  // Static, so each call returns the same address and the checks can compare pointers. It is not
  // on the heap and must not be handed to the arena or free_element.
  static s_velk element = {velke_node, nullptr, nullptr, nullptr};
  return &element;
}
// The field's name is part of the text, so two text fields filled in the wrong order would fail
// the check.
#define INPUT_STR(field) text("t_" #field)
#define INPUT_ELEM(field) element(stand_in())
#define INPUT_LEX(field) text("l_" #field)
#define INPUT_INT(field) text("42")
// Enumerations travel as text too: "addp" has to arrive in the field as velke_addp.
#define INPUT_ENUM(field) text("addp")
// The comma lands inside the braces of input({...}), which makes one list of two values rather
// than two inputs.
#define INPUT_LIST(field) element(stand_in()), element(stand_in())
// One input list per ARG field, in the order of the field table; the NONE, DEF and SDEF forms
// below add nothing, so inputs.size() matches what the creator expects.
#define PUSH_INPUT_ARG(cat, field) inputs.push_back(input({INPUT_##cat(field)}));
#define PUSH_INPUT_NONE(cat, field)
#define PUSH_INPUT_DEF(cat, field)
#define PUSH_INPUT_SDEF(cat, field)
#define PUSH_INPUT(K, cat, ctype, field, start, def) PUSH_INPUT_##start(cat, field)
#define FIELD_STR(r, field) EXPECT_STREQ(r->_##field, "t_" #field);
#define FIELD_ELEM(r, field) EXPECT_EQ((p_velk)r->_##field, stand_in());
// The creator wraps the text in a new lexval that carries the transform's position, with _l and _c
// at 0. It is freed here because freeing the element leaves it behind, and the null check comes
// first because the next lines read through the pointer.
#define FIELD_LEX(r, field) \
  ASSERT_NE(r->_##field, nullptr); \
  EXPECT_STREQ(r->_##field->_string, "l_" #field); \
  EXPECT_STREQ(r->_##field->_f, "[x.xml:12]"); \
  EXPECT_EQ(r->_##field->_l, 0); \
  EXPECT_EQ(r->_##field->_c, 0); \
  velk_lexval_free(r->_##field);
#define FIELD_INT(r, field) EXPECT_EQ(r->_##field, 42);
#define FIELD_ENUM(r, field) EXPECT_EQ(r->_##field, velke_addp);
#define FIELD_LIST(r, field) \
  EXPECT_EQ(velk_slist_length(r->_##field), 2); \
  EXPECT_EQ(r->_##field->data, stand_in());
// Relies on the variable made, declared in the block where the checks are expanded.
#define CHECK_FIELD_ARG(cat, field) FIELD_##cat(made, field)
#define CHECK_FIELD_NONE(cat, field)
#define CHECK_FIELD_DEF(cat, field)
#define CHECK_FIELD_SDEF(cat, field)
#define CHECK_FIELD(K, cat, ctype, field, start, def) CHECK_FIELD_##start(cat, field)
// One self-contained round for a kind. For node it pushes an element list and the text "t_name",
// looks up the creator by the name "node", checks both fields against what was pushed, then
// releases the result. The cast of made to void covers kinds that have no field to check.
#define CREATE_MODEL(kind) \
  { \
    std::vector<p_slist> inputs; \
    VELK_FIELDS_##kind(PUSH_INPUT, kind) \
    p_velkt result = velk_velkxml_new(transform, #kind)(transform, previous, inputs.data(), \
                                                         (int)inputs.size()); \
    ASSERT_NE(result, nullptr) << #kind; \
    EXPECT_EQ(result->_pseudo, velke_##kind) << #kind; \
    p_##kind made = (p_##kind)result->_item.e; \
    (void)made; \
    VELK_FIELDS_##kind(CHECK_FIELD, kind) release(result); \
  }
#define CREATE_PLAIN(kind)
#define CREATE_VALUE(kind)
#define CREATE(kind, number, base, family, ctor) CREATE_##family(kind)

// Becomes one block per element kind in a single body, so a null result stops the kinds after it;
// the kind's name in the message tells where.
TEST_F(Create, EveryElementCreatorFillsItsFields) { VELK_KINDS(CREATE) }

TEST_F(Create, WrongNumberOfInputsIsReported) {
  // Two lists are enough for all the cases, since the creators go by the count argument and refuse
  // it before using the contents.
  p_slist inputs[] = {input({text("a")}), input({text("b")})};
  EXPECT_EXIT(velk_evaluation_xnew(transform, previous, inputs, 1), testing::ExitedWithCode(1),
              exactly("[fatal..] velkt:new(evaluation) bad number of inputs (found 1, expected 0)\n"
                      "[fatal..] see [x.xml:12]\n"));
  EXPECT_EXIT(velk_variable_xnew(transform, previous, inputs, 2), testing::ExitedWithCode(1),
              exactly("[fatal..] velkt:new(variable) bad number of inputs (found 2, expected 1)\n"
                      "[fatal..] see [x.xml:12]\n"));
  EXPECT_EXIT(velk_forloop_xnew(transform, previous, inputs, 2), testing::ExitedWithCode(1),
              exactly("[fatal..] velkt:new(forloop) bad number of inputs (found 2, expected 5)\n"
                      "[fatal..] see [x.xml:12]\n"));
  close_fatal();
  EXPECT_EQ(velk_simulator_xnew(transform, previous, inputs, 2), nullptr);
  // With no inputs expected, a null array is accepted.
  p_velkt made = velk_evaluation_xnew(transform, previous, nullptr, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->_pseudo, velke_evaluation);
  release(made);
}

TEST_F(Create, VariableWithThreeInputsIsAPrototype) {
  p_module m = arena_.keep(velk_module_new("m"));
  // The same creator takes one input for a variable or three for a prototype: module, text and
  // block. The null element leaves _block empty.
  p_slist inputs[] = {input({element(m)}), input({text("v")}), input({element(nullptr)})};
  p_velkt result = velk_variable_xnew(transform, previous, inputs, 3);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->_pseudo, velke_variableprototype);
  p_variableprototype v = (p_variableprototype)result->_item.e;
  EXPECT_EQ(v->_module, m);
  EXPECT_EQ(v->_block, nullptr);
  EXPECT_STREQ(v->_lexval->_string, "v");
  // The lexval was made by the creator and is not freed with the element, so it has to go before
  // release() takes away the pointer to it.
  velk_lexval_free(v->_lexval);
  release(result);
}

TEST_F(Create, OperatorTextMustNameAValue) {
  p_slist inputs[] = {input({text("nope")}), input({element(stand_in())}),
                      input({element(stand_in())})};
  EXPECT_EXIT(velk_mapply_binary_xnew(transform, previous, inputs, 3), testing::ExitedWithCode(1),
              exactly("[fatal..] cannot convert 'nope' to a valid value\n"
                      "[fatal..] see [x.xml:12]\n"));
  close_fatal();
  // An unknown operator does not stop the creation once the gate is closed: the element is still
  // made, with velke__any as its name. A wrong number of inputs gives null instead.
  p_velkt result = velk_mapply_binary_xnew(transform, previous, inputs, 3);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(((p_mapply_binary)result->_item.e)->_name, velke__any);
  release(result);
}

TEST_F(Create, InputsThatHoldNoElementGiveNone) {
  // Two ways of holding no element: a value that is an integer, and an empty list. Both fields
  // become null and the creation still succeeds.
  p_slist inputs[] = {input({velk_velkt_newbi(nullptr, nullptr, 7)}), input({})};
  p_velkt result = velk_instancenode_xnew(transform, previous, inputs, 2);
  ASSERT_NE(result, nullptr);
  p_instancenode made = (p_instancenode)result->_item.e;
  EXPECT_EQ(made->_nodefrominstantiator, nullptr);
  EXPECT_EQ(made->_nodefrommodule, nullptr);
  release(result);
}

TEST_F(Create, BlockKeepsTheElementsOfItsStatementInput) {
  p_module m = arena_.keep(velk_module_new("m"));
  // The statements stay with the arena, because freeing the block does not free what its list
  // points to.
  p_nilled a = arena_.keep(velk_nilled_new(m)), b = arena_.keep(velk_nilled_new(m));
  p_slist inputs[] = {input({element(m)}), input({text("blk")}), input({element(nullptr)}),
                      input({element(a), element(b)})};
  p_velkt result = velk_block_xnew(transform, previous, inputs, 4);
  ASSERT_NE(result, nullptr);
  p_block block = (p_block)result->_item.e;
  ASSERT_EQ(velk_slist_length(block->_item), 2);
  // The block must have cells of its own: the input list is freed in TearDown and the block's list
  // goes with the block. The order of the statements is kept.
  EXPECT_NE(block->_item, inputs[3]);
  EXPECT_EQ(velk_slist_nth_data(block->_item, 0), a);
  EXPECT_EQ(velk_slist_nth_data(block->_item, 1), b);
  velk_lexval_free(block->_lexval);
  release(result);
}

// ---- Plain values ----

class CreatePlain : public Create {
protected:
  // A one-value input list that the creator consumes (the value's reference and the cells).
  p_slist consumed(p_velkt value) {
    // The creator drops one reference, from 2 to 1, and TearDown drops the last through values_.
    value->_refd = 2;  // so that the test can still look at it
    values_.push_back(value);
    // Left out of lists_ on purpose: the creator frees the cell, and TearDown would free it a
    // second time.
    return velk_slist_new(value);
  }
};

TEST_F(CreatePlain, IntegerRealAndTextValues) {
  p_slist in[] = {consumed(text("42"))};
  p_velkt i = velk_basicinteger_xnew(transform, previous, in, 1);
  EXPECT_EQ(i->_pseudo, velke_basicinteger);
  EXPECT_EQ(i->_item.i, 42);
  EXPECT_EQ(i->_previous, previous);
  EXPECT_EQ(values_.back()->_refd, 1);  // one reference dropped
  deref(i);

  // An integer input is taken over without conversion, and the result is of kind
  // velke_basicinteger although the creator is the one for enumerations.
  p_slist en[] = {consumed(velk_velkt_newbi(nullptr, nullptr, -7))};
  p_velkt e = velk_basicenumeration_xnew(transform, previous, en, 1);
  EXPECT_EQ(e->_pseudo, velke_basicinteger);
  EXPECT_EQ(e->_item.i, -7);
  deref(e);

  p_slist re[] = {consumed(text("1.5e3"))};
  p_velkt r = velk_basicreal_xnew(transform, previous, re, 1);
  EXPECT_EQ(r->_pseudo, velke_basicreal);
  EXPECT_EQ(r->_item.r, 1500.0);
  deref(r);

  // An element can be turned into text as well: a transform gives its position, made on the heap
  // and owned by the new value.
  p_slist st[] = {consumed(element(transform))};
  p_velkt s = velk_basicstring_xnew(transform, previous, st, 1);
  EXPECT_EQ(s->_pseudo, velke_basicstring);
  EXPECT_STREQ(s->_item.s, "[x.xml:12]");
  deref(s);  // releases its text as well
}

TEST_F(CreatePlain, InputMustHoldExactlyOneValue) {
  // Made with input() and not consumed(), because a refused call leaves the list alone and the
  // fixture has to free it.
  p_slist none[] = {input({})};
  EXPECT_EXIT(velk_basicreal_xnew(transform, previous, none, 1), testing::ExitedWithCode(1),
              exactly("[fatal..] velkt:new(basicreal) bad number of element in inputs[0] "
                      "(found 0, expected 1)\n[fatal..] see [x.xml:12]\n"));
  p_slist two[] = {input({text("1"), text("2")})};
  EXPECT_EXIT(velk_basicinteger_xnew(transform, previous, two, 1), testing::ExitedWithCode(1),
              exactly("[fatal..] velkt:new(basicinteger) bad number of element in inputs[0] "
                      "(found 2, expected 1)\n[fatal..] see [x.xml:12]\n"));
  // The list also holds two values, yet the message speaks of the number of inputs, so that check
  // comes first. The array has a single entry, and the second is not read.
  EXPECT_EXIT(velk_basicstring_xnew(transform, previous, two, 2), testing::ExitedWithCode(1),
              exactly("[fatal..] velkt:new(basicstring) bad number of inputs "
                      "(found 2, expected 1)\n[fatal..] see [x.xml:12]\n"));
  close_fatal();
  // Runs in the test's own process, so the list must still be whole afterwards for TearDown to
  // free it.
  EXPECT_EQ(velk_basicenumeration_xnew(transform, previous, two, 1), nullptr);
}

TEST_F(CreatePlain, BadIntegerTextIsFatal) {
  // The leading 4 is not enough: text left over after the digits makes the whole input invalid.
  p_slist in[] = {input({text("4x")})};
  EXPECT_EXIT(velk_basicinteger_xnew(transform, previous, in, 1), testing::ExitedWithCode(1),
              exactly("[fatal..] 4x: cannot convert value to valid integer value\n"
                      "[fatal..] see [x.xml:12]\n"));
}

} // namespace
