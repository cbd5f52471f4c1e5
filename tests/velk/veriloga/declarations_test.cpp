// Declarations: natures and disciplines, modules with ports and nodes, branches, variables and
// parameters with ranges and aliases, analog functions, instances and attributes, and the
// messages of the declarations that are wrong.
#include "va_test.h"

namespace {

using va_test::as_held;
using va_test::exactly;
using va_test::in_order;
using va_test::kind;
using va_test::Parser;
using va_test::Result;
using va_test::uid;

// Each test parses a short piece of Verilog-A source and then walks the tree it leaves, comparing
// names, flags and list contents with literal values. The fixture's helpers reduce a module to its
// variables, nodes or attribute text, and uid() turns branches, expressions and ranges into
// comparable strings. Lookups through module() or root_ come after the parse that builds the tree.
// Sources with a syntax error stand last in their test and come back as status 1, while the final
// test expects the process itself to exit.
const char* const kDisciplines =
    "nature Current access = I; units = \"A\"; endnature\n"
    "nature Voltage access = V; units = \"V\"; abstol = 1e-6; endnature\n"
    "discipline electrical potential Voltage; flow Current; enddiscipline\n";

class Declarations : public Parser {
protected:
  Result parse_with_disciplines(const std::string& text) { return parse(kDisciplines + text); }
  // Compares names by content, in declaration order. The result is null when no name matches and
  // the tests dereference it at once, so the name must be one that the parsed source declares.
  static p_variableprototype variable(p_module m, const char* name) {
    for (p_variableprototype v : in_order<s_variableprototype>(m->_variable)) {
      if (std::string(name) == v->_lexval->_string) return v;
    }
    return nullptr;
  }
  static std::vector<p_node> nodes(p_module m) { return in_order<s_node>(m->_node); }
  // The attribute names of a list, in the order it holds them.
  static std::string attributes(p_slist list) {
    // A space follows each entry, the last one too, so a non-empty result ends in a space and an
    // empty list gives an empty string.
    std::string names;
    for (p_attribute a : as_held<s_attribute>(list)) {
      names += std::string(a->_name) + "=" + a->_value->_item.s + " ";
    }
    return names;
  }
};

TEST_F(Declarations, EmptyModuleHasItsGroundNodeOnly) {
  ASSERT_EQ(parse("module m(); endmodule").status, 0);
  p_module m = module("m");
  ASSERT_NE(m, nullptr);
  // The ground node exists without a declaration and stands first, so a module's first port is at
  // index 1 of nodes().
  ASSERT_EQ(nodes(m).size(), 1u);
  EXPECT_STREQ(nodes(m)[0]->_name, "GND");
  EXPECT_EQ(nodes(m)[0]->_location, velke_ground);
  // The name 0 is an alias that points to the same node object, so it does not add to the node
  // count.
  ASSERT_EQ(velk_slist_length(m->_nodealias), 1);
  p_nodealias zero = reinterpret_cast<p_nodealias>(m->_nodealias->data);
  EXPECT_STREQ(zero->_name, "0");
  EXPECT_EQ(zero->_node, nodes(m)[0]);
  EXPECT_EQ(m->_analog, nullptr);
}

TEST_F(Declarations, PortsDirectionsGroundsAndDisciplines) {
  ASSERT_EQ(parse_with_disciplines("module m(a, b, c);\n"
                                   "  input a; output b; inout c;\n"
                                   "  electrical a, b, x;\n"
                                   "  unknown c, y;\n"
                                   "  ground g;\n"
                                   "endmodule\n")
                .status,
            0);
  // A suffix is added only when its property is set, so one comparison also shows what is absent.
  // inout has no suffix of its own, hence plain "c port", and y becomes a node although its
  // discipline is unknown.
  std::vector<std::string> seen;
  for (p_node n : nodes(module("m"))) {
    std::string line = n->_name;
    line += n->_location == velke_external ? " port" : "";
    line += n->_location == velke_ground ? " ground" : "";
    line += n->_direction == velke_input ? " in" : n->_direction == velke_output ? " out" : "";
    line += n->_discipline != nullptr ? std::string(" ") + n->_discipline->_name : "";
    seen.push_back(line);
  }
  // an unknown discipline name gives no discipline and no message
  EXPECT_EQ(seen, (std::vector<std::string>{"GND ground", "a port in electrical",
                                            "b port out electrical", "c port", "x electrical",
                                            "y", "g ground"}));
}

TEST_F(Declarations, Branches) {
  ASSERT_EQ(parse("module m(a, b); branch (a) br1, br2; branch (a, b) ab; endmodule").status, 0);
  p_module m = module("m");
  std::vector<p_branch> branch = in_order<s_branch>(m->_branch);
  // br1 and br2 join the same pair of nodes and share one branch, so three names give two
  // branches. A branch declared with a single node gets GND as its second.
  ASSERT_EQ(branch.size(), 2u);
  EXPECT_EQ(uid(branch[0]), "a,GND");
  std::vector<std::string> aliases;
  // The statements come in source order, but the names within one statement come reversed: br2,
  // br1, then ab.
  for (p_branchalias a : in_order<s_branchalias>(m->_branchalias)) {
    aliases.push_back(std::string(a->_name) + "=" + uid(a->_branch));
  }
  EXPECT_EQ(aliases, (std::vector<std::string>{"br2=a,GND", "br1=a,GND", "ab=a,b"}));
}

TEST_F(Declarations, ParameterRanges) {
  ASSERT_EQ(parse("module m();\n"
                  "  parameter real p = 2 from [0:inf) exclude 5;\n"
                  "  parameter integer q = 1 from (-inf:0] exclude (1:+inf];\n"
                  "endmodule\n")
                .status,
            0);
  p_variableprototype p = variable(module("m"), "p");
  EXPECT_EQ(p->_input, velke_yes);
  EXPECT_EQ(uid(p->_default), "(2)");
  std::vector<p_range> range = as_held<s_range>(p->_range);
  ASSERT_EQ(range.size(), 2u);
  // In [0:inf) the square bracket includes the lower bound and the round one excludes the upper.
  EXPECT_EQ(range[0]->_infboundtype, velke_range_bound_include);
  EXPECT_EQ(range[0]->_supboundtype, velke_range_bound_exclude);
  EXPECT_EQ(range[0]->_type, velke_include);
  EXPECT_EQ(range[0]->_supexpr->_infinity, velke_plus);
  EXPECT_STREQ(range[0]->_supexpr->_hasspecialnumber, "YES");
  // A single excluded value is stored as a range whose two bounds are the same expression object.
  // Code that frees or rewrites one bound must allow for the other pointing to it.
  EXPECT_EQ(range[1]->_infboundtype, velke_range_bound_value);
  EXPECT_EQ(range[1]->_supboundtype, velke_range_bound_value);
  EXPECT_EQ(range[1]->_type, velke_exclude_value);
  EXPECT_EQ(range[1]->_infexpr, range[1]->_supexpr);

  std::vector<std::string> q;
  // Ranges are held in source order, from before exclude. The default of q is 1, which lies
  // outside (-inf:0], and the parse still succeeds: it does not check the default against the
  // ranges.
  for (p_range r : as_held<s_range>(variable(module("m"), "q")->_range)) q.push_back(uid(r));
  EXPECT_EQ(q, (std::vector<std::string>{"from ((-inf):(0)]", "exclude ((1):(+inf)]"}));
  EXPECT_EQ(variable(module("m"), "q")->_type, velke_integer);
  // an infinity bound on the wrong side is a syntax error
  close_gate_fatal();
  EXPECT_EQ(parse("module n(); parameter real p = 2 from (inf:0); endmodule").status, 1);
}

TEST_F(Declarations, VariablesArraysAndAliases) {
  ASSERT_EQ(parse("module m();\n"
                  "  integer i; real r[1.0:4.0]; string s;\n"
                  "  parameter real v = {1, 2, 3};\n"
                  "  parameter w = 3;\n"
                  "  aliasparameter av = v;\n"
                  "  aliasparam aw = w;\n"
                  "endmodule\n")
                .status,
            0);
  p_module m = module("m");
  EXPECT_EQ(variable(m, "i")->_type, velke_integer);
  EXPECT_EQ(variable(m, "i")->_input, velke_no);
  p_variableprototype r = variable(m, "r");
  EXPECT_EQ(r->_sizetype, velke_array);
  EXPECT_EQ(uid(r->_minsize), "1.0");
  EXPECT_EQ(uid(r->_maxsize), "4.0");
  EXPECT_EQ(variable(m, "s")->_type, velke_string);
  p_variableprototype v = variable(m, "v");
  std::vector<std::string> values;
  for (p_velk e : as_held<s_velk>(v->_arraydefault)) values.push_back(uid(e));
  EXPECT_EQ(values, (std::vector<std::string>{"(1)", "(2)", "(3)"}));
  // _default is the head of the array's value list and not a copy, so code that reads only
  // _default sees the first element, (1).
  EXPECT_EQ(v->_default, v->_arraydefault->data);
  // The data of an alias entry is the name's text itself, not a structure, hence the cast through
  // void*. Both keywords, aliasparameter and aliasparam, lead to the _alias list of the parameter
  // they name.
  EXPECT_STREQ(static_cast<const char*>(static_cast<void*>(v->_alias->data)), "av");
  EXPECT_STREQ(static_cast<const char*>(static_cast<void*>(variable(m, "w")->_alias->data)),
               "aw");
  // the untyped parameter takes the type of the declaration before it
  EXPECT_EQ(variable(m, "w")->_type, velke_real);
  ASSERT_EQ(parse("module n(); integer k; parameter u = 1; endmodule").status, 0);
  // The type also carries over from a plain variable: integer k makes u an integer, as real v made
  // w real above.
  EXPECT_EQ(variable(module("n"), "u")->_type, velke_integer);
  // array bounds must be real literals
  close_gate_fatal();
  EXPECT_EQ(parse("module o(); real a[0:3]; endmodule").status, 1);
}

TEST_F(Declarations, Natures) {
  ASSERT_EQ(parse("nature Flux access = Phi; units = \"Wb\"; abstol = 2.5n; idt_nature = Q;\n"
                  "  ddt_nature = U; endnature\n"
                  "discipline magnetic potential Flux; domain discrete; enddiscipline\n")
                .status,
            0);
  // The lookup goes by the access name, so the key is Phi and not Flux.
  p_nature flux = velk_velkmain_list_nature_lookup_by_id(root_, "Phi");
  ASSERT_NE(flux, nullptr);
  EXPECT_STREQ(flux->_name, "Flux");
  EXPECT_STREQ(flux->_units, "Wb");
  // Q and U are declared nowhere in this source. The names are kept as text, and the parse
  // succeeds without natures behind them.
  EXPECT_STREQ(flux->_idt_name, "Q");
  EXPECT_STREQ(flux->_ddt_name, "U");
  ASSERT_NE(flux->_abstol, nullptr);
  // 2.5n is kept in two parts, the digits as text and the suffix as a unit. Code that needs the
  // tolerance must combine them, since 2.5 alone is a billion times too large.
  EXPECT_STREQ(flux->_abstol->_lexval->_string, "2.5");
  EXPECT_EQ(flux->_abstol->_scalingunit, velke_n);
  p_discipline magnetic = velk_velkmain_list_discipline_lookup_by_id(root_, "magnetic");
  ASSERT_NE(magnetic, nullptr);
  EXPECT_EQ(magnetic->_potential, flux);
  // A discipline that names no flow leaves the pointer null, so readers of _flow must test it.
  EXPECT_EQ(magnetic->_flow, nullptr);
  EXPECT_EQ(magnetic->_domain, velke_discrete);
  // an abstol written as an integer literal is a syntax error
  close_gate_fatal();
  EXPECT_EQ(parse("nature N access = X; abstol = 1; endnature").status, 1);
}

TEST_F(Declarations, IntegerAnalogFunction) {
  ASSERT_EQ(parse("module m();\n"
                  "  analog function integer f; input x; real x; integer k;\n"
                  "    begin f = x; end\n"
                  "  endfunction\n"
                  "endmodule\n")
                .status,
            0);
  p_analogfunction f = reinterpret_cast<p_analogfunction>(module("m")->_analogfunction->data);
  EXPECT_EQ(f->_type, velke_integer);
  // The function's own name is its first variable and its output, because a Verilog-A function
  // returns what is assigned to its name. The lines input x and real x describe one variable, the
  // first giving its direction and the second its type, so f, x and k make three.
  std::vector<p_variableprototype> v = in_order<s_variableprototype>(f->_variable);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_STREQ(v[0]->_lexval->_string, "f");
  EXPECT_EQ(v[0]->_output, velke_yes);
  EXPECT_EQ(v[0]->_type, velke_integer);
  EXPECT_STREQ(v[1]->_lexval->_string, "x");
  EXPECT_EQ(v[1]->_input, velke_yes);
  EXPECT_EQ(v[1]->_parametertype, velke_analogfunction);
  EXPECT_EQ(v[1]->_type, velke_real);
  EXPECT_EQ(v[2]->_type, velke_integer);
  EXPECT_EQ(v[2]->_input, velke_no);
  EXPECT_EQ(v[2]->_parametertype, velke_model);
}

TEST_F(Declarations, Instances) {
  ASSERT_EQ(parse("module r(p, n); parameter real res = 1; parameter real t = 2; endmodule\n"
                  "module top(x);\n"
                  "  r #(.res(10), .t(3)) r1 (a, b);\n"
                  "endmodule\n")
                .status,
            0);
  p_module top = module("top");
  // a and b are declared nowhere in top. Connecting them to the instance creates them, after GND
  // and the port x.
  std::vector<std::string> names;
  for (p_node n : nodes(top)) names.push_back(n->_name);
  EXPECT_EQ(names, (std::vector<std::string>{"GND", "x", "a", "b"}));
  ASSERT_EQ(velk_slist_length(top->_instance), 1);
  p_instance r1 = reinterpret_cast<p_instance>(top->_instance->data);
  EXPECT_EQ(uid(r1), "top.r#r1");
  EXPECT_EQ(r1->_module, module("r"));
  std::vector<std::string> pairs;
  // Terminals pair with ports by position: a, the first, with p and b, the second, with n.
  for (p_instancenode t : in_order<s_instancenode>(r1->_terminal)) pairs.push_back(uid(t));
  EXPECT_EQ(pairs, (std::vector<std::string>{"a#p", "b#n"}));
  std::vector<std::string> settings;
  // the settings are added newest first onto a list that grows at its head: source order
  for (p_instanceparameter p : as_held<s_instanceparameter>(r1->_parameterset)) {
    settings.push_back(uid(p));
  }
  EXPECT_EQ(settings, (std::vector<std::string>{"res#(10)", "t#(3)"}));
  // the instantiated module's node list is as it was
  EXPECT_STREQ(reinterpret_cast<p_node>(module("r")->_node->data)->_name, "n");
}

TEST_F(Declarations, Attributes) {
  ASSERT_EQ(parse("(* top=\"yes\" *) module m(a) (* ports=\"1\" *);\n"
                  "  real (* desc=\"each\" *) x (* own=\"x\" *), y;\n"
                  "  (* desc=\"global\" *) real z;\n"
                  "  real w;\n"
                  "  (* free text *) inout a;\n"
                  "endmodule\n")
                .status,
            0);
  p_module m = module("m");
  EXPECT_EQ(attributes(m->_attribute), "ports=1 top=yes ");
  // An attribute after the type keyword goes to each variable of that declaration, and one after a
  // name to that variable alone. So x has both and y only desc=each, while w shows that nothing
  // carries over from the declaration of z.
  EXPECT_EQ(attributes(variable(m, "x")->_attribute), "desc=each own=x ");
  EXPECT_EQ(attributes(variable(m, "y")->_attribute), "desc=each ");
  EXPECT_EQ(attributes(variable(m, "z")->_attribute), "desc=global ");
  EXPECT_EQ(attributes(variable(m, "w")->_attribute), "");
  // Free text with no name of its own is stored under the name ibm.
  EXPECT_EQ(attributes(nodes(m)[1]->_attribute), "ibm=free text ");
}

using DeclarationsDeathTest = Declarations;

// Each wrong declaration: a position line and its message on the fatal channel, exit status 1.
TEST_F(DeclarationsDeathTest, Messages) {
  // The last number of a position is a column counted from 1: in the first case 33 characters
  // stand before the second x, so it is 34. A module that is not found has no position line.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"module m(a); electrical x; inout x; endmodule",
       "[top.va:4:34]: at 'x':\nnode not a terminal\n"},
      {"module m(a); input q; endmodule", "[top.va:4:20]: at 'q':\nterminal not found\n"},
      {"module m(a); branch (a, q) br; endmodule", "[top.va:4:25]: at 'q':\nnode never declared\n"},
      {"module m(a); real a; endmodule",
       "[top.va:4:19]: at 'a':\nvariable already defined as node\n"},
      {"module m(); aliasparam x = y; endmodule",
       "[top.va:4:28]: at 'y':\nvariable never declared\n"},
      {"module m(); q #(.r(1)) q1 (a); endmodule", "module 'q' not found\n"},
      {"module q(); endmodule module m(); q #(.r(1)) q1 (a); endmodule",
       "[top.va:4:40]: at 'r':\n[m.q.r]: undefined variable (instance declaration)"},
      {"nature N units = \"x\"; endnature", "[top.va:4:8]: at 'N':\n"
                                             "attribute 'access' in nature definition not found\n"},
      {"nature N access = X; size = 1.0; endnature",
       "[top.va:4:22]: at 'size':\nunknown nature attribute\n"},
      {"nature N access = X; access = Y; endnature",
       "[top.va:4:22]: at 'access':\nnature attribute defined more than once\n"},
      {"nature N access = X; ddt_nature = Y; ddt_nature = Z; endnature",
       "[top.va:4:38]: at 'ddt_nature':\nddt_nature attribute defined more than once\n"},
      {"nature N access = X; abstol = 1.0 q; endnature",
       "[top.va:4:35]: at 'q':\ncan not convert symbol to valid unit\n"},
      {"discipline d potential Nothing; enddiscipline",
       "[top.va:4:24]: at 'Nothing':\ncan't find nature definition\n"},
      {"discipline d domain digital; enddiscipline",
       "[top.va:4:21]: at 'digital':\n"
       "domain: bad value given - should be either 'discrete' or 'continuous'\n"},
  };
  uncaptured();
  for (const auto& c : cases) {
    std::string expected;
    for (const std::string& line : {std::string(c.message)}) {
      size_t start = 0;
      while (start < line.size()) {
        // Each line on the fatal channel has its own prefix, so the message is cut after each
        // newline and a position with its message gives two pieces. The [m.q.r] message has no
        // final newline; its last piece runs to the end of the text and stays without one.
        size_t end = line.find('\n', start);
        end = end == std::string::npos ? line.size() : end + 1;
        expected += "[fatal..] " + line.substr(start, end - start);
        start = end;
      }
    }
    // Each parse runs in a child process, so its exit leaves the loop running, and the matcher is
    // given what the child wrote to standard error.
    EXPECT_EXIT(parse_with_disciplines(c.text), testing::ExitedWithCode(1), exactly(expected))
        << c.text;
  }
}

}  // namespace
