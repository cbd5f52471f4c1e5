// Set-up, assembly, linear solve with its failure reports, and result vectors of the nodal solver.
#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "data/exception.h"
#include "nasolver_circuits.h"
#include "circuit/nodelist.h"
#include "data/vector.h"
#include "solver_path.h"

namespace tevo {
namespace {

using namespace natest;

double rel(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(b), 1.0); }

// The assembly tests run on the dense and on the sparse path (the matrix read entry by entry).
template <class T>
std::vector<std::vector<T>> entries(const nasolver<T>& s) {
  const int n = s.matrixOrder();
  std::vector<std::vector<T>> m((std::size_t)n, std::vector<T>((std::size_t)n));
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++) m[(std::size_t)r][(std::size_t)c] = s.matrixEntry(r, c);
  return m;
}

// 10 V into two 1 kOhm resistors in series: in at 10 V, out at 5 V, 5 mA out of the source.
struct divider {
  divider() {
    n.insertCircuit(new resistor("R2", "out", "gnd", 1e3));
    n.insertCircuit(new resistor("R1", "in", "out", 1e3));
    n.insertCircuit(new vsource("V1", "in", "gnd", 10.0));
  }
  net n;
};

double saved(const dataset& d, const char* name) {
  vector* v = d.findVariable(name);
  EXPECT_NE(v, nullptr) << name;
  return v ? v->get(v->getSize() - 1).real() : NAN;
}

TEST(NasolverLinear, DividerUnderEveryLinearMethod) {
  const int codes[] = {ALGO_INVERSE,
                       ALGO_GAUSS,
                       ALGO_GAUSS_JORDAN,
                       ALGO_LU_DECOMPOSITION_CROUT,
                       ALGO_LU_DECOMPOSITION_DOOLITTLE,
                       ALGO_JACOBI,
                       ALGO_GAUSS_SEIDEL,
                       ALGO_SOR,
                       ALGO_QR_DECOMPOSITION,
                       ALGO_QR_DECOMPOSITION_LS,
                       ALGO_SV_DECOMPOSITION,
                       ALGO_QR_DECOMPOSITION_2};
  for (int code : codes) {
    SCOPED_TRACE(code);
    divider d;
    solver s(&d.n);
    dataset data;
    s.setData(&data);
    s.setSolverCode(code);
    s.prepare();
    EXPECT_EQ(s.countNodes(), 2);
    EXPECT_EQ(s.countVoltageSources(), 1);
    EXPECT_EQ(s.solve_linear(), 0);
    EXPECT_EQ(estack.top(), nullptr);
    s.saveResults("V", "I", 0, nullptr);
    s.solve_post();
    EXPECT_NEAR(saved(data, "in.V"), 10.0, 1e-9);
    EXPECT_NEAR(saved(data, "out.V"), 5.0, 1e-9);
    EXPECT_NEAR(saved(data, "V1.I"), -0.005, 1e-12);
    EXPECT_EQ(data.findVariable("R1.I"), nullptr);
    clearStack();
  }
}

TEST(NasolverLinear, SolutionReachesEveryTerminal) {
  divider d;
  solver s(&d.n);
  s.prepare();
  ASSERT_EQ(s.solve_linear(), 0);
  for (circuit* c = d.n.getRoot(); c; c = c->getNext()) {
    for (int p = 0; p < 2; p++) {
      std::string node = c->getNode(p)->getName();
      double want = node == "in" ? 10.0 : node == "out" ? 5.0 : 0.0;
      EXPECT_TRUE(rel(c->getV(p).real(), want)) << c->getName() << " port " << p;
    }
  }
  circuit* v1 = d.n.getRoot();
  EXPECT_TRUE(rel(v1->getJ(0).real(), -0.005));
  EXPECT_EQ(s.getNodeNr("nowhere"), -1);
  s.solve_post();
  s.solve_post();
  EXPECT_EQ(s.getNodeList(), nullptr);
  EXPECT_NE(s.getX(), nullptr);  // kept until the next solve_pre
}

// Without a "gnd" node every node is numbered and solved for.
TEST(NasolverLinear, NetWithoutGroundKeepsEveryNode) {
  net n;
  n.insertCircuit(new resistor("R1", "a", "b", 1e3));
  n.insertCircuit(new vsource("V1", "a", "b", 1.0));
  solver s(&n);
  s.prepare();
  EXPECT_EQ(s.countNodes(), 2);
  EXPECT_EQ(s.getN(), 2);
  EXPECT_EQ(s.getM(), 1);
  EXPECT_EQ(s.getX()->size(), 3u);
  EXPECT_EQ(s.findAssignedNode(n.getRoot(), 1), s.getNodeNr("b") - 1);
  s.solve_post();
}

TEST(NasolverLinear, FloatingNodeGetsVirtualResistance) {
  for (int code : {ALGO_LU_DECOMPOSITION_CROUT, ALGO_LU_DECOMPOSITION_DOOLITTLE}) {
    SCOPED_TRACE(code);
    divider d;
    // both terminals on one node of its own: the node's row and column stay zero
    d.n.insertCircuit(new resistor("R3", "fl", "fl", 1e3));
    solver s(&d.n);
    s.setSolverCode(code);
    s.prepare();
    capture log;
    EXPECT_EQ(s.solve_linear(), 0);
    EXPECT_EQ(log.text(),
              "WARNING: DC1: inserted virtual resistance at node `fl' connected to [R3,R3]\n");
    EXPECT_EQ(estack.top(), nullptr);
    EXPECT_NEAR(s.v(s.getNodeNr("out") - 1), 5.0, 1e-9);
    clearStack();
  }
}

// A calculation step that leaves the given reports on the stack, as a linear solver would.
struct reporter : solver {
  explicit reporter(net* n) : solver(n) {}
  static void calc(reporter* s) {
    solver::calc(s);
    for (auto& r : s->reports) {
      exception* e = new exception(r.first);
      e->setData(r.second);
      estack.push(e);
    }
  }
  std::vector<std::pair<int, int>> reports;  // code, row; the last one ends on top
};

TEST(NasolverLinear, ReportsOfTheLinearSolve) {
  struct report {
    int code;
    const char* at;  // a node name, or "V1" for the source's row
  };
  struct row {
    std::vector<report> reports;  // the last one ends on top
    int result;
    const char* log;  // none: not compared
    int topCode;      // -1: empty stack afterwards
    const char* topText;
  };
  const row rows[] = {
      // zero pivots: a line for the node row; the source row is a conflict of sources, no
      // solution
      {{{5, "V1"}, {5, "in"}}, 1,
       "WARNING: DC1: inserted virtual resistance at node `in' connected to [V1,R1]\n", 1,
       "voltage source `V1' conflicts with some other voltage source"},
      {{{5, "in"}}, 0,
       "WARNING: DC1: inserted virtual resistance at node `in' connected to [V1,R1]\n", -1, ""},
      // the first report of another code ends the warnings and stays
      {{{1, "out"}, {5, "out"}}, 0,
       "WARNING: DC1: inserted virtual resistance at node `out' connected to [R1,R2]\n", 1,
       nullptr},
      // a device's equations without a value end the iteration; the analysis reports them
      {{{6, "in"}}, 1, "", 6, nullptr},
      {{{4, "V1"}}, 1, "", 1, "voltage source `V1' conflicts with some other voltage source"},
      {{{0, "out"}}, 1, "", 1,
       "circuit admittance matrix in DC solver is singular at node `out' connected to [R1,R2]"},
  };
  for (const row& t : rows) {
    SCOPED_TRACE(t.reports.back().at);
    divider d;
    reporter s(&d.n);
    s.prepare();
    s.setCalculation(reporter::calc);
    for (const report& r : t.reports) {
      std::string at = r.at;
      s.reports.emplace_back(r.code, at == "V1" ? s.countNodes() : s.getNodeNr(at) - 1);
    }
    capture log;
    EXPECT_EQ(s.solve_once(), t.result);
    if (t.log) {
      EXPECT_EQ(log.text(), t.log);
    }
    if (t.topCode < 0) {
      EXPECT_EQ(estack.top(), nullptr);
    } else {
      ASSERT_NE(estack.top(), nullptr);
      EXPECT_EQ(estack.top()->getCode(), t.topCode);
      EXPECT_STREQ(estack.top()->getText(), t.topText);
      EXPECT_EQ(estack.top()->getNext(), nullptr);
    }
    // a saved solution reaches the circuits, a singular one does not
    circuit* v1 = d.n.getRoot();
    EXPECT_EQ(std::fabs(v1->getV(0).real() - 10.0) < 1e-9, t.result == 0);
    clearStack();
  }
}

// The names quoted in a text, in sorted order.
std::set<std::string> quotedNames(const std::string& text) {
  std::set<std::string> names;
  for (size_t at = text.find('`'); at != std::string::npos; at = text.find('`', at + 1))
    names.insert(text.substr(at + 1, text.find('\'', at) - at - 1));
  return names;
}

// Sources that fix one voltage twice have no solution: the report names the sources of the loop
// (which of them the factorisation meets last is its own affair).
TEST(NasolverLinear, SourcesInALoopOrInParallelAreNamed) {
  struct row {
    const char* what;
    std::vector<std::vector<const char*>> sources;  // name, positive node, negative node
    std::set<std::string> loop;
  } rows[] = {
      {"in parallel", {{"V1", "a", "gnd"}, {"V2", "a", "gnd"}}, {"V1", "V2"}},
      {"a loop of three", {{"V1", "a", "gnd"}, {"V2", "a", "b"}, {"V3", "b", "gnd"}},
       {"V1", "V2", "V3"}},
      {"a loop beside a good source",
       {{"V4", "c", "gnd"}, {"V1", "a", "gnd"}, {"V2", "a", "b"}, {"V3", "b", "gnd"}},
       {"V1", "V2", "V3"}},
  };
  const std::string tail = ": voltage sources in a loop or in parallel";
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    net n;
    n.insertCircuit(new resistor("R1", "a", "gnd", 1e3));
    n.insertCircuit(new resistor("R2", "c", "gnd", 1e3));
    for (const auto& v : r.sources) n.insertCircuit(new vsource(v[0], v[1], v[2], 1.0));
    solver s(&n);
    s.prepare();
    capture log;
    EXPECT_EQ(s.solve_linear(), 1);
    ASSERT_NE(estack.top(), nullptr);
    EXPECT_EQ(estack.top()->getCode(), 1);
    std::string text = estack.top()->getText();
    EXPECT_EQ(text.rfind("voltage source `", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), tail.size())), tail) << text;
    EXPECT_EQ(quotedNames(text), r.loop) << text;
    EXPECT_EQ(log.text(), "");  // no virtual resistance for a source row
    clearStack();
  }
}

// Writes fixed entries for every element of the system so that the assembly can be read back.
class stamper : public circuit {
public:
  stamper(const std::string& a, const std::string& b) : circuit(2) {
    setName("X1");
    setNode(0, a);
    setNode(1, b);
  }
  void initDC() override {
    allocMatrixMNA();
    setY(0, 0, 1.0);
    setY(0, 1, 2.0);
    setY(1, 0, 3.0);
    setY(1, 1, 4.0);
    setI(0, 7.0);
    setI(1, 8.0);
  }
};

TEST(NasolverLinear, AssemblyOfSharedAndGroundedTerminals) {
  struct row {
    const char *a, *b;
    double entry[2][2];  // rows/columns of nodes a, b as numbered
  };
  for (bool sparse : {false, true}) {
    for (bool nonlinear : {false, true}) {
      SCOPED_TRACE(sparse ? "sparse" : "dense");
      tevo_test::solver_path path(sparse);
      net n;
      stamper* x = new stamper("p", "p");
      x->setNonLinear(nonlinear);
      n.insertCircuit(x);
      n.insertCircuit(new stamper("q", "gnd"));
      solver s(&n);
      s.prepare();
      s.createMatrix();
      int p = s.getNodeNr("p") - 1, q = s.getNodeNr("q") - 1;
      ASSERT_EQ(s.countNodes(), 2);
      EXPECT_EQ(s.isSparse(), sparse);
      EXPECT_EQ(s.matrixEntry(p, p), 10.0);  // all four entries of the circuit at one node
      EXPECT_EQ(s.matrixEntry(q, q), 1.0);   // only the non-ground terminal's entry
      EXPECT_EQ(s.matrixEntry(p, q), 0.0);
      EXPECT_EQ(s.matrixEntry(q, p), 0.0);
      // a linear circuit that is no current source adds nothing to z
      EXPECT_EQ((*s.z)(p), nonlinear ? 15.0 : 0.0);
      EXPECT_EQ((*s.z)(q), 0.0);
      s.solve_post();
    }
  }
}

// The equation system factors A in place: a rebuild after a solve starts from zeros again, and
// one without a solve in between gives the same matrix too.
TEST(NasolverLinear, EveryRebuildAssemblesTheSameMatrix) {
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    tevo_test::solver_path path(sparse);
    net n;
    n.insertCircuit(new vsource("V1", "h", "gnd", 1.0));
    for (const char* spoke : {"x", "y", "z"}) {
      n.insertCircuit(new resistor(std::string("R") + spoke, "h", spoke, 1e3));
      n.insertCircuit(new resistor(std::string("G") + spoke, spoke, "gnd", 2e3));
    }
    solver s(&n);
    s.prepare();
    s.createMatrix();
    const std::vector<std::vector<double>> first = entries(s);
    ASSERT_EQ(first.size(), 5u);
    for (bool solveFirst : {true, false, true}) {
      if (solveFirst) {
        ASSERT_EQ(s.solve_linear(), 0);
      }
      s.createMatrix();
      EXPECT_EQ(entries(s), first);
    }
    s.solve_post();
  }
}

// The path follows the solver code at the next assembly, either way: the stamps move to the new
// storage with their rows and columns, an asymmetric block's and the sources' rows too.
TEST(NasolverLinear, APathChangeKeepsEveryEntryInPlace) {
  tevo_test::solver_path path(true);
  net n;
  n.insertCircuit(new stamper("p", "q"));
  n.insertCircuit(new vsource("V1", "p", "gnd", 1.0));
  n.insertCircuit(new resistor("R1", "q", "r", 1e3));
  solver s(&n);
  s.prepare();
  s.createMatrix();
  ASSERT_TRUE(s.isSparse());
  const std::vector<std::vector<double>> first = entries(s);
  const int p = s.getNodeNr("p") - 1, q = s.getNodeNr("q") - 1, N = s.countNodes();
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[p][q], 2.0);
  EXPECT_EQ(first[q][p], 3.0);
  EXPECT_EQ(first[p][N], 1.0);
  EXPECT_EQ(first[N][p], 1.0);
  for (int code : {ALGO_GAUSS, ALGO_LU_DECOMPOSITION_CROUT, ALGO_GAUSS_JORDAN}) {
    SCOPED_TRACE(code);
    s.setSolverCode(code);
    s.createMatrix();
    EXPECT_EQ(s.isSparse(), code == ALGO_LU_DECOMPOSITION_CROUT);
    EXPECT_EQ(entries(s), first);
  }
  s.solve_post();
}

TEST(NasolverLinear, GMinReachesEveryDiagonalEntry) {
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    tevo_test::solver_path path(sparse);
    divider d;
    solver s(&d.n);
    s.prepare();
    s.createMatrix();
    const std::vector<std::vector<double>> plain = entries(s);
    s.convHelper = CONV_GMinStepping;
    s.gMin = 0.25;
    s.createMatrix();
    for (int r = 0; r < 3; r++)
      for (int c = 0; c < 3; c++)
        EXPECT_EQ(s.matrixEntry(r, c), plain[r][c] + (r == c ? 0.25 : 0.0));
    s.solve_post();
  }
}

// A circuit with three voltage sources and one that is no voltage source.
class triple : public circuit {
public:
  explicit triple(const std::string& name, bool vs) : circuit(2) {
    setName(name);
    setNode(0, "a");
    setNode(1, "gnd");
    setVoltageSources(3);
    setVSource(vs);
  }
  void initDC() override {
    allocMatrixMNA();
    for (int k = 0; k < 3; k++) {
      voltageSource(k, 0, 1, 1.0);
      setD(k, k, 1.0);  // keeps the parallel sources solvable
    }
  }
};

TEST(NasolverLinear, VoltageSourceNumberingAndNames) {
  net n;
  n.insertCircuit(new resistor("R1", "a", "gnd", 1.0));
  n.insertCircuit(new triple("T2", false));
  n.insertCircuit(new triple("T1", true));
  solver s(&n);
  s.prepare();
  ASSERT_EQ(s.countVoltageSources(), 6);
  circuit* t1 = n.getRoot();
  circuit* t2 = t1->getNext();
  EXPECT_EQ(t1->getVoltageSource(), 0);
  EXPECT_EQ(t2->getVoltageSource(), 3);
  for (int k = 0; k < 6; k++) EXPECT_EQ(s.findVoltageSource(k), k < 3 ? t1 : t2);
  EXPECT_EQ(s.findVoltageSource(6), nullptr);
  EXPECT_EQ(s.findVoltageSource(-1), nullptr);
  const char* plain[] = {"T1.I1", "T1.I2", "T1.I3", "", "", ""};
  const char* ops[] = {"T1.I1", "T1.I2", "T1.I3", "T2.I1", "T2.I2", "T2.I3"};
  for (int k = 0; k < 6; k++) {
    EXPECT_EQ(s.createI(k, "I", 0), plain[k]);
    EXPECT_EQ(s.createI(k, "I", SAVE_OPS), ops[k]);
  }
  t1->setSubcircuit("sub");
  EXPECT_EQ(s.createI(0, "I", 0), "");
  EXPECT_EQ(s.createI(0, "I", SAVE_ALL), "T1.I1");
  t1->setInternalVoltageSource(true);
  EXPECT_EQ(s.createI(0, "I", SAVE_ALL | SAVE_OPS), "");
  // D joins only sources of one circuit
  s.createMatrix();
  int N = s.countNodes();
  EXPECT_EQ(s.matrixEntry(N + 0, N + 0), 1.0);
  EXPECT_EQ(s.matrixEntry(N + 2, N + 3), 0.0);
  s.solve_post();
}

TEST(NasolverLinear, NodeNamesOfResultVectors) {
  net n;
  n.insertCircuit(new resistor("R1", "top", "gnd", 1.0));
  n.insertCircuit(new resistor("R2", "top", "sub.inner", 1.0));
  circuit* r3 = new resistor("R3", "sub.inner", "gnd", 1.0);
  r3->setInternalNode(0, "x");
  n.insertCircuit(r3);
  solver s(&n);
  s.prepare();
  for (int r = 0; r < s.countNodes(); r++) {
    std::string name = s.getNodeList()->get(r);
    SCOPED_TRACE(name);
    if (s.getNodeList()->isInternal(r)) {
      EXPECT_EQ(s.createV(r, "V", SAVE_ALL), "");
    } else if (name == "top") {
      EXPECT_EQ(s.createV(r, "V", 0), "top.V");
    } else {
      EXPECT_EQ(s.createV(r, "V", 0), "");
      EXPECT_EQ(s.createV(r, "V", SAVE_ALL), name + ".V");
    }
  }
  EXPECT_EQ(s.createOP("D1", "Id"), "D1.Id");
  s.solve_post();
}

// A voltage probe across port 0 and 1, and a nonlinear circuit with one operating point.
class probe : public circuit {
public:
  probe(const std::string& name, const std::string& a) : circuit(2) {
    setName(name);
    setNode(0, a);
    setNode(1, "gnd");
    setProbe(true);
  }
  void saveOperatingPoints() override {
    saves++;
    setOperatingPoint("Vr", getV(0).real() - getV(1).real());
    setOperatingPoint("Vi", 0.5);
  }
  int saves = 0;
};

class opdevice : public circuit {
public:
  opdevice() : circuit(2) {
    setName("D1");
    setNode(0, "out");
    setNode(1, "gnd");
    setNonLinear(true);
  }
  void calcOperatingPoints() override {
    calcs++;
    setOperatingPoint("Id", 1.5);
  }
  int calcs = 0;
};

TEST(NasolverLinear, ProbesAndOperatingPoints) {
  struct row {
    const char *volts, *amps;
    int flags;
    bool inSubcircuit;
    const char* name;  // the probe's vector; none: not saved
    int saves;         // the probe's saveOperatingPoints calls
    bool ops;          // D1.Id saved, its calcOperatingPoints called
  };
  const row rows[] = {
      {"V", "I", 0, false, "P1.V", 1, false},
      {"V", "I", SAVE_OPS, true, nullptr, 0, true},
      {"V", "I", SAVE_OPS | SAVE_ALL, true, "P1.V", 1, true},
      {"", "I", SAVE_OPS, false, nullptr, 0, true},
  };
  for (const row& t : rows) {
    SCOPED_TRACE(t.flags);
    divider d;
    probe* p1 = new probe("P1", "out");
    if (t.inSubcircuit) p1->setSubcircuit("sub");
    d.n.insertCircuit(p1);
    opdevice* d1 = new opdevice();
    d.n.insertCircuit(d1);
    solver s(&d.n);
    dataset data;
    s.setData(&data);
    s.prepare();
    ASSERT_EQ(s.solve_linear(), 0);
    s.saveResults(t.volts, t.amps, t.flags, nullptr);
    EXPECT_EQ(p1->saves, t.saves);
    EXPECT_EQ(data.findVariable("out.V") != nullptr, t.volts[0] != 0);
    EXPECT_NE(data.findVariable("V1.I"), nullptr);
    if (t.name) {
      vector* v = data.findVariable(t.name);
      ASSERT_NE(v, nullptr);
      EXPECT_NEAR(v->get(0).real(), 5.0, 1e-9);
      EXPECT_EQ(v->get(0).imag(), 0.5);
    } else {
      EXPECT_EQ(data.findVariable("P1.V"), nullptr);
    }
    EXPECT_EQ(d1->calcs, t.ops ? 1 : 0);
    vector* id = data.findVariable("D1.Id");
    ASSERT_EQ(id != nullptr, t.ops);
    if (id) {
      EXPECT_EQ(id->get(0), std::complex<double>(1.5, 0.0));
    }
    // noise results take the probe's stored operating points
    if (t.name && !t.inSubcircuit) {
      s.saveResults("vn", "in", 0, nullptr);
      EXPECT_EQ(p1->saves, t.saves);
      ASSERT_NE(data.findVariable("P1.vn"), nullptr);
      EXPECT_EQ(data.findVariable("P1.vn")->get(0).imag(), 0.5);
    }
    s.solve_post();
  }
}

// The vectors are found once per run and kind of call, but each point still lands in every one of
// them, in the dataset's order of first saving, and a new dataset gets vectors of its own.
TEST(NasolverLinear, ResultVectorsOverPointsAndDatasets) {
  divider d;
  d.n.insertCircuit(new probe("P1", "out"));
  solver s(&d.n);
  dataset first, second;
  s.setData(&first);
  s.prepare();
  ASSERT_EQ(s.solve_linear(), 0);
  for (int point = 0; point < 3; point++) {
    s.saveResults("V", "I", 0, nullptr);
    s.saveResults("vn", "", 0, nullptr);
  }
  std::vector<std::string> names;
  for (vector* v = first.getVariables(); v; v = v->getNext()) {
    names.push_back(v->getName());
    EXPECT_EQ(v->getSize(), 3) << v->getName();
  }
  std::string n0 = s.getNodeList()->get(0), n1 = s.getNodeList()->get(1);
  const std::vector<std::string> newestFirst = {"P1.vn", n1 + ".vn", n0 + ".vn", "P1.V",
                                                "V1.I",  n1 + ".V",  n0 + ".V"};
  EXPECT_EQ(names, newestFirst);
  EXPECT_NEAR(first.findVariable("in.V")->get(2).real(), 10.0, 1e-9);
  s.setData(&second);
  s.saveResults("V", "I", 0, nullptr);
  EXPECT_EQ(second.countVariables(), 4);
  EXPECT_EQ(second.findVariable("V1.I")->getSize(), 1);
  EXPECT_EQ(first.findVariable("V1.I")->getSize(), 3);
  // A dataset in the place of a deleted one is another dataset all the same.
  alignas(dataset) unsigned char place[sizeof(dataset)];
  for (int round = 0; round < 2; round++) {
    dataset* d = new (place) dataset();
    s.setData(d);
    s.saveResults("V", "I", 0, nullptr);
    ASSERT_NE(d->findVariable("V1.I"), nullptr) << round;
    EXPECT_EQ(d->findVariable("V1.I")->getSize(), 1) << round;
    s.setData(nullptr);
    d->~dataset();
  }
  s.solve_post();
}

// An AC view of the divider: one resistor replaced by an admittance with an imaginary part.
class admittance : public resistor {
public:
  admittance(const std::string& name, const std::string& a, const std::string& b,
             std::complex<double> y)
      : resistor(name, a, b, 1.0), y(y) {}
  void initAC() override {
    allocMatrixMNA();
    setY(0, 0, +y);
    setY(1, 1, +y);
    setY(0, 1, -y);
    setY(1, 0, -y);
  }
  std::complex<double> y;
};

class acsolver_t : public nasolver<std::complex<double>> {
public:
  explicit acsolver_t(net* n) : nasolver<std::complex<double>>("AC1") {
    setNet(n);
    setDescription("AC");
  }
  using nasolver<std::complex<double>>::A;
  using nasolver<std::complex<double>>::gMin;
  using nasolver<std::complex<double>>::convHelper;
};

TEST(NasolverLinear, ComplexFormSolvesAndShiftsOnlyRealDiagonal) {
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    tevo_test::solver_path path(sparse);
    net n;
    const std::complex<double> y2(1e-3, 1e-3);
    n.insertCircuit(new admittance("C2", "out", "gnd", y2));
    n.insertCircuit(new resistor("R1", "in", "out", 1e3));
    n.insertCircuit(new vsource("V1", "in", "gnd", 1.0));
    for (circuit* c = n.getRoot(); c; c = c->getNext()) c->initAC();
    acsolver_t s(&n);
    dataset data;
    s.setData(&data);
    s.solve_pre();
    ASSERT_EQ(s.solve_linear(), 0);
    s.saveResults("v", "i", 0, nullptr);
    std::complex<double> want = 1e-3 / (1e-3 + y2);
    vector* out = data.findVariable("out.v");
    ASSERT_NE(out, nullptr);
    EXPECT_NEAR(std::abs(out->get(0) - want), 0.0, 1e-12);
    s.createMatrix();
    const std::vector<std::vector<std::complex<double>>> plain = entries(s);
    s.convHelper = CONV_GMinStepping;
    s.gMin = 0.5;
    s.createMatrix();
    for (int i = 0; i < 3; i++) EXPECT_EQ(s.matrixEntry(i, i), plain[i][i] + 0.5);
    s.solve_post();
  }
}

// Three terminals off ground whose noise correlations all differ, none the conjugate of its
// mirror, so that only each at its own row and column gives the noise power.
class correlated : public circuit {
public:
  correlated() : circuit(3) {
    setName("X1");
    setNode(0, "a");
    setNode(1, "b");
    setNode(2, "c");
  }
  void initAC() override {
    allocMatrixMNA();
    for (int i = 0; i < 3; i++) setY(i, i, 1.0);
    allocMatrixN(0);
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) setN(i, j, std::complex<double>(1 + i + 3 * j, 10 * i - j));
  }
};

TEST(NasolverLinear, NoiseMatrixHoldsEachCorrelationAtItsRowAndColumn) {
  using complex = std::complex<double>;
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    tevo_test::solver_path path(sparse);
    net n;
    correlated* x = new correlated;
    n.insertCircuit(x);
    x->initAC();
    acsolver_t s(&n);
    s.solve_pre();
    s.createMatrix();
    EXPECT_EQ(s.isSparse(), sparse);
    s.createNoiseMatrix();
    tvector<complex> t(3);
    t(0) = 1.0;
    t(1) = complex(0, 2);
    t(2) = complex(3, -1);
    auto at = [&](int port) { return t(s.findAssignedNode(x, port)); };
    complex want = 0.0;
    for (int p = 0; p < 3; p++)
      for (int q = 0; q < 3; q++) want += at(p) * x->getN(p, q) * std::conj(at(q));
    EXPECT_NEAR(std::abs(s.noisePower(t) - want), 0.0, 1e-12 * std::abs(want));
    s.solve_post();
  }
}

} // namespace
} // namespace tevo
