// Comparison rules of every kind, each part of a rule on its own, and the choice of a
// comparison for a value.
#include "velk_test.h"

#include <cmath>
#include <functional>
#include <string>

using velk_test::Arena;

namespace {

// Fixture that builds elements for the comparison rules. What goes through keep is held by arena_,
// and since keep returns the typed pointer, a construction can sit directly inside the comparison
// call.
class Compare : public velk_test::Root {
protected:
  template <typename T> T* keep(T* element) { return arena_.keep(element); }
  // With the defaults, two calls differ in their text only. A test of the file, line or column has
  // to pass all of them, as the lexval rows do.
  p_lexval lex(const char* text, const char* file = "f.va", int line = 1, int column = 1) {
    return keep(velk_lexval_new(text, file, line, column));
  }
  // Every call makes a new element, so e("x") twice gives two elements with one name. Rows that
  // need the very same operand must reuse the pointer.
  p_velk e(const char* name) { return (p_velk)keep(velk_math_new(name)); }  // any element
  // Unlike the other helpers, this one does not pass its result to arena_. Each list made here
  // goes to a single block.
  p_slist list(p_velk item) { return velk_slist_new(item); }

  Arena arena_;
};

// Which way a comparison must come out.
enum Outcome { SAME, DIFFERENT, BEFORE };

// The result is computed while the table is being built, so all comparisons of a table have run
// before check looks at the first row.
struct Rule {
  std::string name;
  int result;
  Outcome expected;
};

// DIFFERENT demands exactly 1, so a rule that answered -1 or 2 would fail, while BEFORE takes any
// negative number, as an ordering by text may give. The expectations do not stop the test: one
// failing row is reported by its name and the rest are still checked.
void check(const std::vector<Rule>& rules) {
  for (const Rule& r : rules) {
    switch (r.expected) {
    case SAME: EXPECT_EQ(r.result, 0) << r.name; break;
    case DIFFERENT: EXPECT_EQ(r.result, 1) << r.name; break;
    case BEFORE: EXPECT_LT(r.result, 0) << r.name; break;
    }
  }
}

// These rules order their elements by a single text, so "a" against "b" must come out negative
// rather than just unequal. Both sides are separate elements in every row, so SAME cannot come
// from comparing addresses. The last row has null names on both sides, which must count as equal.
TEST_F(Compare, RulesOnOneText) {
  check({
      {"simulator",
       velk_simulator_cmp(keep(velk_simulator_new("a")), keep(velk_simulator_new("a"))), SAME},
      {"simulator order",
       velk_simulator_cmp(keep(velk_simulator_new("a")), keep(velk_simulator_new("b"))), BEFORE},
      {"velkmain", velk_velkmain_cmp(keep(velk_velkmain_new("a")), keep(velk_velkmain_new("b"))),
       BEFORE},
      {"list", velk_list_cmp(keep(velk_list_new("node")), keep(velk_list_new("node"))), SAME},
      {"nature by access", velk_nature_cmp(keep(velk_nature_new("I")), keep(velk_nature_new("V"))),
       BEFORE},
      {"discipline",
       velk_discipline_cmp(keep(velk_discipline_new("e")), keep(velk_discipline_new("e"))), SAME},
      {"module", velk_module_cmp(keep(velk_module_new("a")), keep(velk_module_new("b"))), BEFORE},
      {"math", velk_math_cmp(keep(velk_math_new("x")), keep(velk_math_new("x"))), SAME},
      {"string", velk_string_cmp(keep(velk_string_new("a")), keep(velk_string_new("c"))), BEFORE},
      {"attribute",
       velk_attribute_cmp(keep(velk_attribute_new("a")), keep(velk_attribute_new("a"))), SAME},
      {"number by lexval text",
       velk_number_cmp(keep(velk_number_new(lex("1"))), keep(velk_number_new(lex("1")))), SAME},
      {"number order",
       velk_number_cmp(keep(velk_number_new(lex("1"))), keep(velk_number_new(lex("2")))), BEFORE},
      {"none names",
       velk_module_cmp(keep(velk_module_new(nullptr)), keep(velk_module_new(nullptr))), SAME},
  });
}

// Starting from an equal pair, most rows change one part to show that the rule looks at it. Unlike
// the rules on one text, these answer 1 for a difference and give no order.
TEST_F(Compare, DeclarationRules) {
  // Both modules are named "m", so the rows that swap m1 for m2 and expect DIFFERENT show that the
  // module counts as an element and not by its name.
  p_module m1 = keep(velk_module_new("m")), m2 = keep(velk_module_new("m"));
  // The node row builds another "p" in m1 and expects SAME: module and name are enough, and the
  // two need not be one element.
  p_node p = keep(velk_node_new(m1, "p")), n = keep(velk_node_new(m1, "n"));
  p_block b1 = keep(velk_block_new(m1, lex("b"), nullptr, nullptr));
  p_nature V = keep(velk_nature_new("V")), I = keep(velk_nature_new("I"));
  // The same two nodes in opposite order: the direction of a branch is part of what it is.
  p_branch br = keep(velk_branch_new(m1, p, n)), br2 = keep(velk_branch_new(m1, n, p));
  // Equal in text but built on separate elements. The row "range bound" sets (x1, x2) against (x1,
  // x1) and expects DIFFERENT, which would fail if bounds were compared by their text.
  p_expression x1 = keep(velk_expression_new(m1, e("x"))),
               x2 = keep(velk_expression_new(m1, e("x")));
  auto af = [&](p_module m, const char* name) {
    return keep(velk_analogfunction_new(m, lex(name)));
  };
  // The block may be null. The row "variable block" sets a variable in b1 against one of the same
  // name without a block, and they must differ.
  auto vp = [&](p_module m, const char* name, p_block b) {
    return keep(velk_variableprototype_new(m, lex(name), b));
  };
  // In the last row one side has code and the other null, so the analog rule has to cope with a
  // missing part.
  check({
      {"analogfunction", velk_analogfunction_cmp(af(m1, "f"), af(m1, "f")), SAME},
      {"analogfunction module", velk_analogfunction_cmp(af(m1, "f"), af(m2, "f")), DIFFERENT},
      {"analogfunction name", velk_analogfunction_cmp(af(m1, "f"), af(m1, "g")), DIFFERENT},
      {"node", velk_node_cmp(keep(velk_node_new(m1, "p")), p), SAME},
      {"node module", velk_node_cmp(keep(velk_node_new(m2, "p")), p), DIFFERENT},
      {"node name", velk_node_cmp(n, p), DIFFERENT},
      {"nodealias",
       velk_nodealias_cmp(keep(velk_nodealias_new(m1, "a")), keep(velk_nodealias_new(m1, "a"))),
       SAME},
      {"branchalias",
       velk_branchalias_cmp(keep(velk_branchalias_new(m1, "a")),
                            keep(velk_branchalias_new(m2, "a"))),
       DIFFERENT},
      {"branch", velk_branch_cmp(br, keep(velk_branch_new(m1, p, n))), SAME},
      {"branch swapped", velk_branch_cmp(br, br2), DIFFERENT},
      {"branch module", velk_branch_cmp(br, keep(velk_branch_new(m2, p, n))), DIFFERENT},
      {"variable", velk_variableprototype_cmp(vp(m1, "x", b1), vp(m1, "x", b1)), SAME},
      {"variable block", velk_variableprototype_cmp(vp(m1, "x", b1), vp(m1, "x", nullptr)),
       DIFFERENT},
      {"variable name", velk_variableprototype_cmp(vp(m1, "x", b1), vp(m1, "y", b1)), DIFFERENT},
      {"source",
       velk_source_cmp(keep(velk_source_new(m1, br, V)), keep(velk_source_new(m1, br, V))), SAME},
      {"source nature",
       velk_source_cmp(keep(velk_source_new(m1, br, V)), keep(velk_source_new(m1, br, I))),
       DIFFERENT},
      {"probe branch",
       velk_probe_cmp(keep(velk_probe_new(m1, br, V)), keep(velk_probe_new(m1, br2, V))),
       DIFFERENT},
      {"probe", velk_probe_cmp(keep(velk_probe_new(m1, br, V)), keep(velk_probe_new(m1, br, V))),
       SAME},
      {"range", velk_range_cmp(keep(velk_range_new(m1, x1, x2)), keep(velk_range_new(m1, x1, x2))),
       SAME},
      {"range bound",
       velk_range_cmp(keep(velk_range_new(m1, x1, x2)), keep(velk_range_new(m1, x1, x1))),
       DIFFERENT},
      {"jacobian",
       velk_jacobian_cmp(keep(velk_jacobian_new(m1, p, n)), keep(velk_jacobian_new(m1, p, p))),
       DIFFERENT},
      {"analog",
       velk_analog_cmp(keep(velk_analog_new((p_velk)b1)), keep(velk_analog_new((p_velk)b1))), SAME},
      {"analog code",
       velk_analog_cmp(keep(velk_analog_new((p_velk)b1)), keep(velk_analog_new(nullptr))),
       DIFFERENT},
  });
}

// Operands are made once and shared by both sides, so an equal row repeats the same pointers and
// an unequal one replaces a single operand or operator. For the ternary, only the third operand
// changes, from c to b, which a rule that stopped after two operands would miss.
TEST_F(Compare, ExpressionRules) {
  p_module m = keep(velk_module_new("m"));
  p_velk a = e("a"), b = e("b"), c = e("c");
  p_expression ea = keep(velk_expression_new(m, a));
  p_variableprototype proto = keep(velk_variableprototype_new(m, lex("v"), nullptr));
  // Two variables made from one prototype; the row "variable" expects them to be equal although
  // they are separate elements.
  p_variable v1 = keep(velk_variable_new(proto)), v2 = keep(velk_variable_new(proto));
  // The id is the number of the call: "exp" with 1 and "exp" with 2 must differ, so two calls of
  // one function in a source stay apart.
  auto fn = [&](const char* name, int id) { return keep(velk_function_new(lex(name), id)); };
  // The lexval rows keep the text "t" throughout and change the file, the line (3 to 5) or the
  // column (4 to 5), so each position part is tested without help from the text.
  check({
      {"subexpression",
       velk_subexpression_cmp(keep(velk_subexpression_new(ea)), keep(velk_subexpression_new(ea))),
       SAME},
      {"unary",
       velk_mapply_unary_cmp(keep(velk_mapply_unary_new(velke_minus, a)),
                             keep(velk_mapply_unary_new(velke_minus, a))),
       SAME},
      {"unary operator",
       velk_mapply_unary_cmp(keep(velk_mapply_unary_new(velke_minus, a)),
                             keep(velk_mapply_unary_new(velke_plus, a))),
       DIFFERENT},
      {"binary",
       velk_mapply_binary_cmp(keep(velk_mapply_binary_new(velke_addp, a, b)),
                              keep(velk_mapply_binary_new(velke_addp, a, b))),
       SAME},
      {"binary operand",
       velk_mapply_binary_cmp(keep(velk_mapply_binary_new(velke_addp, a, b)),
                              keep(velk_mapply_binary_new(velke_addp, a, c))),
       DIFFERENT},
      {"ternary operand",
       velk_mapply_ternary_cmp(keep(velk_mapply_ternary_new(velke_conditional, a, b, c)),
                               keep(velk_mapply_ternary_new(velke_conditional, a, b, b))),
       DIFFERENT},
      {"ternary",
       velk_mapply_ternary_cmp(keep(velk_mapply_ternary_new(velke_conditional, a, b, c)),
                               keep(velk_mapply_ternary_new(velke_conditional, a, b, c))),
       SAME},
      {"function", velk_function_cmp(fn("exp", 1), fn("exp", 1)), SAME},
      {"function call number", velk_function_cmp(fn("exp", 1), fn("exp", 2)), DIFFERENT},
      {"function name", velk_function_cmp(fn("exp", 1), fn("ln", 1)), DIFFERENT},
      {"variable", velk_variable_cmp(v1, v2), SAME},
      {"array", velk_array_cmp(keep(velk_array_new(v1, a)), keep(velk_array_new(v1, a))), SAME},
      {"array index", velk_array_cmp(keep(velk_array_new(v1, a)), keep(velk_array_new(v1, b))),
       DIFFERENT},
      {"expression", velk_expression_cmp(ea, keep(velk_expression_new(m, a))), SAME},
      {"expression tree", velk_expression_cmp(ea, keep(velk_expression_new(m, b))), DIFFERENT},
      {"lexval", velk_lexval_cmp(lex("t", "f", 3, 4), lex("t", "f", 3, 4)), SAME},
      {"lexval file", velk_lexval_cmp(lex("t", "f", 3, 4), lex("t", "g", 3, 4)), DIFFERENT},
      {"lexval line", velk_lexval_cmp(lex("t", "f", 3, 4), lex("t", "f", 5, 4)), DIFFERENT},
      {"lexval column", velk_lexval_cmp(lex("t", "f", 3, 4), lex("t", "f", 3, 5)), DIFFERENT},
  });
}

// Covers rules whose parts are mostly other elements, again by changing one part of an equal pair.
// Several rows put null in the place of an optional part, on one side (the else branch, the loop
// update) or on both (the contribution).
TEST_F(Compare, InstanceAndStatementRules) {
  p_module m = keep(velk_module_new("m")), sub = keep(velk_module_new("sub"));
  p_velk s1 = e("s1"), s2 = e("s2");
  p_expression x = keep(velk_expression_new(m, e("x"))), y = keep(velk_expression_new(m, e("y")));
  // Serves as both the start and the update of the loops below. The row "forloop update" replaces
  // only the second use with null, so a difference can come from the update alone.
  p_assignment init = keep(velk_assignment_new(m, s1, x, lex("i")));
  p_variableprototype r = keep(velk_variableprototype_new(m, lex("r"), nullptr));
  // The instancenode rows pair p with q; the port row replaces q with p and leaves the first node
  // as it is.
  p_node p = keep(velk_node_new(m, "p")), q = keep(velk_node_new(sub, "q"));
  p_block blk = keep(velk_block_new(m, lex("b"), nullptr, nullptr));
  p_slist items = list(s1);
  // The block rows show that a list counts by its identity: with_items equals itself, but differs
  // both from a block holding a copy of items and from same_items, whose own list also holds just
  // s1. A rule that walked the lists would break both expectations.
  p_block with_items = keep(velk_block_new(m, lex("b"), nullptr, items));
  p_block same_items = keep(velk_block_new(m, lex("b"), nullptr, list(s1)));
  p_function f = keep(velk_function_new(lex("f"), 1));
  // The last row expects 1 for this element against itself, so the rule is not reflexive: a search
  // for an equal evaluation finds none, not even the one it started from.
  p_evaluation ev = keep(velk_evaluation_new());
  // Module and left side stay fixed, so a pair differs only in what is passed: (x, "a") against
  // (x, "b") tests the lexval, (x, "a") against (y, "a") the right side.
  auto assign = [&](p_expression rhs, const char* name) {
    return keep(velk_assignment_new(m, s1, rhs, lex(name)));
  };
  check({
      {"instance",
       velk_instance_cmp(keep(velk_instance_new(m, sub, "i")),
                         keep(velk_instance_new(m, sub, "i"))),
       SAME},
      {"instance name",
       velk_instance_cmp(keep(velk_instance_new(m, sub, "i")),
                         keep(velk_instance_new(m, sub, "j"))),
       DIFFERENT},
      {"instance module",
       velk_instance_cmp(keep(velk_instance_new(m, sub, "i")), keep(velk_instance_new(m, m, "i"))),
       DIFFERENT},
      {"instanceparameter",
       velk_instanceparameter_cmp(keep(velk_instanceparameter_new(r)),
                                  keep(velk_instanceparameter_new(r))),
       SAME},
      {"instancenode",
       velk_instancenode_cmp(keep(velk_instancenode_new(p, q)), keep(velk_instancenode_new(p, q))),
       SAME},
      {"instancenode port",
       velk_instancenode_cmp(keep(velk_instancenode_new(p, q)), keep(velk_instancenode_new(p, p))),
       DIFFERENT},
      {"nilled", velk_nilled_cmp(keep(velk_nilled_new(m)), keep(velk_nilled_new(sub))), DIFFERENT},
      {"assignment", velk_assignment_cmp(assign(x, "a"), assign(x, "a")), SAME},
      {"assignment lexval", velk_assignment_cmp(assign(x, "a"), assign(x, "b")), DIFFERENT},
      {"assignment rhs", velk_assignment_cmp(assign(x, "a"), assign(y, "a")), DIFFERENT},
      {"contribution",
       velk_contribution_cmp(keep(velk_contribution_new(m, nullptr, x, lex("c"))),
                             keep(velk_contribution_new(m, nullptr, x, lex("c")))),
       SAME},
      {"conditional else",
       velk_conditional_cmp(keep(velk_conditional_new(m, x, s1, s2)),
                            keep(velk_conditional_new(m, x, s1, nullptr))),
       DIFFERENT},
      {"conditional",
       velk_conditional_cmp(keep(velk_conditional_new(m, x, s1, s2)),
                            keep(velk_conditional_new(m, x, s1, s2))),
       SAME},
      {"forloop update",
       velk_forloop_cmp(keep(velk_forloop_new(m, init, x, init, s1)),
                        keep(velk_forloop_new(m, init, x, nullptr, s1))),
       DIFFERENT},
      {"forloop",
       velk_forloop_cmp(keep(velk_forloop_new(m, init, x, init, s1)),
                        keep(velk_forloop_new(m, init, x, init, s1))),
       SAME},
      {"whileloop",
       velk_whileloop_cmp(keep(velk_whileloop_new(m, x, s1)), keep(velk_whileloop_new(m, x, s2))),
       DIFFERENT},
      {"case", velk_case_cmp(keep(velk_case_new(m, x)), keep(velk_case_new(m, x))), SAME},
      {"caseitem", velk_caseitem_cmp(keep(velk_caseitem_new(s1)), keep(velk_caseitem_new(s2))),
       DIFFERENT},
      {"blockvariable",
       velk_blockvariable_cmp(keep(velk_blockvariable_new(blk)), keep(velk_blockvariable_new(blk))),
       SAME},
      {"block",
       velk_block_cmp(with_items,
                      keep(velk_block_new(m, lex("b"), nullptr, velk_slist_copy(items)))),
       DIFFERENT},
      {"block same list", velk_block_cmp(with_items, with_items), SAME},
      {"block equal contents", velk_block_cmp(with_items, same_items), DIFFERENT},
      {"block name", velk_block_cmp(blk, keep(velk_block_new(m, lex("c"), nullptr, nullptr))),
       DIFFERENT},
      {"callfunction",
       velk_callfunction_cmp(keep(velk_callfunction_new(m, f)), keep(velk_callfunction_new(m, f))),
       SAME},
      {"evaluation and itself", velk_evaluation_cmp(ev, ev), DIFFERENT},
  });
}

// Basic values compare by what is stored, which for reals departs from the == operator in both
// directions.
TEST(CompareBasic, ValuesAsStored) {
  EXPECT_EQ(velk_basicinteger_cmp(3, 3), 0);
  EXPECT_NE(velk_basicinteger_cmp(3, 4), 0);
  EXPECT_EQ(velk_basicenumeration_cmp(velke_yes, velke_yes), 0);
  EXPECT_NE(velk_basicenumeration_cmp(velke_yes, velke_no), 0);
  EXPECT_EQ(velk_basicreal_cmp(1.5, 1.5), 0);
  // 0.0 == -0.0 holds in C++, but the sign bits differ, and the rule has to tell them apart. Only
  // "not 0" is asked, as the sign of the answer is left open.
  EXPECT_NE(velk_basicreal_cmp(0.0, -0.0), 0);
  // A NaN is unequal to itself under ==; with the same stored bits it must be equal here. Negating
  // it, as in the next line, flips the sign and makes it another value.
  EXPECT_EQ(velk_basicreal_cmp(std::nan(""), std::nan("")), 0);
  EXPECT_NE(velk_basicreal_cmp(std::nan(""), -std::nan("")), 0);
  EXPECT_EQ(velk_basicstring_cmp("a", "a"), 0);
  EXPECT_LT(velk_basicstring_cmp("a", "b"), 0);
}

// velk_velkxml_cmp looks at one value and returns the function to use; the test then applies that
// function to the raw _item fields, so a wrong choice shows in the result.
TEST_F(Compare, ChoiceFollowsTheValuesKind) {
  p_module m = keep(velk_module_new("m"));
  // Two node elements with one module and name. Getting 0 means that the node rule was chosen,
  // since a comparison of addresses would find them different.
  p_velkt n1 = velk_velkt_newpa(nullptr, nullptr, (p_velk)keep(velk_node_new(m, "n")));
  p_velkt n2 = velk_velkt_newpa(nullptr, nullptr, (p_velk)keep(velk_node_new(m, "n")));
  velk_cmpfn node_rule = velk_velkxml_cmp(n1);
  ASSERT_NE(node_rule, nullptr);
  EXPECT_EQ(node_rule(n1->_item, n2->_item), 0);

  // Zeros of opposite sign show that the choice lands on the comparison of stored reals; a plain
  // == would call them equal.
  p_velkt r1 = velk_velkt_newbr(nullptr, nullptr, 0.0),
          r2 = velk_velkt_newbr(nullptr, nullptr, -0.0);
  EXPECT_NE(velk_velkxml_cmp(r1)(r1->_item, r2->_item), 0);
  // Two arrays with the same letters have different addresses, so 0 can only come from comparing
  // the characters.
  char ta[] = "t", tb[] = "t";
  p_velkt s1 = velk_velkt_newbs(nullptr, nullptr, ta), s2 = velk_velkt_newbs(nullptr, nullptr, tb);
  EXPECT_EQ(velk_velkxml_cmp(s1)(s1->_item, s2->_item), 0);
  // An integer and an enumeration both holding 4 must be equal under the rule chosen for either.
  p_velkt i1 = velk_velkt_newbi(nullptr, nullptr, 4), e1 = velk_velkt_newbe(nullptr, nullptr, 4);
  EXPECT_EQ(velk_velkxml_cmp(i1)(i1->_item, e1->_item), 0);
  EXPECT_EQ(velk_velkxml_cmp(e1)(i1->_item, e1->_item), 0);

  // A reference to an attribute compares as the value the attribute holds.
  p_attribute attribute = keep(velk_attribute_new("a"));
  // The attribute needs its value before ref is asked for a rule, because the choice goes through
  // the attribute to the integer. That is also why the function gets the items of i1 and not that
  // of ref.
  velk_attribute_valueto_value(attribute, i1);
  p_velkt ref = velk_velkt_newpc(nullptr, nullptr, attribute);
  velk_cmpfn through = velk_velkxml_cmp(ref);
  ASSERT_NE(through, nullptr);
  EXPECT_EQ(through(i1->_item, i1->_item), 0);

  // Only the existence of a rule is checked here; what it compares is covered by the lexval rows.
  p_velkt lex_value =
      velk_velkt_newpa(nullptr, nullptr, (p_velk)keep(velk_lexval_new("x", "f", 1, 2)));
  EXPECT_NE(velk_velkxml_cmp(lex_value), nullptr);
  for (p_velkt v : {n1, n2, r1, r2, s1, s2, i1, e1, ref, lex_value})
    deref(v);
}

// Tests both outcomes for a kind without a rule: the process ends with status 1, or, once
// close_fatal has been called, the caller gets a null function and must check for it.
TEST_F(Compare, KindsWithoutARuleAreAnInternalError) {
  p_velkt text = velk_velkt_newpa(nullptr, nullptr, (p_velk)keep(velk_text_new(nullptr, "t")));
  // The exit happens in a child process, so text remains usable in this one. The pattern is
  // anchored at both ends, allowing no further output, but leaves the line number and the contact
  // open.
  EXPECT_EXIT(velk_velkxml_cmp(text), testing::ExitedWithCode(1),
              "^\\[fatal\\.\\.\\] velk:[0-9]+: internal error - should not be reached\n"
              "\\[fatal\\.\\.\\] velk:[0-9]+: please report to [^\n]+\n$");
  // Has to follow the exit test: from here on the same call returns instead of ending the process.
  close_fatal();
  p_velkt empty = velk_velkt_newpa(nullptr, nullptr, nullptr);
  p_velkt yacc = velk_velkt_newpa(nullptr, nullptr, (p_velk)keep(velk_yaccval_new("f")));
  p_velkt list = velk_velkt_newla(nullptr, nullptr, nullptr);
  for (p_velkt v : {text, empty, yacc, list}) {
    // The kind is printed on failure, which tells the four values apart. The value is released
    // only after its last use.
    EXPECT_EQ(velk_velkxml_cmp(v), nullptr) << v->_pseudo;
    deref(v);
  }
}

}  // namespace
