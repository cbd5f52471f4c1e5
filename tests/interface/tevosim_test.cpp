// The command-line driver run as a program: exit status, the closing line, the result file, the
// options that reach the engine (check flag, progress bar, plug-ins, definitions) and bad usage.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "capture.h"
#include "data/dataset.h"
#include "data/vector.h"

namespace {

const char* divider =
    "Vdc:V1 in gnd U=\"1\"\n"
    "R:R1 in out R=\"1k\"\n"
    "R:R2 out gnd R=\"1k\"\n"
    ".DC:DC1\n";

const char* lowpass =
    "Vac:V1 in gnd U=\"1\" f=\"1 kHz\"\n"
    "R:R1 in out R=\"1k\"\n"
    "C:C1 out gnd C=\"1u\"\n"
    ".AC:AC1 Type=\"lin\" Start=\"10\" Stop=\"1000\" Points=\"50\"\n";

struct outcome {
  int status = -1;
  std::string out, err;
};

class Tevosim : public ::testing::Test {
protected:
  void TearDown() override {
    for (const std::string& p : paths) std::remove(p.c_str());
  }
  std::string netlist(const std::string& text) {
    paths.push_back(tevo_test::temp_file(text, ".net"));
    return paths.back();
  }
  std::string resultPath() {
    std::string p = tevo_test::temp_file("", ".dat");
    std::remove(p.c_str());
    paths.push_back(p);
    return p;
  }
  std::string scratch() {
    paths.push_back(tevo_test::temp_file("", ".txt"));
    return paths.back();
  }

  // Runs the driver with args; "NET" and "OUT" stand for net and out.
  outcome run(std::vector<std::string> args, const std::string& net = "",
              const std::string& out = "") {
    for (std::string& a : args) {
      if (a == "NET") a = net;
      if (a == "OUT") a = out;
    }
    std::string outFile = scratch(), errFile = scratch();
    std::vector<char*> argv{const_cast<char*>(TEVO_TEVOSIM)};
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      bool redirected = std::freopen(outFile.c_str(), "w", stdout) &&
                        std::freopen(errFile.c_str(), "w", stderr);
      if (!redirected) _exit(127);
      execv(argv[0], argv.data());
      _exit(127);
    }
    outcome o;
    int ws = 0;
    if (pid > 0 && waitpid(pid, &ws, 0) == pid && WIFEXITED(ws)) o.status = WEXITSTATUS(ws);
    o.out = tevo_test::read_file(outFile);
    o.err = tevo_test::read_file(errFile);
    return o;
  }

  static double value(const std::string& path, const char* name) {
    std::unique_ptr<tevo::dataset> d(tevo::dataset::load(path.c_str()));
    tevo::vector* v = d ? d->findDependency(name) : nullptr;
    if (!v && d) v = d->findVariable(name);
    return v && v->getSize() > 0 ? v->get(0).real() : -999.0;
  }
  static bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
  static bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }

  std::vector<std::string> paths;
};

TEST_F(Tevosim, SimulationOutcomes) {
  const std::string missing = "/nonexistent/tevo/none.net";
  const char* checkFailed = "checker notice, netlist check FAILED\n";
  struct row_t {
    const char* what;
    const char* text;  // null: the netlist path names no file
    std::vector<std::string> args;
    int status;
    bool written;
    const char* notice;  // in the error stream, or null when it must be absent
  } rows[] = {
      {"good, result file", divider, {"NET", "-o", "OUT"}, 0, true, nullptr},
      {"good, options first", divider, {"--check", "--progress", "-o", "OUT", "NET"}, 0, true,
       nullptr},
      {"good, no result file", divider, {"NET"}, 0, false, nullptr},
      {"missing file", nullptr, {"NET", "-o", "OUT"}, 1, false, nullptr},
      {"syntax error", "R:R1 a gnd R=\"1k\n", {"NET", "-o", "OUT"}, 2, false, nullptr},
      {"check fails, flag set", "Xyz:X1 a gnd\n", {"--check", "NET", "-o", "OUT"}, 2, false,
       checkFailed},
      {"check fails, flag clear", "Xyz:X1 a gnd\n", {"NET", "-o", "OUT"}, 2, false, nullptr},
      {"failing analysis",
       "Vfile:V1 in gnd File=\"nonexistent.dat\"\nR:R1 in gnd R=\"1k\"\n.DC:DC1\n",
       {"NET", "-o", "OUT"}, 255, true, "analysis failed"},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    std::string net = r.text ? netlist(r.text) : missing;
    std::string out = resultPath();
    outcome o = run(r.args, net, out);
    EXPECT_EQ(o.status, r.status) << o.err;
    EXPECT_EQ(exists(out), r.written);
    if (r.notice) {
      EXPECT_NE(o.err.find(r.notice), std::string::npos) << o.err;
    } else {
      EXPECT_EQ(o.err.find(checkFailed), std::string::npos) << o.err;
    }

    // Exactly one line of the driver's own: the closing line.
    std::string closing;
    if (r.written)
      closing = "tevosim: results written to " + out + "\n";
    else if (r.status == 0)
      closing = "tevosim: no result file written (-o RESULT writes one)\n";
    else if (r.status == 1)
      closing = "tevosim: cannot open netlist file `" + net + "', no result file written\n";
    else
      closing = "tevosim: netlist `" + net + "' failed to read or check, no result file written\n";
    std::string own = r.status == 0 || r.written ? o.out : o.err;
    EXPECT_TRUE(endsWith(own, closing)) << own;
    EXPECT_EQ((o.out + o.err).find("tevosim:"), (o.out + o.err).find(closing));
    EXPECT_EQ((o.out + o.err).rfind("tevosim:"), (o.out + o.err).find(closing));
    if (r.status == 1) {
      EXPECT_EQ(o.err, closing);  // the interface itself says nothing
    }
  }
}

TEST_F(Tevosim, ResultFileHoldsTheDataset) {
  std::string out = resultPath();
  outcome o = run({"NET", "-o", "OUT"}, netlist(divider), out);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "tevosim: results written to " + out + "\n");
  EXPECT_EQ(tevo_test::read_file(out).rfind("<Tevo Dataset 0.0.19>\n", 0), 0u);
  EXPECT_DOUBLE_EQ(value(out, "out.V"), 0.5);
  EXPECT_DOUBLE_EQ(value(out, "in.V"), 1.0);
  // The engine's lines are on the error stream.
  EXPECT_NE(o.err.find("NOTIFY: DC1: solving DC netlist\n"), std::string::npos);
}

TEST_F(Tevosim, ResultFileThatCannotBeCreated) {
  std::string out = "/nonexistent/tevo/out.dat";
  outcome o = run({"NET", "-o", "OUT"}, netlist(divider), out);
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("cannot create file `" + out + "'"), std::string::npos) << o.err;
  EXPECT_TRUE(endsWith(o.err, "tevosim: no result file written\n")) << o.err;
}

TEST_F(Tevosim, ProgressBarOnlyWhenAsked) {
  std::string net = netlist(lowpass);
  outcome plain = run({"NET"}, net);
  outcome bar = run({"--progress", "NET"}, net);
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(bar.status, 0);
  EXPECT_EQ(plain.err.find("%      \r"), std::string::npos);
  EXPECT_NE(bar.err.find("] 0.00%      \r"), std::string::npos) << bar.err;
}

TEST_F(Tevosim, PluginLibraries) {
  std::string net = netlist("Idc:I1 a gnd I=\"1m\"\nTestG:G1 a gnd G=\"2m\"\n.DC:DC1\n");
  std::string out = resultPath();

  outcome missing = run({"NET", "--modules", "/nonexistent/tevo", "nomodel"}, net);
  EXPECT_EQ(missing.status, 255);
  EXPECT_NE(missing.err.find("nomodel.so"), std::string::npos) << missing.err;
  EXPECT_FALSE(exists(out));

#ifdef TEVO_TEST_PLUGIN_DIR
  outcome o = run({"NET", "-o", "OUT", "--modules", TEVO_TEST_PLUGIN_DIR, "testmodel"}, net, out);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.rfind(std::string("project location: ") + TEVO_TEST_PLUGIN_DIR + "\n", 0), 0u);
  EXPECT_TRUE(endsWith(o.out, "tevosim: results written to " + out + "\n")) << o.out;
  EXPECT_DOUBLE_EQ(value(out, "a.V"), 0.5);

  outcome defs = run({"--modules", TEVO_TEST_PLUGIN_DIR, "testmodel", "--definitions"});
  EXPECT_EQ(defs.status, 0);
  EXPECT_NE(defs.out.find("\"TestG\""), std::string::npos);
#endif
}

TEST_F(Tevosim, InformationOptions) {
  outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: tevosim NETLIST", 0), 0u);
  EXPECT_NE(help.out.find("--definitions"), std::string::npos);
  EXPECT_EQ(help.err, "");

  outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("tevosim [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.out;

  outcome defs = run({"--definitions"});
  EXPECT_EQ(defs.status, 0);
  EXPECT_EQ(defs.out.rfind("/*\n", 0), 0u);
  EXPECT_NE(defs.out.find("\"Vdc\""), std::string::npos);
  EXPECT_NE(defs.out.find("\"DC\""), std::string::npos);
  for (const char* record : {"\"Diode\", 2, 0, 0, 1", "\"Diac\", 2, 0, 0, 1", "\"SCR\", 3, 0, 0, 1",
                             "\"Triac\", 3, 0, 0, 1", "\"RTD\", 2, 0, 0, 1"})
    EXPECT_NE(defs.out.find(record), std::string::npos) << record;
  EXPECT_TRUE(endsWith(defs.out, "#endif /* __TEVODEFS_H__ */\n"));
}

TEST_F(Tevosim, BadUsage) {
  std::string net = netlist(divider);
  std::vector<std::vector<std::string>> cases = {
      {},
      {"--bogus", "NET"},
      {"-"},
      {"NET", "-o"},
      {"NET", "-o", "OUT", "-o", "OUT"},
      {"NET", "NET"},
      {"NET", "--modules"},
      {"NET", "--modules", "/tmp"},
      {"NET", "--modules", "/tmp", "--check"},
      {"--definitions", "NET"},
  };
  std::string out = resultPath();
  for (const auto& args : cases) {
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    outcome o = run(args, net, out);
    EXPECT_EQ(o.status, 64);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("tevosim: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find("\nusage: tevosim NETLIST"), std::string::npos) << o.err;
    EXPECT_FALSE(exists(out));
  }
}

} // namespace
