// Bad input through the test driver velk-pp: each case gets its message and a non-zero exit
// status, and nothing appears outside the working folder. Long lines and tokens are not bad.
#include "pp_test.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <regex>

namespace {

using pp_test::Preprocessor;

struct Outcome {
  int status = -1;
  std::string output;  // standard output, then standard error
};

class Driver : public Preprocessor {
protected:
  // Runs velk-pp in the working folder on top.va with the arguments before it, after the shell
  // commands of setup.
  Outcome drive(const std::string& arguments = "", const std::string& setup = "") {
    std::string command = setup + std::string("'") + VELK_PP_DRIVER + "' " + arguments +
                          " top.va >out.txt 2>err.txt";
    Outcome outcome;
    int status = std::system(command.c_str());
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.output = pp_test::read_file("out.txt") + pp_test::read_file("err.txt");
    pp_test::fs::remove("out.txt");
    pp_test::fs::remove("err.txt");
    return outcome;
  }
  // What the temporary folder holds besides the working folder.
  std::vector<std::string> outside() {
    std::vector<std::string> names;
    for (const auto& entry : pp_test::fs::directory_iterator(base_)) {
      if (entry.path().filename() != "work") names.push_back(entry.path().filename());
    }
    return names;
  }
};

TEST_F(Driver, BadInputGetsAMessageAndANonZeroStatus) {
  pp_test::fs::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  struct {
    const char* name;
    std::string source;
    const char* output;
  } cases[] = {
      {"unterminated comment", "a /* never closed\n`define A\n",
       "[info...] [top.va:1]: unterminated comment\n"},
      {"unterminated comment in a define", "`define A 1 /* open\n",
       "[fatal..] [top.va:1]:syntax error: unterminated comment\n"},
      {"unterminated string", "x\ns = \"abc\n\n",
       "[info...] [top.va:2]: unterminated string\n"},
      {"unterminated conditional", "`ifdef A\nx\n",
       "[fatal..] [top.va:3]:syntax error: (unknown)\n"},
      {"unterminated argument list", "`define F(a) a\n`F(1, (2)\n",
       "[fatal..] [top.va:3]:syntax error: (unknown)\n"},
      {"include of a folder", "`include \"folder\"\n",
       "[fatal..] [top.va:1]: failed to open file ... 'folder'\n"},
      {"include of a FIFO", "`include \"fifo\"\n",
       "[fatal..] [top.va:1]: failed to open file ... 'fifo'\n"},
      {"include of a missing file", "`include \"missing\"\n",
       "[fatal..] [top.va:1]: failed to open file ... 'missing'\n"},
      {"NUL bytes in text", std::string("a\0\0b\n", 5),
       "[info...] [top.va:1]: NUL character in the input\n"},
      {"a NUL byte in a string", std::string("s = \"a\0b\";\n", 11),
       "[info...] [top.va:1]: NUL character in the input\n"},
      {"a NUL byte in an include name", std::string("`include \"a\0b\"\n", 15),
       "[info...] [top.va:1]: NUL character in the input\n"},
      {"a bad include path", "`include foo.va\n",
       "[info...] [top.va:1]: macro at character foo.va\n - unknown error badly formed\n"},
      {"an include name across lines", "`include \"a\nb\"\n",
       "[info...] [top.va:1]: macro at character \"a\n - unknown error badly formed\n"
       "[info...] [top.va:2]: unterminated string\n"},
      {"an include without a name", "`include\n",
       "[info...] [top.va:1]: macro at character \n - unknown error badly formed\n"},
      {"a define without a name at the end", "`define",
       "[fatal..] [top.va:1]:syntax error: - `define: unexpected end-of-line\n"},
  };
  for (const auto& c : cases) {
    write("top.va", c.source);
    Outcome o = drive("-I.");
    EXPECT_NE(o.status, 0) << c.name;
    EXPECT_EQ(o.output, c.output) << c.name;
  }
  EXPECT_TRUE(outside().empty());
}

TEST_F(Driver, GoodInputGivesTheTextAndStatusZero) {
  write("top.va", "`define A(x) x+1\ny = `A(2);\n");
  Outcome o = drive("-DUNUSED=1");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.output, "\ny =  2+1;\n");
}

TEST_F(Driver, IncludeFoldersInTheOrderGiven) {
  write("one/a.vams", "one\n");
  write("two/a.vams", "two\n");
  write("top.va", "`include \"a.vams\"\n");
  EXPECT_EQ(drive("-Itwo -Ione").output, "# 1 \"a.vams\"\ntwo\n\n# 2 \"top.va\"\n");
  EXPECT_EQ(drive("-Ione -Itwo").output, "# 1 \"a.vams\"\none\n\n# 2 \"top.va\"\n");
}

TEST_F(Driver, TheTopFileMustBeARegularFile) {
  pp_test::fs::create_directory("top.va");
  Outcome o = drive();
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.output, "velk-pp: top.va: cannot read the file\n");
}

// Tokens longer than a first input buffer (a long licence comment, a long define body, a long
// line) are read whole.
TEST_F(Driver, LongTokensAndLinesAreReadWhole) {
  const std::string line(1 << 20, 'a');
  const std::string body(40000, 'b');
  const std::string comment = "/*" + std::string(100000, 'c') + "\n*/";
  write("top.va", comment + "\n`define LONG " + body + "\nx = `LONG;\n" + line + "\nend\n");
  Outcome o = drive();
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.output, "\n\n\nx =  " + body + ";\n" + line + "\nend\n");
}

// An input larger than the memory the process may take ends with status 2 and one line saying
// so, wherever the memory ran out.
TEST_F(Driver, RunningOutOfMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own reservations do not fit under an address-space cap";
#endif
  std::string line;
  for (int i = 0; i < 20; ++i) line += "x" + std::to_string(i) + " = (`K + y) * z; ";
  line += "\n";
  std::string source = "`define K 1.0\n";
  while (source.size() < (8u << 20)) source += line;
  write("top.va", source);
  Outcome o = drive("", "ulimit -v " + std::to_string(64 << 10) + " && ");
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(std::regex_match(o.output, std::regex("velk[a-z ]*: out of (dynamic )?memory.*\n")))
      << o.output;
}

}  // namespace
