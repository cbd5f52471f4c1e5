// Includes: the search of the include folders, the line markers around included text, the
// built-in standard headers written into the working folder, and includes that cannot be read.
#include "pp_test.h"

#include <sys/stat.h>

namespace {

using pp_test::exactly;
using pp_test::Preprocessor;
using pp_test::read_file;
using pp_test::Result;

class Include : public Preprocessor {};
// Holds the cases that end the process; their counterparts with the fatal gate closed are in
// Include.
class IncludeDeathTest : public Preprocessor {};

// Found in the second folder, a.vams asks for b.vams, which both folders hold. The copy in first
// wins, so the search starts again at the first folder given and the folder of the including file
// has no preference. After each included file a marker names the includer and the line after its
// directive, here 3 in both files.
TEST_F(Include, TwoFoldersInOrderWithTheirLineMarkers) {
  write("second/a.vams", "a1\n`include \"b.vams\"\na3\n");
  write("first/b.vams", "b1\n");
  write("second/b.vams", "the second folder comes later\n");
  // Without this the two verbose lines checked at the end would not appear in r.out; other tests
  // here include files and see no such lines.
  open_gate_verbose();
  Result r = run_text("t1\n`include \"a.vams\"\nt3\n", {"first", "second"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.text,
            "t1\n"
            "# 1 \"a.vams\"\na1\n"
            "# 1 \"b.vams\"\nb1\n"
            "\n# 3 \"a.vams\"\na3\n"
            "\n# 3 \"top.va\"\nt3\n");
  EXPECT_EQ(r.out, "[verbose] include file 'a.vams'\n[verbose] include file 'b.vams'\n");
}

// A define that ends the included file without a line feed ends there too.
TEST_F(Include, MarkersNameTheFileAsWrittenAndResumeAfterTheDirective) {
  write("lib/sub/c.vams", "c\n`define C 3");
  Result r = run_text("1\n2\n3\n4\n5\n6\n`include \"sub/c.vams\" // note\n8 `C\n", {"lib"});
  EXPECT_EQ(r.text,
            "1\n2\n3\n4\n5\n6\n"
            "# 1 \"sub/c.vams\"\nc\n\n# 8 \"top.va\" \n"
            "8  3\n");
}

TEST_F(Include, AngleBracketsAreAPlainName) {
  write("lib/d.vams", "d\n");
  Result r = run_text("`include <d.vams>\n", {"lib"});
  EXPECT_EQ(r.text, "# 1 \"d.vams\"\nd\n\n# 2 \"top.va\"\n");
  // This message ends without a line feed, and the comparison is exact.
  EXPECT_EQ(r.out, "[info...] d.vams: implicit path handled as explicit path!");
}

TEST_F(Include, AConditionalMaySpanTheEndOfAnIncludedFile) {
  write("lib/open.vams", "`ifdef NOPE\nskipped\n");
  Result r = run_text("`include \"open.vams\"\nstill skipped\n`endif\nz\n", {"lib"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.text, "# 1 \"open.vams\"\n# 4 \"top.va\"\nz\n");
}

// The fatal gate is left open, so an attempt to open the missing file would end the test process.
TEST_F(Include, IncludesInSkippedTextAreNotOpened) {
  Result r = run_text("`ifdef NOPE\n`include \"missing.vams\"\n`endif\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.text, "# 4 \"top.va\"\n");
}

// Every include that no folder holds is reported, also when the header written for an earlier
// one is there already and is read.
TEST_F(Include, ConstantsHeaderIsWrittenOnceIntoTheWorkingFolder) {
  // Builds the expected warning for an include on the given line of top.va.
  auto warning = [](int line) {
    return "[warning] [top.va:" + std::to_string(line) +
           "]: simplified vams header file created (not found in -I path) ... 'constants.vams'\n";
  };
  const std::string info =
      "[info...] standard 'constants.vams' header is available at "
      "'https://www.accellera.org/downloads/standards/v-ams'\n";
  Result first = run_text("`include \"constants.vams\"\n`include \"constants.vams\"\nx=`M_PI;\n");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, warning(1) + warning(2));
  EXPECT_EQ(first.out, info + info);
  EXPECT_EQ(read_file("constants.vams"), constants_vams);
  // A search with rfind from position 0 can match only at the start, so this checks the prefix of
  // the text.
  EXPECT_EQ(first.text.rfind("# 1 \"constants.vams\"\n", 0), 0u);
  EXPECT_NE(first.text.find("x= 3.14159265358979323846;\n"), std::string::npos);

  // A second run in the same folder finds the header left by the first. It still warns, leaves the
  // file as it was and takes P_Q from it.
  Result second = run_text("`include \"constants.vams\"\nx=`P_Q;\n");
  EXPECT_EQ(second.err, warning(1));
  EXPECT_EQ(second.out, info);
  EXPECT_EQ(read_file("constants.vams"), constants_vams);
  EXPECT_NE(second.text.find("x= 1.6021766208e-19;\n"), std::string::npos);
}

// For this header the report takes two lines on each channel, with the place named in the first
// warning only; for constants.vams it is one line each. The content is the built-in disciplines
// text although the name ends in .h.
TEST_F(Include, DisciplinesHeaderWritesTwoWarningsAndTwoInfoLines) {
  Result r = run_text("`include \"disciplines.h\"\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "[warning] [top.va:1]: simplified vams header file created\n"
            "[warning]   (not found in -I path) ... 'disciplines.h'\n");
  EXPECT_EQ(r.out,
            "[info...] standard 'disciplines.h' header is available at\n"
            "[info...]   'https://www.accellera.org/downloads/standards/v-ams'\n");
  EXPECT_EQ(read_file("disciplines.h"), disciplines_vams);
  EXPECT_NE(r.text.find("discipline electrical\n  potential voltage;\n  flow current;\n"),
            std::string::npos);
}

// The value 3 shows which file was read, since the built-in header defines M_PI as
// 3.14159265358979323846.
TEST_F(Include, AHeaderInAFolderIsReadNotWritten) {
  write("lib/constants.vams", "`define M_PI 3\n");
  Result r = run_text("`include \"constants.vams\"\nx=`M_PI;\n", {"lib"});
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(pp_test::fs::exists("constants.vams"));
  EXPECT_NE(r.text.find("x= 3;"), std::string::npos);
}

// The path leads out of the working folder, but the header is written under its last part,
// constants.vams, in the working folder. The marker still shows the path as written.
TEST_F(Include, BuiltInHeadersAreWrittenOnlyUnderThePlainNameHere) {
  Result r = run_text("`include \"../x/constants.vams\"\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("constants.vams"), constants_vams);
  EXPECT_FALSE(pp_test::fs::exists(base_ / "x"));
  // The braces stand for a default iterator, which marks the end of the folder, so the distance is
  // the number of entries in it.
  EXPECT_EQ(std::distance(pp_test::fs::directory_iterator(base_), {}), 1) << "only work/";
  EXPECT_EQ(r.text.rfind("# 1 \"../x/constants.vams\"\n", 0), 0u);
}

// A user's file of a standard header's name in the working folder is read, not replaced, and
// not silently: the report says that the built-in one was wanted.
TEST_F(Include, AnExistingFileIsNeverOverwrittenButReported) {
  write("constants.vams", "`define MINE 7\n");
  write("disciplines.vams", "`define OURS 8\n");
  Result r =
      run_text("`include \"constants.vams\"\n`include \"disciplines.vams\"\nx=`MINE+`OURS;\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "[warning] [top.va:1]: simplified vams header file created (not found in -I path) "
            "... 'constants.vams'\n"
            "[warning] [top.va:2]: simplified vams header file created\n"
            "[warning]   (not found in -I path) ... 'disciplines.vams'\n");
  EXPECT_EQ(r.out,
            "[info...] standard 'constants.vams' header is available at "
            "'https://www.accellera.org/downloads/standards/v-ams'\n"
            "[info...] standard 'disciplines.vams' header is available at\n"
            "[info...]   'https://www.accellera.org/downloads/standards/v-ams'\n");
  EXPECT_EQ(read_file("constants.vams"), "`define MINE 7\n");
  EXPECT_EQ(read_file("disciplines.vams"), "`define OURS 8\n");
  // MINE and OURS are defined in the user's files alone, so 7 and 8 prove that these were read.
  EXPECT_EQ(r.text,
            "# 1 \"constants.vams\"\n\n\n# 2 \"top.va\"\n# 1 \"disciplines.vams\"\n\n\n"
            "# 3 \"top.va\"\nx= 7+ 8;\n");
}

TEST_F(Include, NothingIsWrittenThroughALink) {
  // The link points to a file that does not exist. Creating a file through it would make
  // outside.vams in the folder above, which the check after the run looks for.
  pp_test::fs::create_symlink("../outside.vams", "constants.vams");
  close_gate_fatal();
  Result r = run_text("`include \"constants.vams\"\n");
  EXPECT_FALSE(pp_test::fs::exists(base_ / "outside.vams"));
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.out, "[info...] [top.va:1]: failed to open file ... 'constants.vams'\n");
}

// The working folder is gone, so nothing can be created in it.
TEST_F(Include, AHeaderThatCannotBeWritten) {
  // The path of the top file is made absolute because a relative one could not be found once the
  // current folder is removed. The expected message therefore contains the full path.
  write("top.va", "`include \"constants.h\"\n");
  const std::string top = (folder_ / "top.va").string();
  pp_test::fs::create_directory("gone");
  pp_test::fs::current_path("gone");
  pp_test::fs::remove(folder_ / "gone");
  close_gate_fatal();
  Result r = run(top);
  // Goes back to a folder that exists before the checks, so that whatever follows does not run in
  // the removed one.
  pp_test::fs::current_path(folder_);
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.out, "[info...] [" + top + ":1]: cannot write file ... 'constants.h'\n");
}

// With the gate open the message is shorter: it names the header but not the place of the include.
// The child started by EXPECT_EXIT inherits the removed folder as its current one.
TEST_F(IncludeDeathTest, AHeaderThatCannotBeWrittenIsFatal) {
  write("top.va", "`include \"constants.h\"\n");
  const std::string top = (folder_ / "top.va").string();
  pp_test::fs::create_directory("gone");
  pp_test::fs::current_path("gone");
  pp_test::fs::remove(folder_ / "gone");
  uncaptured();
  EXPECT_EXIT(run(top), testing::ExitedWithCode(1),
              exactly("[fatal..] constants.h: cannot write file\n"));
  pp_test::fs::current_path(folder_);
}

// Folders, FIFOs and missing files are not read; the search goes on to the next folder.
TEST_F(Include, OnlyRegularFilesAreIncluded) {
  // Folder a offers a directory and a FIFO under the wanted names, and b the regular files.
  // Opening a FIFO to read waits for a writer, so an attempt to do so would hang the test.
  pp_test::fs::create_directories("a/d.vams");
  ASSERT_EQ(mkfifo("a/f.vams", 0600), 0);
  write("b/d.vams", "d\n");
  write("b/f.vams", "f\n");
  Result r = run_text("`include \"d.vams\"\n`include \"f.vams\"\n", {"a", "b"});
  EXPECT_EQ(r.text, "# 1 \"d.vams\"\nd\n\n# 2 \"top.va\"\n# 1 \"f.vams\"\nf\n\n# 3 \"top.va\"\n");
  // From here only folder a is searched, so the includes fail. Each failure is counted once, and
  // the directive leaves its line feed without a marker.
  close_gate_fatal();
  for (const char* name : {"d.vams", "f.vams", "none.vams"}) {
    Result failed = run_text(std::string("`include \"") + name + "\"\nafter\n", {"a"});
    EXPECT_EQ(failed.status, 0) << name;
    EXPECT_EQ(failed.errors, 1) << name;
    EXPECT_EQ(failed.out, std::string("[info...] [top.va:1]: failed to open file ... '") + name +
                              "'\n");
    EXPECT_EQ(failed.text, "\nafter\n") << name;
  }
}

TEST_F(IncludeDeathTest, AFileThatCannotBeOpenedIsFatal) {
  uncaptured();
  EXPECT_EXIT(run_text("x\n`include \"none.vams\"\n"), testing::ExitedWithCode(1),
              exactly("[fatal..] [top.va:2]: failed to open file ... 'none.vams'\n"));
}

TEST_F(IncludeDeathTest, RecursiveIncludesStopAtABoundedDepth) {
  write("lib/self.vams", "`include \"self.vams\"\n");
  uncaptured();
  EXPECT_EXIT(run_text("`include \"self.vams\"\n", {"lib"}), testing::ExitedWithCode(1),
              exactly("[fatal..] [self.vams:1]: includes nested more than 199 deep ... "
                      "'self.vams'\n"));
}

TEST_F(Include, RecursiveIncludesWithTheFatalGateClosed) {
  write("lib/a.vams", "a\n`include \"b.vams\"\n");
  write("lib/b.vams", "b\n`include \"a.vams\"\n");
  close_gate_fatal();
  Result r = run_text("`include \"a.vams\"\nend\n", {"lib"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.out, "[info...] [a.vams:2]: includes nested more than 199 deep ... 'b.vams'\n");
  size_t starts = 0;
  for (size_t at = r.text.find("# 1 \""); at != std::string::npos;
       at = r.text.find("# 1 \"", at + 1)) {
    ++starts;
  }
  EXPECT_EQ(starts, 199u);
  const std::string end = "\n# 2 \"top.va\"\nend\n";
  // If the text were shorter than the ending, the unsigned subtraction below would wrap and substr
  // would throw.
  ASSERT_GE(r.text.size(), end.size());
  EXPECT_EQ(r.text.substr(r.text.size() - end.size()), end);
}

}  // namespace
