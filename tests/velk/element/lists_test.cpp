// The list operations of the owner kinds: newest first, once by the kind's rule, lookups by key,
// and the report of a duplicate.
#include "velk_test.h"

#include <functional>
#include <string>

using velk_test::Arena;
using velk_test::exactly;

namespace {

// Fixture for the tests that work under a root, which they reach as main_. Elements handed to
// arena_ are not freed by the tests themselves. Since keep returns the pointer it is given, a
// creating call can be wrapped in place; a call expected to return an element already kept is left
// unwrapped.
class Lists : public velk_test::Root {
protected:
  Arena arena_;
  // Each call makes a new lexval at the same fixed position, so two calls with one text give
  // different objects. A lookup that succeeds with a second lexval has therefore matched by text
  // and not by pointer.
  p_lexval lexval(const char* text) { return arena_.keep(velk_lexval_new(text, "f.va", 1, 1)); }
};

TEST_F(Lists, ModulesAreListedNewestFirstAndFoundByName) {
  p_module a = velk_velkmain_list_module_prepend_by_id_once_or_abort(main_, "a");
  p_module b = velk_velkmain_list_module_prepend_by_id_once_or_abort(main_, "b");
  p_module c = velk_velkmain_list_module_prepend_by_id_once_or_abort(main_, "c");
  arena_.keep(a), arena_.keep(b), arena_.keep(c);
  // An assertion that stops the test, because the positions checked next mean nothing in a list of
  // another length. Position 0 is the last module added, c, and position 2 the first, a.
  ASSERT_EQ(velk_slist_length(main_->_module), 3);
  EXPECT_EQ(velk_slist_nth_data(main_->_module, 0), c);
  EXPECT_EQ(velk_slist_nth_data(main_->_module, 2), a);
  EXPECT_STREQ(a->_name, "a");
  EXPECT_EQ(velk_velkmain_list_module_lookup_by_id(main_, "b"), b);
  EXPECT_EQ(velk_velkmain_list_module_lookup_by_id(main_, "d"), nullptr);
}

TEST_F(Lists, NaturesAreKeyedByTheirAccess) {
  // The id given to the call ends up in _access, and _name stays null until its setter is called.
  p_nature v = arena_.keep(velk_velkmain_list_nature_prepend_by_id_once_or_abort(main_, "V"));
  EXPECT_STREQ(v->_access, "V");
  EXPECT_EQ(v->_name, nullptr);
  velk_nature_valueto_name(v, "Voltage");
  EXPECT_EQ(velk_velkmain_list_nature_lookup_by_id(main_, "V"), v);
  // The nature now has this name, yet the lookup does not find it: only the access counts as the
  // key.
  EXPECT_EQ(velk_velkmain_list_nature_lookup_by_id(main_, "Voltage"), nullptr);
}

TEST_F(Lists, NodesAreKeyedByModuleAndName) {
  p_module m1 = arena_.keep(velk_module_new("m1"));
  p_module m2 = arena_.keep(velk_module_new("m2"));
  // The first argument owns the list and the second is the module in the key. They are mostly the
  // same module, but the calls with m2 below show that they are independent.
  p_node first = arena_.keep(velk_module_list_node_prepend_by_id_once_or_ignore(m1, m1, "n"));
  // The ignore form answers a repeated key with the element already listed and adds no cell, so
  // the length stays 1.
  EXPECT_EQ(velk_module_list_node_prepend_by_id_once_or_ignore(m1, m1, "n"), first);
  EXPECT_EQ(velk_slist_length(m1->_node), 1);
  // The same name under another module is another key, so the list of m1 now holds two nodes
  // called n, and each lookup must give the right module to get its own.
  p_node other = arena_.keep(velk_module_list_node_prepend_by_id_once_or_ignore(m1, m2, "n"));
  EXPECT_NE(other, first);
  EXPECT_EQ(velk_slist_length(m1->_node), 2);
  EXPECT_EQ(velk_module_list_node_lookup_by_id(m1, m1, "n"), first);
  EXPECT_EQ(velk_module_list_node_lookup_by_id(m1, m2, "n"), other);
  EXPECT_EQ(velk_module_list_node_lookup_by_id(m1, m1, "x"), nullptr);
  p_nodealias alias =
      arena_.keep(velk_module_list_nodealias_prepend_by_id_once_or_abort(m1, m1, "na"));
  EXPECT_EQ(velk_module_list_nodealias_lookup_by_id(m1, m1, "na"), alias);
  EXPECT_EQ(velk_module_list_nodealias_prepend_by_id_once_or_ignore(m1, m1, "na"), alias);
  p_branchalias balias =
      arena_.keep(velk_module_list_branchalias_prepend_by_id_once_or_ignore(m1, m1, "ba"));
  EXPECT_EQ(velk_module_list_branchalias_lookup_by_id(m1, m1, "ba"), balias);
}

TEST_F(Lists, BranchesProbesAndSourcesAreKeyedByTheirElements) {
  p_module m = arena_.keep(velk_module_new("m"));
  p_node p = arena_.keep(velk_node_new(m, "p"));
  p_node n = arena_.keep(velk_node_new(m, "n"));
  // Equal to p in module and name but a separate object, used to find out whether a branch is
  // keyed by its nodes themselves or by their names.
  p_node p_again = arena_.keep(velk_node_new(m, "p"));
  p_branch b = arena_.keep(velk_module_list_branch_prepend_by_id_once_or_ignore(m, m, p, n));
  EXPECT_EQ(velk_module_list_branch_prepend_by_id_once_or_ignore(m, m, p, n), b);
  p_branch b2 =
      arena_.keep(velk_module_list_branch_prepend_by_id_once_or_ignore(m, m, p_again, n));
  // A new branch is made although p_again reads the same as p, so the key of a branch is the node
  // pointers. A caller that wants the existing branch must pass the very nodes it was made with.
  EXPECT_NE(b2, b);
  EXPECT_EQ(velk_slist_length(m->_branch), 2);

  p_nature v = arena_.keep(velk_nature_new("V"));
  p_nature i = arena_.keep(velk_nature_new("I"));
  p_probe probe = arena_.keep(velk_module_list_probe_prepend_by_id_once_or_ignore(m, m, b, v));
  EXPECT_EQ(velk_module_list_probe_prepend_by_id_once_or_ignore(m, m, b, v), probe);
  // The same branch with a second nature is a new key, which brings the list to two probes; the
  // repeated pair of b and v before it added nothing.
  arena_.keep(velk_module_list_probe_prepend_by_id_once_or_ignore(m, m, b, i));
  EXPECT_EQ(velk_slist_length(m->_probe), 2);
  p_source s = arena_.keep(velk_module_list_source_prepend_by_id_once_or_ignore(m, m, b, i));
  EXPECT_EQ(velk_module_list_source_prepend_by_id_once_or_ignore(m, m, b, i), s);
  EXPECT_EQ(velk_slist_length(m->_source), 1);
}

TEST_F(Lists, VariablesAreFoundByModuleLexvalTextAndBlock) {
  p_module m = arena_.keep(velk_module_new("m"));
  p_block block = arena_.keep(velk_block_new(m, lexval("b"), nullptr, nullptr));
  p_variableprototype x = arena_.keep(velk_variableprototype_new(m, lexval("x"), nullptr));
  // Differs from x only in its block. Both can be listed in one module without a duplicate report,
  // because the block, null or not, is part of the key.
  p_variableprototype xb = arena_.keep(velk_variableprototype_new(m, lexval("x"), block));
  velk_module_list_variable_prepend_once_or_abort(m, x);
  velk_module_list_variable_prepend_once_or_abort(m, xb);
  EXPECT_EQ(velk_module_list_variable_lookup_by_id(m, m, lexval("x"), nullptr), x);
  EXPECT_EQ(velk_module_list_variable_lookup_by_id(m, m, lexval("x"), block), xb);
  EXPECT_EQ(velk_module_list_variable_lookup_by_id(m, m, lexval("y"), nullptr), nullptr);

  p_analogfunction f = arena_.keep(velk_analogfunction_new(m, lexval("f")));
  // The prototype x is already in the list of the module. One element may stand in the lists of
  // several owners, as a duplicate is looked for only in the list being added to.
  velk_analogfunction_list_variable_prepend_once_or_abort(f, x);
  EXPECT_EQ(velk_analogfunction_list_variable_lookup_by_id(f, m, lexval("x"), nullptr), x);

  velk_block_list_variable_prepend_once_or_abort(block, xb);
  EXPECT_EQ(velk_slist_nth_data(block->_variable, 0), xb);

  p_blockvariable bv = arena_.keep(velk_blockvariable_new(block));
  velk_module_list_blockvariable_prepend_once_or_abort(m, bv);
  EXPECT_EQ(velk_module_list_blockvariable_lookup_by_id(m, block), bv);
  // The one listed element has a block, so a null block matches nothing and the lookup gives null.
  EXPECT_EQ(velk_module_list_blockvariable_lookup_by_id(m, nullptr), nullptr);
  // The element added here is a variable made from the prototype xb, whereas the block above lists
  // the prototype itself.
  p_variable ref = arena_.keep(velk_variable_new(xb));
  velk_blockvariable_list_variable_prepend_once_or_abort(bv, ref);
  EXPECT_EQ(velk_slist_length(bv->_variable), 1);
}

TEST_F(Lists, AliasListHoldsTheGivenTexts) {
  p_variableprototype v = arena_.keep(velk_variableprototype_new(nullptr, lexval("v"), nullptr));
  // Two named buffers, so that the checks below can compare addresses. The list holds the very
  // pointers it was given and no copies of the text, which means that a buffer has to live as long
  // as the list is read.
  char first[] = "alias1", second[] = "alias2";
  velk_variableprototype_list_alias_prepend_once_or_abort(v, first);
  velk_variableprototype_list_alias_prepend_once_or_abort(v, second);
  EXPECT_EQ(velk_slist_nth_data(v->_alias, 0), second);
  EXPECT_EQ(velk_slist_nth_data(v->_alias, 1), first);
}

TEST_F(Lists, InstancePortsAreKeptNewestFirst) {
  p_module top = arena_.keep(velk_module_new("top"));
  p_module sub = arena_.keep(velk_module_new("sub"));
  p_instance inst =
      arena_.keep(velk_module_list_instance_prepend_by_id_once_or_abort(top, top, sub, "i1"));
  p_node a = arena_.keep(velk_node_new(top, "a"));
  p_node pa = arena_.keep(velk_node_new(sub, "pa"));
  p_node pb = arena_.keep(velk_node_new(sub, "pb"));
  // Both terminals start from the same node a and differ only in the port of sub, pa or pb. That
  // is enough to make them different elements, so neither addition is reported.
  p_instancenode first = arena_.keep(velk_instancenode_new(a, pa));
  p_instancenode second = arena_.keep(velk_instancenode_new(a, pb));
  velk_instance_list_terminal_prepend_once_or_abort(inst, first);
  velk_instance_list_terminal_prepend_once_or_abort(inst, second);
  EXPECT_EQ(velk_slist_nth_data(inst->_terminal, 0), second);
  EXPECT_EQ(velk_slist_nth_data(inst->_terminal, 1), first);
}

// Each case adds two equal elements and returns the length of the list afterwards; it frees
// what it made, so that with the fatal gate closed it leaves nothing behind.
struct Duplicate {
  // Shown when a check fails, to tell which row of the table it was.
  const char* name;
  // Has to work in two settings. With the fatal gate open the second addition ends the process, so
  // nothing after it runs; with the gate closed it goes on to read the length, free the elements
  // and return.
  std::function<int()> add_twice;
  // The whole report expected on stderr, with its final newline: first the owner's kind and text,
  // then the element's.
  const char* message;
};

// A free function, because the rows of the table lie outside the fixture and cannot reach its
// arena. The row that calls it frees the result.
p_lexval lex(const char* text) { return velk_lexval_new(text, "f.va", 1, 1); }

// One row for each list operation that reports a duplicate. A row reads the length before it frees
// anything, and frees the elements before the lexvals they were made from. Rows reach the root
// through root(), as main_ belongs to the fixture.
const Duplicate duplicates[] = {
    {"module",
     [] {
       velk_velkmain_list_module_prepend_by_id_once_or_abort(root(), "a");
       velk_velkmain_list_module_prepend_by_id_once_or_abort(root(), "a");
       int length = velk_slist_length(root()->_module);
       // The results of the two calls were not stored, so the one module is taken from the head of
       // the list.
       velk_module_free((p_module)root()->_module->data);
       return length;
     },
     "[fatal..] velkmain=[velktest] module=[a] already defined\n"},
    {"discipline",
     [] {
       // The caller makes both objects here, and they are equal by name only. The dropped one
       // still belongs to the caller, so both are freed; in rows where the call itself makes the
       // element, there is only one to free.
       p_discipline d1 = velk_discipline_new("electrical"), d2 = velk_discipline_new("electrical");
       velk_velkmain_list_discipline_prepend_once_or_abort(root(), d1);
       velk_velkmain_list_discipline_prepend_once_or_abort(root(), d2);
       int length = velk_slist_length(root()->_discipline);
       velk_discipline_free(d1), velk_discipline_free(d2);
       return length;
     },
     "[fatal..] velkmain=[velktest] discipline=[electrical] already defined\n"},
    {"nature",
     [] {
       p_nature n = velk_velkmain_list_nature_prepend_by_id_once_or_abort(root(), "V");
       p_nature again = velk_velkmain_list_nature_prepend_by_id_once_or_abort(root(), "V");
       // Folds a second check into the returned number: if the repeated call gave anything but the
       // first nature, the result would be 11 instead of the expected 1.
       int length = velk_slist_length(root()->_nature) + (again == n ? 0 : 10);
       velk_nature_free(n);
       return length;
     },
     "[fatal..] velkmain=[velktest] nature=[V] already defined\n"},
    {"node",
     [] {
       p_module m = velk_module_new("m");
       p_node n = velk_module_list_node_prepend_by_id_once_or_abort(m, m, "p");
       velk_module_list_node_prepend_by_id_once_or_abort(m, m, "p");
       int length = velk_slist_length(m->_node);
       velk_node_free(n), velk_module_free(m);
       return length;
     },
     "[fatal..] module=[m] node=[p] already defined\n"},
    {"nodealias",
     [] {
       p_module m = velk_module_new("m");
       p_nodealias n = velk_module_list_nodealias_prepend_by_id_once_or_abort(m, m, "a");
       velk_module_list_nodealias_prepend_by_id_once_or_abort(m, m, "a");
       int length = velk_slist_length(m->_nodealias);
       velk_nodealias_free(n), velk_module_free(m);
       return length;
     },
     "[fatal..] module=[m] nodealias=[a] already defined\n"},
    {"branchalias",
     [] {
       p_module m = velk_module_new("m");
       p_branchalias b = velk_module_list_branchalias_prepend_by_id_once_or_abort(m, m, "br");
       velk_module_list_branchalias_prepend_by_id_once_or_abort(m, m, "br");
       int length = velk_slist_length(m->_branchalias);
       velk_branchalias_free(b), velk_module_free(m);
       return length;
     },
     "[fatal..] module=[m] branchalias=[br] already defined\n"},
    {"analogfunction",
     [] {
       p_module m = velk_module_new("m");
       // Two lexvals with one text, so the functions are duplicates by what they say and share no
       // lexval. The report shows the function as m:f, its module and its text.
       p_lexval l1 = lex("f"), l2 = lex("f");
       p_analogfunction f1 = velk_analogfunction_new(m, l1), f2 = velk_analogfunction_new(m, l2);
       velk_module_list_analogfunction_prepend_once_or_abort(m, f1);
       velk_module_list_analogfunction_prepend_once_or_abort(m, f2);
       int length = velk_slist_length(m->_analogfunction);
       velk_analogfunction_free(f1), velk_analogfunction_free(f2), velk_module_free(m);
       velk_lexval_free(l1), velk_lexval_free(l2);
       return length;
     },
     "[fatal..] module=[m] analogfunction=[m:f] already defined\n"},
    {"instance",
     [] {
       p_module m = velk_module_new("m"), sub = velk_module_new("sub");
       // The report writes an instance as m.sub#i1: the module it stands in, the module it
       // instantiates and its name.
       p_instance i = velk_module_list_instance_prepend_by_id_once_or_abort(m, m, sub, "i1");
       velk_module_list_instance_prepend_by_id_once_or_abort(m, m, sub, "i1");
       int length = velk_slist_length(m->_instance);
       velk_instance_free(i), velk_module_free(m), velk_module_free(sub);
       return length;
     },
     "[fatal..] module=[m] instance=[m.sub#i1] already defined\n"},
    {"module variable",
     [] {
       p_module m = velk_module_new("m");
       p_lexval l1 = lex("x"), l2 = lex("x");
       p_variableprototype v1 = velk_variableprototype_new(m, l1, nullptr);
       p_variableprototype v2 = velk_variableprototype_new(m, l2, nullptr);
       velk_module_list_variable_prepend_once_or_abort(m, v1);
       velk_module_list_variable_prepend_once_or_abort(m, v2);
       int length = velk_slist_length(m->_variable);
       velk_variableprototype_free(v1), velk_variableprototype_free(v2), velk_module_free(m);
       velk_lexval_free(l1), velk_lexval_free(l2);
       return length;
     },
     "[fatal..] module=[m] variable=[x] already defined\n"},
    {"blockvariable",
     [] {
       p_module m = velk_module_new("m");
       p_lexval l = lex("blk");
       p_block block = velk_block_new(m, l, nullptr, nullptr);
       // Both are made from the same block pointer. Neither holds a variable, so the report shows
       // the text of an empty one, real ;, while the row for its variables further down has real
       // x; once x is listed.
       p_blockvariable b1 = velk_blockvariable_new(block), b2 = velk_blockvariable_new(block);
       velk_module_list_blockvariable_prepend_once_or_abort(m, b1);
       velk_module_list_blockvariable_prepend_once_or_abort(m, b2);
       int length = velk_slist_length(m->_blockvariable);
       velk_blockvariable_free(b1), velk_blockvariable_free(b2), velk_block_free(block);
       velk_module_free(m), velk_lexval_free(l);
       return length;
     },
     "[fatal..] module=[m] blockvariable=[real ;] already defined\n"},
    {"range",
     [] {
       p_module m = velk_module_new("m");
       p_lexval zero = lex("0");
       p_number number = velk_number_new(zero);
       p_expression low = velk_expression_new(m, (p_velk)number);
       // Low serves as both bounds, and the range is created by the call from these two
       // expressions. The number 0 is printed in parentheses for each bound, which gives from
       // (0):(0).
       p_range r = velk_module_list_range_prepend_by_id_once_or_abort(m, m, low, low);
       velk_module_list_range_prepend_by_id_once_or_abort(m, m, low, low);
       int length = velk_slist_length(m->_range);
       velk_range_free(r), velk_expression_free(low), velk_number_free(number);
       velk_module_free(m), velk_lexval_free(zero);
       return length;
     },
     "[fatal..] module=[m] range=[from (0):(0)] already defined\n"},
    {"analogfunction variable",
     [] {
       p_module m = velk_module_new("m");
       p_lexval lf = lex("f"), l1 = lex("x"), l2 = lex("x");
       p_analogfunction f = velk_analogfunction_new(m, lf);
       p_variableprototype v1 = velk_variableprototype_new(m, l1, nullptr);
       p_variableprototype v2 = velk_variableprototype_new(m, l2, nullptr);
       // Here the function owns the list, so the report begins with its text m:f, and the module m
       // serves only as part of the variables' key.
       velk_analogfunction_list_variable_prepend_once_or_abort(f, v1);
       velk_analogfunction_list_variable_prepend_once_or_abort(f, v2);
       int length = velk_slist_length(f->_variable);
       velk_variableprototype_free(v1), velk_variableprototype_free(v2);
       velk_analogfunction_free(f), velk_module_free(m);
       velk_lexval_free(lf), velk_lexval_free(l1), velk_lexval_free(l2);
       return length;
     },
     "[fatal..] analogfunction=[m:f] variable=[x] already defined\n"},
    {"alias",
     [] {
       p_lexval l = lex("v");
       p_variableprototype v = velk_variableprototype_new(nullptr, l, nullptr);
       // Two arrays with equal text at different addresses: the list keeps pointers, but a
       // duplicate is recognised by comparing the characters.
       char a1[] = "a", a2[] = "a";
       velk_variableprototype_list_alias_prepend_once_or_abort(v, a1);
       velk_variableprototype_list_alias_prepend_once_or_abort(v, a2);
       int length = velk_slist_length(v->_alias);
       velk_variableprototype_free(v), velk_lexval_free(l);
       return length;
     },
     "[fatal..] variableprototype=[v] alias=[a] already defined\n"},
    {"terminal",
     [] {
       p_module top = velk_module_new("top"), sub = velk_module_new("sub");
       p_instance inst = velk_instance_new(top, sub, "i1");
       p_node a = velk_node_new(top, "a"), pa = velk_node_new(sub, "pa");
       // The same node and the same port in two separate objects. The report names the pair as
       // a#pa, the node first and the port after it.
       p_instancenode t1 = velk_instancenode_new(a, pa), t2 = velk_instancenode_new(a, pa);
       velk_instance_list_terminal_prepend_once_or_abort(inst, t1);
       velk_instance_list_terminal_prepend_once_or_abort(inst, t2);
       int length = velk_slist_length(inst->_terminal);
       velk_instancenode_free(t1), velk_instancenode_free(t2), velk_instance_free(inst);
       velk_node_free(a), velk_node_free(pa), velk_module_free(top), velk_module_free(sub);
       return length;
     },
     "[fatal..] instance=[top.sub#i1] terminal=[a#pa] already defined\n"},
    {"parameterset",
     [] {
       p_lexval l = lex("r");
       p_variableprototype r = velk_variableprototype_new(nullptr, l, nullptr);
       // With null for both modules the text of the instance keeps its separators and loses the
       // names, so top.sub#i1 in the row above becomes .#i1 here. The parameter has no value set
       // and prints as r#().
       p_instance inst = velk_instance_new(nullptr, nullptr, "i1");
       p_instanceparameter p1 = velk_instanceparameter_new(r), p2 = velk_instanceparameter_new(r);
       velk_instance_list_parameterset_prepend_once_or_abort(inst, p1);
       velk_instance_list_parameterset_prepend_once_or_abort(inst, p2);
       int length = velk_slist_length(inst->_parameterset);
       velk_instanceparameter_free(p1), velk_instanceparameter_free(p2);
       velk_instance_free(inst), velk_variableprototype_free(r), velk_lexval_free(l);
       return length;
     },
     "[fatal..] instance=[.#i1] parameterset=[r#()] already defined\n"},
    {"blockvariable variable",
     [] {
       p_lexval l = lex("x");
       p_variableprototype x = velk_variableprototype_new(nullptr, l, nullptr);
       // Made without a block. By the time the report is written r1 is listed, which is why the
       // owner's text already contains x.
       p_blockvariable bv = velk_blockvariable_new(nullptr);
       p_variable r1 = velk_variable_new(x), r2 = velk_variable_new(x);
       velk_blockvariable_list_variable_prepend_once_or_abort(bv, r1);
       velk_blockvariable_list_variable_prepend_once_or_abort(bv, r2);
       int length = velk_slist_length(bv->_variable);
       velk_variable_free(r1), velk_variable_free(r2), velk_blockvariable_free(bv);
       velk_variableprototype_free(x), velk_lexval_free(l);
       return length;
     },
     "[fatal..] blockvariable=[real x;] variable=[x] already defined\n"},
    {"block variable",
     [] {
       p_lexval lb = lex("b"), l1 = lex("x"), l2 = lex("x");
       // The text of a block runs over several lines, so the expected report has line breaks
       // inside the brackets as well as at its end.
       p_block block = velk_block_new(nullptr, lb, nullptr, nullptr);
       p_variableprototype v1 = velk_variableprototype_new(nullptr, l1, block);
       p_variableprototype v2 = velk_variableprototype_new(nullptr, l2, block);
       velk_block_list_variable_prepend_once_or_abort(block, v1);
       velk_block_list_variable_prepend_once_or_abort(block, v2);
       int length = velk_slist_length(block->_variable);
       velk_variableprototype_free(v1), velk_variableprototype_free(v2), velk_block_free(block);
       velk_lexval_free(lb), velk_lexval_free(l1), velk_lexval_free(l2);
       return length;
     },
     "[fatal..] block=[begin :b\nend\n] variable=[x] already defined\n"},
};

TEST_F(Lists, DuplicateEndsTheRunWithItsReport) {
  for (const Duplicate& d : duplicates) {
    // The call runs in a child process, which is what lets it exit without ending the test
    // program. What it adds to the root's lists is lost with the child, so no row sees the
    // elements of an earlier one. A row that returned instead of exiting would fail.
    EXPECT_EXIT(d.add_twice(), testing::ExitedWithCode(1), exactly(d.message)) << d.name;
  }
}

TEST_F(Lists, DuplicateWithTheGateClosedIsDropped) {
  // Must come before the loop: the rows now run in the test process itself, and with the gate open
  // the first duplicate would end it. They also share one root, which works because no two rows
  // add to the same list of it.
  close_fatal();
  for (const Duplicate& d : duplicates) {
    // Started and ended once per row, since only one capture can be active at a time and the text
    // has to belong to that row alone.
    testing::internal::CaptureStderr();
    // A length of 1 after two additions means that the second was dropped and the first kept.
    EXPECT_EQ(d.add_twice(), 1) << d.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << d.name;
  }
}

// Uses no fixture, so neither a root nor a call to close_fatal is set up here. The repeated
// addition has to return all the same, or the checks after it would not be reached.
TEST(ListsWithoutRoot, DuplicateIsDroppedSilently) {
  p_module m = velk_module_new("m");
  p_node n = velk_module_list_node_prepend_by_id_once_or_abort(m, m, "p");
  // The form that aborts also hands back the listed element when it does not end the run, so a
  // caller gets a usable node and not null. Nothing new is left over, and n is the only node to
  // free.
  EXPECT_EQ(velk_module_list_node_prepend_by_id_once_or_abort(m, m, "p"), n);
  EXPECT_EQ(velk_slist_length(m->_node), 1);
  velk_node_free(n);
  velk_module_free(m);
}

} // namespace
