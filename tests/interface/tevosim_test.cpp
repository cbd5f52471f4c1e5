// The command-line driver run as a program: exit status, the closing line, the result file, the
// options that reach the engine (check flag, progress bar, plug-ins, definitions) and bad usage;
// hostile and mistaken netlists, each failing with its message; a result file that cannot be
// written whole leaves the previous one.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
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

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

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

  // Runs the driver with args; "NET" and "OUT" stand for net and out. A fileLimit above 0 caps
  // the size of every file the driver writes, as a full disk would; merged sends both streams
  // to out, in the order they were written, as a terminal would show them.
  outcome run(std::vector<std::string> args, const std::string& net = "",
              const std::string& out = "", long fileLimit = 0, bool merged = false) {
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
                        (merged ? dup2(fileno(stdout), fileno(stderr)) >= 0
                                : std::freopen(errFile.c_str(), "w", stderr) != nullptr);
      if (!redirected) _exit(127);
      // as a user that the permission bits bind, where the test runs as root
      if (unprivileged && geteuid() == 0 &&
          (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(127);
      if (fileLimit > 0) {
        struct rlimit limit = {(rlim_t)fileLimit, (rlim_t)fileLimit};
        std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit then fails with EFBIG
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
      }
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
  bool unprivileged = false;  // the driver runs as an unprivileged user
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
       {"NET", "-o", "OUT"}, 255, false, "analysis failed"},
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
      closing = "tevosim: cannot read netlist file `" + net + "', no result file written\n";
    else if (r.status == 2)
      closing = "tevosim: netlist `" + net + "' failed to parse or check, no result file written\n";
    else
      closing = "tevosim: simulation failed, no result file written\n";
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

// A result file that cannot be created fails the run before the netlist is read, let alone
// simulated.
TEST_F(Tevosim, ResultFileThatCannotBeCreated) {
  struct row_t {
    const char* what;
    std::string out;
    const char* why;
  } rows[] = {
      {"missing folder", "/nonexistent/tevo/out.dat", "No such file or directory"},
      {"a folder", "/tmp", "Is a directory"},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    outcome o = run({"NET", "-o", "OUT"}, netlist(divider), r.out);
    EXPECT_EQ(o.status, 255);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "cannot create file `" + r.out + "': " + r.why +
                         "\ntevosim: no result file written\n");
  }
}

// However the result path reaches the netlist file, the run is refused before anything is read
// and the netlist stays as it was.
TEST_F(Tevosim, ResultPathThatIsTheNetlist) {
  char folder[] = "/tmp/tevo-same-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder, net = dir + "/in.net";
  {
    FILE* f = std::fopen(net.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(divider, f);
    std::fclose(f);
  }
  const std::string symbolic = dir + "/symbolic.net", hard = dir + "/hard.net";
  ASSERT_EQ(symlink("in.net", symbolic.c_str()), 0);
  ASSERT_EQ(link(net.c_str(), hard.c_str()), 0);
  const std::string results[] = {net, dir + "/./in.net", dir + "//in.net", symbolic, hard};
  for (const std::string& out : results) {
    SCOPED_TRACE(out);
    outcome o = run({"NET", "-o", "OUT"}, net, out);
    EXPECT_EQ(o.status, 64);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("tevosim: -o `" + out + "' names the netlist file, which the results "
                          "would replace\nusage: tevosim NETLIST", 0), 0u) << o.err;
    EXPECT_EQ(tevo_test::read_file(net), divider);
  }
  // through a link the other way round
  outcome o = run({"NET", "-o", "OUT"}, symbolic, net);
  EXPECT_EQ(o.status, 64);
  EXPECT_EQ(tevo_test::read_file(net), divider);
  for (const std::string& p : {symbolic, hard, net}) std::remove(p.c_str());
  rmdir(folder);
}

// A result file that exists and may not be written is kept, as the shell's `>' would refuse it,
// although its folder allows the replacement; the refusal comes before the netlist is read.
TEST_F(Tevosim, AWriteProtectedResultIsKept) {
  char folder[] = "/tmp/tevo-kept-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ASSERT_EQ(chmod(folder, 0777), 0);
  const std::string dir = folder, net = dir + "/in.net", out = dir + "/kept.dat";
  for (const std::string& p : {net, out}) {
    FILE* f = std::fopen(p.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(p == net ? divider : "old\n", f);
    std::fclose(f);
  }
  ASSERT_EQ(chmod(net.c_str(), 0644), 0);
  ASSERT_EQ(chmod(out.c_str(), 0444), 0);
  unprivileged = true;
  outcome o = run({"NET", "-o", "OUT"}, net, out);
  unprivileged = false;
  EXPECT_EQ(o.status, 255);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "cannot create file `" + out + "': Permission denied\n"
                   "tevosim: no result file written\n");
  EXPECT_EQ(tevo_test::read_file(out), "old\n");
  EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"in.net", "kept.dat"}));
  for (const std::string& p : {net, out}) std::remove(p.c_str());
  rmdir(folder);
}

// A symbolic link is written through, whether its file exists yet or not, and stays a link;
// a device is written as it is.
TEST_F(Tevosim, ResultsGoThroughLinksAndDevices) {
  char folder[] = "/tmp/tevo-link-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder, net = netlist(divider);
  {
    FILE* f = std::fopen((dir + "/old.dat").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  ASSERT_EQ(symlink("old.dat", (dir + "/to-old.dat").c_str()), 0);
  ASSERT_EQ(symlink("new.dat", (dir + "/to-new.dat").c_str()), 0);
  struct row_t {
    std::string out, file;  // the name given to -o and the file that gets the results
  } rows[] = {{dir + "/to-old.dat", dir + "/old.dat"}, {dir + "/to-new.dat", dir + "/new.dat"}};
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.out);
    outcome o = run({"NET", "-o", "OUT"}, net, r.out);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "tevosim: results written to " + r.out + "\n");
    struct stat st;
    ASSERT_EQ(lstat(r.out.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_DOUBLE_EQ(value(r.file, "out.V"), 0.5);
  }
  outcome o = run({"NET", "-o", "/dev/null"}, net);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "tevosim: results written to /dev/null\n");
  EXPECT_EQ(entriesOf(dir),
            (std::vector<std::string>{"new.dat", "old.dat", "to-new.dat", "to-old.dat"}));
  for (const char* name : {"new.dat", "old.dat", "to-new.dat", "to-old.dat"})
    std::remove((dir + "/" + name).c_str());
  rmdir(folder);
}

// A sweep writes its notices a block at a time: seen together with the closing line they keep
// their order, every point's warning among its notices, the closing line last.
TEST_F(Tevosim, NoticesKeepTheirOrder) {
  std::string net = netlist("Vdc:V1 in gnd U=\"v\"\nR:R1 in gnd R=\"1k\"\nR:R2 a b R=\"1k\"\n"
                            ".DC:DC1\n.SW:SW1 Sim=\"DC1\" Type=\"lin\" Param=\"v\" Start=\"1\" "
                            "Stop=\"300\" Points=\"300\"\n");
  std::string out = resultPath();
  outcome o = run({"NET", "-o", "OUT"}, net, out, 0, true);
  ASSERT_EQ(0, o.status) << o.out;
  std::istringstream lines(o.out);
  std::vector<std::string> seen;
  for (std::string line; std::getline(lines, line);) seen.push_back(line);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ("tevosim: results written to " + out, seen.back());
  // each point: the node list, the solve, the floating node's warning, in that order
  int points = 0;
  for (std::size_t i = 0; i + 1 < seen.size(); i++) {
    if (seen[i].find("creating node list") == std::string::npos) continue;
    points++;
    ASSERT_LT(i + 2, seen.size());
    EXPECT_NE(std::string::npos, seen[i + 1].find("solving DC netlist")) << seen[i + 1];
    bool warned = false;
    for (std::size_t j = i + 2; j < seen.size() && seen[j].find("creating node list") ==
                                                       std::string::npos; j++)
      warned = warned || seen[j].find("WARNING") != std::string::npos;
    EXPECT_TRUE(warned) << "point " << points;
  }
  EXPECT_EQ(300, points);
}

TEST_F(Tevosim, ProgressBarOnlyWhenAsked) {
  std::string net = netlist(lowpass);
  outcome plain = run({"NET"}, net);
  outcome bar = run({"--progress", "NET"}, net);
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(bar.status, 0);
  EXPECT_EQ(plain.err.find("%      \r"), std::string::npos);
  EXPECT_NE(bar.err.find("] 0.00%      \r"), std::string::npos) << bar.err;
  // full once the last point is done, then blanked
  EXPECT_NE(bar.err.find("[" + std::string(40, '*') + "] 100.00%      \r" +
                         std::string(55, ' ') + "\r"), std::string::npos) << bar.err;
  // an analysis that stops at a point it cannot solve (an inductor at 0 Hz) is not full
  outcome failed = run({"--progress", "NET"},
                       netlist("Vac:V1 a gnd U=\"1\" f=\"1 kHz\"\nL:L1 a gnd L=\"1 mH\"\n"
                               ".AC:AC1 Type=\"lin\" Start=\"0\" Stop=\"1000\" Points=\"5\"\n"));
  EXPECT_NE(failed.status, 0);
  EXPECT_NE(failed.err.find("] 0.00%      \r"), std::string::npos) << failed.err;
  EXPECT_EQ(failed.err.find("] 100.00%"), std::string::npos) << failed.err;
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

// The names of --modules run up to the next option, so a netlist written after them is taken
// for one: the message names the word.
TEST_F(Tevosim, ANetlistTakenForAModuleNameIsNamed) {
  std::string net = netlist(divider);
  outcome o = run({"--modules", "/tmp", "lib", "NET"}, net);
  EXPECT_EQ(o.status, 64);
  EXPECT_EQ(o.err.rfind("tevosim: no netlist file given: `" + net + "' was taken as a module "
                        "name of --modules (give NETLIST before --modules)\nusage: ", 0), 0u)
      << o.err;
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

// The first line of the engine's error stream that is a message: the progress lines of reading,
// the listing of the netlist, the instance counts, the notices and the headers of exception
// stacks are passed over.
std::string firstMessage(const std::string& err) {
  static const std::regex progress(
      "parsing netlist\\.\\.\\.|checking netlist\\.\\.\\.|creating netlist\\.\\.\\.|netlist content|"
      "subcircuit .*|  [^ 0-9][^ ]*:[^ ]+( .*)?| +[0-9]+ [^ ]+ instances|NOTIFY: .*|"
      "(evaluation )?exception stack|(line [0-9]+: )?checker notice, .*");
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (!std::regex_match(line, progress)) return line;
  return "";
}

std::string ladder(int resistors) {
  std::string text = "Vac:V1 n0 gnd U=\"1\" f=\"1k\"\n";
  for (int i = 0; i < resistors; i++)
    text += "R:R" + std::to_string(i) + " n" + std::to_string(i) + " n" + std::to_string(i + 1) +
            " R=\"1k\"\n";
  return text + "R:Rend n" + std::to_string(resistors) + " gnd R=\"1k\"\n";
}

// Each netlist is refused or fails with its own message and a nonzero status, and writes no
// result; the counts of the limit rows are beyond the memory of any machine.
TEST_F(Tevosim, HostileNetlists) {
  char folder[] = "/tmp/tevo-folder-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string big = ladder(20);
  struct row_t {
    const char* what;
    std::string text;  // empty: the netlist path names a folder
    int status;
    std::string first;  // a regular expression for the first message line
  } rows[] = {
      {"an equation divides by zero", std::string(divider) + "Eqn:E1 y=\"1/0\" Export=\"yes\"\n",
       255, "  006: division by zero"},
      {"an equation asks for too many points",
       std::string(divider) + "Eqn:E1 y=\"linspace(1,2,1e12)\" Export=\"yes\"\n", 255,
       "  006: linspace: number of points must not exceed 16777216"},
      {"voltage sources in parallel", "Vdc:V1 a gnd U=\"1\"\nVdc:V2 a gnd U=\"2\"\n.DC:DC1\n", 255,
       "  001: voltage source `(V1' conflicts with `V2|V2' conflicts with `V1)': voltage sources "
       "in a loop or in parallel"},
      {"a zero resistor across a source", "Vdc:V1 a gnd U=\"1\"\nR:R1 a gnd R=\"0\"\n.DC:DC1\n",
       255, "  001: voltage source `(V1' conflicts with `R1|R1' conflicts with `V1)': .*"},
      {"voltage sources in a loop, AC",
       "Vac:V1 a gnd U=\"1\" f=\"1k\"\nVac:V2 a b U=\"1\" f=\"1k\"\nVac:V3 b gnd U=\"1\" f=\"1k\"\n"
       ".AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"10\" Points=\"3\"\n",
       255, "  001: voltage source `V[123]' conflicts with `V[123]', `V[123]': .*"},
      {"a real property bound to a vector",
       "Vdc:V1 a gnd U=\"1\"\n\nR:R1 a gnd R=\"x\"\n.DC:DC1\nEqn:E1 x=\"[1,2]\"\n", 2,
       "line 3: checker error, property `R' in `R:R1' needs a number, but equation `x' gives a "
       "vector"},
      {"a real property bound to a string",
       "Vdc:V1 a gnd U=\"s\"\nR:R1 a gnd R=\"1k\"\n.DC:DC1\nEqn:E1 s=\"'abc'\"\n", 2,
       "line 1: checker error, property `U' in `Vdc:V1' needs a number, but equation `s' gives a "
       "string"},
      {"a logarithmic AC sweep from 0",
       std::string(lowpass).substr(0, std::string(lowpass).find(".AC")) +
           ".AC:AC1 Type=\"log\" Start=\"0\" Stop=\"1k\" Points=\"5\"\n",
       2, "line 4: checker error, logarithmic sweep from 0 to 1000 in `AC:AC1': Start and Stop "
          "must have the same sign and not be 0"},
      {"a logarithmic parameter sweep through 0",
       std::string(divider) +
           ".SW:SW1 Sim=\"DC1\" Param=\"x\" Type=\"log\" Start=\"-1\" Stop=\"1\" Points=\"3\"\n",
       2, "line 5: checker error, logarithmic sweep from -1 to 1 in `SW:SW1': .*"},
      {"a logarithmic AC sweep from a variable that is 0",
       "Vac:V1 a gnd U=\"1\" f=\"1k\"\nR:R1 a gnd R=\"1k\"\nEqn:E1 f0=\"0\"\n"
       ".AC:AC1 Type=\"log\" Start=\"f0\" Stop=\"1k\" Points=\"5\"\n",
       255, "ERROR: AC1: logarithmic sweep from 0 to 1000: Start and Stop must have the same sign "
            "and not be 0"},
      {"AC points beyond memory",
       big + ".AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"1M\" Points=\"2e9\" Noise=\"yes\"\n", 255,
       "ERROR: AC1: a sweep of 2000000000 points would need .* GiB of memory, more than the .* GiB "
       "available"},
      {"TR points beyond memory", big + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"1.5e9\"\n",
       255, "ERROR: TR1: a sweep of 1500000000 points would need .*"},
      {"AC points beyond an int",
       big + ".AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"1M\" Points=\"4294967298\"\n", 255,
       "ERROR: AC1: a sweep of 4294967298 points exceeds the limit of 2147483647 points"},
      {"parameter sweep points beyond an int",
       std::string(divider) +
           ".SW:SW1 Sim=\"DC1\" Param=\"x\" Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"3e9\"\n",
       255, "ERROR: SW1: a sweep of 3000000000 points exceeds the limit of 2147483647 points"},
      {"a component of more terminals than its matrices can number",
       [] {
         std::string gate = "AND:X1";
         for (int k = 0; k < 46341; k++) gate += " n" + std::to_string(k);
         return gate + "\n.DC:DC1\n";
       }(),
       2, "line 1: checker error, 46341 nodes in `AND:X1' exceed the limit of 46340"},
      {"a harmonic balance beyond memory", big + ".HB:HB1 n=\"1048576\"\n", 255,
       "ERROR: HB1: harmonic balance needs .* GiB of memory, more than the .* GiB available"},
      {"a folder for the netlist", "", 1,
       "cannot read file `" + std::string(folder) + "': Is a directory"},
      {"a checker message names the definition's own line",
       "Vdc:V1 a gnd U=\"1\"\n\nR:R1 a gnd \\\n T=\"1\"\n.DC:DC1\n", 2,
       "line 3: checker error, required property `R' occurred 0x in `R:R1'"},
      {"an unterminated string names its own line",
       "Vdc:V1 a gnd U=\"1\"\nR:R1 a gnd R=\"1k\nC:C1 a gnd C=\"1u\"\n.DC:DC1\n", 2,
       "line 2: syntax error, unterminated string constant"},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    std::string net = r.text.empty() ? std::string(folder) : netlist(r.text);
    std::string out = resultPath();
    outcome o = run({"NET", "-o", "OUT"}, net, out);
    EXPECT_EQ(o.status, r.status) << o.err;
    EXPECT_TRUE(std::regex_match(firstMessage(o.err), std::regex(r.first))) << o.err;
    EXPECT_FALSE(exists(out));
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("no result file written\n"), std::string::npos) << o.err;
  }
  rmdir(folder);
}

// The registered types that no model describes: a line of one fails the check with one message
// naming type and instance, inside a subcircuit as well; a substrate alone is no such line.
TEST_F(Tevosim, TypesWithoutAModelAreRefused) {
  const char* types[] = {"BOND", "CGAP", "CLIN", "COPEN", "CSHORT", "CSTEP", "MCORN", "MCOUPLED",
                         "MCROSS", "MGAP", "MLANGE", "MLIN", "MMBEND", "MOPEN", "MRSTUB", "MSTEP",
                         "MTEE", "MVIA", "RFEDD", "RLCG", "Hybrid", "CTLIN", "RECTLINE"};
  outcome defs = run({"--definitions"});
  for (const char* type : types) {
    SCOPED_TRACE(type);
    EXPECT_NE(defs.out.find(std::string("  \"") + type + "\", -2, 0, 0, 0,"), std::string::npos);
    const std::string line = std::string(type) + ":X1 a b W=\"1 mm\" Subst=\"S1\"\n";
    for (bool nested : {false, true}) {
      std::string text = "SUBST:S1 er=\"9.8\" h=\"1 mm\" t=\"35 um\" tand=\"1e-3\" "
                         "rho=\"2.2e-8\" D=\"0\"\nVdc:V1 a gnd U=\"1\"\nR:R1 b gnd R=\"50\"\n";
      text += nested ? ".Def:PART p q\n" + line.substr(0, line.find(" a b")) + " p q" +
                           line.substr(line.find(" a b") + 4) + ".Def:End\nSub:Y1 a b Type=\"PART\"\n"
                     : line;
      text += ".DC:DC1\n";
      outcome o = run({"NET", "-o", "OUT"}, netlist(text), resultPath());
      EXPECT_EQ(o.status, 2) << o.err;
      const std::regex expected("line [0-9]+: checker error, component type `" + std::string(type) +
                                "' \\(instance `X1'\\) is not supported");
      EXPECT_TRUE(std::regex_match(firstMessage(o.err), expected)) << o.err;
      size_t first = o.err.find("checker error");
      EXPECT_EQ(o.err.find("checker error", first + 1), std::string::npos) << o.err;
    }
  }
  outcome plain = run({"NET", "-o", "OUT"},
                      netlist("SUBST:S1 er=\"9.8\" h=\"1 mm\" t=\"35 um\" tand=\"1e-3\" "
                              "rho=\"2.2e-8\" D=\"0\"\n" + std::string(divider)),
                      resultPath());
  EXPECT_EQ(plain.status, 0) << plain.err;
}

// A floating node is no failure: the solver's virtual resistance is reported and the run goes on.
TEST_F(Tevosim, AFloatingNodeWarnsAndSucceeds) {
  std::string out = resultPath();
  outcome o = run({"NET", "-o", "OUT"},
                  netlist("Vdc:V1 a gnd U=\"1\"\nC:C1 a b C=\"1u\"\nC:C2 b gnd C=\"1u\"\n.DC:DC1\n"),
                  out);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(std::regex_match(firstMessage(o.err),
                               std::regex("WARNING: DC1: inserted virtual resistance at node `b' "
                                          "connected to \\[C[12],C[12]\\]")))
      << o.err;
  EXPECT_DOUBLE_EQ(value(out, "a.V"), 1.0);
}

// A list of one value runs at that value in every analysis that sweeps.
TEST_F(Tevosim, AListOfOneValueRunsAtIt) {
  std::string out = resultPath();
  outcome o = run({"NET", "-o", "OUT"},
                  netlist("Vac:V1 a gnd U=\"1\" f=\"1k\"\nR:R1 a b R=\"1k\"\nC:C1 b gnd C=\"1u\"\n"
                          "Pac:P1 p gnd Num=\"1\" Z=\"50\" f=\"1G\"\nR:R2 p gnd R=\"50\"\n"
                          ".AC:AC1 Type=\"list\" Values=\"[1000]\"\n"
                          ".SP:SP1 Type=\"list\" Values=\"[2000]\"\n"
                          ".DC:DC1\n.SW:SW1 Sim=\"DC1\" Param=\"x\" Type=\"list\" Values=\"[7]\"\n"),
                  out);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_DOUBLE_EQ(value(out, "acfrequency"), 1000.0);
  EXPECT_DOUBLE_EQ(value(out, "frequency"), 2000.0);
  EXPECT_DOUBLE_EQ(value(out, "x"), 7.0);
  // the low-pass solved at 1 kHz, not at 0 Hz where it would pass everything
  std::unique_ptr<tevo::dataset> d(tevo::dataset::load(out.c_str()));
  ASSERT_NE(d, nullptr);
  tevo::vector* b = d->findVariable("b.v");
  ASSERT_NE(b, nullptr);
  const std::complex<double> want = 1.0 / std::complex<double>(1.0, 2e-3 * 3.141592653589793e3);
  EXPECT_NEAR(std::abs(b->get(0) - want), 0.0, 1e-12);
}

// A failed run keeps the previous result: it writes nothing, and says so.
TEST_F(Tevosim, AFailedRunKeepsThePreviousResult) {
  std::string out = resultPath();
  ASSERT_EQ(run({"NET", "-o", "OUT"}, netlist(divider), out).status, 0);
  std::string before = tevo_test::read_file(out);
  outcome o = run({"NET", "-o", "OUT"},
                  netlist("Vdc:V1 a gnd U=\"1\"\nVdc:V2 a gnd U=\"2\"\n.DC:DC1\n"), out);
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(endsWith(o.err, "tevosim: simulation failed, no result file written\n")) << o.err;
  EXPECT_EQ(tevo_test::read_file(out), before);
}

// A write that fails part way (a full disk) leaves the previous result whole and no temporary
// file beside it. On a small file system of its own when the test may mount one; otherwise the
// driver runs with a file-size limit, which makes its writes fail the same way.
TEST_F(Tevosim, AFullDiskKeepsThePreviousResult) {
  char folder[] = "/tmp/tevo-disk-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // a private mount namespace: the file system goes away with this process
  bool mounted = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE,
                                                    nullptr) == 0 &&
                 mount("tevo", folder, "tmpfs", 0, "size=64k") == 0;
  std::string out = std::string(folder) + "/result.dat";
  ASSERT_EQ(run({"NET", "-o", "OUT"}, netlist(divider), out).status, 0);
  std::string before = tevo_test::read_file(out);
  ASSERT_NE(before, "");
  long limit = 0;
  if (mounted) {
    // fill what is left
    std::string filler = std::string(folder) + "/filler";
    FILE* f = std::fopen(filler.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  } else {
    limit = 4096;
  }
  std::string big = ladder(10) + ".AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"1k\" Points=\"500\"\n";
  outcome o = run({"NET", "-o", "OUT"}, netlist(big), out, limit);
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(o.out, "");
  std::string why = mounted ? "No space left on device" : "File too large";
  EXPECT_NE(o.err.find("cannot write file `" + out + "': " + why + "\n"), std::string::npos)
      << o.err;
  EXPECT_TRUE(endsWith(o.err, "tevosim: no result file written\n")) << o.err;
  EXPECT_EQ(tevo_test::read_file(out), before);
  std::vector<std::string> left = mounted ? std::vector<std::string>{"filler", "result.dat"}
                                          : std::vector<std::string>{"result.dat"};
  EXPECT_EQ(entriesOf(folder), left);
  if (mounted) {
    umount(folder);
  } else {
    std::remove(out.c_str());
  }
  rmdir(folder);
}

} // namespace
