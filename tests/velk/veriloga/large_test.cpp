// Large input, made here at run time: tokens of megabytes, lines of many tokens, many modules,
// nodes, parameters and ports, the last line number there is, and an input larger than the
// memory the process may take.
#include "va_test.h"

#include <sys/wait.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

using va_test::exactly;
using va_test::in_order;
using va_test::Parser;
using va_test::Result;

class Large : public Parser {};
using LargeDeathTest = Large;

const char kNatures[] =
    "nature Voltage access = V; units = \"V\"; abstol = 1.0e-6; endnature\n"
    "nature Current access = I; units = \"A\"; abstol = 1.0e-12; endnature\n"
    "discipline electrical potential Voltage; flow Current; enddiscipline\n";

// Tokens far longer than the scanner's first buffer come whole, and so does a line of many.
TEST_F(Large, LongTokensAndLinesAreReadWhole) {
  const std::string name(2 << 20, 'n');
  const std::string text(2 << 20, 't');
  const std::string note(2 << 20, 'f');
  std::string many;  // a quarter of a million tokens on one line
  for (int i = 0; i < 125000; ++i) many += "+1.0";
  const std::string source = "(* " + note + " *)\nmodule " + name + "();\n" +
                             "parameter string s = \"" + text + "\";\nreal x;\n" +
                             "analog x = 0" + many + ";\nendmodule\n";
  ASSERT_EQ(parse(source).status, 0);
  p_module m = module(name);
  ASSERT_NE(m, nullptr);
  p_variableprototype s = in_order<s_variableprototype>(m->_variable)[0];
  EXPECT_EQ(std::string(s->_lexval->_string), "s");
  EXPECT_EQ(s->_lexval->_l, 3);
  EXPECT_EQ(velk_slist_length(m->_assignment), 1);
  ASSERT_NE(root_->_module, nullptr);
  EXPECT_EQ(velk_slist_length(root_->_module), 1);
}

TEST_F(Large, ManyModulesAreListedAndFound) {
  const int count = 50000;
  std::string source;
  for (int i = 0; i < count; ++i) source += "module m" + std::to_string(i) + "(); endmodule\n";
  ASSERT_EQ(parse(source).status, 0);
  EXPECT_EQ(velk_slist_length(root_->_module), count);
  EXPECT_STREQ(reinterpret_cast<p_module>(root_->_module->data)->_name, "m49999");
  EXPECT_NE(module("m31415"), nullptr);
  EXPECT_EQ(module("m" + std::to_string(count)), nullptr);
}

// Nodes and parameters by the ten thousand in one module, each used in the analog code.
TEST_F(Large, ManyNodesAndParametersInOneModule) {
  const int count = 12000;
  std::string source = std::string(kNatures) + "module m(p);\nelectrical p;\n";
  for (int i = 0; i < count; ++i) source += "electrical n" + std::to_string(i) + ";\n";
  for (int i = 0; i < count; ++i) {
    source += "parameter real r" + std::to_string(i) + " = 1.0 from (0:inf);\n";
  }
  source += "analog begin\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    source += "V(n" + n + ", p) <+ r" + n + ";\n";
  }
  source += "end\nendmodule\n";
  ASSERT_EQ(parse(source).status, 0);
  p_module m = module("m");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(velk_slist_length(m->_variable), count);
  EXPECT_EQ(velk_slist_length(m->_contribution), count);
  EXPECT_EQ(velk_slist_length(m->_branch), count);
  EXPECT_NE(velk_module_list_node_lookup_by_id(m, m, "n11999"), nullptr);
  EXPECT_EQ(std::string(in_order<s_variableprototype>(m->_variable)[10101]->_lexval->_string),
            "r10101");
}

// Declarations that uses find by their name alone, by the ten thousand: analog functions, the
// variables of a block, natures named by disciplines, and the ports of a module of many nodes
// that is instantiated many times.
TEST_F(Large, ManyDeclarationsAreFoundByName) {
  const int count = 10000;
  std::string functions = "module f();\nreal y;\n", block = "module b();\nanalog begin : blk\n";
  std::string natures, disciplines;
  std::string instances = "module r(p, q);\nelectrical p, q;\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    functions += "analog function real f" + n + "; input a; real a; begin f" + n +
                 " = a; end endfunction\n";
    block += "real x" + n + ";\n";
    natures += "nature N" + n + " access = A" + n + "; endnature\n";
    disciplines += "discipline d" + n + " potential N" + n + "; flow N" +
                   std::to_string(count - 1 - i) + "; enddiscipline\n";
    instances += "electrical i" + n + ";\n";
  }
  functions += "analog begin\n";
  for (int i = 0; i < count; ++i) functions += "y = f" + std::to_string(i) + "(1.0);\n";
  functions += "end\nendmodule\n";
  for (int i = 0; i < count; ++i) block += "x" + std::to_string(i) + " = 1.0;\n";
  block += "end\nendmodule\n";
  instances += "parameter real v = 1;\nendmodule\nmodule top();\nelectrical a, b;\n";
  for (int i = 0; i < count; ++i) instances += "r #(.v(2)) x" + std::to_string(i) + " (a, b);\n";
  instances += "endmodule\n";
  ASSERT_EQ(parse(functions + block + natures + disciplines + instances).status, 0);

  int defined = 0;
  for (p_assignment a : in_order<s_assignment>(module("f")->_assignment)) {
    p_function call = reinterpret_cast<p_function>(a->_rhs->_tree);
    defined += va_test::kind(call) == velke_function && call->_definition != nullptr &&
               std::strcmp(call->_definition->_lexval->_string, call->_lexval->_string) == 0;
  }
  EXPECT_EQ(defined, count);

  int declared = 0;
  for (p_assignment a : in_order<s_assignment>(module("b")->_assignment)) {
    p_variableprototype prototype = reinterpret_cast<p_variable>(a->_lhs)->_prototype;
    declared += prototype->_block != reinterpret_cast<p_block>(module("b")) &&
                std::strcmp(prototype->_lexval->_string, a->_lexval->_string) == 0;
  }
  EXPECT_EQ(declared, count);

  p_discipline d = velk_velkmain_list_discipline_lookup_by_id(root_, "d1234");
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->_potential->_name, "N1234");
  EXPECT_STREQ(d->_flow->_name, "N8765");

  p_module top = module("top");
  ASSERT_EQ(velk_slist_length(top->_instance), count);
  int connected = 0;
  for (p_instance instance : in_order<s_instance>(top->_instance)) {
    std::vector<std::string> pairs;
    for (p_instancenode t : in_order<s_instancenode>(instance->_terminal)) {
      pairs.push_back(va_test::uid(t));
    }
    connected += pairs == std::vector<std::string>{"a#p", "b#q"};
  }
  EXPECT_EQ(connected, count);
}

// A duplicate after thousands of names is reported as after one.
TEST_F(LargeDeathTest, ADuplicateAmongManyIsReported) {
  std::string modules, parameters = "module m();\n";
  for (int i = 0; i < 20000; ++i) {
    modules += "module m" + std::to_string(i) + "(); endmodule\n";
    parameters += "parameter real r" + std::to_string(i) + " = 1;\n";
  }
  uncaptured();
  EXPECT_EXIT(parse(modules + "module m777(); endmodule\n"), testing::ExitedWithCode(1),
              exactly("[fatal..] velkmain=[velktest] module=[m777] already defined\n"));
  EXPECT_EXIT(parse(parameters + "parameter real r19999 = 2;\nendmodule\n"),
              testing::ExitedWithCode(1),
              exactly("[fatal..] module=[m] variable=[r19999] already defined\n"));
}

// A line marker may name the largest line there is; the lines after it stay there.
TEST_F(LargeDeathTest, TheLargestLineNumberIsKept) {
  const std::string source = "# 2147483647 \"zz.va\"\nmodule m();\nreal x;\nanalog x = ;\n";
  uncaptured();
  EXPECT_EXIT(parse(source), testing::ExitedWithCode(1),
              exactly("[fatal..] zz.va: during lexical analysis syntax error at line 2147483647 "
                      "-- see ';'\n"));
  EXPECT_EXIT(parse("# 2147483648 \"zz.va\"\nmodule m(); endmodule\n"),
              testing::ExitedWithCode(1),
              exactly("[fatal..] 2147483648: strtoint conversion failed\n"));
}

TEST_F(Large, LinesAfterTheLargestLineNumber) {
  ASSERT_EQ(parse("# 2147483647 \"zz.va\"\nmodule m();\n\nreal x;\nendmodule\n").status, 0);
  p_variableprototype x = in_order<s_variableprototype>(module("m")->_variable)[0];
  EXPECT_EQ(x->_lexval->_l, INT_MAX);
  EXPECT_STREQ(x->_lexval->_f, "zz.va");
}

// ---- Through the test driver ------------------------------------------------------------------

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs velk-parse on text written to a temporary file, under an address-space cap in kilobytes
// when one is given.
Outcome drive(const std::string& text, long cap_kb = 0) {
  char folder[] = "/tmp/velk_large_XXXXXX";
  EXPECT_NE(mkdtemp(folder), nullptr);
  const std::string base = folder;
  std::ofstream(base + "/top.va", std::ios::binary) << text;
  std::string command = "cd '" + base + "' && ";
  if (cap_kb > 0) command += "ulimit -v " + std::to_string(cap_kb) + " && ";
  command += std::string("'") + VELK_PARSE_DRIVER + "' top.va >out.txt 2>err.txt";
  Outcome outcome;
  int status = std::system(command.c_str());
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = read_file(base + "/out.txt");
  outcome.err = read_file(base + "/err.txt");
  std::filesystem::remove_all(base);
  return outcome;
}

TEST(LargeDriver, ManyPortsAreListed) {
  std::string ports;
  for (int i = 0; i < 40000; ++i) ports += (i == 0 ? "n" : ",n") + std::to_string(i);
  Outcome o = drive(std::string(kNatures) + "module m(" + ports + ");\nelectrical " + ports +
                    ";\nanalog V(n0) <+ 0;\nendmodule\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, "module m ports=(" + ports + ") parameters=() nodes=() branches=((n0,GND)) "
                   "contributions=1\n");
}

// An input larger than the memory the process may take ends with status 2 and one line saying
// so, whichever library ran out.
TEST(LargeDriver, RunningOutOfMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own reservations do not fit under an address-space cap";
#endif
  const std::string body =
      "(a, c);\n  electrical a, c, ai;\n  parameter real is = 1e-14 from (0:inf);\n"
      "  real id;\n  analog begin\n    id = is * (exp(V(ai, c) / 0.0258) - 1.0);\n"
      "    I(ai, c) <+ id;\n    I(a, ai) <+ V(a, ai) / 10;\n  end\nendmodule\n";
  std::string source = kNatures;
  for (int i = 0; source.size() < (3u << 20); ++i) {
    source += "module diode" + std::to_string(i) + body;
  }
  // room for the preprocessed text, not for the tree of the whole input
  Outcome o = drive(source, 100 << 10);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(std::regex_match(o.err, std::regex("velk[a-z ]*: out of (dynamic )?memory.*\n")))
      << o.err;
}

}  // namespace
