// The test driver velk-parse: one line per module of a good file, the messages with file and line
// and a non-zero status for a bad one. It runs in a temporary folder of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test runs the real velk-parse program through the shell and compares its exit status,
// standard output and standard error with literal text. SetUp makes a fresh folder and moves the
// process into it, so the sources a test writes and the two capture files land there under
// relative names. run() starts the program, waits for it, and reads both captures back into an
// outcome. The next run overwrites them, so a test looks only at the outcome it was handed.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Driver : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the pattern must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/velk_parse_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    // The working directory belongs to the whole process, so it is put back before the folder is
    // removed and later tests start where this one did.
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  void write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before run()
    // starts the program.
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  Outcome run(const std::string& arguments) {
    std::string command =
        std::string("'") + VELK_PARSE_DRIVER + "' " + arguments + " >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    Outcome outcome;
    // std::system returns a wait status, not an exit code. A program ended by a signal has no exit
    // code and gives -1, which no test expects.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = read_file("out.txt");
    outcome.err = read_file("err.txt");
    return outcome;
  }
  // The path is used after the move to the temporary folder, so VELK_VA_DATA has to be absolute.
  static std::string data(const std::string& name) {
    return std::string(VELK_VA_DATA) + "/" + name;
  }
  static std::string include() { return std::string("-I") + VELK_VA_DATA; }

  fs::path folder_;
  fs::path previous_;
};

TEST_F(Driver, OneLinePerModule) {
  const struct {
    const char* file;
    const char* line;
  } cases[] = {
      {"resistor.va",
       "module resistor ports=(p,n) parameters=(r) nodes=() branches=((p,n)) contributions=1\n"},
      {"diode.va", "module diode ports=(a,c) parameters=(is,n,cj0,rs) nodes=(ai) "
                   "branches=((ai,c),(a,ai)) contributions=2\n"},
      {"function.va", "module limiter ports=(in,out) parameters=(vmax) nodes=() "
                      "branches=((out,GND),(in,GND)) contributions=1\n"},
      {"branch.va", "module rc ports=(p,n) parameters=(r,c) nodes=(m) "
                    "branches=((p,m),(m,n),(m,GND)) contributions=3\n"},
      {"case.va", "module selector ports=(out) parameters=(mode) nodes=() "
                  "branches=((out,GND)) contributions=1\n"},
      {"event.va", "module counter ports=(out) parameters=() nodes=() branches=((out,GND)) "
                   "contributions=1\n"},
  };
  for (const auto& c : cases) {
    Outcome o = run(include() + " " + data(c.file));
    EXPECT_EQ(o.status, 0) << c.file << o.err;
    EXPECT_EQ(o.out, c.line);
  }
  // The output follows source order. A declared ground such as g is listed under nodes, while the
  // built-in GND appears only inside branches.
  write("two.va", "module first(a); endmodule\nmodule second(); ground g; endmodule\n");
  Outcome o = run("two.va");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out,
            "module first ports=(a) parameters=() nodes=() branches=() contributions=0\n"
            "module second ports=() parameters=() nodes=(g) branches=() contributions=0\n");
}

TEST_F(Driver, Defines) {
  Outcome o = run("-DNAME=gain " + include() + " " + data("named.va"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "module gain ports=(p) parameters=(g) nodes=() branches=((p,GND)) "
                   "contributions=1\n");
}

TEST_F(Driver, ErrorsNameFileAndLine) {
  Outcome o = run(include() + " " + data("mend_unknown_node.va"));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "[fatal..] [" + data("mend_unknown_node.va") +
                       ":8:10]: at 'q':\n[fatal..] node never declared\n");

  // an error in an included file is reported in that file, one after it in the includer
  write("bad.vams", "nature N\n  access = ;\nendnature\n");
  write("top.va", "`include \"bad.vams\"\n");
  o = run("-I. top.va");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "[fatal..] bad.vams: during lexical analysis syntax error at line 2 -- see "
                   "';'\n");
  write("good.vams", "nature N\n  access = X;\nendnature\n");
  write("top.va", "`include \"good.vams\"\n\nmodule m(a);\n  real a;\nendmodule\n");
  o = run("-I. top.va");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "[fatal..] [top.va:4:8]: at 'a':\n[fatal..] variable already defined as node\n");
}

TEST_F(Driver, BadFilesAndArguments) {
  // The length is given because a plain literal would end at the NUL: 11 characters before it, the
  // NUL, and 10 after it make 22.
  write("nul.va", std::string("module m();\0endmodule\n", 22));
  Outcome o = run("nul.va");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "[info...] [nul.va:1]: NUL character in the input\n");
  o = run("missing.va");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "velk-parse: missing.va: cannot read the file\n");
  // With no file the usage text comes with status 2, which sets a wrong command line apart from a
  // bad input, status 1.
  o = run("");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "usage: velk-parse [-Dname[=value]]... [-Idir]... FILE\n");
}

}  // namespace
