// Every kind's constructor, start values, state bits, setters and destructor, walked over the
// table of kinds and fields. Under the sanitizers the destructors show that they free all that a
// record owns (its texts, its list cells, the head's lists) and nothing it does not.
#include "velk_test.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Stand-ins for the elements a field refers to: distinct, stable, never owned by a record.
p_velk fake(const std::string& name) {
  static std::map<std::string, s_velk> fakes;
  s_velk& element = fakes[name];
  element._datatypename = velke_node;
  return &element;
}

// A number per field name, never one of the start values.
int number(const std::string& name) {
  // The result lies between 1000 and 1999, above zero and above the enumeration's end at 359. It
  // depends on the name alone, so the check can compute again what the constructor or setter was
  // given.
  return 1000 + static_cast<int>(std::hash<std::string>()(name) % 1000);
}

// Position fields are set to a place inside this text and must keep that very pointer, without a
// copy.
char position_text[] = "text being scanned";

// ---- Constructor arguments, by field category ----
#define ARG_STR(ctype, field) "arg_" #field
#define ARG_INT(ctype, field) number("arg_" #field)
#define ARG_ENUM(ctype, field) number("arg_" #field)
#define ARG_ELEM(ctype, field) (ctype) fake("arg_" #field)
#define ARG_LEX(ctype, field) (ctype) fake("arg_" #field)
// Every expansion builds a new cell, so the check cannot compare list pointers and looks at the
// element in the first cell instead.
#define ARG_LIST(ctype, field) velk_slist_new(fake("arg_" #field))
// Each argument brings its own leading comma, so any number of them can be strung together, even
// none.
#define TARG_ARG(cat, ctype, field) , ARG_##cat(ctype, field)
#define TARG_NONE(cat, ctype, field)
#define TARG_DEF(cat, ctype, field)
#define TARG_SDEF(cat, ctype, field)
// The start column decides. Only fields marked ARG are constructor parameters; the other three
// marks expand to nothing.
#define TARG(K, cat, ctype, field, start, def) TARG_##start(cat, ctype, field)
// The tilde stands in front of the first comma and is dropped again. Two ARG fields give "~ , a ,
// b", which leaves "a , b" as the argument list.
#define TEST_ARGS_ARGS(kind) VELK_DROP1_(~ VELK_FIELDS_##kind(TARG, kind))
#define TEST_ARGS_VOID(kind)

// ---- Start values ----
void expect_empty(const char* field, const void* value) { EXPECT_EQ(value, nullptr) << field; }
void expect_empty(const char* field, int value) { EXPECT_EQ(value, 0) << field; }
// A function pointer does not convert to a data pointer by itself, so it needs an overload of its
// own. The field's type picks the overload, and the macros need not know it.
void expect_empty(const char* field, velk_fn value) { EXPECT_EQ(value, nullptr) << field; }

// The last check compares addresses, not characters: the record must hold a text of its own, since
// its destructor frees it and the caller's text is a literal.
void expect_copy(const char* field, const char* got, const char* given) {
  ASSERT_NE(got, nullptr) << field;
  EXPECT_STREQ(got, given) << field;
  EXPECT_NE(got, given) << field << " is a copy";
}

#define CHECK_ARG_STR(ctype, field) expect_copy(#field, r->_##field, ARG_STR(ctype, field));
#define CHECK_ARG_INT(ctype, field) EXPECT_EQ(r->_##field, ARG_INT(ctype, field)) << #field;
#define CHECK_ARG_ENUM(ctype, field) EXPECT_EQ(r->_##field, ARG_ENUM(ctype, field)) << #field;
#define CHECK_ARG_ELEM(ctype, field) EXPECT_EQ(r->_##field, ARG_ELEM(ctype, field)) << #field;
#define CHECK_ARG_LEX(ctype, field) EXPECT_EQ(r->_##field, ARG_LEX(ctype, field)) << #field;
#define CHECK_ARG_LIST(ctype, field) \
  ASSERT_NE(r->_##field, nullptr); \
  EXPECT_EQ(r->_##field->data, fake("arg_" #field)) << #field;
// Passes the work on by category, since a given text is compared as a copy, a list by its first
// element and the rest by value.
#define CHECK_START_ARG(cat, ctype, field, def) CHECK_ARG_##cat(ctype, field)
#define CHECK_START_NONE(cat, ctype, field, def) expect_empty(#field, r->_##field);
#define CHECK_START_DEF(cat, ctype, field, def) EXPECT_EQ(r->_##field, def) << #field;
#define CHECK_START_SDEF(cat, ctype, field, def) EXPECT_STREQ(r->_##field, def) << #field;
#define BITS_ARG VELK_STATE_INITIAL
#define BITS_DEF VELK_STATE_INITIAL
#define BITS_SDEF VELK_STATE_INITIAL
// A field without a start value is marked empty as well as initial. One that has a default counts
// as filled, even if that default is zero.
#define BITS_NONE (VELK_STATE_INITIAL | VELK_STATE_EMPTY)
// Checks the value and then the state bits. The plain form below checks the value alone.
#define CHECK_START_MODEL(K, cat, ctype, field, start, def) \
  CHECK_START_##start(cat, ctype, field, def) \
  EXPECT_EQ(r->_state._##field, BITS_##start) << #field;
#define CHECK_START_PLAIN(K, cat, ctype, field, start, def) \
  CHECK_START_##start(cat, ctype, field, def)

// The fields a kind inherits from math start as velk_math_new sets them, with clear bits.
void expect_inherited_math(p_math math) {
  // The bits are joined with "or", so a single zero comparison proves that every one of them is
  // clear. The value is compared with velk_NAN as it stands now, so the global must not change
  // between the constructor and this check.
  EXPECT_EQ(math->_name, nullptr);
  EXPECT_EQ(math->_value, velk_NAN);
  EXPECT_EQ(math->_static, velke_no);
  EXPECT_EQ(math->_dynamic, velke_no);
  EXPECT_EQ(math->_dependency, velke_constant);
  EXPECT_EQ(math->_attribute, nullptr);
  EXPECT_EQ(math->_state._name | math->_state._value | math->_state._static |
                math->_state._dynamic | math->_state._dependency | math->_state._attribute,
            0u);
}
// A kind based directly on velk inherits only the head, and EXERCISE checks the head's lists for
// all kinds.
#define CHECK_INHERIT_velk(r)
#define CHECK_INHERIT_math(r) expect_inherited_math(&(r)->_math);
// A subexpression holds a math part in turn, so both levels are checked.
#define CHECK_INHERIT_subexpression(r) \
  expect_inherited_math(&(r)->_subexpression._math); \
  EXPECT_EQ((r)->_subexpression._expression, nullptr); \
  EXPECT_EQ((r)->_subexpression._state._expression, 0u);

// ---- Setters ----
#define SET_STR(K, ctype, field) \
  { \
    const char* given = "set_" #field; \
    velk_##K##_valueto_##field(r, given); \
    expect_copy(#field, r->_##field, given); \
    velk_##K##_valueto_##field(r, r->_##field); /* its own text: copied before it is kept */ \
    EXPECT_STREQ(r->_##field, given); \
    velk_##K##_valueto_##field(r, nullptr); \
    EXPECT_EQ(r->_##field, nullptr); \
  }
// The number is computed twice from the same name, once to set it and once to compare.
#define SET_NUMBER(K, ctype, field) \
  velk_##K##_valueto_##field(r, number("set_" #field)); \
  EXPECT_EQ(r->_##field, number("set_" #field));
#define SET_INT SET_NUMBER
#define SET_ENUM SET_NUMBER
#define SET_REAL(K, ctype, field) \
  velk_##K##_valueto_##field(r, 1.25); \
  EXPECT_EQ(r->_##field, 1.25);
#define SET_POINTER(K, ctype, field) \
  velk_##K##_valueto_##field(r, (ctype)fake("set_" #field)); \
  EXPECT_EQ(r->_##field, (ctype)fake("set_" #field));
#define SET_ELEM SET_POINTER
#define SET_LEX SET_POINTER
#define SET_VALUE SET_POINTER
// Points into the middle of the text, so a setter that went back to the start or made a copy would
// be noticed.
#define SET_POS(K, ctype, field) \
  velk_##K##_valueto_##field(r, position_text + 5); \
  EXPECT_EQ(r->_##field, position_text + 5);
#define SET_FUNC(K, ctype, field) \
  velk_##K##_valueto_##field(r, (velk_fn)bp); \
  EXPECT_EQ(r->_##field, (velk_fn)bp);
// The item is a union passed by value, so the member that was written is the one read back.
#define SET_ITEM(K, ctype, field) \
  { \
    u_velkt_item item; \
    item.i = 5; \
    velk_##K##_valueto_##field(r, item); \
    EXPECT_EQ(r->_##field.i, 5); \
  }
/* A list handed to a setter becomes the record's; the cells it replaces are not freed, since
 * list values may still hold them, so the test frees them. */
#define SET_LIST(K, ctype, field) \
  { \
    p_slist replaced = r->_##field; \
    p_slist given = velk_slist_new(fake("set_" #field)); \
    velk_##K##_valueto_##field(r, given); \
    EXPECT_EQ(r->_##field, given); \
    velk_slist_free(replaced); \
  }
// Collects the bits in the order of the field list. SETTER_MODEL counts along the same list, so a
// position in the vector means the same field in both.
#define PUSH_BITS(K, cat, ctype, field, start, def) bits.push_back(r->_state._##field);
// Setting a field must clear its own bits and leave all others alone, so the whole vector is
// compared each time. With start bits A, B, C the first setter must give 0, B, C and the second 0,
// 0, C. The macro holds several statements and is used only as a run of them in a function body.
#define SETTER_MODEL(K, cat, ctype, field, start, def) \
  SET_##cat(K, ctype, field) expected_bits[field_number++] = 0; \
  EXPECT_EQ(bits_of(r), expected_bits) << "bits after setting " #field;
#define SETTER_PLAIN(K, cat, ctype, field, start, def) SET_##cat(K, ctype, field)
#define SETTER_VALUE SETTER_PLAIN

// ---- One exercise per kind ----
#define BITS_OF_MODEL(kind) \
  std::vector<unsigned> bits_of(p_##kind r) { \
    std::vector<unsigned> bits; \
    VELK_FIELDS_##kind(PUSH_BITS, kind) return bits; \
  }
// Only the model family has its state bits read, so the other two families get no helper.
#define BITS_OF_PLAIN(kind)
#define BITS_OF_VALUE(kind)

#define MAKE_MODEL(kind, ctor) velk_##kind##_new(TEST_ARGS_##ctor(kind))
#define MAKE_PLAIN MAKE_MODEL
// The value family does not follow the argument table and is built with fixed arguments.
#define MAKE_VALUE(kind, ctor) velk_velkt_new(nullptr, nullptr, 0)
// The kind's own fields are checked first, then those of the base it embeds.
#define STARTS_MODEL(kind, base) \
  VELK_FIELDS_##kind(CHECK_START_MODEL, kind) CHECK_INHERIT_##base(r)
#define STARTS_PLAIN(kind, base) VELK_FIELDS_##kind(CHECK_START_PLAIN, kind)
#define STARTS_VALUE(kind, base)
// The bits are copied after the start checks and before the first setter, which makes them the
// base line for all setters that follow.
#define PREPARE_BITS_MODEL \
  std::vector<unsigned> expected_bits = bits_of(r); \
  size_t field_number = 0;
#define PREPARE_BITS_PLAIN
#define PREPARE_BITS_VALUE

// Lists of the head and of the inherited math part, which the destructors free as well.
#define FILL_BASE_velk(r)
// Gives the embedded part a list cell and a copied name to own, so that a destructor which stopped
// at the kind's own fields would show up as a leak.
#define FILL_BASE_math(r) \
  velk_slist_push(&(r)->_math._attribute, fake("inherited")); \
  velk_math_valueto_name(&(r)->_math, "inherited name");
#define FILL_BASE_subexpression(r) \
  velk_slist_push(&(r)->_subexpression._math._attribute, fake("inherited")); \
  velk_math_valueto_name(&(r)->_subexpression._math, "inherited name");

// Defines one function per kind, in a fixed order: build, check the start, run every setter, fill
// the lists, free. velk_NAN is set to 0.25 before the constructor runs, so a start value fixed at
// zero instead of read from the global would be caught. It is restored at the end for the tests
// that follow. The destructor must also accept null.
#define EXERCISE(kind, number_, base, family, ctor) \
  BITS_OF_##family(kind) void exercise_##kind() { \
    double saved_nan = velk_NAN; \
    velk_NAN = 0.25; \
    p_##kind r = MAKE_##family(kind, ctor); \
    ASSERT_NE(r, nullptr); \
    EXPECT_EQ(VELK_KIND(r), number_); \
    EXPECT_EQ(((p_velk)r)->_attribute, nullptr); \
    EXPECT_EQ(((p_velk)r)->_variable, nullptr); \
    STARTS_##family(kind, base) PREPARE_BITS_##family \
    VELK_FIELDS_##kind(SETTER_##family, kind) \
    velk_slist_push(&((p_velk)r)->_attribute, fake("head attribute")); \
    velk_slist_push(&((p_velk)r)->_variable, fake("head variable")); \
    FILL_BASE_##base(r) velk_##kind##_free(r); \
    velk_##kind##_free(nullptr); \
    velk_NAN = saved_nan; \
  }
// The exercise functions must exist before the table below takes their addresses.
VELK_KINDS(EXERCISE)

struct KindCase {
  const char* name;
  int number;
  void (*exercise)();
};
// The name in the table is the kind's own identifier turned into text, so the two cannot drift
// apart.
#define KIND_CASE(kind, number, base, family, ctor) {#kind, number, exercise_##kind},
const KindCase kinds[] = {VELK_KINDS(KIND_CASE)};

// googletest finds this function by the argument's type. Without it the parameter would be printed
// as raw bytes.
void PrintTo(const KindCase& kind, std::ostream* out) { *out << kind.name; }

class Kinds : public testing::TestWithParam<KindCase> {};

TEST_P(Kinds, ConstructorSettersBitsAndDestructor) { GetParam().exercise(); }

TEST_P(Kinds, NumberAndNameAgreeWithTheEnumeration) {
  // Links the number in the table to the enumeration's text: the two are kept in different places
  // and must change together.
  EXPECT_STREQ(ns_etostr(GetParam().number), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Table, Kinds, testing::ValuesIn(kinds),
                         [](const testing::TestParamInfo<KindCase>& info) {
                           // The kind's name becomes the last part of the test name. It is a valid
                           // identifier and unique, as googletest requires.
                           return std::string(info.param.name);
                         });

TEST(KindTable, CoversTheElementKindsInOrder) {
  ASSERT_EQ(sizeof kinds / sizeof kinds[0], 55u);
  // The kinds are numbered without gaps in table order, so a kind added in the middle moves all
  // later numbers.
  for (size_t i = 0; i < 55; ++i) EXPECT_EQ(kinds[i].number, velke_simulator + (int)i);
}

// Every field name is an attribute name or a kind name of the enumeration.
#define FIELD_NAME(K, cat, ctype, field, start, def) names.push_back(#field);
#define KIND_FIELD_NAMES(kind, number, base, family, ctor) VELK_FIELDS_##kind(FIELD_NAME, kind)
TEST(KindTable, EveryFieldNameIsInTheEnumeration) {
  std::vector<std::string> names;
  // Expands to one push_back for each field of each kind. A name used by several kinds is simply
  // checked more than once.
  VELK_KINDS(KIND_FIELD_NAMES)
  for (const std::string& name : names) {
    int value = ns_strtoe(name.c_str());
    // An unknown name comes back as velke__any, which lies below the range, so a misspelt field
    // fails here. Names above velke_usrdata, such as yes, are values and not attributes.
    EXPECT_TRUE(value >= velke_simulator && value <= velke_usrdata) << name;
  }
}

// ---- Start values as each kind's description gives them ----

TEST(Records, RootElementStartsWithItsGates) {
  p_velkmain m = velk_velkmain_new("run");
  EXPECT_STREQ(m->_name, "run");
  const int yes = velke_yes, no = velke_no;
  int gates[] = {m->_info,  m->_usage,   m->_verbose, m->_hint,  m->_warning, m->_obsolete,
                 m->_debug, m->_dbg_vla, m->_dbg_xml, m->_error, m->_fatal,   m->_dbg_mem};
  // Must stay in the order of the array above, since the two are compared by position. Five gates
  // start closed: verbose, hint, debug, dbg_vla and dbg_xml, and dbg_mem at the end makes the
  // sixth.
  int expected[] = {yes, yes, no, no, yes, yes, no, no, no, yes, yes, no};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(gates[i], expected[i]) << i;
  EXPECT_EQ(m->_state._info, VELK_STATE_INITIAL);
  EXPECT_EQ(m->_state._fatal, VELK_STATE_INITIAL);
  // The module field has no start value, so it carries the empty bit that the gates lack.
  EXPECT_EQ(m->_state._module, VELK_STATE_INITIAL | VELK_STATE_EMPTY);
  EXPECT_EQ(m->_module, nullptr);
  EXPECT_EQ(m->_valueof, nullptr);
  velk_velkmain_free(m);
}

TEST(Records, SimulatorHasThreeDistinctEmptyTexts) {
  p_simulator s = velk_simulator_new("sim");
  EXPECT_STREQ(s->_tmp, "");
  EXPECT_STREQ(s->_tmp1, "");
  EXPECT_STREQ(s->_ddx, "");
  // Equal texts are not enough: the destructor frees each one, so a shared pointer would be freed
  // twice.
  EXPECT_NE(s->_tmp, s->_tmp1);
  EXPECT_NE(s->_tmp, s->_ddx);
  EXPECT_NE(s->_tmp1, s->_ddx);
  EXPECT_EQ(s->_fullname, nullptr);
  velk_simulator_free(s);
}

TEST(Records, ExpressionKindDefaults) {
  // Set before the constructor, because the inherited value is copied from this global when the
  // record is made.
  velk_NAN = 7.5;
  p_string text = velk_string_new("abc");
  EXPECT_STREQ(text->_value, "abc");
  EXPECT_EQ(text->_math._value, 7.5);
  EXPECT_EQ(text->_math._static, velke_no);
  EXPECT_EQ(text->_math._dependency, velke_constant);
  // Back to zero, which the test of the exported constants expects.
  velk_NAN = 0.0;

  // The constructors take null for the elements they refer to, which leaves only the defaults to
  // look at.
  p_expression e = velk_expression_new(nullptr, nullptr);
  EXPECT_STREQ(e->_hasspecialnumber, "NO");
  EXPECT_EQ(e->_value, velke_is_any);
  EXPECT_EQ(e->_function, nullptr);
  p_number n = velk_number_new(nullptr);
  EXPECT_EQ(n->_scalingunit, velke_1);
  EXPECT_EQ(n->_cast, velke_d);
  p_function f = velk_function_new(nullptr, 3);
  EXPECT_EQ(f->_class, velke_analog);
  EXPECT_EQ(f->_definition, nullptr);
  EXPECT_EQ(f->_unique_id, 3);
  p_node node = velk_node_new(nullptr, "n");
  EXPECT_EQ(node->_direction, velke_inout);
  EXPECT_EQ(node->_location, velke_internal);
  p_variableprototype v = velk_variableprototype_new(nullptr, nullptr, nullptr);
  EXPECT_EQ(v->_parametertype, velke_model);
  EXPECT_EQ(v->_vcount, 0);
  // The count starts at zero by default, not for lack of a value, so the empty bit is clear.
  EXPECT_EQ(v->_state._vcount, VELK_STATE_INITIAL);
  velk_string_free(text);
  velk_expression_free(e);
  velk_number_free(n);
  velk_function_free(f);
  velk_node_free(node);
  velk_variableprototype_free(v);
}

TEST(Records, StatementNamesAreEmptyTextsOfTheirOwn) {
  p_nilled nilled = velk_nilled_new(nullptr);
  p_assignment assignment = velk_assignment_new(nullptr, nullptr, nullptr, nullptr);
  p_contribution contribution = velk_contribution_new(nullptr, nullptr, nullptr, nullptr);
  p_conditional conditional = velk_conditional_new(nullptr, nullptr, nullptr, nullptr);
  p_forloop forloop = velk_forloop_new(nullptr, nullptr, nullptr, nullptr, nullptr);
  p_whileloop whileloop = velk_whileloop_new(nullptr, nullptr, nullptr);
  p_case c = velk_case_new(nullptr, nullptr);
  const char* names[] = {nilled->_name,  assignment->_name, contribution->_name,
                         conditional->_name, forloop->_name, whileloop->_name, c->_name};
  for (int i = 0; i < 7; ++i) {
    ASSERT_NE(names[i], nullptr);
    EXPECT_STREQ(names[i], "");
    // Compares addresses over all 21 pairs, since one shared empty text would be freed by several
    // destructors.
    for (int j = 0; j < i; ++j) EXPECT_NE(names[i], names[j]);
  }
  velk_nilled_free(nilled);
  velk_assignment_free(assignment);
  velk_contribution_free(contribution);
  velk_conditional_free(conditional);
  velk_forloop_free(forloop);
  velk_whileloop_free(whileloop);
  velk_case_free(c);
}

TEST(Records, TransformRecordsStartAsGiven) {
  p_transform t = velk_transform_new("/a/x.xml", "x.xml", 12, "velkt:for-each", nullptr);
  EXPECT_STREQ(t->_fullfilename, "/a/x.xml");
  EXPECT_EQ(t->_l, 12);
  EXPECT_EQ(t->_pathselect, nullptr);
  // The transform is borrowed by the records made from it, so it is freed last.
  p_text text = velk_text_new(t, "%(name)");
  EXPECT_EQ(text->_velke, velke__zero);
  p_pparse parse = velk_pparse_new(t, "select", "module");
  EXPECT_EQ(parse->_position, nullptr);
  p_return r = velk_return_new("n", "v");
  EXPECT_STREQ(r->_value, "v");
  velk_return_free(r);
  velk_pparse_free(parse);
  velk_text_free(text);
  velk_transform_free(t);
}

TEST(Records, SetterLeavesTheReplacedTextToItsBorrowers) {
  p_module module = velk_module_new("old");
  p_velkt owner = velk_velkt_newpa(nullptr, nullptr, (p_velk)module);
  // The value refers to the module's current name, so what happens to that text on the next setter
  // call matters to it.
  p_velkt borrowed = velk_velkt_newbs(owner, owner, module->_name);
  // The setter stores a new copy but keeps the old text alive until the module itself is freed.
  // Freeing it here would leave the value with a dangling pointer.
  velk_module_valueto_name(module, "new");
  EXPECT_STREQ(module->_name, "new");
  EXPECT_STREQ(borrowed->_item.s, "old");  // still readable: no use after free
  deref(borrowed);
  deref(owner);
  velk_module_free(module);  // frees both texts
}

TEST(Records, FixedTextsStoredDirectlyAreNeverFreed) {
  p_path path = velk_path_new(nullptr, nullptr);
  // Copies made by setters are tracked apart from the field. The destructor frees the copies it
  // tracked and not whatever the field points at, so the field can be pointed at a literal
  // afterwards.
  velk_path_valueto_callbackname(path, "owned copy");
  path->_callbackname = const_cast<char*>("location030name");  // as the binding stores it
  velk_path_free(path);  // frees the owned copy, not the fixed name
}

TEST(Records, YaccvalSettersOnlyStore) {
  p_yaccval y = velk_yaccval_new("f.va");
  p_velk element = fake("produced");
  velk_yaccval_valueto_usrdata(y, element);
  EXPECT_EQ(y->_usrdata, element);
  EXPECT_STREQ(y->_filename, "f.va");
  velk_yaccval_free(y);
}

} // namespace
