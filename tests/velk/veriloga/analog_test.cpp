// Analog code: statements, blocks and events, contributions and their sources, and expressions
// with the grammar's operator levels, probes and calls; and the messages of code that is wrong.
#include "va_test.h"

namespace {

using va_test::as_held;
using va_test::exactly;
using va_test::in_order;
using va_test::kind;
using va_test::Parser;
using va_test::uid;

// A module with ports a and b, internal node c (of an unknown discipline), branch alias br,
// variables and an analog function f, whose analog block holds the code under test (from line
// 8 on).
std::string module_with(const std::string& code) {
  return "nature Current access = I; endnature nature Voltage access = V; endnature\n"
         "module m(a, b);\n"
         "  inout a, b; electrical c;\n"
         "  branch (a, b) br;\n"
         "  real x, y, z; integer i; real r[0.0:3.0];\n"
         "  analog function real f; input u; begin f = u; end endfunction\n"
         "  analog begin\n" +
         code +
         "\n  end\n"
         "endmodule\n";
}

// The helpers build on one another: rhs calls statements, which calls parse_code. A call to any of
// them therefore releases the trees that an earlier call returned, so a test must finish with one
// result before it asks for the next.
class Analog : public Parser {
protected:
  // Parses the module alone: what earlier parses of the test made is released first.
  p_module parse_code(const std::string& code) {
    velk_veriloga_release();
    Result r = parse(module_with(code));
    // An EXPECT is used because ASSERT macros cannot appear in a function that returns a value.
    // Execution goes on after a failed parse, which is why statements and the tests check the
    // module for null.
    EXPECT_EQ(r.status, 0) << code << r.err;
    return module("m");
  }
  // The statements of the analog block, in source order.
  std::vector<p_velk> statements(const std::string& code) {
    p_module m = parse_code(code);
    // An empty vector stands for a failed parse or a module with no analog block. Callers check
    // the size before they index.
    if (m == nullptr || m->_analog == nullptr) return {};
    // The cast to a block holds because module_with wraps the code in begin and end, so the analog
    // code is that outer block and the statements under test are its items.
    return in_order<s_velk>(reinterpret_cast<p_block>(m->_analog->_code)->_item);
  }
  // The tree of the right side of x = text;
  p_velk rhs(const std::string& text) {
    std::vector<p_velk> s = statements("x = " + text + ";");
    // Anything other than a single assignment gives null, so a text that parses into several
    // statements is not mistaken for an expression.
    if (s.size() != 1 || kind(s[0]) != velke_assignment) return nullptr;
    return reinterpret_cast<p_assignment>(s[0])->_rhs->_tree;
  }
  using Result = va_test::Result;
};

// The expected trees record this grammar's own grouping, which differs from C. Here || binds
// tighter than &, and | tighter than ^, so "x & y || z" gives (x&(y||z)) where C would give
// ((x&y)||z).
TEST_F(Analog, OperatorLevels) {
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"x + y * z", "(x+(y*z))"},
      {"x - y - z", "((x-y)-z)"},
      {"x & y || z", "(x&(y||z))"},
      {"x && y || z", "((x&&y)||z)"},
      {"x | y & z", "(x|(y&z))"},
      {"x ^ y | z", "(x^(y|z))"},
      {"x ^~ y ^ z", "(x^~(y^z))"},
      {"x ~^ y", "(x~^y)"},
      {"x == y < z", "(x==(y<z))"},
      {"x != y", "(x!=y)"},
      {"x <= y >= z", "((x<=y)>=z)"},
      {"x < y << z", "(x<(y<<z))"},
      {"x >> y + z", "(x>>(y+z))"},
      {"x / y % z", "((x/y)%z)"},
      {"-x * +y", "((-x)*(+y))"},
      {"!x || ~y", "((!x)||(~y))"},
      {"x ? y : z + 1", "(x?y:(z+1))"},
      {"(x + y) * z", "((x+y)*z)"},
      {"r[i + 1] * 2", "(r[(i+1)]*2)"},
      {"\"text\"", "\"text\""},
      {"$abstime + $limit(x, y)", "($abstime()+$limit(x,y))"},
  };
  for (const auto& c : cases) {
    p_velk tree = rhs(c.text);
    // A null tree ends the whole test here, before uid would be handed it.
    ASSERT_NE(tree, nullptr) << c.text;
    EXPECT_EQ(uid(tree), c.tree) << c.text;
  }
  // two prefix operators in a row, and a nested conditional, need parentheses
  close_gate_fatal();
  velk_veriloga_release();
  // Here the failed parse returns status 1 to the test, unlike the cases in Messages, which end
  // the process. "-x * +y" above is accepted because there each operand has just one prefix
  // operator.
  EXPECT_EQ(parse(module_with("x = - -y;")).status, 1);
  velk_veriloga_release();
  EXPECT_EQ(parse(module_with("x = x ? y : z ? x : y;")).status, 1);
}

// The suffix sets the scaling unit and the way the digits are written sets the cast, independently
// of each other. "3m" stays velke_i despite its suffix, while "1e-3" is velke_d with unit velke_1,
// since an exponent is not a suffix.
TEST_F(Analog, Numbers) {
  const struct {
    const char* text;
    int scalingunit;
    int cast;
  } cases[] = {{"1.5k", velke_k, velke_d}, {"2", velke_1, velke_i}, {"3m", velke_m, velke_i},
               {"1e-3", velke_1, velke_d}, {"4.7u", velke_u, velke_d},
               {"1f", velke_f, velke_i}};
  for (const auto& c : cases) {
    p_number number = reinterpret_cast<p_number>(rhs(c.text));
    ASSERT_NE(number, nullptr) << c.text;
    // The pointer was cast before its kind was known, so this check has to come before the
    // number's fields are read.
    ASSERT_EQ(kind(number), velke_number) << c.text;
    EXPECT_EQ(number->_scalingunit, c.scalingunit) << c.text;
    EXPECT_EQ(number->_cast, c.cast) << c.text;
  }
}

TEST_F(Analog, ProbesAndCalls) {
  p_module m = parse_code("x = V(a, b) + V(a, b) + V(a) + V(br) + I(c, b) + V(a, b, c);\n"
                          "y = f(x) + exp(x);");
  ASSERT_NE(m, nullptr);
  std::vector<p_probe> probes = in_order<s_probe>(m->_probe);
  // Six accesses leave three probes. V(a, b) appears twice and V(br) names the same branch, so
  // those three share one; V(a) and I(c, b) add one each; V(a, b, c) has too many arguments for a
  // probe and becomes a call.
  ASSERT_EQ(probes.size(), 3u);
  EXPECT_EQ(uid(probes[0]), "V(a,b)");
  EXPECT_EQ(uid(probes[1]), "V(a,GND)");
  EXPECT_EQ(uid(probes[2]), "I(c,b)");
  // Compares pointers: the probe written with nodes and the alias br lead to the same branch
  // object.
  EXPECT_EQ(probes[0]->_branch, reinterpret_cast<p_branchalias>(m->_branchalias->data)->_branch);
  std::vector<p_assignment> a = as_held<s_assignment>(m->_assignment);
  ASSERT_EQ(a.size(), 3u);  // f = u; x = ...; y = ...
  EXPECT_EQ(uid(a[1]), "x=((((((V(a,b)+V(a,b))+V(a,GND))+V(a,b))+I(c,b))+V(a,b,c)))");
  // V(a, b, c) is a call with its arguments in source order
  p_mapply_binary sum = reinterpret_cast<p_mapply_binary>(a[1]->_rhs->_tree);
  // Sums group to the left, so the last operand, V(a, b, c), hangs directly from the top node as
  // its second argument.
  p_function call = reinterpret_cast<p_function>(sum->_arg2);
  ASSERT_EQ(kind(call), velke_function);
  EXPECT_STREQ(call->_lexval->_string, "V");
  EXPECT_EQ(velk_slist_length(call->_arguments), 3);
  // f is the module's analog function, exp a built-in; ids grow in the order of reduction
  p_mapply_binary calls = reinterpret_cast<p_mapply_binary>(a[2]->_rhs->_tree);
  p_function f = reinterpret_cast<p_function>(calls->_arg1);
  p_function e = reinterpret_cast<p_function>(calls->_arg2);
  EXPECT_EQ(f->_definition, reinterpret_cast<p_analogfunction>(m->_analogfunction->data));
  EXPECT_EQ(e->_definition, nullptr);
  // The three calls take consecutive ids across both statements: V(a, b, c) first, then f(x), then
  // exp(x).
  EXPECT_EQ(e->_unique_id, f->_unique_id + 1);
  EXPECT_EQ(f->_unique_id, call->_unique_id + 1);
}

TEST_F(Analog, Contributions) {
  p_module m = parse_code("I(a, b) <+ 0;\nI(br) <+ x (* noise=\"white\" *);\nV(c) <+ 1;");
  ASSERT_NE(m, nullptr);
  std::vector<p_contribution> c = in_order<s_contribution>(m->_contribution);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(uid(c[0]->_lhs), "I(a,b)");
  EXPECT_STREQ(c[0]->_lexval->_string, "I");
  EXPECT_EQ(c[0]->_lexval->_l, 8);
  EXPECT_EQ(c[0]->_branchalias, nullptr);
  EXPECT_EQ(c[1]->_lhs, c[0]->_lhs);  // one source for the branch and nature
  // The left side is shared with the first contribution, so the alias kept on the contribution
  // itself is what tells I(br) from I(a, b).
  ASSERT_NE(c[1]->_branchalias, nullptr);
  EXPECT_STREQ(c[1]->_branchalias->_name, "br");
  ASSERT_EQ(velk_slist_length(c[1]->_attribute), 1);
  EXPECT_STREQ(reinterpret_cast<p_attribute>(c[1]->_attribute->data)->_name, "noise");
  EXPECT_EQ(uid(c[2]->_lhs), "V(c,GND)");
  // Three contributions but two sources, because I(a, b) and I(br) share one and V(c) has its own.
  EXPECT_EQ(velk_slist_length(m->_source), 2);
}

TEST_F(Analog, Statements) {
  std::vector<p_velk> s = statements(
      "if (x) if (y) z = 1; else z = 2;\n"
      "while (i < 3) i = i + 1;\n"
      "for (i = 0; i < 3; i = i + 1) r[i] = i;\n"
      "$finish; $finish(); $strobe(\"%g\", x);\n"
      ";\n"
      "(* a=\"1\" *) y = 2;\n"
      "case (i) 1: ; default ; endcase");
  // One if, one while, one for, three calls, the empty statement, the attributed assignment and
  // the case make nine. The lone semicolon counts because it is kept as a velke_nilled item.
  ASSERT_EQ(s.size(), 9u);
  // an else belongs to the nearest if
  p_conditional outer = reinterpret_cast<p_conditional>(s[0]);
  EXPECT_EQ(outer->_else, nullptr);
  EXPECT_EQ(uid(outer), "if((x)) if((y)) z=(1) else z=(2)");
  p_whileloop loop = reinterpret_cast<p_whileloop>(s[1]);
  EXPECT_EQ(uid(loop), "while(((i<3)))\ni=((i+1))");
  p_forloop forloop = reinterpret_cast<p_forloop>(s[2]);
  EXPECT_EQ(uid(forloop), "for(i=(0);((i<3));i=((i+1)))\nr[i]=(i)");
  // The loop body is a single statement without begin and end, so _forblock holds the assignment
  // itself and not a block.
  EXPECT_EQ(kind(reinterpret_cast<p_assignment>(forloop->_forblock)->_lhs), velke_array);
  for (int i : {3, 4, 5}) ASSERT_EQ(kind(s[i]), velke_callfunction);
  EXPECT_EQ(uid(s[3]), "$finish()");
  // A call with empty parentheses prints the same as one with none.
  EXPECT_EQ(uid(s[4]), "$finish()");
  EXPECT_EQ(uid(s[5]), "$strobe((\"%g\"),(x))");
  EXPECT_EQ(kind(s[6]), velke_nilled);
  p_assignment attributed = reinterpret_cast<p_assignment>(s[7]);
  ASSERT_EQ(velk_slist_length(attributed->_attribute), 1);
  p_case choice = reinterpret_cast<p_case>(s[8]);
  std::vector<p_caseitem> items = as_held<s_caseitem>(choice->_caseitem);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]->_defaultcase, velke_yes);  // the colon after default is optional
  // This is the module that statements parsed above. It still exists because nothing has been
  // parsed or released since.
  p_module m = module("m");
  EXPECT_EQ(velk_slist_length(m->_whileloop), 1);
  EXPECT_EQ(velk_slist_length(m->_forloop), 1);
  EXPECT_EQ(velk_slist_length(m->_case), 1);
  EXPECT_EQ(velk_slist_length(m->_callfunction), 3);
  // i is assigned twice in the for loop and once in the while loop
  p_variableprototype i = nullptr;
  for (p_variableprototype v : in_order<s_variableprototype>(m->_variable)) {
    if (std::string(v->_lexval->_string) == "i") i = v;
  }
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->_vcount, 3);
  // The last assignment is the loop's update, although the body is written after it: r[i] = i
  // reads i but assigns r.
  EXPECT_EQ(i->_vlast, reinterpret_cast<p_velk>(forloop->_update));
}

TEST_F(Analog, BlocksEventsAndBlockVariables) {
  std::vector<p_velk> s = statements(
      "begin : outer real t, w[1.0:2.0]; integer k; t = 1; begin x = t; end end\n"
      "@(initial_step) begin end\n"
      "@ final_step begin : named end");
  ASSERT_EQ(s.size(), 3u);
  p_block outer = reinterpret_cast<p_block>(s[0]);
  EXPECT_STREQ(outer->_lexval->_string, "outer");
  std::vector<p_velk> items = in_order<s_velk>(outer->_item);
  // Two declarations, the assignment t = 1 and the inner block. A declaration is one item however
  // many names it lists, so t and w share the first.
  ASSERT_EQ(items.size(), 4u);
  p_blockvariable reals = reinterpret_cast<p_blockvariable>(items[0]);
  ASSERT_EQ(kind(reals), velke_blockvariable);
  EXPECT_EQ(reals->_block, outer);
  std::vector<p_variableprototype> declared = as_held<s_variableprototype>(reals->_variable);
  ASSERT_EQ(declared.size(), 2u);
  EXPECT_STREQ(declared[1]->_lexval->_string, "w");
  EXPECT_EQ(declared[1]->_type, velke_real);
  EXPECT_EQ(declared[1]->_sizetype, velke_array);
  EXPECT_EQ(declared[0]->_block, outer);
  // The block's own list gathers the variables of both declarations: t, w and k.
  EXPECT_EQ(velk_slist_length(outer->_variable), 3);
  // t in the inner block is found through the enclosing scopes
  p_block inner = reinterpret_cast<p_block>(items[3]);
  // A block without a name has an empty string as its name, not a null pointer.
  EXPECT_STREQ(inner->_lexval->_string, "");
  EXPECT_EQ(inner->_block, outer);
  p_assignment use = reinterpret_cast<p_assignment>(inner->_item->data);
  // The use of t must point to the very prototype declared in the outer block, not to another one
  // of the same name.
  EXPECT_EQ(reinterpret_cast<p_variable>(use->_rhs->_tree)->_prototype, declared[0]);
  // events name their blocks
  EXPECT_STREQ(reinterpret_cast<p_block>(s[1])->_lexval->_string, "initial_step");
  // The event's name takes precedence over the block's own label: this block is written with the
  // label named, yet it reports final_step.
  EXPECT_STREQ(reinterpret_cast<p_block>(s[2])->_lexval->_string, "final_step");
}

using AnalogDeathTest = Analog;

// The alias gives the suite a name ending in DeathTest, and googletest runs such suites before the
// others.
TEST_F(AnalogDeathTest, Messages) {
  // A bad probe argument is reported at the access name, not at the argument: "x = V(a, x);" gives
  // column 5, where V stands. Cases with an empty position expect the message alone.
  const struct {
    const char* code;
    const char* position;  // the position line, or none
    const char* message;
  } cases[] = {
      {"x = q;", "[top.va:8:5]: at 'q':\n", "identifier never declared\n"},
      {"q = 1;", "[top.va:8:1]: at 'q':\n", "undefined variable\n"},
      {"x = q[1];", "[top.va:8:5]: at 'q':\n", "undefined array variable\n"},
      {"x = 1x;", "[top.va:8:6]: at 'x':\n", " can not convert symbol to valid unit\n"},
      {"x = 'c';", "[top.va:8:7]: at 'c':\n", "c: character are not handled\n"},
      {"x = V(x);", "[top.va:8:5]: at 'V':\n", "bad argument (expecting node or branch)\n"},
      {"x = V(a, x);", "[top.va:8:5]: at 'V':\n", "second argument of probe is not a node\n"},
      {"x = V(br, a);", "[top.va:8:5]: at 'V':\n", "first argument of probe is not a node\n"},
      {"Q(a, b) <+ 0;", "",
       "[source:error] there is no nature with access Q, missing discipline.h file?\n"},
      {"Q(a) <+ 0;", "",
       "[source:error] there is no nature with access Q, please, include discipline.h file\n"},
      {"I(q) <+ 0;", "[top.va:8:1]: at 'I':\n", "undefined branch or node\n"},
      {"@(timer) begin end", "[top.va:8:3]: at 'timer':\n", " @() control not supported\n"},
      {"@(cross(\"tran\")) begin end", "[top.va:8:3]: at 'cross':\n",
       "@ control not supported\n"},
      {"begin real t, t; end", "", "block=[begin :\nend\n] variable=[t] already defined\n"},
  };
  uncaptured();
  for (const auto& c : cases) {
    // Both parts carry the prefix, and the first is left out when there is no position. For "x =
    // q;" the text is "[fatal..] [top.va:8:5]: at 'q':\n[fatal..] identifier never declared\n".
    std::string expected = std::string(*c.position ? "[fatal..] " : "") + c.position +
                           "[fatal..] " + c.message;
    // The parse runs in a child process that must exit with code 1. The test's own process never
    // parses the code, so nothing has to be released between cases.
    EXPECT_EXIT(parse(module_with(c.code)), testing::ExitedWithCode(1), exactly(expected))
        << c.code;
  }
}

// Inside an analog function only its variables are names: a node is not.
TEST_F(AnalogDeathTest, FunctionSeesNoNodes) {
  uncaptured();
  EXPECT_EXIT(parse("module m(a); analog function real g; input u;\n"
                    "  begin g = u + a; end endfunction endmodule"),
              testing::ExitedWithCode(1),
              exactly("[fatal..] [top.va:2:17]: at 'a':\n[fatal..] identifier never declared\n"));
}

}  // namespace
