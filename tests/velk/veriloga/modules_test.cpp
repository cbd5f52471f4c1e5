// Whole modules of tests/velk/veriloga/data/, preprocessed and parsed, checked through the
// fields of the elements they become.
#include "va_test.h"

namespace {

using va_test::as_held;
using va_test::in_order;
using va_test::kind;
using va_test::Parser;
using va_test::uid;

// Shared by the tests below: tree() unwraps an expression element, variable() finds a declaration
// by name, and nodes() flattens the node list to one string so that names and order are compared
// at once.
class Modules : public Parser {
protected:
  // The tree of an expression element.
  static p_velk tree(p_velk expression) {
    // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and cannot
    // stand in a function that returns one. A wrong kind is recorded and the cast below still
    // runs.
    EXPECT_EQ(kind(expression), velke_expression);
    return reinterpret_cast<p_expression>(expression)->_tree;
  }
  // Compares the name with the text of each declaration's token. A missing name is recorded as a
  // failure and gives nullptr, so callers that dereference the result need a name the module
  // declares.
  static p_variableprototype variable(p_module m, const std::string& name) {
    for (p_variableprototype v : in_order<s_variableprototype>(m->_variable)) {
      if (name == v->_lexval->_string) return v;
    }
    ADD_FAILURE() << "no variable " << name;
    return nullptr;
  }
  // Each name is followed by a space, the last one too, which is why expected strings such as "GND
  // p n " end in one.
  static std::string nodes(p_module m) {
    std::string text;
    for (p_node n : in_order<s_node>(m->_node)) text += std::string(n->_name) + " ";
    return text;
  }
};

TEST_F(Modules, Resistor) {
  ASSERT_EQ(parse_file("resistor.va").status, 0);
  p_module m = module("resistor");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(velk_slist_length(root_->_module), 1);
  EXPECT_EQ(nodes(m), "GND p n ");
  // Index 0 is the ground node, which comes ahead of the ports, so p is node[1] and n is node[2]
  // in the checks below.
  std::vector<p_node> node = in_order<s_node>(m->_node);
  EXPECT_EQ(node[0]->_location, velke_ground);
  p_discipline electrical = velk_velkmain_list_discipline_lookup_by_id(root_, "electrical");
  for (int i : {1, 2}) {
    EXPECT_EQ(node[i]->_location, velke_external);
    EXPECT_EQ(node[i]->_direction, velke_inout);
    // A pointer comparison: both ports must refer to the one discipline element registered under
    // the root.
    EXPECT_EQ(node[i]->_discipline, electrical);
  }
  std::vector<p_nodealias> alias = in_order<s_nodealias>(m->_nodealias);
  ASSERT_EQ(alias.size(), 3u);
  EXPECT_STREQ(alias[0]->_name, "0");
  // The name "0" leads to the same element as GND, so ground can be reached by either name.
  EXPECT_EQ(alias[0]->_node, node[0]);
  EXPECT_EQ(alias[2]->_node, node[2]);

  // parameter real r = 1k from (0:inf);
  p_variableprototype r = variable(m, "r");
  EXPECT_EQ(r->_input, velke_yes);
  EXPECT_EQ(r->_type, velke_real);
  EXPECT_EQ(r->_lexval->_l, 7);
  // Columns count from 1 and the token is the name itself: "parameter real " takes 15 characters,
  // so column 18 leaves two for the indent.
  EXPECT_EQ(r->_lexval->_c, 18);
  // The literal 1k is held in two parts, the digits "1" and the unit k. The digits have neither
  // point nor exponent, hence the integer cast; 1e-14 in the diode test gets velke_d.
  p_number value = reinterpret_cast<p_number>(tree(r->_default));
  EXPECT_STREQ(value->_lexval->_string, "1");
  EXPECT_EQ(value->_scalingunit, velke_k);
  EXPECT_EQ(value->_cast, velke_i);
  std::vector<p_range> range = as_held<s_range>(r->_range);
  ASSERT_EQ(range.size(), 1u);
  EXPECT_EQ(range[0]->_type, velke_include);
  // Round brackets exclude the bound and square ones include it. The uid prints the same brackets
  // around the bounds, as in "from [(1):(10)]" for the diode's n.
  EXPECT_EQ(range[0]->_infboundtype, velke_range_bound_exclude);
  EXPECT_EQ(range[0]->_supboundtype, velke_range_bound_exclude);
  EXPECT_EQ(uid(range[0]), "from ((0):(+inf))");
  EXPECT_EQ(range[0]->_supexpr->_infinity, velke_plus);
  EXPECT_STREQ(range[0]->_supexpr->_hasspecialnumber, "YES");

  // analog I(p, n) <+ V(p, n) / r;  the code is the contribution itself
  ASSERT_NE(m->_analog, nullptr);
  p_contribution c = reinterpret_cast<p_contribution>(m->_analog->_code);
  // The kind is asserted before a field is read, since the reinterpret_cast above checks nothing
  // and another element type would be read through the wrong layout.
  ASSERT_EQ(kind(c), velke_contribution);
  EXPECT_EQ(uid(c), "I(p,n)<+((V(p,n)/r));");
  EXPECT_EQ(c->_lhs->_branch->_pnode, node[1]);
  EXPECT_EQ(c->_lhs->_branch->_nnode, node[2]);
  // The contribution's own token is the access name on its left side, so its line and column point
  // at the I.
  EXPECT_STREQ(c->_lexval->_string, "I");
  EXPECT_EQ(c->_lexval->_l, 9);
  EXPECT_EQ(c->_lexval->_c, 5);
  EXPECT_EQ(std::string(c->_lexval->_f), std::string(VELK_VA_DATA) + "/resistor.va");
  p_mapply_binary quotient = reinterpret_cast<p_mapply_binary>(tree((p_velk)c->_rhs));
  EXPECT_EQ(quotient->_name, velke_multdiv);
  p_probe probe = reinterpret_cast<p_probe>(quotient->_arg1);
  ASSERT_EQ(kind(probe), velke_probe);
  // Probe and source share one branch element, not two equal ones. That is why the module ends
  // with a single branch although I(p, n) and V(p, n) both name the pair.
  EXPECT_EQ(probe->_branch, c->_lhs->_branch);
  EXPECT_STREQ(probe->_nature->_access, "V");
  EXPECT_EQ(reinterpret_cast<p_variable>(quotient->_arg2)->_prototype, r);
  EXPECT_EQ(velk_slist_length(m->_branch), 1);
  EXPECT_EQ(velk_slist_length(m->_source), 1);
  EXPECT_EQ(velk_slist_length(m->_probe), 1);
}

TEST_F(Modules, DiodeWithACharge) {
  ASSERT_EQ(parse_file("diode.va").status, 0);
  p_module m = module("diode");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(nodes(m), "GND a c ai ");
  EXPECT_EQ(in_order<s_node>(m->_node)[3]->_location, velke_internal);

  std::vector<std::string> ranges;
  for (const char* name : {"is", "n", "cj0", "rs"}) {
    p_variableprototype p = variable(m, name);
    EXPECT_EQ(p->_input, velke_yes) << name;
    // Takes the first entry of the range list without a check, so each parameter named in the loop
    // must have a range.
    ranges.push_back(uid(p->_range->data));
  }
  EXPECT_EQ(ranges, (std::vector<std::string>{"from ((0):(+inf))", "from [(1):(10)]",
                                              "from [(0):(+inf))", "from ((0):(+inf))"}));
  p_number is = reinterpret_cast<p_number>(tree(variable(m, "is")->_default));
  EXPECT_STREQ(is->_lexval->_string, "1e-14");
  EXPECT_EQ(is->_cast, velke_d);
  EXPECT_EQ(variable(m, "qd")->_input, velke_no);

  // begin ... end: five statements, held newest first
  p_block block = reinterpret_cast<p_block>(m->_analog->_code);
  ASSERT_EQ(kind(block), velke_block);
  EXPECT_STREQ(block->_lexval->_string, "");
  // A block's _block is what encloses it: the module for this outermost one, another block for a
  // nested one. The two pointer types differ, so both sides are cast to p_velk.
  EXPECT_EQ(reinterpret_cast<p_velk>(block->_block), reinterpret_cast<p_velk>(m));
  std::vector<std::string> items;
  for (p_velk item : in_order<s_velk>(block->_item)) items.push_back(uid(item));
  // The expression element adds the outer parentheses and an operator adds its own: V(ai,c) prints
  // as "(V(ai,c))", while cj0*vd prints as "((cj0*vd))". Contributions end in a semicolon,
  // assignments do not.
  EXPECT_EQ(items, (std::vector<std::string>{
                       "vd=(V(ai,c))",
                       "id=((is*(exp((vd/($vt()*n)))-1)))",
                       "qd=((cj0*vd))",
                       "I(ai,c)<+((id+ddt(qd)));",
                       "I(a,ai)<+((V(a,ai)/rs));",
                   }));
  // the assignments in source order once the module ends
  std::vector<p_assignment> assignment = as_held<s_assignment>(m->_assignment);
  // Three of the block's five statements are assignments; the two others are contributions and sit
  // in their own list.
  ASSERT_EQ(assignment.size(), 3u);
  EXPECT_EQ(uid(assignment[0]), "vd=(V(ai,c))");
  p_variableprototype vd = variable(m, "vd");
  EXPECT_EQ(vd->_vcount, 1);
  EXPECT_EQ(vd->_vlast, reinterpret_cast<p_velk>(assignment[0]));
  // one reference to vd for each use: assigned once, read twice
  EXPECT_EQ(velk_slist_length(vd->_instance), 3);

  // ddt(qd) is a function call without definition; V(ai, c) a probe on the source's branch
  std::vector<p_contribution> c = in_order<s_contribution>(m->_contribution);
  ASSERT_EQ(c.size(), 2u);
  p_mapply_binary sum = reinterpret_cast<p_mapply_binary>(tree((p_velk)c[0]->_rhs));
  p_function ddt = reinterpret_cast<p_function>(sum->_arg2);
  ASSERT_EQ(kind(ddt), velke_function);
  EXPECT_STREQ(ddt->_lexval->_string, "ddt");
  EXPECT_EQ(ddt->_definition, nullptr);
  // V(ai,c) and V(a,ai) make two probes. Each lies across the same nodes as one of the
  // contributions, so the branch count below is two and not four.
  EXPECT_EQ(velk_slist_length(m->_probe), 2);
  p_probe vaic = in_order<s_probe>(m->_probe)[0];
  EXPECT_EQ(vaic->_branch, c[0]->_lhs->_branch);
  EXPECT_EQ(velk_slist_length(m->_branch), 2);
}

TEST_F(Modules, AnalogFunction) {
  ASSERT_EQ(parse_file("function.va").status, 0);
  p_module m = module("limiter");
  ASSERT_NE(m, nullptr);
  std::vector<p_node> node = in_order<s_node>(m->_node);
  EXPECT_EQ(node[1]->_direction, velke_input);
  EXPECT_EQ(node[2]->_direction, velke_output);

  ASSERT_EQ(velk_slist_length(m->_analogfunction), 1);
  p_analogfunction clip = reinterpret_cast<p_analogfunction>(m->_analogfunction->data);
  EXPECT_EQ(clip->_type, velke_real);
  EXPECT_EQ(clip->_module, m);
  std::vector<std::string> vars;
  for (p_variableprototype v : in_order<s_variableprototype>(clip->_variable)) {
    // Packs the flags of a variable into one string, so x becomes "x in arg real local". The
    // variable named after the function carries the result: it is an output but no argument,
    // giving "clip out real local".
    vars.push_back(std::string(v->_lexval->_string) + (v->_input == velke_yes ? " in" : "") +
                   (v->_output == velke_yes ? " out" : "") +
                   (v->_parametertype == velke_analogfunction ? " arg" : "") +
                   (v->_type == velke_real ? " real" : "") +
                   (v->_block == reinterpret_cast<p_block>(clip) ? " local" : ""));
  }
  EXPECT_EQ(vars, (std::vector<std::string>{"clip out real local", "x in arg real local",
                                            "limit in arg real local"}));
  EXPECT_EQ(m->_variable != nullptr, true);
  // The function's three variables belong to the function and must not show up in the module's
  // list.
  EXPECT_EQ(velk_slist_length(m->_variable), 1);  // vmax only

  // its body: clip = x; if (x > limit) clip = limit; else if (x < -limit) clip = -limit;
  p_block body = reinterpret_cast<p_block>(clip->_tree);
  ASSERT_EQ(kind(body), velke_block);
  EXPECT_EQ(reinterpret_cast<p_velk>(body->_block), reinterpret_cast<p_velk>(clip));
  std::vector<p_velk> items = in_order<s_velk>(body->_item);
  // Two items, not three: the "else if" is held inside the first if and is no statement of the
  // block.
  ASSERT_EQ(items.size(), 2u);
  p_assignment first = reinterpret_cast<p_assignment>(items[0]);
  // Inside the body the name clip resolves to the function's own output variable, whose _block is
  // the function.
  EXPECT_EQ(reinterpret_cast<p_variable>(first->_lhs)->_prototype->_block,
            reinterpret_cast<p_block>(clip));
  EXPECT_EQ(uid(items[1]), "if(((x>limit))) clip=(limit) else if(((x<(-limit)))) "
                           "clip=((-limit))");

  // the call: the function's definition, its arguments in source order
  p_contribution c = reinterpret_cast<p_contribution>(m->_analog->_code);
  p_function call = reinterpret_cast<p_function>(tree((p_velk)c->_rhs));
  ASSERT_EQ(kind(call), velke_function);
  // A call to a function declared in the module points at its declaration; ddt in the diode test
  // has a null definition instead.
  EXPECT_EQ(call->_definition, clip);
  std::vector<p_velk> args = as_held<s_velk>(call->_arguments);
  ASSERT_EQ(args.size(), 2u);
  // These arguments are plain trees, so the uid has no outer parentheses and args[1] is cast
  // straight to a variable. The arguments of $strobe in the Events test are expression elements.
  EXPECT_EQ(uid(args[0]), "V(in,GND)");
  EXPECT_EQ(reinterpret_cast<p_variable>(args[1])->_prototype, variable(m, "vmax"));
}

TEST_F(Modules, BranchDeclarations) {
  ASSERT_EQ(parse_file("branch.va").status, 0);
  p_module m = module("rc");
  ASSERT_NE(m, nullptr);
  std::vector<std::string> branches;
  for (p_branch b : in_order<s_branch>(m->_branch)) branches.push_back(uid(b));
  // Three branches serve four aliases, because cap and cap2 both stand for m,n.
  EXPECT_EQ(branches, (std::vector<std::string>{"p,m", "m,n", "m,GND"}));
  std::vector<std::string> aliases;
  for (p_branchalias a : in_order<s_branchalias>(m->_branchalias)) {
    aliases.push_back(std::string(a->_name) + "=" + uid(a->_branch));
  }
  // The order is part of the check: cap2 comes before cap.
  EXPECT_EQ(aliases, (std::vector<std::string>{"res=p,m", "cap2=m,n", "cap=m,n", "leak=m,GND"}));

  std::vector<p_contribution> c = in_order<s_contribution>(m->_contribution);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(uid(c[0]), "I(p,m)<+((V(p,m)/r));");
  EXPECT_STREQ(c[0]->_branchalias->_name, "res");
  EXPECT_EQ(uid(c[1]), "I(m,n)<+((c*ddt(V(m,n))));");
  // The uid shows only the nodes, which cap and cap2 share, so _branchalias is what tells which
  // name the contribution used.
  EXPECT_STREQ(c[1]->_branchalias->_name, "cap");
  EXPECT_EQ(uid(c[2]), "I(m,GND)<+(0);");
  EXPECT_STREQ(c[2]->_branchalias->_name, "leak");
  // V(res) and V(cap2) probe the aliases' branches; no other branch is made
  EXPECT_EQ(velk_slist_length(m->_probe), 2);
  EXPECT_EQ(velk_slist_length(m->_branch), 3);
}

TEST_F(Modules, CaseStatement) {
  ASSERT_EQ(parse_file("case.va").status, 0);
  p_module m = module("selector");
  ASSERT_NE(m, nullptr);
  p_variableprototype mode = variable(m, "mode");
  EXPECT_EQ(mode->_type, velke_integer);
  EXPECT_EQ(uid(mode->_range->data), "from [(0):(3)]");

  ASSERT_EQ(velk_slist_length(m->_case), 1);
  p_case statement = reinterpret_cast<p_case>(m->_case->data);
  // The selector is wrapped in an expression element and needs tree(), unlike the values of the
  // arms.
  EXPECT_EQ(reinterpret_cast<p_variable>(tree((p_velk)statement->_case))->_prototype, mode);
  std::vector<p_caseitem> items = as_held<s_caseitem>(statement->_caseitem);
  ASSERT_EQ(items.size(), 3u);
  std::vector<std::string> arms;
  for (p_caseitem item : items) {
    // Builds one string per arm: the values 1 and 2 give "1 2 ", then ": " and the statement
    // follow. The default arm has no values, so its text is "default: level=(3.0)".
    std::string arm = item->_defaultcase == velke_yes ? "default" : "";
    for (p_velk value : as_held<s_velk>(item->_condition)) arm += uid(value) + " ";
    arms.push_back(arm + ": " + uid(item->_code));
  }
  EXPECT_EQ(arms, (std::vector<std::string>{"0 : level=(0.0)", "1 2 : level=(1.5)",
                                            "default: level=(3.0)"}));
  // the selector values are plain trees, not expression elements
  EXPECT_EQ(kind(items[1]->_condition->data), velke_number);
}

TEST_F(Modules, Events) {
  ASSERT_EQ(parse_file("event.va").status, 0);
  p_module m = module("counter");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(variable(m, "count")->_type, velke_integer);
  p_block block = reinterpret_cast<p_block>(m->_analog->_code);
  std::vector<p_velk> items = in_order<s_velk>(block->_item);
  ASSERT_EQ(items.size(), 4u);
  p_block initial = reinterpret_cast<p_block>(items[0]);
  p_block final = reinterpret_cast<p_block>(items[1]);
  ASSERT_EQ(kind(initial), velke_block);
  // An event block carries the event's name as its token text, where the plain begin-end block of
  // the diode has an empty one.
  EXPECT_STREQ(initial->_lexval->_string, "initial_step");
  EXPECT_EQ(initial->_lexval->_l, 9);
  EXPECT_EQ(initial->_block, block);
  EXPECT_STREQ(final->_lexval->_string, "final_step");

  // $strobe("steps: %d", count);
  ASSERT_EQ(velk_slist_length(m->_callfunction), 1);
  p_callfunction strobe = reinterpret_cast<p_callfunction>(m->_callfunction->data);
  // The call is a single element reached in two ways, from the module's list of calls and from the
  // block that holds it.
  EXPECT_EQ(final->_item->data, reinterpret_cast<p_velk>(strobe));
  EXPECT_STREQ(strobe->_function->_lexval->_string, "$strobe");
  std::vector<p_velk> args = as_held<s_velk>(strobe->_function->_arguments);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(kind(args[0]), velke_expression);
  // The scanner strips the quotes from a string token; the uid prints them again.
  EXPECT_EQ(uid(args[0]), "(\"steps: %d\")");
  EXPECT_EQ(uid(args[1]), "(count)");
  // The outer block plus the two event blocks; the other two items of the outer block add none.
  EXPECT_EQ(velk_slist_length(m->_block), 3);
}

}  // namespace
