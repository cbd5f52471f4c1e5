// Path evaluation over the fixture's model: locations, predicates, functions, arithmetic and
// conditions, each with the values it gives; every evaluation releases all the values it made.
#include "tpath_test.h"

#include <string>
#include <vector>

namespace {

using tpath_test::exactly;
using tpath_test::Result;
using tpath_test::Tpath;

const int S = velke_basicstring, I = velke_basicinteger, R = velke_basicreal,
          E = velke_basicenumeration, D = velke_datatypename;

// Results are compared in order as well as by content, and an empty list means that the path
// yields nothing at all.
struct Case {
  const char* path;
  std::vector<Result> results;
};

// Arithmetic pairs the operands by position, and a missing partner counts as 0 for + and - and as
// 1 for * and the division sign ":". So 1-(1|2|3) gives 1-1=0, 0-2=-2 and 0-3=-3, and
// (1|2)*(3|4|5) gives 3, 8 and 1*5=5. Division gives a real even for integers, 7:2 being 3.5,
// while the integer sum 2147483647+1 wraps to the lowest value. A string operand in the table
// turns the result into a real, with 'a' counting as 0.
const Case cases[] = {
    // locations and predicates
    {".", {{velke_velkmain, "velktest"}}},
    {"/module/name", {{S, "res"}, {S, "amp"}}},
    {"module/name", {{S, "res"}, {S, "amp"}}},
    {"/module[2]/name", {{S, "amp"}}},
    {"/module[name='amp']/node/name", {{S, "n"}, {S, "p"}}},
    {"/module/node[2]/name", {{S, "p"}}},
    {"/module[name!='amp']/name", {{S, "res"}}},
    {"/module[not name='amp']/name", {{S, "res"}}},
    {"/module[name='amp' or name='res']/name", {{S, "res"}, {S, "amp"}}},
    {"/module[name='amp' and name='res']/name", {}},
    {"/module/node/..", {{velke_module, "amp"}, {velke_module, "amp"}}},
    {"/module/(node|branch)/datatypename", {{D, "node"}, {D, "node"}, {D, "branch"}}},
    // a group numbers what all its alternatives gave, in their order
    {"/module[2]/(node|branch)/position(.)", {{I, "1"}, {I, "2"}, {I, "3"}}},
    {"/module/node[name='p']/position(.)", {{I, "1"}}},
    {"/module/position(.)", {{I, "1"}, {I, "2"}}},
    {"/module/node/count(.)", {{I, "2"}, {I, "2"}}},
    {"[exists(1)]/datatypename", {{D, "velkmain"}}},
    // functions
    {"count(/module)", {{I, "2"}}},
    {"count(/module/node|/module)", {{I, "2"}}},
    {"count(/module[name='x'])", {{I, "0"}}},
    {"uid(/module/branch)", {{S, "p,n"}}},
    {"upper-case(/module/name)", {{S, "RES"}, {S, "AMP"}}},
    {"lower-case('MiXed')", {{S, "mixed"}}},
    {"reverse(/module/name)", {{S, "amp"}, {S, "res"}}},
    {"sort('b'|'a'|/module[2]/analog)", {{velke_empty, ""}, {S, "a"}, {S, "b"}}},
    {"sort(10|9)", {{I, "9"}, {I, "10"}}},
    {"sort(10|'9')", {{I, "10"}, {S, "9"}}},
    {"index(/module, /module[name='amp'])", {{I, "1"}}},
    {"index(/module/name, 'res'|'zzz')", {{I, "0"}, {I, "-1"}}},
    {"index(1|2|3, 3|1)", {{I, "2"}, {I, "0"}}},
    {"index(/module[2]/#unit, 'V')", {{I, "0"}}},
    {"velkt(.)/datatypename", {{D, "velkt"}}},
    {"'x'/datatypename", {{D, "basicstring"}}},
    {"past_name", {{I, "0"}}},
    // literals and arithmetic
    {"42", {{I, "42"}}},
    {"1.25", {{R, "1.250000e+00"}}},
    {"'quoted'", {{S, "quoted"}}},
    {"'name=%(/module[2]/name)'", {{S, "name=amp"}}},
    {"2+3", {{I, "5"}}},
    {"2+3.5", {{R, "5.500000e+00"}}},
    {"7:2", {{R, "3.500000e+00"}}},
    {"2*3-4", {{I, "2"}}},
    {"1-(1|2|3)", {{I, "0"}, {I, "-2"}, {I, "-3"}}},
    {"(1|2|3)-1", {{I, "0"}, {I, "2"}, {I, "3"}}},
    {"6:(1|2|4)", {{R, "6.000000e+00"}, {R, "5.000000e-01"}, {R, "2.500000e-01"}}},
    {"(1|2):4", {{R, "2.500000e-01"}, {R, "2.000000e+00"}}},
    {"(1|2)*(3|4|5)", {{I, "3"}, {I, "8"}, {I, "5"}}},
    {"-(1|2.5)", {{I, "-1"}, {R, "-2.500000e+00"}}},
    {"+'3'", {{R, "3.000000e+00"}}},
    {"'a'+1", {{R, "1.000000e+00"}}},
    {"2147483647+1", {{I, "-2147483648"}}},
    {"count(/module)*10+count(/module/node)", {{I, "22"}}},
    // conditions
    {"/module[datatypename='module']/name", {{S, "res"}, {S, "amp"}}},
    {"/module[datatypename='node']/name", {}},
    {"/module[exists(node)]/name", {{S, "amp"}}},
    {"/module[nilled(node)]/name", {{S, "res"}}},
    {"[exists(0)]", {}},
    {"[nilled(0.0)]/datatypename", {{D, "velkmain"}}},
    {"[1=1]/name", {{S, "velktest"}}},
    {"[(1|2)=(1|2)]/name", {{S, "velktest"}}},
    {"[(1|2)=1]/name", {}},
    {"[/module/node[name='z']=/module/node[name='y']]/name", {{S, "velktest"}}},
    {"[/module/node[name='z']</module/node[name='y']]/name", {{S, "velktest"}}},
    {"[/module/node[name='z']>/module/node[name='y']]/name", {{S, "velktest"}}},
    {"[1.5=1.5]/name", {{S, "velktest"}}},
    {"[1.5=1.500001]/name", {}},
    {"[1='1']/name", {{S, "velktest"}}},
    {"['1'=1]/name", {}},
    {"/module/node[direction='inout']/name", {{S, "n"}, {S, "p"}}},
    {"/module/node[direction=275]/name", {{S, "n"}, {S, "p"}}},
    {"[/module/name=('res'|'amp')]/name", {{S, "velktest"}}},
    {"[1<2]/name", {{S, "velktest"}}},
    {"[2<1]/name", {}},
    {"[1<1]/name", {}},
    {"[1>1]/name", {}},
    {"[(1|2)<(2|3)]/name", {{S, "velktest"}}},
    {"[(1|2)<(2|3|4)]/name", {}},
    {"[2.5>2]/name", {{S, "velktest"}}},
    {"['10'>'9']/name", {{S, "velktest"}}},
    {"[true()]/name", {{S, "velktest"}}},
    {"[false()]/name", {}},
    {"[(true() or false()) and not false()]/name", {{S, "velktest"}}},
    {"[isdefault(argc)]/name", {{S, "velktest"}}},
    {"[isdefault(nothing)]/name", {}},
    {"/module[isdefault(analog)]/name", {{S, "res"}, {S, "amp"}}},
    {"/module[2]/#unit", {{velke__croix, "V"}}},
    {"/module[2]/#unit/datatypename", {{D, "basicstring"}}},
    {"/module[2]/#*", {{velke__croix, "V"}}},
};

// Comparisons in the table go pair by pair and need equally long sides: (1|2)=1 fails, while two
// empty sides satisfy =, < and > alike. The left side matters, since 1='1' holds and '1'=1 does
// not. An enumeration matches its name as well as its number. The index function counts from 0 and
// gives -1 for a value it cannot find, so index(1|2|3, 3|1) is 2 and then 0.
TEST_F(Tpath, PathsGiveTheirValues) {
  for (const Case& c : cases) {
    EXPECT_EQ(eval(c.path), c.results) << c.path;
  }
}

// The step gives the nodes n and p, and [2] keeps p. The survivor is numbered anew as 1 of 1, so a
// later predicate or position() sees the filtered list and not the old place.
TEST_F(Tpath, APredicateNumbersAcrossTheWholeStepOutput) {
  p_ptraverse context = bar(top_, path("/module/node[2]"));
  ASSERT_EQ(velk_slist_length(context->_velkt), 1);
  p_velkt survivor = (p_velkt)context->_velkt->data;
  EXPECT_EQ(survivor->_item.e, (p_velk)p_);
  EXPECT_EQ(survivor->_position, 1);
  EXPECT_EQ(survivor->_count, 1);
  free_ptraverse(context);
}

TEST_F(Tpath, AnEmptyStepListGivesTheStartValueItself) {
  p_ptraverse context = velk_ptraverse_new(transform_);
  // Taken before slash runs, so the comparison at the end shows that the reference it adds is
  // given back.
  int references = top_->_refd;
  p_slist results = slash(context, nullptr, top_);
  ASSERT_EQ(velk_slist_length(results), 1);
  EXPECT_EQ(results->data, (p_velk)top_);
  // Handing the list to the context makes free_ptraverse release it together with the reference on
  // top_.
  context->_velkt = results;
  free_ptraverse(context);
  EXPECT_EQ(top_->_refd, references);
}

TEST_F(Tpath, IsdefaultHoldsUntilASetterStores) {
  // Stores null in a field, and the field stops being default all the same: what counts is that a
  // setter ran, not which value it stored.
  velk_module_valueto_analog(res_, nullptr);
  EXPECT_EQ(eval("/module[isdefault(analog)]/name"), (std::vector<Result>{{S, "amp"}}));
  // The names were given when the modules were made and not through the setter, so they still
  // count as default.
  EXPECT_EQ(eval("/module[isdefault(name)]/name"), (std::vector<Result>{{S, "res"}, {S, "amp"}}));
  velk_expression_valueto_TemperatureDependent(expression_, velke_no);
  EXPECT_EQ(eval(path("[isdefault(static)]/datatypename"), value_of(expression_)),
            std::vector<Result>{});  // the kinds that extend math start with clear bits there
  EXPECT_EQ(eval(path("[isdefault(TemperatureDependent)]"), value_of(expression_)),
            std::vector<Result>{});
  EXPECT_EQ(eval(path("[isdefault(tree)]/datatypename"), value_of(expression_)),
            (std::vector<Result>{{D, "expression"}}));
}

// The predicate alone already adds an empty unit attribute to res_, since it is evaluated for both
// modules. The next path finds that attribute instead of adding another, which is why the list has
// length 1 at the end.
TEST_F(Tpath, HashStepsFindOrAddTheAttribute) {
  EXPECT_EQ(eval("/module[#unit='V']/name"), (std::vector<Result>{{S, "amp"}}));
  EXPECT_EQ(eval("/module/#unit"), (std::vector<Result>{{velke__croix, ""}, {velke__croix, "V"}}));
  EXPECT_EQ(velk_slist_length(((p_velk)res_)->_attribute), 1);  // added once
}

// One bound path is run from two start values. The constant turned down for res_ must be
// selectable again for amp_, so a rejection may not leave a mark on the shared value.
TEST_F(Tpath, ConstantsAreSharedAndStaySelectable) {
  p_path literal = path("5[../name='amp']");
  EXPECT_EQ(eval(literal, value_of(res_)), std::vector<Result>{});  // the constant is rejected
  EXPECT_EQ(eval(literal, value_of(amp_)), (std::vector<Result>{{I, "5"}}));
  p_path repeated = path("/module/7");
  EXPECT_EQ(eval(repeated, top_), (std::vector<Result>{{I, "7"}}));  // one constant, appended twice
  // Inside a group the 7 comes out once for each of the two modules, unlike the bare step above.
  EXPECT_EQ(eval(path("/module/(7)"), top_), (std::vector<Result>{{I, "7"}, {I, "7"}}));
}

// A value copied by "." or ".." brings its position along. Both nodes lead back to amp, the second
// module, so the answer is 2 and 2 and not 1 and 2.
TEST_F(Tpath, DotStepsKeepThePositionsTheyCopy) {
  EXPECT_EQ(eval("/module/./position(.)"), (std::vector<Result>{{I, "1"}, {I, "2"}}));
  EXPECT_EQ(eval("/module/node/../position(.)"), (std::vector<Result>{{I, "2"}, {I, "2"}}));
}

TEST_F(Tpath, AttributesMadeByHashSteps) {
  // "#" adds the attribute to the element once; "##" makes one that belongs to no element.
  EXPECT_EQ(eval("/module[1]/#made/datatypename"), (std::vector<Result>{{D, "empty"}}));
  // The first alternative finds the attribute made by the line before, and so does the second, so
  // two results still leave one attribute on res_.
  EXPECT_EQ(eval("/module[1]/#made|/module[1]/#made"),
            (std::vector<Result>{{velke__croix, ""}, {velke__croix, ""}}));
  EXPECT_EQ(velk_slist_length(((p_velk)res_)->_attribute), 1);
  // The %(...) part of the name is evaluated and put in as text: there are two modules, so
  // x%(count(/module)) becomes x2.
  p_ptraverse context = bar(top_, path("##(x%(count(/module)))"));
  p_velkt made = (p_velkt)context->_velkt->data;
  p_attribute attribute = (p_attribute)made->_item.e;
  EXPECT_EQ(made->_pseudo, velke_attribute);
  EXPECT_STREQ(attribute->_name, "x2");
  free_ptraverse(context);
  // No element owns this attribute and releasing the context leaves it alone, so the test has to
  // free it. The pointer was taken out beforehand because made goes away with the context.
  velk_attribute_free(attribute);
}

// The exit happens in a child process, so the test can go on, close the fatal channel and run the
// same path again, which then yields nothing.
TEST_F(Tpath, HashOnAPlainValueIsRefused) {
  EXPECT_EXIT(eval("'x'/#a"), testing::ExitedWithCode(1),
              exactly("[fatal..] operator '#' applied to element 'basicstring' - not "
                      "supported!\n[fatal..] see [/t/model.velkt:7]\n"));
  close_fatal();
  EXPECT_EQ(eval("'x'/#a"), std::vector<Result>{});
}

TEST_F(Tpath, PredicatePathsMustGiveIntegers) {
  EXPECT_EXIT(eval("/module['x']"), testing::ExitedWithCode(1),
              exactly("[fatal..] [/t/model.velkt:7]: 'integer' expected!\n"));
  close_fatal();
  // With the fatal channel closed, the string is passed over and the 2 beside it still selects the
  // second module.
  EXPECT_EQ(eval("/module['x'|2]/name"), (std::vector<Result>{{S, "amp"}}));
}

// The value stack and the variables the driver keeps.
class Variables : public tpath_test::Tpath {
protected:
  // The values are pushed from last to first because pushing adds at the front, so the variable
  // holds them in the order given. Their references are given back in TearDown.
  p_velktvariable global(const char* name, std::vector<p_velkt> values) {
    p_velktvariable variable = velk_velktvariable_new(name);
    for (auto it = values.rbegin(); it != values.rend(); ++it) velk_slist_push(&variable->_value, *it);
    velk_slist_push(&main_->_variable, variable);
    return variable;
  }
  // Releases the values before the variable, whose cells the loop walks, and empties main_ before
  // the base class tears the model down. Only variables of main_ are handled, so a test that puts
  // values elsewhere has to release them itself.
  void TearDown() override {
    while (main_->_variable != nullptr) {
      p_velktvariable variable = (p_velktvariable)velk_slist_pull(&main_->_variable);
      for (p_slist cell = variable->_value; cell != nullptr; cell = cell->next) {
        deref((p_velkt)cell->data);
      }
      velk_velktvariable_free(variable);
    }
    tpath_test::Tpath::TearDown();
  }
};

// In $($name) the inner variable supplies the name of the outer one, here x. In $x+1 only the
// first value has a partner: 3+1=4, while 0.5 stays as it is.
TEST_F(Variables, DollarStepsReadVariables) {
  global("x", {velk_velkt_newbi(nullptr, nullptr, 3), velk_velkt_newbr(nullptr, nullptr, 0.5)});
  global("name", {velk_velkt_newns(nullptr, nullptr, velk_kclone("x"))});
  EXPECT_EQ(eval("$x"), (std::vector<Result>{{I, "3"}, {R, "5.000000e-01"}}));
  EXPECT_EQ(eval("$($name)"), (std::vector<Result>{{I, "3"}, {R, "5.000000e-01"}}));
  EXPECT_EQ(eval("$x+1"), (std::vector<Result>{{I, "4"}, {R, "5.000000e-01"}}));
}

// The results are the old values, while the variable's own are changed in place: 3 and 0.5 come
// out, 4 and 1.5 stay behind, and $x-- brings them back. Integers and reals can be stepped; a
// string ends the run.
TEST_F(Variables, IncrementYieldsOldValuesAndChangesTheVariable) {
  p_velktvariable x =
      global("x", {velk_velkt_newbi(nullptr, nullptr, 3), velk_velkt_newbr(nullptr, nullptr, 0.5)});
  EXPECT_EQ(eval("$x++"), (std::vector<Result>{{I, "3"}, {R, "5.000000e-01"}}));
  EXPECT_EQ(((p_velkt)x->_value->data)->_item.i, 4);
  EXPECT_EQ(((p_velkt)x->_value->next->data)->_item.r, 1.5);
  EXPECT_EQ(eval("$x--"), (std::vector<Result>{{I, "4"}, {R, "1.500000e+00"}}));
  EXPECT_EQ(eval("$x"), (std::vector<Result>{{I, "3"}, {R, "5.000000e-01"}}));
  global("s", {velk_velkt_newns(nullptr, nullptr, velk_kclone("t"))});
  EXPECT_EXIT(eval("$s++"), testing::ExitedWithCode(1),
              exactly("[fatal..] [/t/model.velkt:7]: '++' operator - case not implemented - "
                      "sorry!\n"));
  EXPECT_EXIT(eval("$s--"), testing::ExitedWithCode(1),
              exactly("[fatal..] [/t/model.velkt:7]: '--' operator - case not implemented - "
                      "sorry!\n"));
}

TEST_F(Variables, UndefinedDollarVariable) {
  EXPECT_EXIT(eval("$nothing"), testing::ExitedWithCode(1),
              exactly("[fatal..] variable $(nothing) is undefined! see [/t/model.velkt:7]\n"));
  close_fatal();
  EXPECT_EQ(eval("$nothing"), std::vector<Result>{});
}

// Reading @v on an element that lacks it adds an empty variable there and yields nothing; the
// second read finds the same variable. A plain string such as 's' yields nothing.
TEST_F(Variables, ArobaVariablesComeIntoBeingOnFirstUse) {
  EXPECT_EQ(eval("/module[2]/@v"), std::vector<Result>{});
  ASSERT_EQ(velk_slist_length(((p_velk)amp_)->_variable), 1);
  p_velktvariable v = (p_velktvariable)((p_velk)amp_)->_variable->data;
  EXPECT_STREQ(v->_name, "v");
  velk_slist_push(&v->_value, velk_velkt_newbi(nullptr, nullptr, 9));
  EXPECT_EQ(eval("/module[2]/@v"), (std::vector<Result>{{I, "9"}}));
  EXPECT_EQ(velk_slist_length(((p_velk)amp_)->_variable), 1);
  EXPECT_EQ(eval("'s'/@v"), std::vector<Result>{});
  // This variable hangs on amp_, where the TearDown above does not look, so the reference to its
  // value is dropped here.
  deref((p_velkt)v->_value->data);
}

// One '%p' takes two entries off the stack and yields the second, so two pushes leave it empty.
TEST_F(Variables, ValueStackGivesEverySecondEntry) {
  p_velkt first = velk_velkt_newbi(nullptr, nullptr, 1);
  p_velkt second = velk_velkt_newbi(nullptr, nullptr, 2);
  velk_slist_push(&main_->_valueof, second);
  velk_slist_push(&main_->_valueof, first);
  p_path pull = path("'%p'");
  int before = live_values();
  p_ptraverse context = bar(top_, pull);
  ASSERT_EQ(velk_slist_length(context->_velkt), 1);
  EXPECT_EQ(context->_velkt->data, (p_velk)second);  // the value itself, with its reference
  EXPECT_EQ(main_->_valueof, nullptr);
  free_ptraverse(context);
  // The result went with the context, so one value fewer is alive. The first entry was taken off
  // without being released, which leaves its reference to the test.
  EXPECT_EQ(live_values(), before - 1);
  deref(first);
  EXPECT_EXIT(eval("'%p'"), testing::ExitedWithCode(1),
              exactly("[fatal..] stack '%s' has no more element!\n[fatal..] see "
                      "[/t/model.velkt:7]"));
  close_fatal();
  EXPECT_EQ(eval("'%p'"), std::vector<Result>{});
}

// With no apply-templates call on main_'s stack, the name is not looked up at all and the run
// ends. With the fatal channel closed the result is empty.
TEST_F(Variables, ReturnedOutsideApplyTemplates) {
  EXPECT_EXIT(eval("returned('r')"), testing::ExitedWithCode(1),
              exactly("[fatal..] return('r') allowed only inside velkt:apply-templates\n"
                      "[fatal..] see [/t/model.velkt:7]\n"));
  close_fatal();
  EXPECT_EQ(eval("returned('r')"), std::vector<Result>{});
}

// A returned value as the driver's velkt:return makes it: it owns its return record.
p_velkt returned_value(const char* name, const char* text) {
  p_velkt value = velk_velkt_new(nullptr, nullptr, velke_return);
  value->_item.e = (p_velk)velk_return_new(name, text);
  value->_hasnewbasicstring = 2;
  return value;
}

// Pushing b and then a leaves a in front, so finding b shows that the lookup goes by name and not
// by place. A name missing from the call's list ends the run with a message different from the one
// outside a call.
TEST_F(Variables, ReturnedInsideApplyTemplates) {
  p_itransform call = velk_itransform_new(transform_);
  velk_slist_push(&call->_return, returned_value("b", "2"));
  velk_slist_push(&call->_return, returned_value("a", "1"));
  velk_slist_push(&main_->_itransforminsideapplytemplate, call);
  EXPECT_EQ(eval("returned('b')/value"), (std::vector<Result>{{S, "2"}}));
  EXPECT_EQ(((p_velkt)call->_return->next->data)->_refd, 1);  // the reference taken is given back
  EXPECT_EXIT(eval("returned('c')"), testing::ExitedWithCode(1),
              exactly("[fatal..] returned('c'): undefined returned value\n[fatal..] see "
                      "[/t/model.velkt:7]\n"));
  // The call leaves main_'s stack before it is freed, and the returned values are released while
  // the cells that lead to them still exist.
  velk_slist_pull(&main_->_itransforminsideapplytemplate);
  for (p_slist cell = call->_return; cell != nullptr; cell = cell->next) deref((p_velkt)cell->data);
  velk_itransform_free(call);
}

}  // namespace
