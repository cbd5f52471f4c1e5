// A signal that ends the process while the result file is being written: the temporary file
// beside the result is removed, the previous result stays whole, and the process still ends by
// that signal. The signals are raised from inside the write, deterministically: a file-size
// limit makes the write itself raise SIGXFSZ, which the driver receives as it is, and which
// the in-process cases turn into the signal under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "capture.h"
#include "data/dataset.h"
#include "data/vector.h"

namespace {

const long file_limit = 64 * 1024;  // far below every result written here

// In a child: writes beyond file_limit fail and raise SIGXFSZ; no core files.
void limitFileSize() {
  struct rlimit size = {(rlim_t)file_limit, (rlim_t)file_limit};
  struct rlimit core = {0, 0};
  if (setrlimit(RLIMIT_FSIZE, &size) != 0 || setrlimit(RLIMIT_CORE, &core) != 0) _exit(127);
}

// A result of a few megabytes.
void fill(tevo::dataset& d) {
  tevo::vector* x = new tevo::vector(std::string("x"));
  for (int i = 0; i < 200000; i++) x->add(std::complex<double>(i, -i));
  d.appendDependency(x);
}

class ResultSignal : public ::testing::Test {
protected:
  void SetUp() override {
    std::strcpy(folder, "/tmp/tevo-signal-XXXXXX");
    ASSERT_NE(mkdtemp(folder), nullptr);
    out = std::string(folder) + "/result.dat";
    FILE* f = std::fopen(out.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(previous, f);
    std::fclose(f);
  }
  void TearDown() override {
    for (const std::string& name : entries()) std::remove((std::string(folder) + "/" + name).c_str());
    rmdir(folder);
  }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder)) {
      while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Only the previous result is left, unchanged.
  void expectPreviousResultOnly() const {
    EXPECT_EQ(entries(), std::vector<std::string>{"result.dat"});
    EXPECT_EQ(tevo_test::read_file(out), previous);
  }

  static int waitFor(pid_t pid) {
    int ws = 0;
    if (pid <= 0 || waitpid(pid, &ws, 0) != pid) return -1;
    return ws;
  }

  const char* previous = "<Tevo Dataset 0.0.19>\n<indep x 1>\n  +1.00000000000000000000e+00\n</indep>\n";
  char folder[64];
  std::string out;
};

// An RC ladder over many frequencies: a result of several megabytes.
std::string largeResultNetlist() {
  std::string net = "Vac:V1 n0 gnd U=\"1\" f=\"1k\"\n";
  for (int i = 0; i < 10; i++) {
    std::string a = "n" + std::to_string(i), b = "n" + std::to_string(i + 1);
    net += "R:R" + std::to_string(i) + " " + a + " " + b + " R=\"1k\"\n";
    net += "C:C" + std::to_string(i) + " " + b + " gnd C=\"1n\"\n";
  }
  return net + ".AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"1M\" Points=\"5000\"\n";
}

TEST_F(ResultSignal, DriverEndedDuringTheWriteLeavesThePreviousResult) {
  std::string net = tevo_test::temp_file(largeResultNetlist(), ".net");
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(127);
    std::signal(SIGXFSZ, SIG_DFL);  // the write beyond the limit ends the process
    limitFileSize();
    execl(TEVO_TEVOSIM, TEVO_TEVOSIM, net.c_str(), "-o", out.c_str(), (char*)nullptr);
    _exit(127);
  }
  int ws = waitFor(pid);
  std::remove(net.c_str());
  ASSERT_TRUE(WIFSIGNALED(ws)) << "wait status " << ws;
  EXPECT_EQ(WTERMSIG(ws), SIGXFSZ);
  expectPreviousResultOnly();
}

int raised = 0;  // the signal the write is to receive, in the child
extern "C" void raiseSignalUnderTest(int) { raise(raised); }

// Forks a child that writes a result of a few megabytes to out and receives sig from inside
// the write (to no effect when ignored); the child's process id.
int writeReceiving(int sig, bool ignored, const std::string& out) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid != 0) return pid;
  std::signal(sig, ignored ? SIG_IGN : SIG_DFL);
  raised = sig;
  struct sigaction translate;
  std::memset(&translate, 0, sizeof translate);
  translate.sa_handler = raiseSignalUnderTest;
  sigemptyset(&translate.sa_mask);
  sigaction(SIGXFSZ, &translate, nullptr);
  tevo::dataset d;
  fill(d);
  d.setFile(out.c_str());
  tevo_test::log_capture quiet;
  limitFileSize();
  _exit(d.print() == 0 ? 0 : 3);
}

TEST_F(ResultSignal, EndingSignalsRemoveTheTemporaryFile) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    int ws = waitFor(writeReceiving(sig, false, out));
    ASSERT_TRUE(WIFSIGNALED(ws)) << "wait status " << ws;
    EXPECT_EQ(WTERMSIG(ws), sig);
    expectPreviousResultOnly();
  }
}

// Under nohup a hang-up must not end the write: it goes on, fails at the file-size limit and
// cleans up after itself.
TEST_F(ResultSignal, AnIgnoredSignalStaysIgnored) {
  int ws = waitFor(writeReceiving(SIGHUP, true, out));
  ASSERT_TRUE(WIFEXITED(ws)) << "wait status " << ws;
  EXPECT_EQ(WEXITSTATUS(ws), 3);
  expectPreviousResultOnly();
}

// After a write the process has its own signal actions and mask back.
TEST_F(ResultSignal, AWriteRestoresTheSignalActionsAndMask) {
  struct sigaction own, saved;
  std::memset(&own, 0, sizeof own);
  own.sa_handler = raiseSignalUnderTest;
  sigemptyset(&own.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &own, &saved), 0);
  sigset_t before, after;
  sigprocmask(SIG_SETMASK, nullptr, &before);

  tevo::dataset d;
  fill(d);
  d.setFile(out.c_str());
  ASSERT_EQ(d.print(), 0);

  struct sigaction usr1, term;
  sigaction(SIGUSR1, nullptr, &usr1);
  sigaction(SIGTERM, nullptr, &term);
  sigaction(SIGUSR1, &saved, nullptr);
  EXPECT_EQ(usr1.sa_handler, raiseSignalUnderTest);
  EXPECT_EQ(term.sa_handler, SIG_DFL);
  sigprocmask(SIG_SETMASK, nullptr, &after);
  for (int sig : {SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGXFSZ})
    EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << strsignal(sig);
  EXPECT_EQ(entries(), std::vector<std::string>{"result.dat"});
  EXPECT_NE(tevo_test::read_file(out), previous);
}

} // namespace
