// The simulation interface: the results of preparation, the ground circuit it inserts, evaluation
// with failing analyses, output with and without a result file, and what destruction and a second
// preparation leave of the process-wide registry. Node voltages in volts.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "circuit/analysis.h"
#include "capture.h"
#include "netlist/check_netlist.h"
#include "circuit/circuit.h"
#include "components/internal/ground.h"
#include "data/dataset.h"
#include "equations/environment.h"
#include "data/exceptionstack.h"
#include "interface/tevo_interface.h"
#include "data/logging.h"
#include "circuit/module.h"
#include "circuit/net.h"
#include "data/vector.h"

namespace {

const char* divider =
    "Vdc:V1 in gnd U=\"1\"\n"
    "R:R1 in out R=\"1k\"\n"
    "R:R2 out gnd R=\"1k\"\n"
    ".DC:DC1\n"
    "Eqn:Eqn1 twice=\"2*out.V\" Export=\"yes\"\n";

const char* notice = "checker notice, netlist check FAILED\n";

// An analysis that only fails: solve returns its "Code".
property_t fail_required[] = {
    {"Code", PROP_INT, {4, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t fail_optional[] = {PROP_NO_PROP};
define_t fail_def = {"FAIL", 0, 1, 0, 0, fail_required, fail_optional};

class failing : public tevo::analysis {
public:
  int solve() override { return getPropertyInteger("Code"); }
  static define_t* definition() { return &fail_def; }
  static tevo::analysis* create() { return new failing(); }
};

// Everything a byte written to the standard output stream during its lifetime went into.
class stdout_capture {
public:
  stdout_capture() : file(std::tmpfile()), saved(dup(fileno(stdout))) {
    std::fflush(stdout);
    dup2(fileno(file), fileno(stdout));
  }
  ~stdout_capture() {
    restore();
    std::fclose(file);
  }
  std::string text() {
    restore();
    std::rewind(file);
    std::string out;
    for (int c; (c = std::fgetc(file)) != EOF;) out += (char)c;
    return out;
  }

private:
  void restore() {
    if (saved < 0) return;
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    saved = -1;
  }
  FILE* file;
  int saved;
};

class Tevoint : public ::testing::Test {
protected:
  void SetUp() override {
    tevo::module::resetModules();
    tevo::netlist_check = 0;
    status = file_status;
    error = file_error;
  }
  void TearDown() override {
    tevo::netlist_check = 0;
    file_status = status;
    file_error = error;
    tevo::module::resetModules();
    netlist_destroy_env();
    while (tevo::estack.top()) tevo::estack.pop();
    for (const std::string& p : paths) std::remove(p.c_str());
  }
  // A netlist file holding text; its path stays valid for the test.
  char* netlist(const std::string& text) {
    paths.push_back(tevo_test::temp_file(text, ".net"));
    return &paths.back()[0];
  }
  // A path for a result file that does not exist yet.
  std::string resultPath() {
    std::string p = tevo_test::temp_file("", ".dat");
    std::remove(p.c_str());
    paths.push_back(p);
    return p;
  }
  static double real(tevo::dataset* d, const char* name) {
    tevo::vector* v = d->findVariable(name);
    if (!v) v = d->findDependency(name);
    return v && v->getSize() > 0 ? v->get(0).real() : -999.0;
  }

  std::vector<std::string> paths;
  FILE* status = nullptr;
  FILE* error = nullptr;
};

TEST_F(Tevoint, PreparationResultsAndTheCheckNotice) {
  struct row_t {
    const char* what;
    const char* text;  // null: a path that names no file
    int check;
    int result;
  } rows[] = {
      {"missing file", nullptr, 0, 1},
      {"missing file, check flag set", nullptr, 1, 1},
      {"syntax error", "R:R1 a gnd R=\"1k\n", 0, 2},
      {"syntax error, check flag set", "R:R1 a gnd R=\"1k\n", 1, 2},
      {"unknown type", "Xyz:X1 a gnd\n.DC:DC1\n", 0, 2},
      {"unknown type, check flag set", "Xyz:X1 a gnd\n.DC:DC1\n", 1, 2},
      {"valid, check flag set", divider, 1, 0},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    std::string missing = "/nonexistent/tevo/none.net";
    char* path = r.text ? netlist(r.text) : &missing[0];
    tevo::netlist_check = r.check;
    std::string st, er;
    {
      tevo::tevoint sim;
      tevo_test::log_capture log;
      EXPECT_EQ(sim.prepare_netlist(path), r.result);
      st = log.status();
      er = log.error();

      ASSERT_NE(sim.getNet(), nullptr);
      ASSERT_NE(sim.getEnv(), nullptr);
      EXPECT_STREQ(sim.getNet()->getName(), "subnet");
      EXPECT_EQ(sim.getEnv()->getName(), "root");
      EXPECT_EQ(sim.getInput() != nullptr, r.result != 1);
      EXPECT_EQ(sim.getGround() != nullptr, r.result == 0);
      if (r.result != 0) {
        // Nothing is created unless the checks pass.
        EXPECT_EQ(sim.getNet()->getCircuits(), 0);
        EXPECT_TRUE(sim.getNet()->getActions()->empty());
      }
    }
    bool expectNotice = r.result == 2 && r.check;
    EXPECT_EQ(st.find(notice) != std::string::npos, expectNotice) << st;
    if (expectNotice) {
      EXPECT_EQ(st.substr(st.size() - std::string(notice).size()), notice);
    }
    if (r.result == 1) {
      EXPECT_EQ(st + er, "");  // no message of its own
    }
    if (r.result == 2) {
      EXPECT_NE(er, "");  // the reader and checker give the reasons
    }
  }
}

TEST_F(Tevoint, PreparedNetHoldsTheGroundCircuit) {
  tevo::tevoint sim(netlist(divider));
  tevo::net* subnet = sim.getNet();
  tevo::ground* gnd = sim.getGround();
  ASSERT_NE(gnd, nullptr);
  EXPECT_EQ(subnet->getCircuits(), 4);  // three of the netlist and the ground
  EXPECT_TRUE(subnet->containsCircuit(gnd));
  EXPECT_STREQ(gnd->getName(), "GND");
  EXPECT_EQ(gnd->getType(), 0);
  ASSERT_EQ(gnd->getSize(), 1);
  EXPECT_STREQ(gnd->getNode(0)->getName(), "gnd");
  EXPECT_EQ(gnd->getNode(0)->getInternal(), 0);
  ASSERT_FALSE(subnet->getActions()->empty());
  for (tevo::analysis* a : *subnet->getActions()) EXPECT_EQ(a->getNet(), subnet);

  EXPECT_EQ(sim.evaluate(), 0);
  ASSERT_NE(sim.getDataset(), nullptr);
  EXPECT_DOUBLE_EQ(real(sim.getDataset(), "out.V"), 0.5);
}

// A preparation that failed leaves nothing to run or write, also after a good one.
TEST_F(Tevoint, FailedPreparationLeavesNothingToEvaluate) {
  std::string missing = "/nonexistent/tevo/none.net";
  struct row_t {
    const char* what;
    char* path;
    int prepared;
  } rows[] = {
      {"missing file", &missing[0], 1},
      {"syntax error", netlist("R:R1 a gnd R=\"1k\n"), 2},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    std::string result = resultPath();
    tevo::tevoint sim(netlist(divider));
    ASSERT_EQ(sim.evaluate(), 0);
    ASSERT_EQ(sim.prepare_netlist(r.path), r.prepared);
    tevo_test::log_capture log;
    EXPECT_EQ(sim.evaluate(), -1);
    EXPECT_EQ(sim.output(&result[0]), -1);
    EXPECT_EQ(sim.getDataset(), nullptr);
    EXPECT_NE(access(result.c_str(), F_OK), 0);
    EXPECT_EQ(log.error(),
              "ERROR: no netlist prepared, nothing to evaluate\n"
              "ERROR: no simulation results to output, evaluate first\n");
  }
}

TEST_F(Tevoint, OutputWithoutPathEvaluatesEquationsAndWritesNothing) {
  tevo::tevoint sim(netlist(divider));
  ASSERT_EQ(sim.evaluate(), 0);
  EXPECT_EQ(sim.getDataset()->findVariable("twice"), nullptr);
  stdout_capture out;
  EXPECT_EQ(sim.output(nullptr), 0);
  EXPECT_EQ(out.text(), "");
  EXPECT_DOUBLE_EQ(real(sim.getDataset(), "twice"), 1.0);
}

TEST_F(Tevoint, OutputWithPathWritesTheDatasetFile) {
  std::string result = resultPath();
  {
    tevo::tevoint sim(netlist(divider));
    ASSERT_EQ(sim.evaluate(), 0);
    EXPECT_EQ(sim.output(&result[0]), 0);
  }
  std::string text = tevo_test::read_file(result);
  EXPECT_EQ(text.rfind("<Tevo Dataset 0.0.19>\n", 0), 0u) << text;
  std::unique_ptr<tevo::dataset> back(tevo::dataset::load(result.c_str()));
  ASSERT_NE(back, nullptr);
  EXPECT_DOUBLE_EQ(real(back.get(), "out.V"), 0.5);
  EXPECT_DOUBLE_EQ(real(back.get(), "in.V"), 1.0);
  EXPECT_DOUBLE_EQ(real(back.get(), "twice"), 1.0);
}

TEST_F(Tevoint, FailingAnalysesOrTheirCodesAndTheOthersStillRun) {
  struct row_t {
    const char* what;
    const char* analyses;
    int result;
  } rows[] = {
      {"one fails", ".FAIL:F1 Code=\"4\"\n", 4},
      {"two fail", ".FAIL:F1 Code=\"4\"\n.FAIL:F2 Code=\"9\"\n", 4 | 9},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    tevo::module::registerModule(&failing::definition, &failing::create);
    tevo::tevoint sim;
    ASSERT_EQ(sim.prepare_netlist(netlist(std::string(divider) + r.analyses)), 0);
    tevo_test::log_capture log;
    EXPECT_EQ(sim.evaluate(), r.result);
    EXPECT_EQ(sim.getError(), r.result);
    EXPECT_DOUBLE_EQ(real(sim.getDataset(), "out.V"), 0.5);
    // Output keeps the analyses' result and or-s in its own.
    EXPECT_EQ(sim.output(nullptr), r.result);
    EXPECT_EQ(sim.getResult(), r.result);
    EXPECT_DOUBLE_EQ(real(sim.getDataset(), "twice"), 1.0);
    // A new evaluation starts from 0 and replaces the dataset.
    EXPECT_EQ(sim.evaluate(), r.result);
    EXPECT_EQ(sim.getDataset()->findVariable("twice"), nullptr);
  }
}

// A second evaluation makes a new dataset that holds its axes as the first did: every analysis
// counts its runs afresh, also the ones under a sweep.
TEST_F(Tevoint, EveryEvaluationWritesTheAxes) {
  tevo::tevoint sim(netlist("Vac:V1 in gnd U=\"1\" f=\"1k\"\n"
                            "R:R1 in out R=\"1k\"\nC:C1 out gnd C=\"Cx\"\n"
                            ".AC:AC1 Type=\"lin\" Start=\"1k\" Stop=\"2k\" Points=\"3\"\n"
                            ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"5\"\n"
                            ".SW:SW1 Sim=\"AC1\" Type=\"list\" Param=\"Cx\" Values=\"[1u; 2u]\"\n"));
  const struct {
    const char* name;
    int size;
  } axes[] = {{"acfrequency", 3}, {"time", 5}, {"Cx", 2}};
  for (int pass = 0; pass < 2; pass++) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(sim.evaluate(), 0);
    for (const auto& a : axes) {
      tevo::vector* v = sim.getDataset()->findDependency(a.name);
      ASSERT_NE(v, nullptr) << a.name;
      EXPECT_EQ(v->getSize(), a.size) << a.name;
    }
    EXPECT_EQ(sim.getDataset()->findVariable("out.v")->getSize(), 6);
  }
}

TEST_F(Tevoint, DestructionEmptiesTheProcessWideState) {
  const char* texts[] = {nullptr, "R:R1 a gnd R=\"1k\n", "Xyz:X1 a gnd\n", divider};
  for (const char* text : texts) {
    SCOPED_TRACE(text ? text : "missing file");
    std::string missing = "/nonexistent/tevo/none.net";
    auto sim = std::make_unique<tevo::tevoint>();
    sim->prepare_netlist(text ? netlist(text) : &missing[0]);
    EXPECT_GT(tevo::module::modules.count(), 0);
    sim.reset();
    EXPECT_EQ(tevo::module::modules.count(), 0);
    EXPECT_EQ(tevo::module::registrations, 0);
    EXPECT_EQ(env_root, nullptr);
  }
  // What is left lets the next simulation run as the first did.
  tevo::tevoint next(netlist(divider));
  EXPECT_EQ(next.evaluate(), 0);
  EXPECT_DOUBLE_EQ(real(next.getDataset(), "out.V"), 0.5);
}

TEST_F(Tevoint, SecondPreparationStartsOver) {
  std::string missing = "/nonexistent/tevo/none.net";
  std::string other =
      "Vdc:V1 in gnd U=\"1\"\nR:R1 in out R=\"1k\"\nR:R2 out gnd R=\"3k\"\nR:R3 out gnd R=\"1G\"\n"
      ".DC:DC1\n";
  tevo::tevoint sim(netlist(divider));
  ASSERT_EQ(sim.evaluate(), 0);
  ASSERT_EQ(sim.output(nullptr), 0);

  // From prepared and evaluated, and from a failed preparation.
  EXPECT_EQ(sim.prepare_netlist(&missing[0]), 1);
  EXPECT_EQ(sim.getDataset(), nullptr);
  EXPECT_EQ(sim.getNet()->getCircuits(), 0);
  EXPECT_EQ(sim.prepare_netlist(netlist(other)), 0);
  EXPECT_EQ(tevo::module::registrations, 1);
  EXPECT_EQ(sim.getNet()->getCircuits(), 5);
  EXPECT_EQ(sim.evaluate(), 0);
  EXPECT_NEAR(real(sim.getDataset(), "out.V"), 0.75, 1e-6);
  EXPECT_EQ(sim.getDataset()->findVariable("twice"), nullptr);
}

// The registry and the checker's environment serve one simulation at a time: while one object
// holds them, a second is refused and leaves them alone, and once the first is gone it may run.
TEST_F(Tevoint, SecondSimulationWaitsForTheFirst) {
  std::string missing = "/nonexistent/tevo/none.net";
  struct row_t {
    const char* what;
    char* first;  // what the holding object prepared
    int prepared;
  } rows[] = {
      {"the first is prepared", netlist(divider), 0},
      {"the first failed to prepare", &missing[0], 1},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    auto first = std::make_unique<tevo::tevoint>();
    ASSERT_EQ(first->prepare_netlist(r.first), r.prepared);
    auto second = std::make_unique<tevo::tevoint>();
    {
      tevo_test::log_capture log;
      EXPECT_EQ(second->prepare_netlist(netlist(divider)), -1);
      EXPECT_EQ(second->getNet(), nullptr);
      EXPECT_EQ(second->evaluate(), -1);
      EXPECT_EQ(log.error(),
                "ERROR: another simulation is prepared in this process, one at a time\n"
                "ERROR: no netlist prepared, nothing to evaluate\n");
    }
    second.reset();  // takes nothing of the first's with it
    EXPECT_GT(tevo::module::modules.count(), 0);
    if (r.prepared == 0) {
      ASSERT_EQ(first->evaluate(), 0);
      EXPECT_EQ(first->output(nullptr), 0);
      EXPECT_DOUBLE_EQ(real(first->getDataset(), "twice"), 1.0);
    }
    // A second object made while the first lived prepares once it is gone.
    second = std::make_unique<tevo::tevoint>();
    first.reset();
    ASSERT_EQ(second->prepare_netlist(netlist(divider)), 0);
    ASSERT_EQ(second->evaluate(), 0);
    EXPECT_EQ(second->output(nullptr), 0);
    EXPECT_DOUBLE_EQ(real(second->getDataset(), "twice"), 1.0);
  }
}

TEST_F(Tevoint, StepsOutOfOrderFailWithoutEffect) {
  // A registration of the caller's survives an object that never prepared.
  tevo::module::registerModules();
  {
    tevo::tevoint idle;
    tevo_test::log_capture log;
    EXPECT_EQ(idle.evaluate(), -1);
    EXPECT_EQ(idle.output(nullptr), -1);
    EXPECT_EQ(log.error(),
              "ERROR: no netlist prepared, nothing to evaluate\n"
              "ERROR: no simulation results to output, evaluate first\n");
  }
  EXPECT_EQ(tevo::module::registrations, 1);
  EXPECT_GT(tevo::module::modules.count(), 0);
  tevo::module::unregisterModules();

  // Output before any evaluation writes no file.
  std::string result = resultPath();
  tevo::tevoint sim(netlist(divider));
  tevo_test::log_capture log;
  EXPECT_EQ(sim.output(&result[0]), -1);
  EXPECT_EQ(std::fopen(result.c_str(), "r"), nullptr);
  EXPECT_EQ(sim.evaluate(), 0);  // and the object is still usable
}

TEST_F(Tevoint, ResultFileThatCannotBeCreatedFailsTheOutput) {
  std::string result = "/nonexistent/tevo/out.dat";
  tevo::tevoint sim(netlist(divider));
  ASSERT_EQ(sim.evaluate(), 0);
  tevo_test::log_capture log;
  EXPECT_NE(sim.output(&result[0]), 0);
  EXPECT_NE(log.error().find("cannot create file `/nonexistent/tevo/out.dat'"), std::string::npos)
      << log.error();
}

// A program may load the engine at run time rather than link it: the loader then has no room
// reserved for thread storage that the library would claim at start-up.
TEST(TevointLibrary, LoadsIntoAProgramAtRunTime) {
  const std::string command =
      std::string("'") + TEVO_LOAD_LIBRARY + "' '" + TEVO_LIBRARY_FILE + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string said;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p)) said += buffer;
  EXPECT_EQ(pclose(p), 0) << said;
  EXPECT_EQ(said, "");
}

} // namespace
