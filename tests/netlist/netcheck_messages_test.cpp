// Every message of the netlist checker, each from a small netlist: the text byte for byte and
// the line number it quotes.
#include <string>
#include <vector>

#include "netcheck_support.h"

namespace {

using netcheck_test::checked;
using netcheck_test::NetcheckTest;

// Tells run which text to return for a row and tells the test which outcome to expect. ERROR and
// STATUS pick one of the two logs that check() kept. VARIABLES asks for a second pass,
// netlist_checker_variables, whose log is captured separately.
enum stream { ERROR, STATUS, VARIABLES };

// One row of the table below: a netlist and a line that its check must log. The message carries
// its own line feed, so the search in EveryMessageWithItsLine is tied to the end of the line as
// well as to its start. A row claims nothing about other lines in the log. That is why the same
// self-referring sweep SW1 can stand in two rows, once for "refers to itself" and once for the
// cycle.
struct message_case {
  // A std::string and not a literal pointer, because some rows build their text at run time: the
  // 1001 minus signs and the result of nested_subcircuits.
  std::string netlist;
  std::string message;  // one whole line of the log
  // Also settles the expected outcome: a STATUS row must pass the check, while ERROR and VARIABLES
  // rows must fail.
  stream where;
};

// Subcircuit s: ports a b, parameter p with default, w without.
#define SUB_S ".Def:s a b p=\"1\" w=\"[]\"\nR:R1 a b R=\"p\"\n.Def:End\n"

// Subcircuits s0 ... s(levels-1), each holding an instance of the next, and one instance of s0.
std::string nested_subcircuits(int levels) {
  // For levels = 2 the text defines s0 with R1 and an instance Y of s1, then s1 with R1 alone, and
  // ends with X1 of type s0 and the DC action. The chain X1, s0, s1 is then two subcircuits deep.
  std::string text;
  for (int i = 0; i < levels; i++) {
    text += ".Def:s" + std::to_string(i) + " a\nR:R1 a gnd R=\"1\"\n";
    // The last definition gets no instance, so the chain ends there. With 1001 levels the names
    // run from s0 to s1000. Without this condition s1000 would refer to an undefined s1001, and
    // the netlist would hold a second fault beside its depth.
    if (i + 1 < levels) text += "Sub:Y a Type=\"s" + std::to_string(i + 1) + "\"\n";
    // Each definition is closed before the next one opens, so the definitions lie side by side in
    // the text. The depth comes only from instances referring to one another, not from .Def blocks
    // inside .Def blocks.
    text += ".Def:End\n";
  }
  // X1 is the single top-level instance that starts the chain, and its name is the one the depth
  // message quotes. The DC action is there because a netlist without any action is an error of its
  // own.
  return text + "Sub:X1 n Type=\"s0\"\n.DC:DC1\n";
}

const std::vector<message_case> cases = {
    // definitions and nodes
    {"Foo:F1 a b\n.DC:DC1\n", "line 1: checker error, invalid definition type `Foo'\n", ERROR},
    {".R:R1\n", "line 1: checker error, invalid definition type `R'\n", ERROR},
    {SUB_S "Sub:X1 Type=\"s\" w=\"1\"\n.DC:DC1\n",
     "line 4: checker error, at least 1 node required in `Sub:X1', found 0\n", ERROR},
    {"R:R1 a R=\"1\"\n.DC:DC1\n",
     "line 1: checker error, 2 node(s) required in `R:R1', found 1\n", ERROR},
    {"R:R1 a b R=\"1\"\nR:R1 a b R=\"1\"\nR:R1 b c R=\"2\"\n.DC:DC1\n",
     "checker error, found 3 definitions of `R:R1'\n", ERROR},
    // property counts
    {"R:R1 a b\n.DC:DC1\n", "line 1: checker error, required property `R' occurred 0x in `R:R1'\n",
     ERROR},
    {"\nR:R1 a b R=\"1\" R=\"2\"\n.DC:DC1\n",
     "line 2: checker error, required property `R' occurred 2x in `R:R1'\n", ERROR},
    {"R:R1 a b R=\"1\" Tc1=\"0\" Tc1=\"1\"\n.DC:DC1\n",
     "line 1: checker error, optional property `Tc1' occurred 2x in `R:R1'\n", ERROR},
    {"R:R1 a b R=\"1\" L=\"1\"\n.DC:DC1\n",
     "line 1: checker error, extraneous property `L' is invalid in `R:R1'\n", ERROR},
    // a definition continued over two lines is named by the line it starts on
    {"\nR:R1 a b \\\n R=\"1\" L=\"1\"\n.DC:DC1\n",
     "line 2: checker error, extraneous property `L' is invalid in `R:R1'\n", ERROR},
    // kinds and ranges
    {"SUBST:S1 er=\"1\" h=\"1\"\nStrip:M1 a b Subst=\"1\" W=\"1\"\n.DC:DC1\n",
     "line 2: checker error, value of `Subst' (1) needs to be an identifier in `Strip:M1'\n",
     ERROR},
    {"SUBST:S1 er=\"1\" h=\"1\"\nStrip:M1 a b Subst=\"S1\" W=\"1\" Model=\"Odd\"\n.DC:DC1\n",
     "line 2: checker error, value of `Model' (Odd) needs to be in [Plain,Fancy] in "
     "`Strip:M1'\n", ERROR},
    {"R:R1 a b R=\"[1;2]\"\n.DC:DC1\n",
     "line 1: checker error, value of `R' needs to be a single value in `R:R1', no lists "
     "possible\n", ERROR},
    {".DC:DC1 MaxIter=\"150.5\"\n",
     "line 1: checker error, value of `MaxIter' (150.5) needs to be an integer in `DC:DC1'\n",
     ERROR},
    {".DC:DC1 MaxIter=\"1\"\n",
     "line 1: checker error, value of `MaxIter' (1) is out of range `[2,10000]' in `DC:DC1'\n",
     ERROR},
    {"SUBST:S1 er=\"1\" h=\"1\"\nStrip:M1 a b Subst=\"S1\" W=\"0\"\n.DC:DC1\n",
     "line 2: checker error, value of `W' (0) is out of range `]0,0.' in `Strip:M1'\n", ERROR},
    // a number past the largest double is infinite, ranged property or not
    {"R:R1 a b R=\"1e999\"\n.DC:DC1\n",
     "line 1: checker error, value of `R' (inf) is not a finite number in `R:R1'\n", ERROR},
    {"R:R1 a b R=\"1\" Temp=\"-1e999\"\n.DC:DC1\n",
     "line 1: checker error, value of `Temp' (-inf) is not a finite number in `R:R1'\n", ERROR},
    {"R:R1 a b R=\"1e308 T\"\n.DC:DC1\n",
     "line 1: checker error, value of `R' (inf) is not a finite number in `R:R1'\n", ERROR},
    // names of the form the devices give their split-off circuits and nodes
    {"R:{_Rs#D1} a b R=\"1\"\n.DC:DC1\n",
     "line 1: checker error, `_Rs#D1' in `R:_Rs#D1' has the form of an internal name "
     "(_name#suffix)\n", ERROR},
    {"R:R1 a {_anode#D1} R=\"1\"\n.DC:DC1\n",
     "line 1: checker error, `_anode#D1' in `R:R1' has the form of an internal name "
     "(_name#suffix)\n", ERROR},
    {"Eqn:E1 x=\"1\"\nR:R1 a b R=\"1\" Temp=\"x\"\n.DC:DC1\n",
     "line 2: checker notice, value of `Temp' (variable `x') could be out of range "
     "`[-273.15,0.' in `R:R1'\n", STATUS},
    // identifiers, substrates, subcircuits, node sets
    {"R:R1 a b R=\"y\"\n.DC:DC1\n",
     "line 1: checker error, no such variable `y' used in a `R:R1' property\n", ERROR},
    {".Def:s a b p=\"z\"\n.Def:End\n.DC:DC1\n",
     "line 1: checker error, no such variable `z' used in a `Def:s' property\n", ERROR},
    {"SUBST:S1 er=\"1\" h=\"1\"\nStrip:M1 a b Subst=\"1\" W=\"1\"\n.DC:DC1\n",
     "line 2: checker error, not a valid `Subst' property found in `Strip:M1'\n", ERROR},
    {"SUBST:S1 er=\"1\" h=\"1\"\nStrip:M1 a b Subst=\"S2\" W=\"1\"\n.DC:DC1\n",
     "line 2: checker error, no such substrate `S2' found as specified in `Strip:M1'\n", ERROR},
    {"SUBST:S1 er=\"1\" h=\"1\"\n.Def:s a b\nStrip:M1 a b Subst=\"S1\" W=\"1\"\n.Def:End\n"
     "Sub:X1 n1 n2 Type=\"s\"\n.DC:DC1\n",
     "line 3: checker error, no such substrate `S1' found as specified in `Strip:M1'\n", ERROR},
    {"Sub:X1 a b Type=\"t\"\n.DC:DC1\n",
     "line 1: checker error, no such subcircuit `t' found as referred in `Sub:X1'\n", ERROR},
    {"Sub:X1 a b Type=\"1\"\n.DC:DC1\n",
     "line 1: checker error, not a valid `Type' property found in `Sub:X1'\n", ERROR},
    {SUB_S "Sub:X1 a b c Type=\"s\" w=\"1\"\n.DC:DC1\n",
     "line 4: checker error, subcircuit type `s' requires 2 nodes in `Sub:X1', found 3\n", ERROR},
    {SUB_S "Sub:X1 a b Type=\"s\" w=\"1\" p=\"2\" p=\"3\"\n.DC:DC1\n",
     "line 4: checker error, optional property `p' occurred 2x in `Sub:X1'\n", ERROR},
    {SUB_S "Sub:X1 a b Type=\"s\"\n.DC:DC1\n",
     "line 4: checker error, required property `w' occurred 0x in `Sub:X1'\n", ERROR},
    {SUB_S "Sub:X1 a b Type=\"s\" w=\"1\" r=\"1\"\n.DC:DC1\n",
     "line 4: checker error, extraneous property `r' is invalid in `Sub:X1'\n", ERROR},
    {"R:R1 a b R=\"1\"\nNodeSet:NS1 c U=\"1\"\n.DC:DC1\n",
     "line 2: checker error, no such node `c' found as referenced by `NodeSet:NS1'\n", ERROR},
    {"R:R1 a b R=\"1\"\nNodeSet:NS1 a U=\"1\"\nNodeSet:NS2 a U=\"2\"\n.DC:DC1\n",
     "line 2: checker error, the node `a' is not uniquely defined by `NodeSet:NS1'\n", ERROR},
    // sweep variables
    {"Eqn:E1 p=\"1\"\nR:R1 a b R=\"1\"\n.DC:DC1\n"
     ".SW:SW1 Sim=\"DC1\" Param=\"p\" Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n",
     "checker error, equation variable `p' already defined by `SW:SW1'\n", VARIABLES},
    {"R:R1 a b R=\"1\"\n.DC:DC1\n.TR:TR1\n"
     ".SW:SW1 Sim=\"DC1\" Param=\"p\" Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n"
     ".SW:SW2 Sim=\"TR1\" Param=\"p\" Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n",
     "checker error, variable `p' in `SW:SW2' already defined by `SW:SW1'\n", VARIABLES},
    {"R:R1 a b R=\"1\"\n.DC:DC1\n"
     ".SW:SW1 Sim=\"DC1\" Param=\"p\" Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n"
     ".SW:SW2 Sim=\"DC1\" Param=\"w\" Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n",
     "checker error, conflicting variables `w' in `SW:SW2' and `p' in `SW:SW1' for `DC1'\n",
     VARIABLES},
    // analyses
    {"R:R1 a b R=\"1\"\n", "checker error, no actions defined: nothing to do\n", ERROR},
    {"R:R1 a b R=\"1\"\n.SP:SP1 Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n",
     "checker error, 0 `Pac' definitions found, at least 1 required\n", ERROR},
    {"R:R1 a b R=\"1\"\n.DC:DC1\n.DC:DC2\n",
     "checker error, the .DC action is defined 2x, single or none required\n", ERROR},
    {".Def:d a b\nDiode:D1 a b Is=\"1e-15\"\nDiode:D2 a b Is=\"1e-15\"\n.Def:End\n"
     "Diode:D0 a gnd Is=\"1e-15\"\nSub:X1 a gnd Type=\"d\"\nSub:X2 a gnd Type=\"d\"\n"
     ".AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n",
     "checker error, a .DC action is required for this circuit definition (accounted 5 "
     "non-linearities)\n", ERROR},
    {"R:R1 a b R=\"1\"\n.SW:SW1 Sim=\"SW1\" Param=\"p\" Type=\"lin\" Start=\"1\" Stop=\"2\" "
     "Points=\"2\"\n",
     "line 2: checker error, definition `SW:SW1' refers to itself\n", ERROR},
    {"R:R1 a b R=\"1\"\n.SW:SW1 Sim=\"SW1\" Param=\"p\" Type=\"lin\" Start=\"1\" Stop=\"2\" "
     "Points=\"2\"\n",
     "checker error, cyclic definition of `SW1' detected, involves: SW1\n", ERROR},
    {"R:R1 a b R=\"1\"\n"
     ".SW:SW1 Sim=\"SW2\" Param=\"p\" Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n"
     ".SW:SW2 Sim=\"SW1\" Param=\"w\" Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n",
     "checker error, cyclic definition of `SW1' detected, involves: SW1 SW2\n", ERROR},
    {"R:R1 a b R=\"1\"\n.DC:DC1\n.DC:DC1\n"
     ".SW:SW1 Sim=\"DC1\" Param=\"p\" Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n",
     "line 4: checker error, no such action `DC1' found as referred in `SW:SW1'\n", ERROR},
    {"Pac:P1 a gnd Num=\"1\" Z=\"50\"\nPac:P2 b gnd Num=\"1.5\" Z=\"50\"\nR:R1 a b R=\"1\"\n"
     ".SP:SP1 Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n",
     "line 2: checker error, `Pac' definitions with duplicate `Num=1' property found: "
     "`Pac:P2' and `Pac:P1'\n", ERROR},
    {"R:R1 a b R=\"1\"\n.AC:AC1 Type=\"1\"\n",
     "line 2: checker error, required property `Type' is invalid in `AC:AC1'\n", ERROR},
    {"R:R1 a b R=\"1\"\n.AC:AC1 Type=\"log\" Start=\"1\" Points=\"2\"\n",
     "line 2: checker error, required property `Stop' not found in `AC:AC1'\n", ERROR},
    {"R:R1 a b R=\"1\"\n.AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\" "
     "Values=\"[1;2]\"\n",
     "line 2: checker error, extraneous property `Values' is invalid in `AC:AC1'\n", ERROR},
    {"R:R1 a b R=\"1\"\n.AC:AC1 Type=\"list\" Values=\"[1;2]\" Start=\"1\"\n",
     "line 2: checker error, extraneous property `Start' is invalid in `AC:AC1'\n", ERROR},
    {"R:R1 a b R=\"1\"\n.AC:AC1 Type=\"const\" Values=\"[1;2]\"\n",
     "line 2: checker error, value of `Values' needs to be a single constant value in "
     "`AC:AC1', no lists possible\n", ERROR},
    {"R:R1 a b R=\"1\"\n.AC:AC1 Type=\"list\"\n",
     "line 2: checker error, required property `Values' not found in `AC:AC1'\n", ERROR},
    {"R:R1 a b R=\"1\"\n.AC:AC1 Type=\"const\"\n",
     "line 2: checker error, not a valid `Values' property found in `AC:AC1'\n", ERROR},
    // real properties bound to equations that give no number
    {"Eqn:E1 x=\"[1,2]\"\nR:R1 a b R=\"x\"\n.DC:DC1\n",
     "line 2: checker error, property `R' in `R:R1' needs a number, but equation `x' gives a "
     "vector\n", ERROR},
    {"Eqn:E1 x=\"'abc'\"\n.DC:DC1 MaxIter=\"x\"\n",
     "line 2: checker error, property `MaxIter' in `DC:DC1' needs a number, but equation `x' "
     "gives a string\n", ERROR},
    {SUB_S "Eqn:E1 x=\"[1;2]\"\nSub:X1 a b Type=\"s\" w=\"x\"\n.DC:DC1\n",
     "line 5: checker error, property `w' in `Sub:X1' needs a number, but equation `x' gives a "
     "matrix\n", ERROR},
    // logarithmic sweeps through or from zero, written or by default
    {"R:R1 a b R=\"1\"\n.AC:AC1 Type=\"log\" Start=\"0\" Stop=\"1 k\" Points=\"3\"\n",
     "line 2: checker error, logarithmic sweep from 0 to 1000 in `AC:AC1': Start and Stop must "
     "have the same sign and not be 0\n", ERROR},
    {"R:R1 a b R=\"1\"\n.DC:DC1\n.SW:SW1 Sim=\"DC1\" Param=\"R1\" Type=\"log\" Start=\"-1\" "
     "Stop=\"2\" Points=\"3\"\n",
     "line 3: checker error, logarithmic sweep from -1 to 2 in `SW:SW1': Start and Stop must "
     "have the same sign and not be 0\n", ERROR},
    {"R:R1 a b R=\"1\"\n.SP:SP1 Type=\"log\" Stop=\"-5\" Points=\"3\"\n",
     "line 2: checker error, logarithmic sweep from 1 to -5 in `SP:SP1': Start and Stop must "
     "have the same sign and not be 0\n", ERROR},
    // cyclic subcircuits
    {".Def:a n\nSub:Y1 n Type=\"a\"\n.Def:End\nSub:X1 n Type=\"a\"\n.DC:DC1\n",
     "checker error, cyclic definition of `a:X1' detected, involves: a\n", ERROR},
    {".Def:a n\nSub:Y1 n Type=\"b\"\n.Def:End\n.Def:b n\nSub:Y2 n Type=\"a\"\n.Def:End\n"
     "Sub:X1 n Type=\"a\"\n.DC:DC1\n",
     "checker error, cyclic definition of `a:X1' detected, involves: a b\n", ERROR},
    // equations the checker refuses: 1001 levels of negation below the assignment
    {"Eqn:E1 x=\"1\"\n\nEqn:E2 y=\"" + std::string(1001, '-') + "1\" z=\"2\"\n.DC:DC1\n",
     "line 3: checker error, equation `y' nested too deeply\n", ERROR},
    // subcircuits nested 1001 levels deep
    {nested_subcircuits(1001), "checker error, subcircuit `s1000' nested deeper than 1000 "
     "levels in `X1'\n", ERROR},
};

// Adds to the base fixture the choice between the two passes of the checker. The whole table runs
// within one test and so on one fixture object: the definition records are registered once, while
// env and the parsed netlist are replaced for each row.
class NetcheckMessages : public NetcheckTest {
protected:
  // The log of the stream a case writes to, and whether the check was to fail.
  std::string run(const message_case& c, const std::string& text, bool& failed) {
    // Has to come first for every kind of row: besides keeping both logs, it leaves the parsed
    // netlist and env in place, and the VARIABLES branch works on these.
    checked r = check(text);
    // Conflicts between sweep variables and equations are reported by a separate function, so
    // these rows are judged by that call alone: the result and logs in r are not used here.
    if (c.where == VARIABLES) {
      // The capture inside check() ended when that function returned, so the second pass needs one
      // of its own, opened before the call it is to record.
      tevo_test::log_capture capture;
      // Here a result above 0 means failure, whereas netlist_checker below fails with any result
      // other than 0.
      failed = netlist_checker_variables(env) > 0;
      return capture.error();
    }
    // A netlist that does not parse also counts as failed, since checked starts with result 1 and
    // check() returns early. Its logs stay empty then, so the search for the message still exposes
    // a row with a syntax error.
    failed = r.result != 0;
    // VARIABLES rows have returned by now, so whatever is not STATUS is an ERROR row.
    return c.where == STATUS ? r.status : r.error;
  }
};

// Numeric properties are read before the analyses: one bound to an equation over a result (a
// name the checker does not know before an analysis, whatever its form) is refused, through any
// chain of equations; variables, sweep and subcircuit parameters, component properties and
// constants are known, results used only by equations are fine, and the equation-defined device
// never reads its properties.
TEST_F(NetcheckTest, PropertiesOverResults) {
  // Begins with the quote that closes the equation's name, because the messages below stop right
  // after that name. A row ending in "equation `Y" is thus searched as "equation `Y': a result
  // ...", and an equation whose name merely starts with Y would not match.
  const char* tail = "': a result exists only after the analysis\n";
  struct Case {
    std::string netlist;
    std::string message;  // empty: the netlist checks
  } cases[] = {
      {"Vdc:V1 in gnd U=\"1\"\nVdc:V2 x gnd U=\"Y\"\nEqn:E1 Y=\"in.V+5\"\n.DC:DC1\n",
       "line 2: checker error, property `U' in `Vdc:V2' depends on the result `in.V' through "
       "equation `Y"},
      {"Vdc:V2 x gnd U=\"Z\"\nEqn:E1 Z=\"Y*2\" Y=\"in.V\"\n.DC:DC1\n",
       "line 1: checker error, property `U' in `Vdc:V2' depends on the result `in.V' through "
       "equation `Z"},
      {SUB_S "Vdc:V1 a gnd U=\"1\"\nEqn:E1 y=\"V1.I*2\"\nSub:X1 a b Type=\"s\" w=\"y\"\n.DC:DC1\n",
       "line 6: checker error, property `w' in `Sub:X1' depends on the result `V1.I' through "
       "equation `y"},
      {"R:R1 a b R=\"1\"\n.AC:AC1 Type=\"lin\" Start=\"f0\" Stop=\"10\"\n"
       "Eqn:E1 f0=\"acfrequency/2\"\n",
       "line 2: checker error, property `Start' in `AC:AC1' depends on the result `acfrequency' "
       "through equation `f0"},
      {".DC:DC1 MaxIter=\"n\" Temps=\"t\"\nEqn:E1 n=\"S[1,1]+10\" t=\"[1;2]\"\n",
       "line 1: checker error, property `MaxIter' in `DC:DC1' depends on the result `S' through "
       "equation `n"},
      // a second property on the chain that the first one's search went through
      {"Vdc:V2 x gnd U=\"Z\"\nVdc:V3 y gnd U=\"Y\"\nEqn:E1 Z=\"Y*2\" Y=\"in.V\"\n.DC:DC1\n",
       "line 2: checker error, property `U' in `Vdc:V3' depends on the result `in.V' through "
       "equation `Y"},
      {"Vdc:V1 in gnd U=\"1\"\n.DC:DC1 Temps=\"T\"\nEqn:E1 T=\"[1; in.V]\"\n",
       "line 2: checker error, property `Temps' in `DC:DC1' depends on the result `in.V' through "
       "equation `T"},
      {"Vdc:V1 a gnd U=\"u\"\nEqn:E1 u=\"2*k+pi\" k=\"1.5\"\n.DC:DC1\n", ""},
      {"R:R1 a gnd R=\"r\"\nEqn:E1 r=\"Rx*2\"\n.DC:DC1\n"
       ".SW:SW1 Sim=\"DC1\" Param=\"Rx\" Type=\"lin\" Start=\"1\" Stop=\"2\" "
       "Points=\"2\"\n",
       ""},
      {"R:R1 a b R=\"10\"\nR:R2 b gnd R=\"r\"\nEqn:E1 r=\"R1.R*2\"\n.DC:DC1\n", ""},
      {SUB_S "Eqn:E1 y=\"2*pi\"\nSub:X1 a b Type=\"s\" w=\"y\"\n.DC:DC1\n", ""},
      {"Vdc:V1 in gnd U=\"1\"\nEqn:E1 Y=\"in.V+5\" Z=\"Y*2\"\n.DC:DC1\n", ""},
      {"EDD:D1 a gnd I1=\"D1.I1\" Q1=\"D1.Q1\"\nEqn:E1 D1.I1=\"V1/1k\" D1.Q1=\"0\"\n.DC:DC1\n",
       ""},
  };
  // The expectations do not end the test, so one bad row leaves the later ones running. Each
  // failure prints the netlist, which is the only thing that tells the rows apart.
  for (const Case& k : cases) {
    checked c = check(k.netlist);
    // A row that must pass is judged by its result only; the log is printed on failure to show
    // what was refused.
    if (k.message.empty()) {
      EXPECT_EQ(c.result, 0) << k.netlist << "\nlog:\n" << c.error;
    } else {
      // The result alone would not do, because a netlist that fails to parse also gives a value
      // other than 0. Only the text searched next shows that it was refused for the dependence on
      // a result.
      EXPECT_NE(c.result, 0) << k.netlist;
      // The message may stand anywhere in the log, since one netlist can hold several refused
      // properties, as where both V2 and V3 lead to `in.V'.
      EXPECT_NE(c.error.find(k.message + tail), std::string::npos) << k.netlist << "\nlog:\n"
                                                                   << c.error;
    }

  }
}

// A new message needs only a new row in cases. Each row is checked twice over, for its line in the
// right log and for whether the check failed, so an error downgraded to a notice is caught too.
TEST_F(NetcheckMessages, EveryMessageWithItsLine) {
  for (const message_case& c : cases) {
    bool failed = false;
    // a whole line of the log, so that a message without its line number does not match
    std::string log = "\n" + run(c, c.netlist, failed);
    // The line feed put in front of the log lets its first line match as well: the pattern starts
    // with one, and the log itself does not. Lines before and after the wanted one are allowed.
    EXPECT_NE(log.find("\n" + c.message), std::string::npos) << c.netlist << "\nlog:" << log;
    // A notice must not fail the check: the Temp row, bound to a variable, logs its warning on the
    // status stream and still gives 0. In the other rows the message has to come with a failure.
    EXPECT_EQ(failed, c.where != STATUS) << c.netlist << "\nlog:" << log;
  }
}

// A word that a property's list of allowed words refuses is that property's one fault: it is
// not looked up again as the name of a variable.
TEST_F(NetcheckTest, ARefusedWordHasOneMessage) {
  // Here message is the entire error log rather than one line of it, which is how a second
  // complaint about the same word comes to light. One row has the word in an optional property,
  // the other in a required one.
  const struct {
    const char* netlist;
    const char* message;
  } cases[] = {
      {"SUBST:S1 er=\"1\" h=\"1\"\nStrip:M1 a b Subst=\"S1\" W=\"1\" Model=\"Odd\"\n.DC:DC1\n",
       "line 2: checker error, value of `Model' (Odd) needs to be in [Plain,Fancy] in "
       "`Strip:M1'\n"},
      {"R:R1 a b R=\"1\"\n.AC:AC1 Type=\"bogus\" Start=\"1\" Stop=\"2\" Points=\"2\"\n",
       "line 2: checker error, value of `Type' (bogus) needs to be in [lin,log,list,const] in "
       "`AC:AC1'\n"},
  };
  for (const auto& c : cases) {
    checked r = check(c.netlist);
    EXPECT_NE(r.result, 0) << c.netlist;
    // Equality and not a search: a further line such as "no such variable `Odd' used in a
    // `Strip:M1' property" would pass in EveryMessageWithItsLine, which has the same netlist, but
    // fails here. The comparison is by content, as r.error is a std::string.
    EXPECT_EQ(r.error, c.message) << c.netlist;
  }
}

} // namespace
