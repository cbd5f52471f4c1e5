// The MDL reader: tokens, grammar and tree, syntax messages, the conversion into a dataset (sweeps,
// data vectors, values, synchronised sweeps, repairs), and the return to the idle state between
// loads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "capture.h"
#include "reader_support.h"
#include "readers/check_mdl.h"
#include "data/dataset.h"
#include "readers/parse_mdl.hpp"
#include "util/cnumber.h"

using tevo::dataset;
using tevo_test::log_capture;
using tevo_test::temp_file;

namespace {

using tevo_test::loaded;

// A load runs scanner, parser and conversion in one go and leaves mdl_root null again, so a test
// that wants to look at the tree uses parse_text instead. The result holds the dataset, the log
// (conversion messages and open errors) and the standard error text (syntax errors).
loaded load_path(const std::string& path) { return tevo_test::load_with(dataset::load_mdl, path); }
loaded load_text(const std::string& text) { return tevo_test::load_text_with(dataset::load_mdl, text, ".mdl"); }
std::vector<std::string> names(const tevo::vector* v) { return tevo_test::vector_names(v); }
std::vector<std::string> deps_of(const tevo::vector* v) { return tevo_test::dependency_names(v); }

const std::string DATA = std::string(TEVO_TEST_DATA) + "/mdl/";

// ---- helpers -----------------------------------------------------------------------------------

struct parsed {
  // The return value of mdl_parse: 0 when the whole text was accepted, 1 after a syntax error.
  int result;
  std::string stderr_text;  // standard error stream
};

// Parses text; the tree stays in mdl_root for the test, which the fixture frees afterwards.
parsed parse_text(const std::string& text) {
  // The reader takes a FILE*, so the text goes through a temporary file. mdl_reader_start frees
  // what an earlier parse left behind, which means a pointer into an older tree must not be used
  // after this call. mdl_reader_finish comes before fclose and leaves mdl_root in place.
  std::string path = temp_file(text, ".mdl");
  FILE* f = std::fopen(path.c_str(), "r");
  mdl_reader_start(f);
  testing::internal::CaptureStderr();
  int r = mdl_parse();
  std::string err = testing::internal::GetCapturedStderr();
  mdl_reader_finish();
  std::fclose(f);
  std::remove(path.c_str());
  return {r, err};
}

// The tolerance is relative: a wanted 1e-6 allows a difference of 1e-18, and a wanted 0 allows
// none. The size is asserted before the loop because want is indexed by the size of the vector. A
// failed ASSERT leaves only this helper, so the calling test runs on.
void expect_values(const tevo::vector* v, const std::vector<std::complex<double>>& want) {
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->getSize(), (int)want.size()) << v->getName();
  for (int i = 0; i < v->getSize(); i++) {
    EXPECT_NEAR(v->get(i).real(), want[i].real(), 1e-12 * std::fabs(want[i].real())) << v->getName() << i;
    EXPECT_NEAR(v->get(i).imag(), want[i].imag(), 1e-12 * std::fabs(want[i].imag())) << v->getName() << i;
  }
}

// Builders of MDL text.
std::string hyp(const std::string& name, const std::vector<std::pair<std::string, std::string>>& elements) {
  // The elements are written in the order given and in the form without a number. Order matters to
  // the conversion: a count has to stand before the list table that uses it. Names and values are
  // not escaped, so a double quote inside one would end the string early.
  std::string s = "HYPTABLE \"" + name + "\" {\n";
  for (const auto& e : elements) s += "element \"" + e.first + "\" \"" + e.second + "\"\n";
  return s + "}\n";
}

// The type table goes first and defs is pasted in behind it as it is, inside the same data block.
// So defs may hold several hyper-tables, as the LIST sweeps do with their definition followed by
// the "List Table".
std::string sweep_link(const std::string& name, const std::string& type, const std::string& defs) {
  return "LINK SWEEP \"" + name + "\" {\ndata {\n" + hyp("Edit Sweep Info", {{"Sweep Type", type}}) + defs +
         "}\n}\n";
}

// Start and stop are texts because the reader evaluates them as expressions with suffixes and
// variable names. The order ranks the sweep in the dependency lists of the outputs, 1 coming
// first. The count is always written, so no step size is needed.
std::string lin(const std::string& name, int order, const std::string& start, const std::string& stop,
                int points) {
  return sweep_link(name, "LIN",
                    hyp("Edit Sweep Def", {{"Sweep Order", std::to_string(order)},
                                           {"Start", start},
                                           {"Stop", stop},
                                           {"# of Points", std::to_string(points)}}));
}

// An OUT link with one dataset of n points at position [1,1] holding the values 1, 2, ...
std::string out_link(const std::string& name, int n, const std::string& type = "MEAS") {
  // The same n goes into the datasize line and into the number of point lines, so the declared and
  // the real count agree. Point indices start at 0 while rows and columns start at 1; for n = 3
  // the points 0, 1, 2 hold 1, 2, 3.
  std::string s = "LINK OUT \"" + name + "\" {\ndata {\ndataset {\ndatasize COMPLEX " + std::to_string(n) +
                  " 1 1\ntype " + type + "\n";
  for (int i = 0; i < n; i++) s += "point " + std::to_string(i) + " 1 1 " + std::to_string(i + 1) + " 0\n";
  return s + "}\n}\n}\n";
}

// The two links give every vector made from this text the prefix "a.b.", which the expected names
// rely on: an output "o" of type MEAS becomes "a.b.o.M".
std::string model(const std::string& dut_content) {
  return "LINK MODEL \"a\" {\nLINK DUT \"b\" {\n" + dut_content + "}\n}\n";
}

// The reader keeps its tree, its result and its synchronised sweeps in global variables, so
// whatever one test leaves there would be seen by the next. TearDown also runs after a failed
// ASSERT, which is why the tests do not clean up the tree themselves on every path.
class Mdl : public ::testing::Test {
protected:
  void TearDown() override {
    // Frees the tree and any result still held and sets the roots to null. Finishing the reader a
    // second time, after parse_text or scan already did, has to be harmless, since this runs after
    // every test.
    mdl_destroy();
    mdl_reader_finish();
  }
};

} // namespace

// ---- scanner -----------------------------------------------------------------------------------

namespace {

// Token names in declaration order, from code 258 upwards.
const char* const TOKEN_NAMES[] = {"LINK",
                                   "Identifier",
                                   "String",
                                   "InvalidCharacter",
                                   "Real",
                                   "t_LINK",
                                   "t_VIEW",
                                   "t_TABLE",
                                   "t_PSTABLE",
                                   "t_CNTABLE",
                                   "t_OPTIMEDIT",
                                   "t_BLKEDIT",
                                   "t_HYPTABLE",
                                   "t_ELEMENT",
                                   "t_DATA",
                                   "t_DATASET",
                                   "t_DATASIZE",
                                   "t_POINT",
                                   "t_MEMBER",
                                   "t_LIST",
                                   "t_PLOTOPTIMIZEROPT",
                                   "t_PLOTOPTIMIZERTRACESET",
                                   "t_PLOTOPTIMIZERTRACEREGSET",
                                   "t_PLOTOPTIMIZERTRACENATREGSET",
                                   "t_PLOTERROR",
                                   "t_TYPE",
                                   "t_CIRCUITDECK",
                                   "t_PARAM",
                                   "t_RANGE",
                                   "t_CONNPAIR",
                                   "t_CALDATA",
                                   "t_CALSET",
                                   "t_TERM",
                                   "t_APPLIC",
                                   "t_SUBAPP",
                                   "t_EDITSIZE",
                                   "t_PLOTSIZE",
                                   "t_OPTRANGE"};

struct scanned {
  std::string tokens;  // one word per token: name, or name(value)
  std::string stderr_text;
};

// Runs the scanner alone, without the parser, until mdl_lex returns 0 at the end of the text.
// Since no grammar is involved, token sequences that the parser would refuse can be checked too.
scanned scan(const std::string& text) {
  std::string path = temp_file(text, ".mdl");
  FILE* f = std::fopen(path.c_str(), "r");
  mdl_scanner_start(f);
  testing::internal::CaptureStderr();
  std::string out;
  for (int t = mdl_lex(); t != 0; t = mdl_lex()) {
    if (!out.empty()) out += ' ';
    // Codes below 258 are single characters standing for themselves, such as { and }. Named tokens
    // start at 258, so the two ranges cannot overlap.
    if (t < 258) {
      out += std::string(1, (char)t);
      continue;
    }
    // The table is indexed by distance from the first named token: Real has code 262 and so takes
    // entry 4. A token added to the grammar needs its entry at the same place here, or all later
    // names shift.
    out += TOKEN_NAMES[t - 258];
    // Only these three tokens carry a text. The scanner allocates it and whoever takes the token
    // owns it; with no parser here to take it over, it is freed at once. Real uses the num member
    // instead, and the other tokens have no value to read.
    if (t == Identifier || t == String || t == t_LINK) {
      out += "(" + std::string(mdl_lval.str) + ")";
      std::free(mdl_lval.str);
    } else if (t == Real) {
      out += "(" + tevo::util::sformat("%g", mdl_lval.num) + ")";
    }
  }
  std::string err = testing::internal::GetCapturedStderr();
  mdl_reader_finish();
  std::fclose(f);
  std::remove(path.c_str());
  return {out, err};
}

} // namespace

// Ties TOKEN_NAMES to the generated codes, since scan would print wrong names if they drifted
// apart. The table has 38 entries, so the last token must have the code 258 + 38 - 1 = 295.
TEST_F(Mdl, TokenCodesFollowTheDeclarationOrder) {
  EXPECT_EQ(LINK, 258);
  EXPECT_EQ(Real, 262);
  EXPECT_EQ(t_LINK, 263);
  EXPECT_EQ(t_OPTRANGE, 258 + (int)(sizeof(TOKEN_NAMES) / sizeof(TOKEN_NAMES[0])) - 1);
}

// Keywords count only at the very start of a line and in their exact case: an indented "datasize",
// or "element" after another word, is a plain identifier. The longest match wins, so "datasetx" is
// one identifier, but a link kind is matched as a prefix and "SWEEPS" becomes SWEEP and S. TABLE
// "ICVIEWDATA" with exactly one blank, BLKEDIT and circuitdeck start a skipped block whose content
// yields no tokens until a closing brace in the first column; with two blanks the table is an
// ordinary one.
TEST_F(Mdl, ScansWordsNumbersAndKeywords) {
  struct {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"x R1 Vbe.x2 S[1,2] a.b[2,1] n.1.2 n.1.x",
       "Identifier(x) Identifier(R1) Identifier(Vbe.x2) Identifier(S[1,2]) Identifier(a.b[2,1]) "
       "Identifier(n.1.2) Identifier(n.1.x)"},
      {"x x.1a", "Identifier(x) Identifier(x.1) Identifier(a)"},
      {"x .5", "Identifier(x) InvalidCharacter Real(5)"},
      {"x 1.", "Identifier(x) Real(1) InvalidCharacter"},
      {"x _a", "Identifier(x) InvalidCharacter Identifier(a)"},
      {"x -1.5e-3 +2 7E2", "Identifier(x) Real(-0.0015) Real(2) Real(700)"},
      {"datasize\ndata\ndatasetx\ndataset\ndata1\n",
       "t_DATASIZE t_DATA Identifier(datasetx) t_DATASET Identifier(data1)"},
      {" datasize\n\tpoint\nLINKS\nElement\n",
       "Identifier(datasize) Identifier(point) Identifier(LINKS) Identifier(Element)"},
      {"x LINK element", "Identifier(x) Identifier(LINK) Identifier(element)"},
      {"LINK XFORM \"a \nb\" { }", "LINK t_LINK(XFORM) String(a \nb) { }"},
      {"LINK SWEEPS", "LINK t_LINK(SWEEP) Identifier(S)"},
      {"LINK sweep",
       "LINK InvalidCharacter InvalidCharacter InvalidCharacter InvalidCharacter InvalidCharacter"},
      {"member DUT \"d\"\nlist OUT \"o\"", "t_MEMBER t_LINK(DUT) String(d) t_LIST t_LINK(OUT) String(o)"},
      {"TABLE \"ICVIEWDATA\"\n{\nLINK \"x\n x}\n} tail", "t_TABLE { } Identifier(tail)"},
      {"TABLE  \"ICVIEWDATA\" {", "t_TABLE String(ICVIEWDATA) {"},
      {"BLKEDIT \"b\" {\n  }\nelement \" {\n}", "t_BLKEDIT String(b) { }"},
      {"circuitdeck\n{\nLINK MODEL \"m\" {\n}\n", "t_CIRCUITDECK { }"},
      {"View x 1 \"v\"\nPlotOptimizerTraceNatRegSet\nPlotOptimizerTraceSet\n",
       "t_VIEW Identifier(x) Real(1) String(v) t_PLOTOPTIMIZERTRACENATREGSET t_PLOTOPTIMIZERTRACESET"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scan(c.text).tokens, c.tokens) << c.text;
  }
}

TEST_F(Mdl, ReportsUnrecognisedCharactersWithTheirLine) {
  scanned s = scan("x\n\"two\nlines\" ?\nLINK foo");
  EXPECT_EQ(s.tokens, "Identifier(x) String(two\nlines) InvalidCharacter LINK InvalidCharacter "
                      "InvalidCharacter InvalidCharacter");
  EXPECT_EQ(s.stderr_text, "line 3: syntax error, unrecognized character: `?'\n"
                   "line 4: syntax error, unrecognized character: `f'\n"
                   "line 4: syntax error, unrecognized character: `o'\n"
                   "line 4: syntax error, unrecognized character: `o'\n");
}

// ---- grammar and tree --------------------------------------------------------------------------

TEST_F(Mdl, AcceptsAnEmptyFile) {
  // No links at all is a valid file: the parse succeeds and the root stays null, so code that
  // walks the tree must accept a null root.
  parsed p = parse_text("");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(mdl_root, nullptr);
  EXPECT_EQ(p.stderr_text, "");
}

// Both brace styles must give the same tree. Empty braces leave content null rather than pointing
// to an empty record, and top-level links have no parent.
TEST_F(Mdl, ChainsTopLevelLinksInFileOrder) {
  for (const char* text :
       {"LINK MODEL \"m\"\n{\n}\nLINK DUT \"n\"\n{\n}\n", "LINK MODEL \"m\" {\n}\nLINK DUT \"n\" {}\n"}) {
    parsed p = parse_text(text);
    ASSERT_EQ(p.result, 0) << p.stderr_text;
    ASSERT_NE(mdl_root, nullptr);
    EXPECT_STREQ(mdl_root->type, "MODEL");
    EXPECT_STREQ(mdl_root->name, "m");
    EXPECT_EQ(mdl_root->content, nullptr);
    EXPECT_EQ(mdl_root->parent, nullptr);
    ASSERT_NE(mdl_root->next, nullptr);
    EXPECT_STREQ(mdl_root->next->type, "DUT");
    EXPECT_STREQ(mdl_root->next->name, "n");
    EXPECT_EQ(mdl_root->next->next, nullptr);
    mdl_destroy();
  }
}

TEST_F(Mdl, ReportsSyntaxErrorsOnTheStandardErrorStream) {
  struct {
    const char* text;
    int result;
    const char* err;
  } cases[] = {
      {"LINK MODEL \"m\"\n{\n applic \"x\" 1 2 3\n}\n", 1,
       "line 3: syntax error, unexpected Identifier, expecting '}'\n"},
      {"LINK FOO \"m\" {\n}\n", 1,
       "line 1: syntax error, unrecognized character: `F'\n"
       "line 1: syntax error, unexpected InvalidCharacter, expecting t_LINK\n"},
      {"LINK MODEL \"m\" {\nelement \"a\" \"b\"\n}\n", 1,
       "line 2: syntax error, unexpected t_ELEMENT, expecting '}'\n"},
      {"LINK OUT \"o\" {\ndata {\ndataset {\ntype MEAS\n}\n}\n}\n", 1,
       "line 4: syntax error, unexpected t_TYPE, expecting t_DATASIZE\n"},
      {"LINK MODEL \"m\" {\n", 1, "line 2: syntax error, unexpected $end, expecting '}'\n"},
      {"LINK MODEL \"m {\n}\n", 1,
       "line 1: syntax error, unrecognized character: `\"'\n"
       "line 1: syntax error, unexpected InvalidCharacter, expecting String\n"},
      {"LINK MODEL \"m\" {\n}\nfoo\n", 1, "line 3: syntax error, unexpected Identifier, expecting $end\n"},
      {"LINK MODEL \"m\" {\nTABLE  \"ICVIEWDATA\" {\nx\n}\n}\n", 1,
       "line 3: syntax error, unexpected Identifier, expecting '}'\n"},
      {"LINK MODEL \"m\" {\ndata {\nBLKEDIT \"b\" {\n }\n", 1,
       "line 5: syntax error, unexpected $end, expecting '}'\n"},
  };
  for (const auto& c : cases) {
    parsed p = parse_text(c.text);
    EXPECT_EQ(p.result, c.result) << c.text;
    EXPECT_EQ(p.stderr_text, c.err) << c.text;
    // The tree is handed to mdl_root only when the whole file was accepted, so a failed parse,
    // even one with complete links before the error, leaves nothing there.
    EXPECT_EQ(mdl_root, nullptr) << c.text;
  }
}

// Checks the records as the parser makes them, before the conversion judges any of them. Numbers
// meant as integers are cut towards zero: 7.9 points become 7, row -1.5 becomes -1 and element
// -2.7 becomes -2.
TEST_F(Mdl, KeepsElementsAndPointsAsWritten) {
  parsed p = parse_text("LINK MODEL \"m\" {\n"
                        "TABLE \"t\" 3 {\n"
                        "element 2 \"Name\" \"vb\" \"x\"\n"
                        "element \"a\" \"b\"\n"
                        "element -2.7 \"c\" \"d\"\n"
                        "}\n"
                        "data {\n"
                        "dataset {\n"
                        "datasize COMPLEX 7.9 2 1\n"
                        "type MEAS\n"
                        "point 0 -1.5 2 1e-3 0\n"
                        "point 4 1 1 1 -2\n"
                        "type SIMU\n"
                        "}\n"
                        "}\n"
                        "}\n");
  ASSERT_EQ(p.result, 0) << p.stderr_text;
  const mdl_lcontent_t* c = mdl_root->content;
  ASSERT_NE(c, nullptr);
  // The kind tells which record item points to, and the cast below does not check it. That is why
  // the kind is asserted first, here and at the other casts of content items.
  ASSERT_EQ(c->kind, t_TABLE);
  const mdl_table_t* t = static_cast<const mdl_table_t*>(c->item);
  EXPECT_STREQ(t->name, "t");
  const mdl_element_t* e = t->elements;
  EXPECT_EQ(e->number, 2);
  EXPECT_STREQ(e->name, "Name");
  EXPECT_STREQ(e->value, "vb");
  EXPECT_STREQ(e->attribute, "x");
  e = e->next;
  // An element written without a number gets 0, and one without a third text gets a null
  // attribute.
  EXPECT_EQ(e->number, 0);
  EXPECT_STREQ(e->name, "a");
  EXPECT_STREQ(e->value, "b");
  EXPECT_EQ(e->attribute, nullptr);
  EXPECT_EQ(e->next->number, -2);
  EXPECT_EQ(e->next->next, nullptr);

  ASSERT_NE(c->next, nullptr);
  ASSERT_EQ(c->next->kind, t_DATA);
  EXPECT_EQ(c->next->next, nullptr);
  const mdl_dcontent_t* d = static_cast<const mdl_data_t*>(c->next->item)->content;
  ASSERT_EQ(d->kind, t_DATASET);
  EXPECT_EQ(d->next, nullptr);
  const mdl_dataset_t* ds = static_cast<const mdl_dataset_t*>(d->item);
  EXPECT_STREQ(ds->size->kind, "COMPLEX");
  EXPECT_EQ(ds->size->points, 7);
  EXPECT_EQ(ds->size->rows, 2);
  EXPECT_EQ(ds->size->cols, 1);
  EXPECT_STREQ(ds->type1, "MEAS");
  const mdl_point_t* pt = ds->data1;
  EXPECT_EQ(pt->index, 0);
  // A row outside the matrix is kept in the tree. The conversion is what leaves such points out
  // and counts them in a message.
  EXPECT_EQ(pt->row, -1);
  EXPECT_EQ(pt->col, 2);
  EXPECT_EQ(pt->real, 0.001);
  EXPECT_EQ(pt->imag, 0.0);
  EXPECT_EQ(pt->next->index, 4);
  EXPECT_EQ(pt->next->imag, -2.0);
  EXPECT_EQ(pt->next->next, nullptr);
  // One dataset record holds up to two blocks, each a type with its own points: data1 goes with
  // type1 and data2 with type2. The second type has no points here, so its list is null.
  EXPECT_STREQ(ds->type2, "SIMU");
  EXPECT_EQ(ds->data2, nullptr);
}

// Covers the constructs that are accepted but leave no record. Of everything inside the model only
// the view table, the data block, "outer" and the unnamed table remain, in file order. The skipped
// blocks contain stray quotes, braces and keywords, which would break the parse if the scanner
// read them as tokens.
TEST_F(Mdl, ReadsOverSkippedBlocksAndDropsSettings) {
  parsed p = parse_text("LINK MODEL \"m\" {\n"
                        "View x 1 \"v\"\n"
                        "applic \"a\" 1 2 3\n"
                        "subapp \"s\" 4\n"
                        "member DUT \"d\"\n"
                        "list OUT \"o\"\n"
                        "TABLE \"ICVIEWDATA\"\n"
                        "{\n"
                        "anything \" { LINK\n"
                        "  }\n"
                        "}\n"
                        "data {\n"
                        "BLKEDIT \"b\" { \"}\n"
                        "element \"x\" \"y\" } LINK }\n"
                        "}\n"
                        "circuitdeck {\n"
                        "text\n"
                        "}\n"
                        "TABLE \"inner\" {\n"
                        "element \"a\" \"b\"\n"
                        "}\n"
                        "calset \"c\" {\n"
                        "a 1 b 2 c 3\n"
                        "caldata {\n"
                        "term 1\n"
                        "point 0 1 1 0 0\n"
                        "point 1 1 1 0 0\n"
                        "term 2\n"
                        "}\n"
                        "}\n"
                        "PSTABLE \"ps\" {\n"
                        "param x \"1\"\n"
                        "range x \"0\" \"1\"\n"
                        "optrange x \"0\" \"1\"\n"
                        "}\n"
                        "CNTABLE \"cn\" {\n"
                        "connpair \"a\" \"b\"\n"
                        "}\n"
                        "OPTIMEDIT {\n"
                        "View x 1 \"v\"\n"
                        "TABLE \"o\" {\n"
                        "}\n"
                        "}\n"
                        "PlotOptimizerOpt x 1\n"
                        "PlotOptimizerTraceSet \"a\" \"b\"\n"
                        "PlotOptimizerTraceSet \"a\" \"b\" \"c\"\n"
                        "PlotOptimizerTraceRegSet \"a\" 1 \"b\" \"c\" \"d\" \"e\"\n"
                        "PlotOptimizerTraceNatRegSet \"a\" 1 \"b\" \"c\" \"d\" \"e\"\n"
                        "PlotError x 2\n"
                        "editsize 1 2\n"
                        "plotsize 3 4\n"
                        "}\n"
                        "TABLE \"outer\" {\n"
                        "View x 1 \"v\"\n"
                        "TABLE \"nested\" {\n"
                        "element \"n\" \"v\"\n"
                        "}\n"
                        "element \"k\" \"v\"\n"
                        "}\n"
                        "TABLE {\n"
                        "}\n"
                        "}\n");
  ASSERT_EQ(p.result, 0) << p.stderr_text;
  const mdl_lcontent_t* c = mdl_root->content;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->kind, t_TABLE);  // the view table: no name, no elements
  EXPECT_EQ(static_cast<mdl_table_t*>(c->item)->name, nullptr);
  EXPECT_EQ(static_cast<mdl_table_t*>(c->item)->elements, nullptr);
  c = c->next;
  ASSERT_EQ(c->kind, t_DATA);
  // BLKEDIT, the circuit deck, the calibration set and the tables and settings inside a data block
  // are all dropped; only hyper-tables and datasets would be listed here.
  EXPECT_EQ(static_cast<mdl_data_t*>(c->item)->content, nullptr);
  c = c->next;
  ASSERT_EQ(c->kind, t_TABLE);
  const mdl_table_t* outer = static_cast<mdl_table_t*>(c->item);
  EXPECT_STREQ(outer->name, "outer");
  ASSERT_NE(outer->elements, nullptr);
  // The view line and the nested table are read over, so the first element kept is the "k" that
  // follows them.
  EXPECT_STREQ(outer->elements->name, "k");
  EXPECT_EQ(outer->elements->next, nullptr);
  c = c->next;
  ASSERT_EQ(c->kind, t_TABLE);
  EXPECT_EQ(static_cast<mdl_table_t*>(c->item)->name, nullptr);
  EXPECT_EQ(c->next, nullptr);
}

// Hyper-tables and datasets share one chain in file order, told apart by kind. The conversion
// depends on that order, for example when a list table needs the count from an earlier definition.
TEST_F(Mdl, NestsLinksAndKeepsHyperTablesAndDatasetsInOrder) {
  parsed p = parse_text("LINK MODEL \"m\" {\n"
                        "LINK SWEEP \"s\" {\n"
                        "data {\n"
                        "HYPTABLE \"h\" {\n"
                        "View x 1 \"v\"\n"
                        "element \"a\" \"1\"\n"
                        "}\n"
                        "dataset {\n"
                        "datasize REAL 1 1 1\n"
                        "type COMMON\n"
                        "}\n"
                        "HYPTABLE \"g\" {\n"
                        "}\n"
                        "}\n"
                        "}\n"
                        "}\n");
  ASSERT_EQ(p.result, 0) << p.stderr_text;
  const mdl_lcontent_t* c = mdl_root->content;
  ASSERT_EQ(c->kind, t_LINK);
  const mdl_link_t* s = static_cast<mdl_link_t*>(c->item);
  EXPECT_STREQ(s->name, "s");
  EXPECT_EQ(s->next, nullptr);
  // The parser leaves the parent null even for a nested link; that it lies inside "m" shows only
  // in the content list of "m".
  EXPECT_EQ(s->parent, nullptr);
  const mdl_dcontent_t* d = static_cast<mdl_data_t*>(s->content->item)->content;
  ASSERT_EQ(d->kind, t_HYPTABLE);
  EXPECT_STREQ(static_cast<mdl_hyptable_t*>(d->item)->name, "h");
  EXPECT_STREQ(static_cast<mdl_hyptable_t*>(d->item)->elements->value, "1");
  ASSERT_EQ(d->next->kind, t_DATASET);
  EXPECT_EQ(static_cast<mdl_dataset_t*>(d->next->item)->data1, nullptr);
  ASSERT_EQ(d->next->next->kind, t_HYPTABLE);
  EXPECT_EQ(static_cast<mdl_hyptable_t*>(d->next->next->item)->elements, nullptr);
}

// The failing text lacks one closing brace. The old tree must neither be replaced nor freed, so
// the pointer is compared and its name is read as well.
TEST_F(Mdl, FailedParseLeavesTheRootAsItWas) {
  ASSERT_EQ(parse_text("LINK MODEL \"kept\" {\n}\n").result, 0);
  mdl_link_t* kept = mdl_root;
  // mdl_reader_start frees leftovers, so parse the failing text without it.
  std::string path = temp_file("LINK MODEL \"m\" {\nLINK DUT \"d\" {\n}\n", ".mdl");
  FILE* f = std::fopen(path.c_str(), "r");
  // Only the scanner is started here, so mdl_root still points to the first tree when the parse
  // begins.
  mdl_scanner_start(f);
  testing::internal::CaptureStderr();
  EXPECT_EQ(mdl_parse(), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(mdl_root, kept);
  EXPECT_STREQ(mdl_root->name, "kept");
  mdl_reader_finish();
  std::fclose(f);
  std::remove(path.c_str());
}

// With three entries a level, 340,000 levels need 1,020,000 entries and must fail, while 300,000
// levels need 900,000 and must fit. The last load shows that the overflow leaves nothing behind
// that disturbs the next file.
TEST_F(Mdl, ReportsAnExhaustedParserStack) {
  // Every nesting level of tables keeps three entries on the stack.
  std::string text = "LINK MODEL \"m\" {\n";
  for (int i = 0; i < 340000; i++) text += "TABLE \"\" {\n";
  loaded l = load_text(text);
  EXPECT_EQ(l.data, nullptr);
  EXPECT_THAT(l.stderr_text, testing::MatchesRegex("line [0-9]+: memory exhausted\n"));
  // and no more: 300,000 levels fit
  text.resize(text.size() - 40000 * std::string("TABLE \"\" {\n").size());
  // 40,000 opening lines were cut off, which leaves 300,000 open tables. The row of braces closes
  // them and the last brace closes the model.
  loaded fits = load_text(text + std::string(300000, '}') + "}\n");
  EXPECT_NE(fits.data, nullptr) << fits.stderr_text;
  loaded next = load_text("LINK MODEL \"m\" {\n}\n");
  EXPECT_NE(next.data, nullptr);
  EXPECT_EQ(next.stderr_text, "");
}

// ---- conversion --------------------------------------------------------------------------------

namespace {

std::string def(const std::vector<std::pair<std::string, std::string>>& elements) {
  return hyp("Edit Sweep Def", elements);
}

// A constant sweep has a value but no sweep order, so it gives a vector of one point that outputs
// do not depend on.
std::string con(const std::string& name, const std::string& value) {
  return sweep_link(name, "CON", def({{"Value", value}}));
}

// Reads through l.data, so a test asserts that the load gave a dataset before calling this.
const tevo::vector* dep(const loaded& l, const char* name) { return l.data->findDependency(name); }

} // namespace

// Vector names are the link names from the top down, joined by dots, with a suffix for the data
// type: the measured data of "ib" in "dut" in "bjt" is "bjt.dut.ib.M".
TEST_F(Mdl, ConvertsTheExample) {
  const std::string path = DATA + "bjt.mdl";
  loaded l = load_path(path);
  ASSERT_NE(l.data, nullptr) << l.stderr_text;
  EXPECT_EQ(l.log, "");
  EXPECT_EQ(l.stderr_text, "");
  EXPECT_STREQ(l.data->getFile(), path.c_str());
  EXPECT_EQ(names(l.data->getDependencies()), std::vector<std::string>({"bjt.dut.vb"}));
  expect_values(dep(l, "bjt.dut.vb"), {0.0, 0.5, 1.0});
  // A sweep is independent and has no dependency list at all. This differs from single-point data,
  // which has a list that is empty.
  EXPECT_EQ(dep(l, "bjt.dut.vb")->getDependencies(), nullptr);
  EXPECT_EQ(names(l.data->getVariables()), std::vector<std::string>({"bjt.dut.ib.M"}));
  expect_values(l.data->getVariables(), {1e-6, 2e-6, 3e-6});
  EXPECT_EQ(deps_of(l.data->getVariables()), std::vector<std::string>({"bjt.dut.vb"}));
}

TEST_F(Mdl, NamesMatrixPositionsByRowAndColumn) {
  loaded l = load_path(DATA + "bjt_matrix.mdl");
  ASSERT_NE(l.data, nullptr) << l.stderr_text;
  EXPECT_EQ(names(l.data->getVariables()),
            std::vector<std::string>(
                {"bjt.dut.ib.M[1,1]", "bjt.dut.ib.M[1,2]", "bjt.dut.ib.M[2,1]", "bjt.dut.ib.M[2,2]"}));
  const tevo::vector* v = l.data->getVariables();
  expect_values(v, {11.0, 11.5, 12.0});
  expect_values(v->getNext(), {{12.0, -1.0}, {12.5, -1.0}, {13.0, -1.0}});
  expect_values(v->getNext()->getNext(), {{21.0, 1.0}, {21.5, 1.0}, {22.0, 1.0}});
  expect_values(v->getNext()->getNext()->getNext(), {{22.0, 2.0}, {22.5, 2.0}, {23.0, 2.0}});
  for (; v; v = v->getNext()) EXPECT_EQ(deps_of(v), std::vector<std::string>({"bjt.dut.vb"}));

  // Three rows and two columns: six vectors, each with its own values.
  std::string out = "LINK OUT \"o\" {\ndata {\ndataset {\ndatasize COMPLEX 2 3 2\ntype MEAS\n";
  // The points are written column by column, while the vectors are expected row by row, so the
  // position has to come from each point and not from its place in the file. The value encodes the
  // position: row 2, column 1, index 1 is written as 21.5.
  for (int c = 1; c <= 2; c++)
    for (int r = 1; r <= 3; r++)
      for (int i = 0; i < 2; i++)
        out += tevo::util::sformat("point %d %d %d %d.%d 0\n", i, r, c, 10 * r + c, 5 * i);
  out += "}\n}\n}\n";
  loaded m = load_text(model(lin("vb", 1, "0", "1", 2) + out));
  ASSERT_NE(m.data, nullptr) << m.stderr_text;
  std::vector<std::string> want;
  const tevo::vector* w = m.data->getVariables();
  for (int r = 1; r <= 3; r++) {
    for (int c = 1; c <= 2; c++, w = w->getNext()) {
      want.push_back(tevo::util::sformat("a.b.o.M[%d,%d]", r, c));
      expect_values(w, {10.0 * r + c, 10.0 * r + c + 0.5});
    }
  }
  EXPECT_EQ(names(m.data->getVariables()), want);
}

TEST_F(Mdl, EvaluatesValueTexts) {
  // A variable is an element "Name" followed by an element "Value". "lonely" has a name but no
  // value after it and so counts as undefined. "r2" refers to "rb" with a sign, which makes it
  // -2000, and "- r2" gives 2000 again.
  const std::string table = "TABLE \"vars\" {\n"
                            "element \"Name\" \"rb\"\nelement \"Value\" \"2K\"\n"
                            "element \"Name\" \"r2\"\nelement \"Value\" \"-rb\"\n"
                            "element \"Name\" \"lonely\"\nelement \"Other\" \"1\"\n"
                            "}\n";
  // Only the first letter after the number is looked at, and its case matters: "10K" is 10000,
  // "10k" stays 10 because k is unknown, and "10meg" is read as milli and gives 0.01. Unknown
  // letters are ignored without a message. A name that does not resolve gives 0 and a message, and
  // the load goes on.
  struct {
    const char* text;
    double value;
    const char* log;
  } cases[] = {
      {"10K", 1e4, ""},
      {"10k", 10.0, ""},
      {"2.5 m", 0.0025, ""},
      {" 1e-3 ", 1e-3, ""},
      {"-PI", -3.141592653589793, ""},
      {"+PI", 3.141592653589793, ""},
      {"10meg", 0.01, ""},
      {"4T", 4e12, ""},
      {"4G", 4e9, ""},
      {"4M", 4e6, ""},
      {"4u", 4e-6, ""},
      {"4n", 4e-9, ""},
      {"4p", 4e-12, ""},
      {"4f", 4e-15, ""},
      {"4a", 4e-18, ""},
      {"4x", 4.0, ""},
      {"rb", 2000.0, ""},
      {"r2", -2000.0, ""},
      {"- r2", 2000.0, ""},
      {"lonely", 0.0, "checker error, unable to resolve `lonely' variable in 'vs'\n"},
      {"-nowhere", 0.0, "checker error, unable to resolve `nowhere' variable in 'vs'\n"},
      {"", 0.0, "checker error, unable to resolve `' variable in 'vs'\n"},
  };
  for (const auto& c : cases) {
    loaded l = load_text(model(table + con("vs", c.text)));
    ASSERT_NE(l.data, nullptr) << l.stderr_text;
    expect_values(dep(l, "a.b.vs"), {c.value});
    EXPECT_EQ(l.log, c.log) << c.text;
  }
}

TEST_F(Mdl, ResolvesVariablesFromEnclosingLinks) {
  loaded l = load_path(DATA + "values.mdl");
  ASSERT_NE(l.data, nullptr) << l.stderr_text;
  expect_values(dep(l, "top.dut.vb"), {0.5, -2000.0});
  // The step size is read even though the count is given.
  EXPECT_EQ(l.log, "checker error, unable to resolve `nowhere' variable in 'vb'\n");
}

// The count comes first and the step size is the fallback: a count of 0 with step 0.25 from 0 to 1
// gives 1 / 0.25 + 1 = 5 points. A logarithmic sweep starting at 0 begins at 1 instead, and uses
// "# of Points" when "Total Pts" is 0. List values go by the number in their name and not by their
// order, and the first of two "Value 1" entries wins.
TEST_F(Mdl, MakesLinearLogarithmicListAndConstantSweeps) {
  struct {
    std::string sweep;
    std::vector<std::complex<double>> values;
  } cases[] = {
      {sweep_link("s", "LIN",
                  def({{"Sweep Order", "1"},
                       {"Start", "0"},
                       {"Stop", "1"},
                       {"# of Points", "0"},
                       {"Step Size", "0.25"}})),
       {0.0, 0.25, 0.5, 0.75, 1.0}},
      {sweep_link("s", "LOG",
                  def({{"Sweep Order", "1"}, {"Start", "0"}, {"Stop", "100"}, {"Total Pts", "3"}})),
       {1.0, 10.0, 100.0}},
      {sweep_link("s", "LOG",
                  def({{"Sweep Order", "1"},
                       {"Start", "1"},
                       {"Stop", "1K"},
                       {"Total Pts", "0"},
                       {"# of Points", "4"}})),
       {1.0, 10.0, 100.0, 1000.0}},
      {sweep_link(
           "s", "LIST",
           def({{"Sweep Order", "1"}, {"# of Values", "3"}}) +
               hyp("List Table", {{"Value 2", "2m"}, {"Value 1", "1"}, {"Value 3", "4K"}, {"Value 1", "9"}})),
       {1.0, 0.002, 4000.0}},
      {con("s", "5"), {5.0}},
  };
  for (const auto& c : cases) {
    loaded l = load_text(model(c.sweep));
    ASSERT_NE(l.data, nullptr) << l.stderr_text;
    EXPECT_EQ(names(l.data->getDependencies()), std::vector<std::string>({"a.b.s"})) << c.sweep;
    expect_values(dep(l, "a.b.s"), c.values);
    EXPECT_EQ(l.log, "") << c.sweep;
  }
}

// The dataset lists the sweeps in file order, but an output lists them by sweep order. In the last
// case the orders are 3 and 1 and only the sweep of order 1 remains, so three points are enough.
// The constant "k" never appears among the dependencies of the output.
TEST_F(Mdl, OrdersDependenciesBySweepOrder) {
  struct {
    int order1, order2;
    int points;
    std::vector<std::string> deps;
  } cases[] = {
      {2, 1, 6, {"a.b.v2", "a.b.v1"}},
      {1, 2, 6, {"a.b.v1", "a.b.v2"}},
      {3, 1, 3, {"a.b.v2"}},
  };
  for (const auto& c : cases) {
    loaded l = load_text(model(lin("v1", c.order1, "0", "1", 2) + lin("v2", c.order2, "0", "2", 3) +
                               con("k", "5") + out_link("o", c.points)));
    ASSERT_NE(l.data, nullptr) << l.stderr_text;
    EXPECT_EQ(names(l.data->getDependencies()), std::vector<std::string>({"a.b.v1", "a.b.v2", "a.b.k"}));
    ASSERT_EQ(names(l.data->getVariables()), std::vector<std::string>({"a.b.o.M"}));
    EXPECT_EQ(deps_of(l.data->getVariables()), c.deps);
  }
}

// The list sweep has order 1 and stands before "v" with order 2, although it comes later in the
// file. The six points match 3 x 2.
TEST_F(Mdl, ListSweepTakesItsPlaceInTheDependencyLists) {
  loaded l = load_text(
      model(lin("v", 2, "0", "1", 2) +
            sweep_link("l", "LIST",
                       def({{"Sweep Order", "1"}, {"# of Values", "3"}}) +
                           hyp("List Table", {{"Value 1", "1"}, {"Value 2", "2"}, {"Value 3", "3"}})) +
            out_link("o", 6)));
  ASSERT_NE(l.data, nullptr) << l.stderr_text;
  EXPECT_EQ(deps_of(l.data->getVariables()), std::vector<std::string>({"a.b.l", "a.b.v"}));
}

// "vs" stands before its master in the file, so it can only be computed once all sweeps are known;
// it is then placed behind the master. Each value is ratio * master + offset: 0, 1, 2 become 1, 3,
// 5. "vx" names a master that does not exist and is left out without a message.
TEST_F(Mdl, MakesSynchronisedSweepsFromTheirMaster) {
  const std::string text =
      model(sweep_link("vs", "SYNC", def({{"Master Sweep", "vb"}, {"Ratio", "2"}, {"Offset", "1"}})) +
            lin("vb", 1, "0", "2", 3) +
            sweep_link("vx", "SYNC", def({{"Master Sweep", "nothere"}, {"Ratio", "2"}, {"Offset", "1"}})));
  for (int load = 0; load < 2; load++) {  // the records of the first load do not come back
    loaded l = load_text(text);
    ASSERT_NE(l.data, nullptr) << l.stderr_text;
    EXPECT_EQ(names(l.data->getDependencies()), std::vector<std::string>({"a.b.vb", "a.b.vs"}));
    expect_values(dep(l, "a.b.vs"), {1.0, 3.0, 5.0});
    EXPECT_EQ(l.log, "");
    // The pending records must be gone after each load. Otherwise the second round would work on
    // records that belong to the first file.
    EXPECT_EQ(mdl_sync_root, nullptr);
  }
}

// MEAS and SIMU give ".M" and ".S", COMMON gives no suffix, and any other type is appended without
// a dot, as in "a.b.oFOO".
TEST_F(Mdl, SuffixesFollowTheDataType) {
  struct {
    const char* type;
    const char* name;
  } cases[] = {{"MEAS", "a.b.o.M"}, {"SIMU", "a.b.o.S"}, {"COMMON", "a.b.o"}, {"FOO", "a.b.oFOO"}};
  for (const auto& c : cases) {
    loaded l = load_text(model(lin("v", 1, "0", "1", 3) + out_link("o", 3, c.type)));
    ASSERT_NE(l.data, nullptr) << l.stderr_text;
    EXPECT_EQ(names(l.data->getVariables()), std::vector<std::string>({c.name}));
  }
  // An XFORM link carries data just like an OUT link, and a dataset with two types gives two
  // vectors, the first type first.
  loaded both = load_text(model(lin("v", 1, "0", "1", 2) +
                                "LINK XFORM \"x\" {\ndata {\ndataset {\ndatasize COMPLEX 2 1 1\n"
                                "type MEAS\npoint 0 1 1 1 0\npoint 1 1 1 2 0\n"
                                "type SIMU\npoint 0 1 1 3 0\npoint 1 1 1 4 0\n}\n}\n}\n"));
  ASSERT_NE(both.data, nullptr) << both.stderr_text;
  EXPECT_EQ(names(both.data->getVariables()), std::vector<std::string>({"a.b.x.M", "a.b.x.S"}));
  expect_values(both.data->getVariables()->getNext(), {3.0, 4.0});
}

// One point does not vary with any sweep, so the value is filed among the dependencies, behind the
// sweep, and the list of variables stays empty.
TEST_F(Mdl, SinglePointDataBecomesADependency) {
  loaded l = load_text(model(lin("v", 1, "0", "1", 3) + out_link("o", 1)));
  ASSERT_NE(l.data, nullptr) << l.stderr_text;
  EXPECT_EQ(l.data->getVariables(), nullptr);
  EXPECT_EQ(names(l.data->getDependencies()), std::vector<std::string>({"a.b.v", "a.b.o.M"}));
  const tevo::vector* o = dep(l, "a.b.o.M");
  expect_values(o, {1.0});
  // The list exists but is empty, unlike that of a sweep, which is null. Code that reads
  // dependency lists has to handle both.
  ASSERT_NE(o->getDependencies(), nullptr);
  EXPECT_EQ(o->getDependencies()->length(), 0);
}

// Four points do not match 4 x 2 = 8, but they match "v4" alone, so the variable keeps that sweep
// and loses "v2".
TEST_F(Mdl, RepairsVariablesWhoseLengthDoesNotMatchTheirSweeps) {
  loaded kept = load_text(model(lin("v4", 1, "0", "3", 4) + lin("v2", 2, "0", "1", 2) + out_link("o", 4)));
  ASSERT_NE(kept.data, nullptr) << kept.stderr_text;
  EXPECT_EQ(deps_of(kept.data->getVariables()), std::vector<std::string>({"a.b.v4"}));

  // Here neither 3 x 2 = 6 nor 3 gives four points. The vector keeps its values but loses its
  // sweeps and moves to the front of the dependencies.
  loaded moved = load_text(model(lin("v3", 1, "0", "2", 3) + lin("v2", 2, "0", "1", 2) + out_link("o", 4)));
  ASSERT_NE(moved.data, nullptr) << moved.stderr_text;
  EXPECT_EQ(moved.data->getVariables(), nullptr);
  EXPECT_EQ(names(moved.data->getDependencies()), std::vector<std::string>({"a.b.o.M", "a.b.v3", "a.b.v2"}));
  expect_values(moved.data->getDependencies(), {1.0, 2.0, 3.0, 4.0});
  EXPECT_EQ(deps_of(moved.data->getDependencies()), std::vector<std::string>());
}

TEST_F(Mdl, FollowsOnlyTheLinksOfEachKind) {
  // Sweeps of a SWEEP link nested in an OUT link, data of an OUT link nested in a SWEEP link and
  // hyper-tables of OUT links are not read; non-sweep, non-output links are walked on their own.
  std::string text =
      "LINK MODEL \"m\" {\n" + lin("v", 1, "0", "1", 2) + "LINK OUT \"o\" {\ndata {\n" +
      hyp("Edit Sweep Info", {{"Sweep Type", "CON"}}) + hyp("Edit Sweep Def", {{"Value", "1"}}) +
      "dataset {\ndatasize COMPLEX 2 1 1\ntype MEAS\n"
      "point 0 1 1 1 0\npoint 1 1 1 2 0\n}\n}\n" +
      con("inner", "7") + out_link("deeper", 2) + "}\n" + "LINK SWEEP \"s\" {\n" + out_link("lost", 2) +
      con("nested", "3") + "}\n" + "LINK DUT \"d\" {\n" + out_link("p", 2) + "}\n" + "}\n";
  loaded l = load_text(text);
  ASSERT_NE(l.data, nullptr) << l.stderr_text;
  // m.d has no sweeps of its own: its variable ends among the dependencies after the repair.
  EXPECT_EQ(names(l.data->getDependencies()), std::vector<std::string>({"m.d.p.M", "m.v", "m.s.nested"}));
  // An OUT link inside an OUT link is followed, so "deeper" appears next to "o". Both take their
  // sweep from the model above them. "inner" and "lost" are missing because sweeps are not looked
  // for below an OUT link, nor data below a SWEEP link.
  EXPECT_EQ(names(l.data->getVariables()), std::vector<std::string>({"m.o.M", "m.o.deeper.M"}));
  for (const tevo::vector* v = l.data->getVariables(); v; v = v->getNext())
    EXPECT_EQ(deps_of(v), std::vector<std::string>({"m.v"}));
}

// A fault costs only the vector concerned: the load still returns a dataset and the log names what
// was left out. A step of 0 makes the count infinite, and a count never given is 0. An unknown
// sweep type and a SYNC sweep without a master are dropped silently, and the start text "x" of the
// former is not even evaluated.
TEST_F(Mdl, RefusesBrokenSweepsSizesAndPositions) {
  // Takes the datasize numbers and the point lines separately, so that the declared size and the
  // positions actually used can disagree.
  auto sized = [](const char* size, const char* points) {
    return std::string("LINK OUT \"o\" {\ndata {\ndataset {\ndatasize COMPLEX ") + size + "\ntype MEAS\n" +
           points + "}\n}\n}\n";
  };
  struct {
    std::string dut;
    const char* log;
    std::vector<std::string> deps;
  } cases[] = {
      {sweep_link("s", "LIN", def({{"Start", "0"}, {"Stop", "1"}, {"Step Size", "0"}})),
       "checker error, unusable number of points (inf) in sweep `a.b.s'\n",
       {}},
      {sweep_link("s", "LIN", def({{"# of Points", "2e7"}})),
       "checker error, unusable number of points (2e+07) in sweep `a.b.s'\n",
       {}},
      {sweep_link("s", "LOG", def({{"Start", "-1"}, {"Stop", "10"}, {"Total Pts", "3"}})),
       "checker error, logarithmic sweep `a.b.s' from -1 to 10 crosses zero\n",
       {}},
      {sweep_link("s", "LOG", def({{"Start", "1"}, {"Stop", "10"}})),
       "checker error, unusable number of points (0) in sweep `a.b.s'\n",
       {}},
      {sweep_link("s", "LIST", def({{"# of Values", "0"}}) + hyp("List Table", {{"Value 1", "1"}})),
       "checker error, unusable number of points (0) in sweep `a.b.s'\n",
       {}},
      {sweep_link("s", "LIST", hyp("List Table", {{"Value 1", "1"}})),  // no count before the table
       "checker error, unusable number of points (0) in sweep `a.b.s'\n",
       {}},
      {sweep_link("s", "FOO", def({{"Sweep Order", "1"}, {"Start", "x"}})), "", {}},
      {sweep_link("s", "SYNC", def({{"Ratio", "2"}})), "", {}},
      {sized("1 0 1", "point 0 1 1 1 0\n"), "checker error, invalid data size 0 x 1 in `a.b.o.M'\n", {}},
      {sized("1 100000 100000", "point 0 1 1 1 0\n"),
       "checker error, invalid data size 100000 x 100000 in `a.b.o.M'\n",
       {}},
      {sized("1 1 1", "point 0 1 1 1 0\npoint 0 2 1 1 0\npoint 0 1 0 1 0\npoint 0 1 -5 1 0\n"),
       "checker error, 3 point(s) of `a.b.o.M' outside its size 1 x 1 left out\n",
       {"a.b.o.M"}},
      {sized("1 1 1", "point 0 1 99999999999 1 0\n"),
       "checker error, 1 point(s) of `a.b.o.M' outside its size 1 x 1 left out\n",
       {"a.b.o.M"}},
  };
  for (const auto& c : cases) {
    loaded l = load_text(model(c.dut));
    ASSERT_NE(l.data, nullptr) << l.stderr_text;
    EXPECT_EQ(l.log, c.log) << c.dut;
    // Points outside the matrix are only skipped: with size 1 x 1, the row 2 and the columns 0 and
    // -5 make three points left out, while the valid point still gives "a.b.o.M". A column too
    // large for an int must count as outside too and not wrap into the valid range.
    EXPECT_EQ(names(l.data->getDependencies()), c.deps) << c.dut;
    EXPECT_EQ(l.data->getVariables(), nullptr);
  }
}

// "x" leads to "y" and back, and "z" leads to itself with a sign, so the evaluation must notice
// the circle and stop. The result is 0, as for an unknown name, but the message names "b", the
// link with the table, instead of the sweep "vs" where the evaluation began.
TEST_F(Mdl, VariablesThatNameThemselvesDoNotResolve) {
  const std::string table = "TABLE \"vars\" {\n"
                            "element \"Name\" \"x\"\nelement \"Value\" \"y\"\n"
                            "element \"Name\" \"y\"\nelement \"Value\" \"x\"\n"
                            "element \"Name\" \"z\"\nelement \"Value\" \"-z\"\n"
                            "}\n";
  struct {
    const char* text;
    const char* log;
  } cases[] = {
      {"x", "checker error, unable to resolve `x' variable in 'b'\n"},
      {"z", "checker error, unable to resolve `z' variable in 'b'\n"},
  };
  for (const auto& c : cases) {
    loaded l = load_text(model(table + con("vs", c.text)));
    ASSERT_NE(l.data, nullptr) << l.stderr_text;
    expect_values(dep(l, "a.b.vs"), {0.0});
    EXPECT_EQ(l.log, c.log) << c.text;
  }
}

// The parser accepts all 200,000 levels, and the conversion stops at its own depth limit. The
// sweep sits in the innermost link, far below that limit, so the dataset stays empty. One message
// covers everything that is left out.
TEST_F(Mdl, SurvivesDeeplyNestedLinks) {
  std::string text;
  const int depth = 200000;
  for (int i = 0; i < depth; i++) text += "LINK DUT \"d\" {\n";
  text += con("s", "1");
  for (int i = 0; i < depth; i++) text += "}\n";
  loaded l = load_text(text);
  ASSERT_NE(l.data, nullptr) << l.stderr_text;
  EXPECT_EQ(l.log, "checker error, links nested deeper than 1000 levels are left out in 'd'\n");
  EXPECT_EQ(l.data->getDependencies(), nullptr);
}

// ---- loading -----------------------------------------------------------------------------------

TEST_F(Mdl, ReportsAFileThatCannotBeOpened) {
  // A file that cannot be opened is reported in the log, with the system's text for the error,
  // while syntax errors go to the standard error stream. Both give a null dataset.
  loaded l = load_path("/nonexistent/dir/file.mdl");
  EXPECT_EQ(l.data, nullptr);
  EXPECT_EQ(l.log, "error loading `/nonexistent/dir/file.mdl': No such file or directory\n");
}

// An empty file is a success: the dataset exists and has no vectors, in contrast to the null
// pointer of a failed load.
TEST_F(Mdl, EmptyFileGivesAnEmptyDataset) {
  loaded l = load_text("");
  ASSERT_NE(l.data, nullptr);
  EXPECT_EQ(l.data->getDependencies(), nullptr);
  EXPECT_EQ(l.data->getVariables(), nullptr);
  EXPECT_EQ(l.log, "");
  EXPECT_EQ(l.stderr_text, "");
}

TEST_F(Mdl, EveryLoadStartsAfresh) {
  // Failures that leave the scanner in each of its special states, or deep in a file.
  const char* failures[] = {
      "LINK MODEL \"m\" {\ndata {\nBLKEDIT \"b\" {\n",
      "LINK MODEL \"m\" {\ndata {\ncircuitdeck\n",
      "LINK MODEL \"m\" {\nTABLE \"ICVIEWDATA\" {\n",
      "\n\n\nLINK",
      "LINK MODEL \"m\" {\nmember",
      "LINK MODEL \"m\" {\n}\n\n\nLINK MODEL \"n\" {\nx\n",
  };
  // The first three texts end inside a skipped block, the next two right after a keyword that
  // expects a link kind, and the last one fails some lines down with a complete link before the
  // error.
  for (const char* failure : failures) {
    loaded bad = load_text(failure);
    EXPECT_EQ(bad.data, nullptr) << failure;
    EXPECT_NE(bad.stderr_text, "") << failure;
    loaded again = load_text("LINK MODEL \"m\" {\nfoo\n}\n");
    EXPECT_EQ(again.data, nullptr);
    EXPECT_EQ(again.stderr_text, "line 2: syntax error, unexpected Identifier, expecting '}'\n") << failure;
    EXPECT_EQ(mdl_root, nullptr);
  }
}

TEST_F(Mdl, LoadingTwiceGivesEqualResults) {
  loaded first = load_path(DATA + "bjt_matrix.mdl");
  loaded second = load_path(DATA + "bjt_matrix.mdl");
  ASSERT_NE(first.data, nullptr);
  ASSERT_NE(second.data, nullptr);
  EXPECT_EQ(names(first.data->getDependencies()), names(second.data->getDependencies()));
  EXPECT_EQ(names(first.data->getVariables()), names(second.data->getVariables()));
  // The names were compared above, so both lists should have the same length; the check of both
  // pointers only ends the loop cleanly when they do not. The values are compared exactly, since
  // the same file must give the same numbers.
  for (const tevo::vector *a = first.data->getVariables(), *b = second.data->getVariables(); a && b;
       a = a->getNext(), b = b->getNext()) {
    ASSERT_EQ(a->getSize(), b->getSize());
    for (int i = 0; i < a->getSize(); i++) EXPECT_EQ(a->get(i), b->get(i));
  }
  // The datasets now belong to the callers. The reader holds no pointer to them or to the tree, so
  // a later load cannot free or change them.
  EXPECT_EQ(mdl_root, nullptr);
  EXPECT_EQ(mdl_result, nullptr);
  EXPECT_EQ(mdl_sync_root, nullptr);
}

TEST_F(Mdl, InitEmptiesTheRootsAndDestroyFreesThem) {
  ASSERT_EQ(parse_text("LINK MODEL \"m\" {\n}\n").result, 0);
  ASSERT_NE(mdl_root, nullptr);
  // The conversion as a step of its own: it reads mdl_root, puts the new dataset into mdl_result
  // and returns 0. Both stay in the globals until they are freed or taken away.
  EXPECT_EQ(mdl_check(), 0);
  ASSERT_NE(mdl_result, nullptr);
  EXPECT_EQ(mdl_result->getDependencies(), nullptr);
  mdl_destroy();
  EXPECT_EQ(mdl_root, nullptr);
  EXPECT_EQ(mdl_result, nullptr);
  EXPECT_EQ(mdl_sync_root, nullptr);

  ASSERT_EQ(parse_text("LINK MODEL \"m\" {\n}\n").result, 0);
  // After mdl_init this is the only pointer to the tree. TearDown can no longer reach it through
  // mdl_root, so the test frees it by hand at the end.
  mdl_link_t* kept = mdl_root;
  mdl_init();  // forgets the tree without freeing it
  EXPECT_EQ(mdl_root, nullptr);
  EXPECT_STREQ(kept->name, "m");
  mdl_free_links(kept);
}

// A matrix of 100 x 100 gives 10,000 vectors even though only one point is present. The declared
// size decides how many are made, which is why it has a limit.
TEST_F(Mdl, AcceptsLargeDataUpToTheShareOfTheFile) {
  loaded l = load_text(model("LINK OUT \"o\" {\ndata {\ndataset {\ndatasize COMPLEX 1 100 100\ntype MEAS\n"
                             "point 0 100 99 7 0\n}\n}\n}\n"));
  ASSERT_NE(l.data, nullptr) << l.stderr_text;
  EXPECT_EQ(l.log, "");
  EXPECT_EQ(l.data->countDependencies(), 10000);
  EXPECT_STREQ(l.data->getDependencies()->getName(), "a.b.o.M[1,1]");
  expect_values(dep(l, "a.b.o.M[100,99]"), {7.0});
  // A position without any point still has its vector, with size 0, so nothing may be read from it
  // before the size is checked.
  EXPECT_EQ(dep(l, "a.b.o.M[100,100]")->getSize(), 0);
}

TEST_F(Mdl, SharesItsLimitsAmongAllDataOfAFile) {
  std::string outs;
  for (int i = 0; i < 11; i++)
    outs += "LINK OUT \"o" + std::to_string(i) +
            "\" {\ndata {\ndataset {\ndatasize COMPLEX 1 100 100\ntype MEAS\npoint 0 1 1 1 0\n}\n}\n}\n";
  loaded l = load_text(model(outs));
  ASSERT_NE(l.data, nullptr) << l.stderr_text;
  // The first ten outputs use up 10 x 10,000 = 100,000 vectors, and the eleventh, "o10", is
  // refused although its size alone would be accepted. The count therefore runs over the whole
  // file.
  EXPECT_EQ(l.log, "checker error, invalid data size 100 x 100 in `a.b.o10.M'\n");
  EXPECT_EQ(l.data->countDependencies(), 100000);

  // Synchronised copies count among the sweep points.
  std::string syncs = lin("vb", 1, "0", "1", 4000000);
  for (int i = 0; i < 2; i++)
    syncs += sweep_link("s" + std::to_string(i), "SYNC", def({{"Master Sweep", "vb"}, {"Ratio", "1"}}));
  loaded s = load_text(model(syncs));
  ASSERT_NE(s.data, nullptr) << s.stderr_text;
  // The master and one copy make 8,000,000 points and fit; the second copy would make 12,000,000.
  // "s1" is kept and "s0" refused, so the synchronised sweeps are worked through from the last in
  // the file to the first.
  EXPECT_EQ(s.log, "checker error, unusable number of points (4e+06) in sweep `a.b.s0'\n");
  EXPECT_EQ(names(s.data->getDependencies()), std::vector<std::string>({"a.b.vb", "a.b.s1"}));
}
