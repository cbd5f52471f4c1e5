// Netlist files through the netlist input into a net: a divider, node sets, subcircuits with
// parameters and nested instances, cyclic subcircuits, equations, scale words, lists, braced
// identifiers, failures and the file that does not open.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "capture.h"
#include "netlist/input.h"
#include "input_support.h"
#include "data/nodeset.h"
#include "data/substrate.h"
#include "data/variable.h"
#include "data/vector.h"

namespace {

using namespace input_test;

// Writes netlist text to a temporary file, reads it through the netlist input into subnet and
// root, and checks what was created. Each call of run makes a new input, keeps the captured status
// and error text for the test to inspect, and returns the reader's result. A test may call run
// several times on the same net, as the failure cases do. The inputs and files last until the test
// is torn down or the next run replaces the input.
class InputNetlist : public InputTest {
protected:
  // The base class cleans up while the input still exists, because list properties refer to vector
  // variables that the input holds, not the scope. The files go last, after the input that read
  // them.
  void TearDown() override {
    InputTest::TearDown();
    in.reset();
    for (const std::string& p : paths) std::remove(p.c_str());
  }

  int run(const std::string& text) {
    // The path is stored first: TearDown removes the file by it, and the input's constructor takes
    // a writable char pointer, which the stored string supplies.
    paths.push_back(tevo_test::temp_file(text, ".net"));
    in = std::make_unique<tevo::input>(&paths.back()[0]);
    in->setEnv(root);
    // Covers the netlist call only; the input was constructed before it.
    tevo_test::log_capture capture;
    // The tests see 0 for success and -1 for a netlist that was read but refused.
    int result = in->netlist(subnet);
    status = capture.status();
    error = capture.error();
    return result;
  }

  std::unique_ptr<tevo::input> in;
  std::vector<std::string> paths;
  std::string status, error;
};

TEST_F(InputNetlist, Divider) {
  ASSERT_EQ(run("Vdc:V1 in gnd U=\"1 V\"\n"
                "R:R1 in out R=\"1 kOhm\"\n"
                "R:R2 out gnd R=\"2 kOhm\" Model={thin film}\n"
                ".DC:DC1 saveOPs=\"yes\"\n"),
            0) << error;
  EXPECT_EQ(error, "");
  // The newest circuit comes first, so the listing is the file's order reversed.
  EXPECT_EQ(circuits(*subnet), "R2(out gnd) R1(in out) V1(in gnd) ");
  EXPECT_EQ(find_circuit(*subnet, "R1")->getPropertyDouble("R"), 1000.0);
  tevo::circuit* r2 = find_circuit(*subnet, "R2");
  EXPECT_EQ(r2->getPropertyDouble("R"), 2000.0);
  // Braces allow a blank inside an unquoted value; they are not part of the text.
  EXPECT_STREQ(r2->getPropertyString("Model"), "thin film");
  EXPECT_EQ(find_circuit(*subnet, "V1")->getPropertyDouble("U"), 1.0);
  tevo::analysis* dc = subnet->findAnalysis("DC1");
  ASSERT_NE(dc, nullptr);
  EXPECT_STREQ(dc->getPropertyString("saveOPs"), "yes");
  EXPECT_EQ(dc->getPropertyDouble("Temp"), 26.85);
  EXPECT_EQ(definition_root, nullptr);
  // The progress lines in order, with the listing and the counts between them.
  size_t parsing = status.find("parsing netlist...\n");
  size_t checking = status.find("checking netlist...\n");
  size_t counts = status.find("netlist content\n");
  size_t creating = status.find("creating netlist...\n");
  EXPECT_EQ(parsing, 0u) << status;
  EXPECT_LT(checking, counts);
  EXPECT_LT(counts, creating);
  // Needed beside the comparison above: npos is the largest size_t, so a missing "creating" line
  // would pass as being later than the counts.
  EXPECT_NE(creating, std::string::npos);
  EXPECT_NE(status.find("      2 R instances\n"), std::string::npos) << status;
}

TEST_F(InputNetlist, ScaleWords) {
  // The scale is taken from the word alone, whatever the property means: even Temp accepts
  // millimetres and becomes 0.003.
  ASSERT_EQ(run("R:R1 a gnd R=\"1 kOhm\" F=\"2 GHz\" Temp=\"3 mm\"\n"
                "Vdc:V1 a gnd U=\"10 dBm\"\n"
                ".DC:DC1\n"),
            0) << error;
  tevo::circuit* r = find_circuit(*subnet, "R1");
  EXPECT_DOUBLE_EQ(r->getPropertyDouble("R"), 1e3);
  EXPECT_DOUBLE_EQ(r->getPropertyDouble("F"), 2e9);
  EXPECT_DOUBLE_EQ(r->getPropertyDouble("Temp"), 3e-3);
  // dBm is a power relative to 1 mW: 10 dBm is 10^(10/10) mW, or 0.01 W. The tolerance allows for
  // the rounding of the power function.
  EXPECT_NEAR(find_circuit(*subnet, "V1")->getPropertyDouble("U"), 0.01, 1e-14);
}

// The lengths in metres, each written against its number and apart from it: "1in" is no
// complex "1i" before an "n".
TEST_F(InputNetlist, LengthWordsWithOrWithoutBlanks) {
  const struct {
    const char* word;
    double metres;
  } cases[] = {{"in", 0.0254}, {"mil", 2.54e-5}, {"ft", 0.3048}, {"yd", 0.9144}};
  std::string text;
  int n = 0;
  // Numbers the resistors R1 to R8, two per word, first without and then with the blank. The
  // checking loop below must go through words and gaps in the same order to find the matching
  // name.
  for (const auto& c : cases)
    for (const char* gap : {"", " "})
      text += "R:R" + std::to_string(++n) + " a gnd R=\"2.5" + gap + c.word + "\"\n";
  ASSERT_EQ(run(text + ".DC:DC1\n"), 0) << error;
  n = 0;
  for (const auto& c : cases)
    for (const char* gap : {"", " "}) {
      std::string name = "R" + std::to_string(++n);
      // For "2.5in" this is 2.5 * 0.0254 = 0.0635. The tolerance scales with the unit, so the mil
      // is checked as strictly as the yard.
      EXPECT_NEAR(find_circuit(*subnet, name.c_str())->getPropertyDouble("R"), 2.5 * c.metres,
                  1e-12 * c.metres) << c.word << " with gap `" << gap << "'";
    }
}

TEST_F(InputNetlist, ListsAndSweeps) {
  // No equation defines Rs; it is known only as the parameter of the sweep. R1 must still get a
  // reference to it, and root a variable of that name.
  ASSERT_EQ(run("R:R1 a gnd R=\"Rs\" Coef=\"[1;2;3]\"\n"
                ".DC:DC1\n"
                ".SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"Rs\" Values=\"[1 k;2 k]\"\n"),
            0) << error;
  tevo::circuit* r = find_circuit(*subnet, "R1");
  tevo::vector* coef = r->getPropertyVector("Coef");
  ASSERT_NE(coef, nullptr);
  ASSERT_EQ(coef->getSize(), 3);
  for (int i = 0; i < 3; i++) EXPECT_EQ(coef->get(i), std::complex<double>(i + 1, 0));
  EXPECT_STREQ(r->getPropertyReference("R"), "Rs");
  tevo::analysis* sw = subnet->findAnalysis("SW1");
  ASSERT_NE(sw, nullptr);
  // The sweep needs the name of the variable, so Param stays text although Rs exists as a
  // variable.
  EXPECT_STREQ(sw->getPropertyString("Param"), "Rs");
  EXPECT_STREQ(sw->getPropertyString("Sim"), "DC1");
  tevo::vector* vals = sw->getPropertyVector("Values");
  ASSERT_NE(vals, nullptr);
  ASSERT_EQ(vals->getSize(), 2);
  // Scale words work inside lists too: "2 k" is 2000.
  EXPECT_EQ(vals->get(1), std::complex<double>(2000, 0));
  EXPECT_NE(root->getVariable("Rs"), nullptr);
}

TEST_F(InputNetlist, NodeSets) {
  ASSERT_EQ(run("R:R1 a b R=\"1\"\n"
                "R:R2 b gnd R=\"1\"\n"
                "NodeSet:NS1 b U=\"0.5 V\"\n"
                "NodeSet:NS2 a U=\"-2\"\n"
                ".DC:DC1\n"),
            0) << error;
  tevo::nodeset* ns = subnet->getNodeset();
  ASSERT_NE(ns, nullptr);
  EXPECT_STREQ(ns->getName(), "a");
  EXPECT_EQ(ns->getValue(), -2.0);
  ASSERT_NE(ns->getNext(), nullptr);
  EXPECT_STREQ(ns->getNext()->getName(), "b");
  EXPECT_EQ(ns->getNext()->getValue(), 0.5);
  // Only the two resistors count; node sets are kept apart from the circuits.
  EXPECT_EQ(subnet->getCircuits(), 2);
}

TEST_F(InputNetlist, SubcircuitsWithParametersAndNesting) {
  ASSERT_EQ(run(".Def:inner p q Rn=\"10\"\n"
                "R:R2 p m R=\"Rn\"\n"
                "R:R3 m q R=\"5\"\n"
                ".Def:End\n"
                ".Def:outer a b Ro=\"100\"\n"
                "R:R1 a n R=\"Ro\"\n"
                "Sub:Y1 n b Type=\"inner\" Rn=\"20\"\n"
                ".Def:End\n"
                "Sub:X1 in gnd Type=\"outer\" Ro=\"1 k\"\n"
                "Vdc:V1 in gnd U=\"1\"\n"
                ".DC:DC1\n"),
            0) << error;
  // Expanded names are the subcircuit's type, the path of instances and the local name. Terminals
  // take the outer node: Y1 connects p to n of X1, so R2 starts at outer.X1.n, while gnd keeps its
  // name at every depth.
  EXPECT_EQ(circuits(*subnet),
            "V1(in gnd) outer.X1.R1(in outer.X1.n) inner.X1.Y1.R2(outer.X1.n inner.X1.Y1.m) "
            "inner.X1.Y1.R3(inner.X1.Y1.m gnd) ");
  tevo::circuit* r1 = find_circuit(*subnet, "outer.X1.R1");
  tevo::circuit* r2 = find_circuit(*subnet, "inner.X1.Y1.R2");
  ASSERT_NE(r1, nullptr);
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(r1->getSubcircuit(), "outer");
  EXPECT_EQ(r2->getSubcircuit(), "inner");
  EXPECT_STREQ(r1->getPropertyReference("R"), "Ro");
  EXPECT_STREQ(r2->getPropertyReference("R"), "Rn");
  ASSERT_NE(r1->getEnv(), nullptr);
  ASSERT_NE(r2->getEnv(), nullptr);
  EXPECT_EQ(r1->getEnv()->getName(), "outer.X1");
  EXPECT_EQ(r2->getEnv()->getName(), "inner.X1.Y1");
  // The instance's value wins over the default of the definition: Ro is 1 k instead of 100, and Rn
  // below is 20 instead of 10. Neither needs the solver to be run first.
  EXPECT_DOUBLE_EQ(r1->getPropertyDouble("R"), 1000.0);
  EXPECT_DOUBLE_EQ(r2->getPropertyDouble("R"), 20.0);
  EXPECT_EQ(find_circuit(*subnet, "V1")->getEnv(), root);
}

TEST_F(InputNetlist, SubstrateInsideASubcircuit) {
  ASSERT_EQ(run(".Def:line a b\n"
                "SUBST:S1 er=\"4.5\" h=\"1 mm\" t=\"35 um\" tand=\"0.001\" rho=\"0\" D=\"0\"\n"
                "MLIN:L1 a b Subst=\"S1\" W=\"2 mm\"\n"
                ".Def:End\n"
                "Sub:X1 in gnd Type=\"line\"\n"
                ".DC:DC1\n"),
            0) << error;
  tevo::circuit* l = find_circuit(*subnet, "line.X1.L1");
  ASSERT_NE(l, nullptr);
  ASSERT_NE(l->getSubstrate(), nullptr);
  // The line asks for S1 and gets the substrate of its own instance, whose full name carries the
  // path. The variable in that scope keeps the short name.
  EXPECT_STREQ(l->getSubstrate()->getName(), "line.X1.S1");
  EXPECT_DOUBLE_EQ(l->getSubstrate()->getPropertyDouble("h"), 1e-3);
  tevo::variable* v = l->getEnv()->getVariable("S1");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->getSubstrate(), l->getSubstrate());
  EXPECT_EQ(subnet->getCircuits(), 1);
}

TEST_F(InputNetlist, EquationsReachTheEnvironment) {
  // Rv uses k before k is written, so the equations cannot depend on their order in the line.
  ASSERT_EQ(run("Eqn:E1 Rv=\"2*k\" k=\"500\"\n"
                "R:R1 a gnd R=\"Rv\"\n"
                ".DC:DC1\n"),
            0) << error;
  tevo::circuit* r = find_circuit(*subnet, "R1");
  EXPECT_STREQ(r->getPropertyReference("R"), "Rv");
  ASSERT_NE(root->getChecker(), nullptr);
  EXPECT_NE(root->getVariable("Rv"), nullptr);
  // Reading the netlist only sets up the equations. The solver has to run before the property
  // yields 2 * 500 = 1000.
  ASSERT_EQ(root->runSolver(), 0);
  EXPECT_DOUBLE_EQ(r->getPropertyDouble("R"), 1000.0);
}

// More variables than a short list holds: every circuit reads the equation its property names.
TEST_F(InputNetlist, ManyEquationsEachCircuitReadsItsOwn) {
  const int n = 300;
  std::string text = "Eqn:E1";
  // Each variable has a value of its own, from 100 to 399, so a circuit bound to the wrong one is
  // noticed: R7 must read r7, which is 107.
  for (int i = 0; i < n; i++) text += " r" + std::to_string(i) + "=\"" + std::to_string(100 + i) + "\"";
  text += "\n";
  for (int i = 0; i < n; i++)
    text += "R:R" + std::to_string(i) + " a" + std::to_string(i) + " gnd R=\"r" + std::to_string(i) + "\"\n";
  // The error text is cut to 2000 characters, since a failure could repeat a message for each of
  // the 300 resistors.
  ASSERT_EQ(run(text + ".DC:DC1\n"), 0) << error.substr(0, 2000);
  ASSERT_EQ(root->runSolver(), 0);
  EXPECT_EQ(subnet->getCircuits(), n);
  for (int i = 0; i < n; i++) {
    tevo::circuit* r = find_circuit(*subnet, "R" + std::to_string(i));
    ASSERT_NE(r, nullptr) << i;
    EXPECT_STREQ(r->getPropertyReference("R"), ("r" + std::to_string(i)).c_str());
    EXPECT_DOUBLE_EQ(r->getPropertyDouble("R"), 100.0 + i) << i;
  }
}

// A substrate made after its scope's variables were first looked up is still found by the
// lines on it.
TEST_F(InputNetlist, SubstrateFoundAmongManyVariables) {
  const int n = 40;
  // The substrate itself depends on an equation, so erv and the widths, 41 variables in all, are
  // in the scope that S1 has to join.
  std::string text = "Eqn:E1 erv=\"4.5\"";
  for (int i = 0; i < n; i++) text += " w" + std::to_string(i) + "=\"1e-3\"";
  text += "\nSUBST:S1 er=\"erv\" h=\"1 mm\" t=\"35 um\" tand=\"0.001\" rho=\"0\" D=\"0\"\n";
  for (int i = 0; i < n; i++)
    text += "MLIN:L" + std::to_string(i) + " a gnd Subst=\"S1\" W=\"w" + std::to_string(i) + "\"\n";
  ASSERT_EQ(run(text + ".DC:DC1\n"), 0) << error.substr(0, 2000);
  tevo::variable* s1 = root->getVariable("S1");
  ASSERT_NE(s1, nullptr);
  ASSERT_EQ(s1->getType(), tevo::VAR_SUBSTRATE);
  for (int i = 0; i < n; i++) {
    tevo::circuit* l = find_circuit(*subnet, "L" + std::to_string(i));
    ASSERT_NE(l, nullptr) << i;
    // All the lines share the one object held by the variable; none gets a copy.
    EXPECT_EQ(l->getSubstrate(), s1->getSubstrate()) << i;
  }
}

TEST_F(InputNetlist, FailuresCreateNothing) {
  struct {
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"syntax", "R:R1 a b R=1 # x\nC\n", "syntax error"},
      {"cycle",
       ".Def:A p\nSub:Z1 p Type=\"A\"\n.Def:End\nSub:X1 n Type=\"A\"\n.DC:DC1\n",
       "cyclic definition of `A"},
      {"no actions", "R:R1 a b R=\"1\"\n", "no actions defined"},
      {"unknown type", "Q:Q1 a b\n.DC:DC1\n", "invalid definition type `Q'"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after one fails. All of them use the
  // same net and environment, so anything left behind by one case would show in the next.
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.text), -1) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << "\n" << error;
    EXPECT_EQ(subnet->getCircuits(), 0) << c.name;
    EXPECT_EQ(subnet->getActions()->size(), 0u) << c.name;
    // The parser's lists are global to the process. Unless they are emptied on failure too, the
    // next netlist would start with the old definitions.
    EXPECT_EQ(definition_root, nullptr) << c.name;
    EXPECT_EQ(subcircuit_root, nullptr) << c.name;
  }
  // A good netlist after the failures reads as in a fresh process.
  ASSERT_EQ(run("R:R1 a gnd R=\"1\"\n.DC:DC1\n"), 0) << error;
  EXPECT_EQ(circuits(*subnet), "R1(a gnd) ");
}

TEST_F(InputNetlist, UnopenableFileReadsNothing) {
  char path[] = "/nonexistent-dir/none.net";
  // Opened before the input is constructed, so a message is caught whether it comes from the
  // constructor or from the netlist call.
  tevo_test::log_capture capture;
  tevo::input missing(path);
  EXPECT_EQ(missing.getFile(), nullptr);
  EXPECT_STREQ(missing.getName(), path);
  missing.setEnv(root);
  // A file that cannot be opened gives 1, unlike the -1 of a netlist that was read and refused.
  // The empty status below shows that not even the parsing line was printed.
  EXPECT_EQ(missing.netlist(subnet), 1);
  EXPECT_EQ(capture.error(), "cannot open file `/nonexistent-dir/none.net': No such file or directory\n");
  EXPECT_EQ(capture.status(), "");
  EXPECT_EQ(subnet->getCircuits(), 0);
}

// Checks only which stream and name the default constructor sets; nothing is read from standard
// input, so the test cannot block.
TEST(InputStreams, DefaultReadsStandardInput) {
  tevo::input in;
  EXPECT_EQ(in.getFile(), stdin);
  EXPECT_STREQ(in.getName(), "");
}

} // namespace
