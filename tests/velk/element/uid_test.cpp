// Identity texts of every kind and the text of every kind of value (aprintf).
#include "velk_test.h"

#include <cmath>
#include <string>

using velk_test::Arena;
using velk_test::exactly;
using velk_test::take;

namespace {

// A module with nodes p and n, the natures V and I, variables a, b, c, g, x, y and a
// transform read from x.xml at line 12.
class Identity : public velk_test::Root {
protected:
  // The base set-up comes first, because it provides the root that the declarations test reads
  // through main_.
  void SetUp() override {
    Root::SetUp();
    m = keep(velk_module_new("m"));
    p = keep(velk_node_new(m, "p"));
    n = keep(velk_node_new(m, "n"));
    br = keep(velk_branch_new(m, p, n));
    V = keep(velk_nature_new("V"));
    I = keep(velk_nature_new("I"));
    transform = keep(velk_transform_new("x.xml", "x.xml", 12, "velkt:for-each", nullptr));
  }
  // Gives the element back with its own type, so that constructors can be nested in one
  // expression. The tests free nothing that went through here.
  template <typename T> T* keep(T* element) { return arena_.keep(element); }
  p_lexval lex(const char* text) { return keep(velk_lexval_new(text, "f.va", 1, 1)); }
  // A prototype takes its name from a scanned token, so the text is wrapped in one first.
  p_variableprototype prototype(const char* name) {
    return keep(velk_variableprototype_new(m, lex(name), nullptr));
  }
  // Each call makes a new variable, even for a name used before. The identity depends on the name
  // alone, so this does not show in the texts.
  p_velk var(const char* name) { return (p_velk)keep(velk_variable_new(prototype(name))); }
  p_velk num(const char* text) { return (p_velk)keep(velk_number_new(lex(text))); }
  p_velk binary(int op, p_velk a, p_velk b) {
    return (p_velk)keep(velk_mapply_binary_new(op, a, b));
  }
  p_expression expr(p_velk tree) { return keep(velk_expression_new(m, tree)); }
  p_slist list(std::initializer_list<p_velk> items) {
    p_slist l = nullptr;
    for (p_velk item : items) velk_slist_push(&l, item);
    // Pushing puts an element at the front, so a and 2 are stored as 2, a and must be turned round
    // to read a, 2.
    return velk_slist_reverse(l);
  }
  // Takes an untyped pointer so that every kind can be passed without a cast at each call; the
  // common head at its start tells the kind.
  static std::string uid(void* element) { return take(velk_velkxml_uid((p_velk)element)); }

  Arena arena_;
  p_module m;
  p_node p, n;
  p_branch br;
  p_nature V, I;
  p_transform transform;
};

TEST_F(Identity, ExpressionsReadAsTheirSource) {
  // A binary operation brings its own parentheses, which is why nested expressions below show
  // several layers.
  EXPECT_EQ(uid(binary(velke_addp, var("a"), var("b"))), "(a+b)");
  EXPECT_EQ(uid(keep(velk_mapply_unary_new(velke_minus, var("a")))), "(-a)");
  EXPECT_EQ(uid(keep(velk_mapply_ternary_new(velke_conditional, var("c"), var("a"), var("b")))),
            "(c?a:b)");
  EXPECT_EQ(uid(keep(velk_mapply_ternary_new(velke_addp, var("c"), var("a"), var("b")))),
            "<none>");
  EXPECT_EQ(uid(keep(velk_mapply_unary_new(velke_addp, var("a")))), "<none>");
  EXPECT_EQ(uid(keep(velk_mapply_binary_new(velke_not, var("a"), var("b")))), "<none>");
  // Every binary operator with its sign. The two forms of equivalence differ only in where the
  // tilde stands.
  struct {
    int op;
    const char* text;
  } signs[] = {{velke_bw_equr, "(1^~2)"}, {velke_bw_equl, "(1~^2)"}, {velke_bw_xor, "(1^2)"},
               {velke_bw_or, "(1|2)"},    {velke_bw_and, "(1&2)"},   {velke_or, "(1||2)"},
               {velke_and, "(1&&2)"},     {velke_equ, "(1==2)"},     {velke_notequ, "(1!=2)"},
               {velke_lt, "(1<2)"},       {velke_lt_equ, "(1<=2)"},  {velke_gt, "(1>2)"},
               {velke_gt_equ, "(1>=2)"},  {velke_shiftr, "(1>>2)"},  {velke_shiftl, "(1<<2)"},
               {velke_addp, "(1+2)"},     {velke_addm, "(1-2)"},     {velke_multtime, "(1*2)"},
               {velke_multdiv, "(1/2)"},  {velke_multmod, "(1%2)"}};
  for (const auto& s : signs) EXPECT_EQ(uid(binary(s.op, num("1"), num("2"))), s.text);
  // Only the first entry is spelled out as a pair; the others take their type from it.
  for (auto [op, sign] : {std::pair{velke_plus, "+"}, {velke_not, "!"}, {velke_bw_not, "~"}}) {
    EXPECT_EQ(uid(keep(velk_mapply_unary_new(op, num("1")))), std::string("(") + sign + "1)");
  }

  p_velk call = (p_velk)keep(velk_function_new(lex("exp"), 1));
  // The constructor takes no arguments of the call, so they are set afterwards. Without them the
  // parentheses are still written, as the next case shows.
  velk_function_valueto_arguments((p_function)call, list({var("a"), num("2")}));
  EXPECT_EQ(uid(call), "exp(a,2)");
  EXPECT_EQ(uid(keep(velk_function_new(lex("abstime"), 2))), "abstime()");
  p_variable v = keep(velk_variable_new(prototype("arr")));
  EXPECT_EQ(uid(keep(velk_array_new(v, num("3")))), "arr[3]");
  EXPECT_EQ(uid(keep(velk_string_new("text"))), "\"text\"");
  // The expression inside already writes its parentheses and the subexpression adds none, so the
  // result is "(a)" and not "((a))".
  EXPECT_EQ(uid(keep(velk_subexpression_new(expr(var("a"))))), "(a)");
  EXPECT_EQ(uid(expr(var("a"))), "(a)");
  // A probe reads as its nature followed by the two nodes of its branch.
  EXPECT_EQ(uid(keep(velk_probe_new(m, br, V))), "V(p,n)");
  EXPECT_EQ(uid(keep(velk_math_new("mathname"))), "mathname");
}

TEST_F(Identity, StatementsReadAsTheirSource) {
  p_velk x = var("x");
  p_assignment assign =
      keep(velk_assignment_new(m, x, expr(binary(velke_addp, var("y"), num("1"))), lex("x")));
  // The inner parentheses come from the sum and the outer ones from the expression around it. No
  // semicolon follows, so the same text also fits into the head of a for loop.
  EXPECT_EQ(uid(assign), "x=((y+1))");

  p_source source = keep(velk_source_new(m, br, I));
  p_velk g_times_v = binary(velke_multtime, var("g"), (p_velk)keep(velk_probe_new(m, br, V)));
  // Unlike an assignment, a contribution ends with its own semicolon.
  EXPECT_EQ(uid(keep(velk_contribution_new(m, source, expr(g_times_v), lex("I")))),
            "I(p,n)<+((g*V(p,n)));");

  // Items appear in list order, each followed by a line break. The second item is a bare variable,
  // so the text of an item is whatever its kind gives.
  p_block named = keep(velk_block_new(m, lex("b"), nullptr, list({(p_velk)assign, x})));
  EXPECT_EQ(uid(named), "begin :b\nx=((y+1))\nxend\n");
  // An empty name still leaves the colon, and a null list leaves nothing between the two lines.
  p_block empty = keep(velk_block_new(m, lex(""), nullptr, nullptr));
  EXPECT_EQ(uid(empty), "begin :\nend\n");

  // With a null second branch the word "else" is left out altogether.
  EXPECT_EQ(uid(keep(velk_conditional_new(m, expr(var("c")), (p_velk)assign, nullptr))),
            "if((c)) x=((y+1))");
  EXPECT_EQ(
      uid(keep(velk_conditional_new(m, expr(var("c")), (p_velk)assign, (p_velk)empty))),
      "if((c)) x=((y+1)) else begin :\nend\n");
  // One assignment serves as both start and step. The semicolons between the parts of the head
  // come from the loop.
  EXPECT_EQ(uid(keep(velk_forloop_new(m, assign, expr(var("c")), assign, (p_velk)empty))),
            "for(x=((y+1));(c);x=((y+1)))\nbegin :\nend\n");
  EXPECT_EQ(uid(keep(velk_whileloop_new(m, expr(var("c")), (p_velk)empty))),
            "while((c))\nbegin :\nend\n");
  // A case, a case item and a nilled statement give a fixed text that does not show what they
  // hold.
  EXPECT_EQ(uid(keep(velk_case_new(m, expr(var("c"))))), "case");
  EXPECT_EQ(uid(keep(velk_caseitem_new((p_velk)empty))), "caseitem");
  EXPECT_EQ(uid(keep(velk_nilled_new(m))), "nilled operator");
  p_blockvariable bv = keep(velk_blockvariable_new(named));
  velk_blockvariable_valueto_variable(bv, list({var("a"), var("b")}));
  EXPECT_EQ(uid(bv), "real a,b;");
  p_function f = keep(velk_function_new(lex("$strobe"), 3));
  EXPECT_EQ(uid(keep(velk_callfunction_new(m, f))), "$strobe()");
  EXPECT_EQ(uid(keep(velk_analog_new((p_velk)empty))), "analog begin :\nend\n");
  EXPECT_EQ(uid(keep(velk_evaluation_new())), "");
}

TEST_F(Identity, DeclarationsAndSupportKinds) {
  EXPECT_EQ(uid(m), "m");
  EXPECT_EQ(uid(main_), "velktest");
  EXPECT_EQ(uid(keep(velk_simulator_new("sim"))), "sim");
  EXPECT_EQ(uid(keep(velk_list_new("node"))), "node");
  EXPECT_EQ(uid(V), "V");
  EXPECT_EQ(uid(keep(velk_discipline_new("electrical"))), "electrical");
  // The separator depends on the kind: a colon here and for a jacobian, a comma between the nodes
  // of a branch, a hash between instance nodes.
  EXPECT_EQ(uid(keep(velk_analogfunction_new(m, lex("f")))), "m:f");
  EXPECT_EQ(uid(keep(velk_nodealias_new(m, "na"))), "na");
  EXPECT_EQ(uid(p), "p");
  EXPECT_EQ(uid(keep(velk_branchalias_new(m, "ba"))), "ba");
  EXPECT_EQ(uid(br), "p,n");
  EXPECT_EQ(uid(prototype("r")), "r");
  EXPECT_EQ(uid(keep(velk_source_new(m, br, I))), "I(p,n)");
  EXPECT_EQ(uid(keep(velk_jacobian_new(m, p, n))), "p:n");
  p_module sub = keep(velk_module_new("sub"));
  p_instance inst = keep(velk_instance_new(m, sub, "i1"));
  // Reads as the surrounding module, the module being instantiated and the name of the instance.
  EXPECT_EQ(uid(inst), "m.sub#i1");
  p_instanceparameter ip = keep(velk_instanceparameter_new(prototype("r")));
  // The constructor takes only the prototype, so the value is set afterwards. It is an expression
  // and brings its parentheses along.
  velk_instanceparameter_valueto_value(ip, expr(num("2")));
  EXPECT_EQ(uid(ip), "r#(2)");
  EXPECT_EQ(uid(keep(velk_instancenode_new(p, n))), "p#n");
  EXPECT_EQ(uid(keep(velk_attribute_new("ibm"))), "ibm");
  EXPECT_EQ(uid(lex("tok")), "tok");
  EXPECT_EQ(uid(keep(velk_yaccval_new("f.va"))), "f.va");
  EXPECT_EQ(uid(nullptr), "");
  EXPECT_EQ(uid(keep(velk_node_new(m, nullptr))), "<none>");  // made only of missing pieces
}

TEST_F(Identity, RangesReadAsTheirBounds) {
  // The type picks the leading word and each bound type its bracket. For the first row the lower
  // bound includes, giving "[", and the upper excludes, giving ")", so the text is "from
  // [(0):(x))", where the first closing parenthesis belongs to the expression x. An excluded
  // single value has no brackets whatever its bound types are, and a type that is no range type
  // leaves only the space.
  struct {
    int type, lower, upper;
    const char* text;
  } cases[] = {
      {velke_include, velke_range_bound_include, velke_range_bound_exclude, "from [(0):(x))"},
      {velke_include_value, velke_range_bound_value, velke_range_bound_value, "from [(0):(x)]"},
      {velke_exclude, velke_range_bound_exclude, velke_range_bound_include, "exclude ((0):(x)]"},
      {velke_exclude_value, 0, 0, "exclude (0):(x)"},
      {velke_yes, velke_range_bound_include, velke_range_bound_include, " [(0):(x)]"},
  };
  for (const auto& c : cases) {
    // Type and bounds are set after construction, so each row starts from a new range.
    p_range r = keep(velk_range_new(m, expr(num("0")), expr(var("x"))));
    velk_range_valueto_type(r, c.type);
    velk_range_valueto_infboundtype(r, c.lower);
    velk_range_valueto_supboundtype(r, c.upper);
    EXPECT_EQ(uid(r), c.text);
  }
}

TEST_F(Identity, TransformRecordsNameTheirPlace) {
  // A transform reads as its file name and line in brackets. The records made from it start with
  // the same text and may add a part of their own after a colon.
  EXPECT_EQ(uid(transform), "[x.xml:12]");
  EXPECT_EQ(uid(keep(velk_text_new(transform, "%(name)"))), "[x.xml:12]:%(name)");
  EXPECT_EQ(uid(keep(velk_pparse_new(transform, "select", "module"))), "[x.xml:12]:select");
  p_path path = keep(velk_path_new(transform, nullptr));
  // A path adds the attribute's name and its value, joined by a dot. Both are set by hand here,
  // since the constructor does not take them.
  velk_path_valueto_aname(path, "select");
  velk_path_valueto_avalue(path, "module/name");
  EXPECT_EQ(uid(path), "[x.xml:12]:select.module/name");
  // These two kinds add nothing, so they cannot be told apart from their transform by identity.
  EXPECT_EQ(uid(keep(velk_ptraverse_new(transform))), "[x.xml:12]");
  EXPECT_EQ(uid(keep(velk_itransform_new(transform))), "[x.xml:12]");
  EXPECT_EQ(uid(keep(velk_return_new("r", "v"))), "r");
  EXPECT_EQ(uid(keep(velk_velktvariable_new("var"))), "var");
  p_velkt value = velk_velkt_newbi(nullptr, nullptr, 1);
  EXPECT_EQ(uid(value), "velkt");
  // Values are counted by reference, so this one is given back with deref and not kept like the
  // elements.
  deref(value);
}

TEST_F(Identity, KindWithoutIdentityIsAnInternalError) {
  // velke_velk is the number of the common base, which has no identity of its own. A bare head is
  // enough, because the kind is read before anything else.
  s_velk head = {velke_velk, nullptr, nullptr, nullptr};
  // The messages contain a source line number that moves with every edit, so a pattern is used
  // instead of the exact text.
  EXPECT_EXIT(velk_velkxml_uid(&head), testing::ExitedWithCode(1),
              "^\\[fatal\\.\\.\\] velk:[0-9]+: internal error - should not be reached\n"
              "\\[fatal\\.\\.\\] velk:[0-9]+: please report to [^\n]+\n$");
  // With the fatal gate closed the same call returns, and the caller gets null. The process would
  // otherwise end before the line below.
  close_fatal();
  EXPECT_EQ(velk_velkxml_uid(&head), nullptr);
  // A number beyond the enumeration's end must take the same path as a known kind without
  // identity.
  head._datatypename = 500;
  EXPECT_EQ(velk_velkxml_uid(&head), nullptr);
}

// ---- aprintf ----

class Text : public Identity {
protected:
  // Uses up the caller's reference: the value is rendered first and then given back, so the cases
  // can create it in place without leaving one behind.
  std::string text(p_velkt value) {
    std::string rendered = take(aprintf(transform, value));
    deref(value);
    return rendered;
  }
};

TEST_F(Text, EveryKindOfValue) {
  EXPECT_EQ(text(velk_velkt_newbi(nullptr, nullptr, -42)), "-42");
  EXPECT_EQ(text(velk_velkt_newbr(nullptr, nullptr, 1500.0)), "1.500000e+03");
  EXPECT_EQ(text(velk_velkt_newbr(nullptr, nullptr, std::nan(""))), "nan");
  EXPECT_EQ(text(velk_velkt_newbe(nullptr, nullptr, velke_yes)), "yes");
  EXPECT_EQ(text(velk_velkt_newbd(nullptr, nullptr, velke_module)), "module");
  EXPECT_EQ(text(velk_velkt_newbd(nullptr, nullptr, 359)), "<none>");
  EXPECT_EQ(text(velk_velkt_newbe(nullptr, nullptr, -1)), "<none>");
  char hello[] = "hello";
  EXPECT_EQ(text(velk_velkt_newbs(nullptr, nullptr, hello)), "hello");
  EXPECT_EQ(text(velk_velkt_newbs(nullptr, nullptr, nullptr)), "<none>");
  EXPECT_EQ(text(velk_velkt_newpa(nullptr, nullptr, nullptr)), "");
  EXPECT_EQ(text(velk_velkt_newpa(nullptr, nullptr, (p_velk)m)), "m");
  EXPECT_EQ(text(velk_velkt_newpa(nullptr, nullptr, (p_velk)transform)), "[x.xml:12]");
  // A value can be the element another value points to, and then it prints as its kind's identity
  // and not as its content. The outer value does not take over the inner one, which is given back
  // separately.
  p_velkt inner = velk_velkt_newbi(nullptr, nullptr, 0);
  EXPECT_EQ(text(velk_velkt_newpa(nullptr, nullptr, (p_velk)inner)), "velkt");
  deref(inner);
  // Every value made above must be gone by now, so a reference kept by the printing would show
  // here.
  EXPECT_EQ(live_values(), 0);
}

TEST_F(Text, AttributeReferenceReadsThroughTheAttribute) {
  p_attribute attribute = keep(velk_attribute_new("ibm"));
  // An attribute that has no value yet prints as an empty text.
  EXPECT_EQ(text(velk_velkt_newpc(nullptr, nullptr, attribute)), "");
  char constant[] = "free text";
  p_velkt held = velk_velkt_newks(constant);
  velk_attribute_valueto_value(attribute, held);
  EXPECT_EQ(text(velk_velkt_newpc(nullptr, nullptr, attribute)), "free text");
  p_attribute outer = keep(velk_attribute_new("outer"));
  // The outer attribute refers to the first one, which holds the constant text, so two references
  // have to be followed before there is something to print.
  velk_attribute_valueto_value(outer, velk_velkt_newpc(nullptr, nullptr, attribute));
  EXPECT_EQ(text(velk_velkt_newpc(nullptr, nullptr, outer)), "free text");
  // The attribute does not give its value back, so the value made in place above is released
  // through the field. The constant below is freed directly, not by reference count.
  deref(outer->_value);
  velk_velkt_free(held);
}

TEST_F(Text, ReferenceCycleIsAnErrorNotAHang) {
  close_fatal();
  p_attribute attribute = keep(velk_attribute_new("self"));
  p_velkt self = velk_velkt_newpc(nullptr, nullptr, attribute);
  // The attribute now holds the value that refers to it, so following the reference leads straight
  // back to the start.
  velk_attribute_valueto_value(attribute, self);
  EXPECT_EQ(take(aprintf(transform, self)), "<none>");
  deref(self);
}

TEST_F(Text, ListsCannotBePrinted) {
  p_velkt list = velk_velkt_newla(nullptr, nullptr, nullptr);
  // The list of elements has a message of its own, while the list of values below is reported as
  // an internal error. In both cases a last line names the place in the transform.
  EXPECT_EXIT(aprintf(transform, list), testing::ExitedWithCode(1),
              exactly("[fatal..] list not supported\n[fatal..] see [x.xml:12]\n"));
  p_velkt values = velk_velkt_newln(nullptr, nullptr, nullptr);
  EXPECT_EXIT(aprintf(transform, values), testing::ExitedWithCode(1),
              "^\\[fatal\\.\\.\\] velk:[0-9]+: internal error - should not be reached\n"
              "\\[fatal\\.\\.\\] velk:[0-9]+: please report to [^\n]+\n"
              "\\[fatal\\.\\.\\] see \\[x\\.xml:12\\]\n$");
  p_velktvariable variable = keep(velk_velktvariable_new("v"));
  // This kind of value refers to a variable and is tried only with the gate closed, where it must
  // be refused like the two lists.
  p_velkt basiclist = velk_velkt_newpd(nullptr, nullptr, variable);
  close_fatal();
  // Closing the gate must silence the messages as well as stop the exit, so the captured text has
  // to be empty after all three calls.
  testing::internal::CaptureStderr();
  EXPECT_EQ(aprintf(transform, list), nullptr);
  EXPECT_EQ(aprintf(transform, values), nullptr);
  EXPECT_EQ(aprintf(transform, basiclist), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  deref(list), deref(values), deref(basiclist);
}

} // namespace
