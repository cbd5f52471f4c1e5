// Attribute access: which names bind, what every field of every kind reads as, the readings
// that are derived (views, inherited fields, prototypes, lexvals, references), the owner rule
// of the values that carry setters, and the bad-attribute and unknown-name paths.
#include "tpath_test.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using tpath_test::exactly;
using tpath_test::Result;

// What a read gave, kept past the release of its context.
struct Read {
  // A Read holds plain copies, so it outlives the context it came from. Its pointers serve for
  // comparing addresses; one may be followed only if its target is held elsewhere, as the start
  // value is.
  int pseudo;
  std::string text;
  void* item;
  velk_fn valueto;
  // Set to -1 when the value has no previous value, which tells that case apart from a previous
  // value whose item is null.
  int previous_pseudo;
  void* previous_item;
  p_velkt previouspath;
};

class Attributes : public tpath_test::Tpath {
protected:
  // The values of path (bound with the keep-list flag when keep is set) read from start.
  std::vector<Read> read(const char* text, p_velkt start, int keep = 0) {
    p_path parsed = path(text, keep);
    // The count is taken after the path is bound, so values made by binding stay out of it and the
    // check at the end covers the evaluation alone.
    int before = live_values();
    p_ptraverse context = bar(start, parsed);
    std::vector<Read> reads;
    for (p_slist cell = context->_velkt; cell != nullptr; cell = cell->next) {
      // Printing and following _previous both have to happen while the context still holds its
      // values. References to lists and basiclist values are not printed and get an empty text, so
      // their item has to be compared instead.
      p_velkt v = (p_velkt)cell->data;
      reads.push_back({v->_pseudo, v->_pseudo == velke__lvelk || v->_pseudo == velke__lvelkt ||
                                           v->_pseudo == velke_basiclist
                                       ? ""
                                       : tpath_test::printed(v),
                       v->_item.p, v->_valueto, v->_previous ? v->_previous->_pseudo : -1,
                       v->_previous ? v->_previous->_item.p : nullptr, v->_previouspath});
    }
    // Releasing the context must bring the number of live values back to what it was before the
    // evaluation; a value left behind fails the check below, which prints the path.
    free_ptraverse(context);
    EXPECT_EQ(live_values(), before) << text;
    return reads;
  }
};

// ---- Which names bind ----

// Every attribute name of the path language.
const char* const attribute_names[] = {
    "attribute", "variable", "velk", "name", "currentdate", "developer", "fullname",
    "package_name", "package_tarname", "package_version", "package_string", "package_bugreport",
    "probe", "tmp", "tmp1", "br1", "br2", "sr1", "ddx", "argc", "fullfilename", "filename",
    "curfilename", "curline", "fpos", "simulator", "info", "usage", "verbose", "hint", "warning",
    "obsolete", "debug", "dbg_vla", "dbg_xml", "error", "fatal", "dbg_mem", "module",
    "discipline", "nature", "argv", "transform", "invtransform", "itransform",
    "itransforminsideapplytemplate", "valueof", "datatype", "item", "access", "abstol", "base",
    "ddt_name", "ddt_nature", "idt_name", "idt_nature", "units", "flow", "potential", "domain",
    "node", "nodealias", "branch", "branchalias", "analogfunction", "instance", "analog",
    "block", "blockvariable", "assignment", "callfunction", "contribution", "conditional",
    "case", "forloop", "whileloop", "instantiator", "expression", "jacobian", "source", "range",
    "evaluation", "lexval", "type", "tree", "direction", "grounded", "location",
    // the second half
    "pnode", "nnode", "dependency", "static", "dynamic", "sizetype", "parametertype", "maxsize",
    "minsize", "input", "output", "scope", "default", "derivate", "isstate", "usedinmodel",
    "usedininstance", "usedininitial_step", "usedinevaluate", "usedinnoise", "usedinfinal",
    "setinmodel", "setininstance", "setininitial_step", "setinevaluate", "setinnoise",
    "setinfinal", "setingetprev", "TemperatureDependent", "OPdependent", "insource", "vcount",
    "vlast", "arraydefault", "alias", "ddxprobe", "whitenoise", "flickernoise", "switch",
    "infexpr", "supexpr", "infboundtype", "supboundtype", "row", "column", "diagonal", "code",
    "value", "math", "subexpression", "arg1", "arg2", "arg3", "scalingunit", "cast",
    "unique_id", "definition", "class", "arguments", "prototype", "index", "seen",
    "hasspecialnumber", "hasVoltageDependentFunction", "infinity", "function", "terminal",
    "parameterset", "parameter", "nodefrominstantiator", "nodefrommodule", "lhs", "rhs", "if",
    "then", "else", "initial", "condition", "update", "forblock", "while", "whileblock",
    "caseitem", "defaultcase", "string", "f", "l", "c",
};

// Tries the text of every enumerator below velke__ as a one-step path and collects those whose
// accessor has the location030 prefix. Comparing whole sets catches both a name that stopped
// binding and one that binds without being in the table.
TEST_F(Attributes, ExactlyTheAttributeNamesBindToAccessorPairs) {
  std::set<std::string> expected(std::begin(attribute_names), std::end(attribute_names));
  // A name listed twice would collapse in the set and make this count fail, so adding an attribute
  // means changing both the table and the number.
  ASSERT_EQ(expected.size(), 176u);
  // With the fatal channel open, the first enumerator that is no attribute would end the run.
  // Closed, such a name binds to plain location03 and the loop goes on.
  close_fatal();
  std::set<std::string> bound;
  for (int e = 0; e < velke__; ++e) {
    p_path step_path = path(ns_etostr(e));
    if (step_path == nullptr) continue;  // not a name the grammar reads
    // _bar lists the alternatives and each cell's data is that alternative's list of steps, so
    // this takes the first step of the first alternative.
    p_path step = (p_path)((p_slist)step_path->_bar->data)->data;
    std::string name = step->_callbackname;
    // Matching at position 0 only makes this a prefix test. The final 0 of the prefix keeps out
    // location03 itself, location03dummy and the datatypename accessor.
    if (name.rfind("location030", 0) == 0) {
      EXPECT_EQ(name, std::string("location030") + ns_etostr(e));
      bound.insert(ns_etostr(e));
    }
  }
  EXPECT_EQ(bound, expected);
}

// The keep flag shows in the last digit of the numbered accessors: location040 becomes location041
// and location050 becomes location051. datatypename has one accessor for both settings, and
// past_name binds to a dummy instead of an attribute accessor.
TEST_F(Attributes, SpecialNamesBindToTheirOwnAccessors) {
  struct Binding {
    const char* path;
    int keep;
    const char* accessor;
  } bindings[] = {
      {"datatypename", 0, "location03datatypename.datatypename"},
      {"datatypename", 1, "location03datatypename.datatypename"},
      {"$x", 0, "location040"},
      {"$x", 1, "location041"},
      {"@x", 0, "location050"},
      {"@x", 1, "location051"},
      {"name", 1, "location031name"},
      {"past_name", 1, "location03dummy"},
  };
  for (const Binding& b : bindings) {
    p_path bound = path(b.path, b.keep);
    p_path step = (p_path)((p_slist)bound->_bar->data)->data;
    EXPECT_STREQ(step->_callbackname, b.accessor) << b.path << " keep " << b.keep;
  }
}

// Only node gets the keep-list form location031: it ends its alternative and has no predicate.
// Both module steps are followed by another step, nature is filtered, and the hash step has an
// accessor of its own.
TEST_F(Attributes, OwnKeeplistBindsTheLastUnfilteredStepOfEachList) {
  p_path bound = path("module/node|nature[name]|module/#f", 1);
  std::vector<std::string> names;
  for (p_slist alternative = bound->_bar; alternative; alternative = alternative->next) {
    for (p_slist cell = (p_slist)alternative->data; cell; cell = cell->next) {
      names.push_back(((p_path)cell->data)->_callbackname);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"location030module", "location031node",
                                             "location030nature", "location030module",
                                             "location13.kcroix"}));
  // Goes from the second alternative's first step into its predicate and on to the path inside it.
  // The name there keeps the plain accessor, so the flag does not reach into predicates.
  p_path condition = (p_path)((p_path)((p_slist)bound->_bar->next->data)->data)->_c->data;
  p_path d = (p_path)((p_slist)((p_path)condition->_u->data)->_bar->data)->data;
  EXPECT_STREQ(d->_callbackname, "location030name");
}

// Parsing accepts these names; the failure comes when postpath binds them. Once the fatal channel
// is closed, the same kind of name binds to location03, which yields no values.
TEST_F(Attributes, UnknownNamesEndTheRunWhenBound) {
  for (const char* name : {"velkmain", "yes", "nothing_known"}) {
    p_path unbound = pparse(transform_, "select", name);
    EXPECT_EXIT(postpath(unbound), testing::ExitedWithCode(1),
                exactly(std::string("[fatal..] element or attribute '") + name +
                        "' does not exist\n[fatal..] see [/t/model.velkt:7]\n"));
    // EXPECT_EXIT runs postpath in a child process, so in this process the path is still unbound
    // and has to be freed here.
    free_ppath(unbound);
  }
  close_fatal();
  p_path kept = path("velkmain");
  EXPECT_STREQ(((p_path)((p_slist)kept->_bar->data)->data)->_callbackname, "location03");
  EXPECT_EQ(eval(kept, top_), std::vector<Result>{});
}

// ---- Every field of every kind ----

// Stand-ins for the elements a field refers to: heads of a kind whose identity text reads
// nothing beyond the head.
p_velk fake(const std::string& name) {
  // The map is static and its nodes do not move on insertion, so a returned pointer stays valid
  // for the whole run and the same name gives the same element again. That lets constructor
  // arguments and later comparisons rely on addresses.
  static std::map<std::string, s_velk> fakes;
  s_velk& element = fakes[name];
  element._datatypename = velke_evaluation;
  return &element;
}

int number(const std::string& name) {
  // The result lies between 300 and 349 and is the same for one name throughout a run. Two fields
  // may share a number.
  return 300 + static_cast<int>(std::hash<std::string>()(name) % 50);
}

#define ARG_STR(ctype, field) "arg_" #field
#define ARG_INT(ctype, field) number(#field)
#define ARG_ENUM(ctype, field) number(#field)
#define ARG_ELEM(ctype, field) (ctype) fake(#field)
#define ARG_LEX(ctype, field) (ctype) fake(#field)
// Two distinct elements make the order of a list field visible as well as its length.
#define ARG_LIST(ctype, field) velk_slist_push_two(fake(#field "1"), fake(#field "2"))
#define TARG_ARG(cat, ctype, field) , ARG_##cat(ctype, field)
#define TARG_NONE(cat, ctype, field)
#define TARG_DEF(cat, ctype, field)
#define TARG_SDEF(cat, ctype, field)
// The start column of the field table picks the expansion. ARG gives a comma and a value made for
// the field's category, while NONE, DEF and SDEF give nothing, so only fields the constructor
// takes add an argument.
#define TARG(K, cat, ctype, field, start, def) TARG_##start(cat, ctype, field)
// Every argument brings its own leading comma, so the expansion starts with a placeholder: two
// fields give "~ , a , b", and dropping the first item leaves "a , b".
#define TEST_ARGS_ARGS(kind) VELK_DROP1_(~ VELK_FIELDS_##kind(TARG, kind))
#define TEST_ARGS_VOID(kind)

p_slist velk_slist_push_two(p_velk first, p_velk second) {
  p_slist list = nullptr;
  // Pushing adds at the front, so the second element goes in first to leave the list in the order
  // of the parameters.
  velk_slist_push(&list, second);
  velk_slist_push(&list, first);
  return list;
}

// What a plain read of each category gives, compared with the record's field itself.
void expect_one(const std::vector<Read>& reads, const char* field) {
  // A failed ASSERT returns from this helper only, not from the test. EXPECT_SCALAR therefore
  // checks the size again before it indexes reads.
  ASSERT_EQ(reads.size(), 1u) << field;
}
// Expects reads and the record r in the surrounding scope. Besides kind and content, it demands
// that the value carries the setter of exactly this kind and field and that its previous value is
// the record, which together say where an assignment would be stored.
#define EXPECT_SCALAR(kind, field, pseudo_kind, got) \
  expect_one(reads, #field); \
  if (reads.size() == 1) { \
    EXPECT_EQ(reads[0].pseudo, pseudo_kind) << #kind "." #field; \
    EXPECT_TRUE(got) << #kind "." #field; \
    EXPECT_EQ(reads[0].valueto, (velk_fn)velk_##kind##_valueto_##field) << #kind "." #field; \
    EXPECT_EQ(reads[0].previous_item, (void*)r) << #kind "." #field; \
  }
// Compares the address and not the characters: the read hands out the field's own string.
#define READ_STR(kind, field) \
  EXPECT_SCALAR(kind, field, velke_basicstring, reads[0].item == (void*)r->_##field)
#define READ_INT(kind, field) \
  EXPECT_SCALAR(kind, field, velke_basicinteger, reads[0].text == std::to_string(r->_##field))
// Compares by name: the field holds a number, and the value has to print as the enumerator's text.
#define READ_ENUM(kind, field) \
  EXPECT_SCALAR(kind, field, velke_basicenumeration, reads[0].text == ns_etostr(r->_##field))
#define READ_REAL(kind, field) \
  EXPECT_SCALAR(kind, field, velke_basicreal, \
                reads[0].text == tpath_test::take(velk_doubletostring(r->_##field)))
// A null element field still gives one value, of kind velke_empty with a null item. Otherwise the
// value takes the kind of the element it refers to.
#define READ_ELEM(kind, field) \
  EXPECT_SCALAR(kind, field, r->_##field ? ((p_velk)r->_##field)->_datatypename : velke_empty, \
                reads[0].item == (void*)r->_##field)
#define READ_LEX READ_ELEM
// A list field has two forms. The plain read gives one value per cell, in list order and without a
// setter. The keep-list read gives a single value whose item is the list head and which carries
// the field's setter. Only list.item is reported as velke__lvelkt; the other lists are
// velke__lvelk.
#define READ_LIST(kind, field) \
  { \
    EXPECT_EQ((int)reads.size(), velk_slist_length(r->_##field)) << #kind "." #field; \
    int i_ = 0; \
    for (p_slist c_ = r->_##field; c_ != nullptr && i_ < (int)reads.size(); c_ = c_->next) { \
      EXPECT_EQ(reads[i_].item, (void*)c_->data) << #kind "." #field; \
      EXPECT_EQ(reads[i_++].valueto, nullptr) << #kind "." #field; \
    } \
    std::vector<Read> keep = read(#field, origin, 1); \
    ASSERT_EQ(keep.size(), 1u) << #kind "." #field; \
    EXPECT_EQ(keep[0].pseudo, std::string(#kind "." #field) == "list.item" ? velke__lvelkt \
                                                                              : velke__lvelk); \
    EXPECT_EQ(keep[0].item, (void*)r->_##field) << #kind "." #field; \
    EXPECT_EQ(keep[0].valueto, (velk_fn)velk_##kind##_valueto_##field) << #kind "." #field; \
  }
// A field of this category reads as a velke__croix value that refers to the record itself and has
// no setter, so neither the field's content nor its address shows up here.
#define READ_VALUE(kind, field) \
  expect_one(reads, #field); \
  EXPECT_EQ(reads[0].pseudo, velke__croix); \
  EXPECT_EQ(reads[0].item, (void*)r); \
  EXPECT_EQ(reads[0].valueto, nullptr);

// Uses the field's name as a path from origin and lets the category column choose the matching
// check. The name r has to be visible too, since the checks compare with the record.
#define READ_FIELD(K, cat, ctype, field, start, def) \
  { \
    std::vector<Read> reads = read(#field, origin); \
    READ_##cat(K, field) \
  }
#define FREE_LIST_ARGS(K, cat, ctype, field, start, def)
// Builds one record with recognisable arguments and then reads all the fields in its table,
// including those the constructor does not take, which are compared with whatever the record
// holds.
#define SWEEP_MODEL(kind, ctor) \
  { \
    p_##kind r = keep(velk_##kind##_new(TEST_ARGS_##ctor(kind))); \
    p_velkt origin = value_of(r); \
    VELK_FIELDS_##kind(READ_FIELD, kind) \
  }
// Kinds of the PLAIN and VALUE families expand to nothing, so the sweep covers the MODEL kinds
// only.
#define SWEEP_PLAIN(kind, ctor)
#define SWEEP_VALUE(kind, ctor)
#define SWEEP(kind, number, base, family, ctor) SWEEP_##family(kind, ctor)

// The whole sweep expands into this one body. The ASSERT in READ_LIST therefore leaves the test at
// once, and kinds later in the table are not checked in that run.
TEST_F(Attributes, EveryFieldOfEveryKindReadsInItsForm) {
  VELK_KINDS(SWEEP)
}

// ---- Derived readings ----

TEST_F(Attributes, NameOnAModuleCarriesItsSetter) {
  auto reads = read("name", value_of(amp_));
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].text, "amp");
  EXPECT_EQ(reads[0].valueto, (velk_fn)velk_module_valueto_name);
  EXPECT_EQ(reads[0].previous_item, (void*)amp_);
  // For a path of one step, the previous path value is the value the path started from, which is
  // still alive after the context is gone.
  EXPECT_EQ(reads[0].previouspath->_item.e, (p_velk)amp_);
}

// A plain read of an empty list gives no values and so no setter to work with. The keep-list read
// still gives one reference, with a null item and the setter.
TEST_F(Attributes, AnEmptyListYieldsNothingOrOneReference) {
  EXPECT_TRUE(read("attribute", value_of(res_)).empty());
  auto keep = read("attribute", value_of(res_), 1);
  ASSERT_EQ(keep.size(), 1u);
  EXPECT_EQ(keep[0].pseudo, velke__lvelk);
  EXPECT_EQ(keep[0].item, nullptr);
  EXPECT_EQ(keep[0].valueto, (velk_fn)velk_module_valueto_attribute);
}

// For a field that belongs to the prototype, the previous value and the setter are the
// prototype's, so a store through the result would reach gain_ and not variable_. A field the
// variable inherits from math stays with the variable, as dependency shows.
TEST_F(Attributes, AVariableAnswersThroughItsPrototype) {
  p_attribute note = keep(velk_attribute_new("note"));
  velk_slist_push(&gain_->_attribute, note);
  velk_variableprototype_valueto_static(gain_, velke_yes);
  p_velkt variable = value_of(variable_);
  auto attributes = read("attribute", variable);
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_EQ(attributes[0].item, (void*)note);
  EXPECT_EQ(attributes[0].previous_item, (void*)gain_);
  auto list = read("attribute", variable, 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].item, (void*)gain_->_attribute);
  EXPECT_EQ(list[0].valueto, (velk_fn)velk_variableprototype_valueto_attribute);
  EXPECT_EQ(list[0].previous_pseudo, velke_variableprototype);
  auto flag = read("static", variable);
  ASSERT_EQ(flag.size(), 1u);
  EXPECT_EQ(flag[0].text, "yes");
  EXPECT_EQ(flag[0].valueto, (velk_fn)velk_variableprototype_valueto_static);
  auto dependency = read("dependency", variable);  // the variable's own, from math
  ASSERT_EQ(dependency.size(), 1u);
  EXPECT_EQ(dependency[0].valueto, (velk_fn)velk_math_valueto_dependency);
  EXPECT_EQ(dependency[0].previous_item, (void*)variable_);
  auto aliases = read("alias", variable);
  ASSERT_EQ(aliases.size(), 2u);
  EXPECT_EQ(aliases[0].text, "g1");
  EXPECT_EQ(aliases[1].text, "g2");
  EXPECT_EQ(aliases[0].previous_item, (void*)gain_);
  EXPECT_EQ(read("alias", value_of(gain_)).size(), 2u);
  EXPECT_EQ(read("alias", variable, 1).size(), 1u);
}

// The read makes three hops: variable to prototype, prototype to lexval, lexval to its string.
// Only the string is a result. The two values between sit in _aliasvelkt, newest first, each with
// the setter of the field it was reached through, and _previous links the chain backwards.
TEST_F(Attributes, NameOnAVariableGoesThroughPrototypeAndLexval) {
  // Calls bar directly because the alias values belong to the context and have to be examined
  // before it is released.
  p_ptraverse context = bar(value_of(variable_), path("name"));
  ASSERT_EQ(velk_slist_length(context->_velkt), 1);
  p_velkt name = (p_velkt)context->_velkt->data;
  EXPECT_STREQ(name->_item.s, "gain");
  EXPECT_EQ(name->_valueto, (velk_fn)velk_lexval_valueto_string);
  ASSERT_EQ(velk_slist_length(context->_aliasvelkt), 2);
  p_velkt lexval = (p_velkt)context->_aliasvelkt->data;  // pushed second
  p_velkt prototype = (p_velkt)context->_aliasvelkt->next->data;
  EXPECT_EQ(lexval->_item.e, (p_velk)lexval_);
  EXPECT_EQ(lexval->_valueto, (velk_fn)velk_variableprototype_valueto_lexval);
  EXPECT_EQ(lexval->_previous, prototype);
  EXPECT_EQ(prototype->_item.e, (p_velk)gain_);
  EXPECT_EQ(prototype->_valueto, (velk_fn)velk_variable_valueto_prototype);
  EXPECT_EQ(name->_previous, lexval);
  free_ptraverse(context);
}

// The text comes from the number's lexval and keeps its spelling, so 2.5e3 is not turned into a
// printed real. The setter and the previous value are the lexval's as well.
TEST_F(Attributes, NumberValueIsItsTokenText) {
  auto reads = read("value", value_of(number_));
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].text, "2.5e3");
  EXPECT_EQ(reads[0].valueto, (velk_fn)velk_lexval_valueto_string);
  EXPECT_EQ(reads[0].previous_item, (void*)number_lexval_);
}

struct Kinded {
  const char* path;
  std::vector<Result> results;
};

TEST_F(Attributes, ViewsAndInheritedFields) {
  p_caseitem item = keep(velk_caseitem_new(nullptr));
  velk_slist_push(&item->_condition, expression_);
  // The same expression is pushed twice on purpose of the count: the condition case expects two
  // results, so a repeated element is not merged.
  velk_slist_push(&item->_condition, expression_);
  p_forloop loop = keep(velk_forloop_new(amp_, nullptr, expression_, nullptr, nullptr));
  p_callfunction call = keep(velk_callfunction_new(amp_, nullptr));
  p_math math = keep(velk_math_new("m"));
  const int S = velke_basicstring, E = velke_basicenumeration, D = velke_datatypename;
  struct {
    void* element;
    Kinded c;
  } cases[] = {
      {number_, {"dependency", {{E, "constant"}}}},
      {number_, {"static", {{velke_number, "2.5e3"}}}},  // bad attribute: a copy
      {number_, {"subexpression/datatypename", {{D, "number"}}}},
      {number_, {"subexpression/expression", {{velke_empty, ""}}}},
      {number_, {"math/value", {{velke_basicreal, "0.000000e+00"}}}},
      {expression_, {"subexpression", {{velke_expression, "(2.5e3)"}}}},
      {expression_, {"value", {{E, "is_any"}}}},
      {expression_, {"hasspecialnumber", {{S, "NO"}}}},
      {expression_, {"function", {}}},
      {expression_, {"tree/value", {{S, "2.5e3"}}}},
      {call, {"function", {{velke_empty, ""}}}},
      {string_, {"value", {{S, "hello"}}}},
      {string_, {"math/value", {{velke_basicreal, "0.000000e+00"}}}},
      {string_, {"math/math", {{velke_math, "\"hello\""}}}},
      {math, {"math", {{velke_math, "m"}}}},
      {item, {"condition/datatypename", {{D, "expression"}, {D, "expression"}}}},
      {loop, {"condition/datatypename", {{D, "expression"}}}},
      {amp_, {"velk/datatypename", {{D, "module"}}}},
      {amp_, {"velk/name/datatypename", {{D, "module"}}}},
      {amp_, {"attribute/value", {{velke__croix, "V"}}}},
      {amp_, {"attribute/value/datatypename", {{D, "basicstring"}}}},
      {amp_, {"currentdate", {{velke_module, "amp"}}}},
      {gain_, {"arraydefault", {}}},
      {variable_, {"arraydefault", {{velke_variable, "gain"}}}},
      {lexval_, {"l", {{velke_basicinteger, "3"}}}},
      {lexval_, {"f", {{S, "amp.va"}}}},
  };
  // Two rows, static on a number and currentdate on a module, are bad attributes. With the error
  // channel off they still give their copy but print nothing.
  velk_velkmain_valueto_error(main_, velke_no);
  for (auto& c : cases) {
    EXPECT_EQ(eval(path(c.c.path), value_of(c.element)), c.c.results) << c.c.path;
  }
}

// The report does not stop the evaluation: the value comes back unchanged as the result. Setting
// error to velke_no silences the message alone.
TEST_F(Attributes, BadAttributeCopiesTheValueAndReportsOnTheErrorChannel) {
  std::string err = tpath_test::stderr_output([&] {
    EXPECT_EQ(eval(path("currentdate"), value_of(amp_)),
              (std::vector<Result>{{velke_module, "amp"}}));
  });
  EXPECT_EQ(err, "[error..] [/t/model.velkt:7]: 'currentdate' bad attribute\n");
  p_text text = keep(velk_text_new(transform_, "t"));
  err = tpath_test::stderr_output([&] { eval(path("velk"), value_of(text)); });
  EXPECT_EQ(err, "[error..] [/t/model.velkt:7]: 'velk' bad attribute\n");
  velk_velkmain_valueto_error(main_, velke_no);
  err = tpath_test::stderr_output([&] { eval(path("currentdate"), value_of(amp_)); });
  EXPECT_EQ(err, "");
}

TEST_F(Attributes, DatatypenameOfEveryKindOfValue) {
  p_attribute bare = keep(velk_attribute_new("bare"));
  velk_slist_push(&res_->_attribute, bare);
  p_velktvariable x = velk_velktvariable_new("x");
  velk_slist_push(&main_->_variable, x);
  p_path list_of_x = path("($x)/datatypename");
  EXPECT_EQ(eval(list_of_x, top_), std::vector<Result>{});  // plain: x holds no value
  // The flag has to be on the group before binding, so the path is parsed and bound by hand here.
  // With it, the group passes on the variable x itself, whose kind can be read although it holds
  // no value.
  p_path keeping = pparse(transform_, "select", "($x)/datatypename");
  p_path group = (p_path)((p_slist)keeping->_bar->data)->data;
  velk_path_valueto_keeplist(group, 1);
  postpath(keeping);
  paths_.push_back(keeping);
  const int D = velke_datatypename;
  EXPECT_EQ(eval(keeping, top_), (std::vector<Result>{{D, "velktvariable"}}));
  EXPECT_EQ(eval("'s'/datatypename"), (std::vector<Result>{{D, "basicstring"}}));
  EXPECT_EQ(eval(path("attribute/value/datatypename"), value_of(res_)),
            (std::vector<Result>{{D, "empty"}}));
  EXPECT_EQ(eval(path("datatypename/datatypename"), value_of(res_)),
            (std::vector<Result>{{D, "datatypename"}}));
  // x was the last variable pushed, so pulling takes it off the front. It must leave the list
  // before it is freed, or main_ would keep a dangling pointer.
  velk_slist_pull(&main_->_variable);
  velk_velktvariable_free(x);
}

// res_ gains three nodes and amp_ has two. The numbers run from 1 to 5 over both modules instead
// of starting again at the second one.
TEST_F(Attributes, PositionsNumberAcrossTheCurrentValues) {
  for (const char* name : {"a", "b", "c"}) {
    velk_module_list_node_prepend_by_id_once_or_abort(res_, res_, name);
  }
  EXPECT_EQ(eval("/module/node/position(.)"),
            (std::vector<Result>{{velke_basicinteger, "1"},
                                 {velke_basicinteger, "2"},
                                 {velke_basicinteger, "3"},
                                 {velke_basicinteger, "4"},
                                 {velke_basicinteger, "5"}}));
}

// For a field with a single value the keep flag makes no difference: text and setter are the same
// in both forms, unlike the list fields above.
TEST_F(Attributes, ScalarMembersAgree) {
  for (const char* field : {"vcount", "hasspecialnumber"}) {
    void* element = std::string(field) == "vcount" ? (void*)gain_ : (void*)expression_;
    auto plain = read(field, value_of(element));
    auto keep = read(field, value_of(element), 1);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(keep.size(), 1u);
    EXPECT_EQ(plain[0].text, keep[0].text);
    EXPECT_EQ(plain[0].valueto, keep[0].valueto);
  }
}

}  // namespace
