// The netlist grammar: the parse records of each kind of line, equation trees, the exact
// syntax-error texts, the stack limit and the reader's state between parses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "memory_limit.h"
#include "netparse_support.h"

namespace {

using netparse_test::describe_list;
using netparse_test::describe_records;
using netparse_test::parse_text;
using netparse_test::parsed;

struct record_case {
  const char* text;
  const char* records;
};

TEST(NetparseGrammar, RecordsOfEachKindOfLine) {
  const record_case cases[] = {
      {"", ""},
      {"\n# only a comment\n\n", ""},
      {"R:R1 in out R=\"50 Ohm\"\n", "R:R1 @1 nodes(in out) pairs(R=50/Ohm)"},
      {"R:R1 a b\n", "R:R1 @1 nodes(a b)"},
      {"R:R1 a = b\n", "R:R1 @1 pairs(a=b)"},
      {"R:R1 R=50\n", "R:R1 @1 pairs(R=50)"},
      {"C:V k in\n", "C:V @1 nodes(k in)"},
      {"C:C1 a C=\"1 p F\" L=2 mm Temp=[1;2 k;3 n H] T=x V=[y] W=\"[z]\"\n",
       "C:C1 @1 nodes(a) pairs(C=1/p/F, L=2/mm, Temp=1;2/k;3/n/H, T=x, V=y, W=z)"},
      {"R:R1 a R=1 R=2\n", "R:R1 @1 nodes(a) pairs(R=1, R=2)"},
      {"R:R1 a X=\"\" Y= Z=\n", "R:R1 @1 nodes(a)"},
      {"R:R1 a X=[] Y=\"[]\"\n", "R:R1 @1 nodes(a) pairs(X=, Y=)"},
      {".DC:DC1\n", "DC:DC1 @1 action"},
      {".SP:SP1 Type=\"lin\" Start=\"1 GHz\"\n",
       "SP:SP1 @1 action pairs(Type=lin, Start=1/GHz)"},
      {"\n\nR:R1 a\n\nC:C1 b\n", "R:R1 @3 nodes(a); C:C1 @5 nodes(b)"},
      {"R:R1 a \\\n b\n", "R:R1 @1 nodes(a b)"},
      {"Eqn:E1 y=\"1\" z=\"y\"\n", "Eqn:E1 @1 action eqns(y=1@E1, z=y@E1)"},
      {".Def:sub a b R=\"1 k\"\nR:R1 a b\n\n.Def:End\n",
       "Def:sub @1 action nodes(a b) pairs(R=1/k) sub{R:R1 @2 nodes(a b)}"},
      {".Def:outer p\n.Def:inner q\nEqn:E2 x=\"2\"\n.Def:End\nL:L1 p\n.Def:End\nX:X1 n\n",
       "Def:outer @1 action nodes(p) sub{Def:inner @2 action nodes(q) sub{Eqn:E2 @3 action "
       "eqns(x=2@E2)}; L:L1 @5 nodes(p)}; X:X1 @7 nodes(n)"},
      {".Def:empty\n.Def:End\n", "Def:empty @1 action"},
      // a bare number in quotes, blanks anywhere, beside other forms and across joined lines
      {"R:R1 a R = \" -1.5e3 \"G=\"+.5\" H=\"2 k\" X=y\\\n Y=\"7\"\n",
       "R:R1 @1 nodes(a) pairs(R=-1500, G=0.5, H=2/k, X=y, Y=7)"},

      // a last line without its line feed ends as with one, also after a comment or an equation
      {"R:R1 a b", "R:R1 @1 nodes(a b)"},
      {"R:R1 a\nC:C1 b R=50 # note", "R:R1 @1 nodes(a); C:C1 @2 nodes(b) pairs(R=50)"},
      {"Eqn:E1 y=\"1\" z=\"y\"", "Eqn:E1 @1 action eqns(y=1@E1, z=y@E1)"},
      {".DC:DC1\n# the end", "DC:DC1 @1 action"},
  };
  for (const record_case& c : cases) {
    parsed p = parse_text(c.text);
    EXPECT_EQ(p.result, 0) << c.text;
    EXPECT_EQ(p.log, "") << c.text;
    EXPECT_EQ(describe_records(p.root.list), c.records) << c.text;
  }
}

struct equation_case {
  const char* expression;
  const char* tree;
};

TEST(NetparseGrammar, EquationTrees) {
  const equation_case cases[] = {
      {"1.5", "1.5"},
      {"j2", "j2"},
      {"'c'", "'c'"},
      {"'text'", "\"text\""},
      {"''", "\"\""},
      {"a.b", "a.b"},
      {"f()", "f()"},
      {"max(a, 2, b)", "max(a,2,b)"},
      {"(a)", "a"},
      {"a+b*c", "+(a,*(b,c))"},
      {"(a+b)*c", "*(+(a,b),c)"},
      {"a-b-c", "-(-(a,b),c)"},
      {"a/b%c", "%(/(a,b),c)"},
      {"a^b^c", "^(a,^(b,c))"},
      {"-a^b", "-(^(a,b))"},
      {"+a", "+(a)"},
      {"!a*b", "*(!(a),b)"},
      {"a?b:c?d:e", "?:(a,b,?:(c,d,e))"},
      {"a||b?c:d", "?:(||(a,b),c,d)"},
      {"a||b&&c", "||(a,&&(b,c))"},
      {"a==b!=c", "!=(==(a,b),c)"},
      {"a<b==c>=d", "==(<(a,b),>=(c,d))"},
      {"a<=b>c", ">(<=(a,b),c)"},
      {"a+b<c", "<(+(a,b),c)"},
      {"[1,2,3]", "vector(1,2,3)"},
      {"[x]", "vector(x)"},
      {"[1,2;3,4]", "matrix(1,2,';',3,4)"},
      {"[1;2;3]", "matrix(1,';',2,';',3)"},
      {"x[1:]", "array(x,range(1,'?'))"},
      {"x[:]", "array(x,range('?','?'))"},
      {"x[:2, a+1:b*2]", "array(x,range('?',2),range(+(a,1),*(b,2)))"},
      {"x[]", "array(x)"},
      {"x[i, 1]", "array(x,j1,1)"},
      {"f(1:3)", "f(range(1,3))"},
      {"5 k*2 m", "*(5000,0.002)"},
  };
  for (const equation_case& c : cases) {
    parsed p = parse_text(std::string("Eqn:E1 y=\"") + c.expression + "\"\n");
    ASSERT_EQ(p.result, 0) << c.expression << "\n" << p.log;
    ASSERT_NE(p.root.list, nullptr);
    auto* eqn = static_cast<tevo::eqn::assignment*>(p.root.list->eqns);
    ASSERT_EQ(eqn->getTag(), tevo::eqn::ASSIGNMENT);
    EXPECT_EQ(describe_list(eqn->body, ","), c.tree) << c.expression;
  }
}

struct error_case {
  const char* text;
  int result;
  const char* log;
};

TEST(NetparseGrammar, SyntaxErrors) {
  const error_case cases[] = {
      {"R:R1 a R=\"50", 1,
       "line 1: syntax error, unterminated string constant\n"
       "line 1: syntax error, unexpected Eol, expecting '\"'\n"},
      {"R:R1 a b R=50 # note\nC:C1 x\n", 1,
       "line 2: syntax error, unexpected Identifier, expecting Eol\n"},
      {"R:R1 a R=\"50\nC:C1 x\n", 1,
       "line 1: syntax error, unterminated string constant\n"
       "line 1: syntax error, unexpected Eol, expecting '\"'\n"},
      {".Def:sub a\n.DC:DC1\n.Def:End\n", 1,
       "line 2: syntax error, unexpected '.', expecting EndSub\n"},
      {".Def:sub a\n", 1, "line 2: syntax error, unexpected $end, expecting EndSub\n"},
      {".Def:End\n", 1, "line 1: syntax error, unexpected EndSub, expecting $end\n"},
      {"R:\n", 1, "line 1: syntax error, unexpected Eol, expecting Identifier or ScaleOrUnit\n"},
      {"R R1\n", 1, "line 1: syntax error, unexpected Identifier, expecting ':'\n"},
      {".:DC1\n", 1, "line 1: syntax error, unexpected ':', expecting Identifier\n"},
      {"R:R1 a ==5\n", 1, "line 1: syntax error, unexpected '=', expecting Eol\n"},
      {"R:R1 a R=1+j2\n", 1, "line 1: syntax error, unexpected COMPLEX, expecting Eol\n"},
      {"R:R1 a R=+j5\n", 1, "line 1: syntax error, unexpected IMAG, expecting Eol\n"},
      {"R:R1 a R=[1;x]\n", 1, "line 1: syntax error, unexpected Identifier, expecting ']'\n"},
      {"R:R1 a R=[x;1]\n", 1, "line 1: syntax error, unexpected ';', expecting ']'\n"},
      {"R:R1 {}\n", 1,
       "line 1: syntax error, unrecognized character: `{'\n"
       "line 1: syntax error, unexpected InvalidCharacter, expecting Eol\n"},
      {"5\n", 1, "line 1: syntax error, unexpected REAL, expecting $end\n"},
      {"Eqn:in y=\"1\"\n", 1,
       "line 1: syntax error, unexpected IMAG, expecting Identifier or ScaleOrUnit\n"},
      {"Eqn:E1\n", 1, "line 1: syntax error, unexpected Eol, expecting Assign\n"},
      {"Eqn:E1 y=1\n", 1, "line 1: syntax error, unexpected REAL, expecting '\"'\n"},
      {"Eqn:E1 y=\"[]\"\n", 1, "line 1: syntax error, unexpected ']'\n"},
      {"Eqn:E1 y=\"a b\"\n", 1, "line 1: syntax error, unexpected Identifier\n"},
      {"Eqn:E1 y=\"(a\"\n", 1, "line 1: syntax error, unexpected '\"'\n"},
      // a property of a bare number where none may stand is named as any property
      {"R R1=\"1\"\n", 1, "line 1: syntax error, unexpected Assign, expecting ':'\n"},
      {"R:R1=\"1\"\n", 1,
       "line 1: syntax error, unexpected Assign, expecting Identifier or ScaleOrUnit\n"},
      {"\nX = \"1\"\n", 1, "line 2: syntax error, unexpected Assign, expecting $end\n"},
      {".Def:sub a\nK=\"2\" L=\"3\"M=\"4\"\n.Def:End\n", 1,
       "line 2: syntax error, unexpected Assign, expecting EndSub\n"},
      {"R:R1 a R=\"1\" \"2\"\n", 1, "line 1: syntax error, unexpected '\"', expecting Eol\n"},
      // after the properties of an action line and of a subcircuit's first line
      {".DC:DC1 x\n", 1, "line 1: syntax error, unexpected Identifier, expecting Eol\n"},
      {".Def:sub a b=\"1\" c\n.Def:End\n", 1,
       "line 1: syntax error, unexpected Identifier, expecting Eol\n"},
  };
  for (const error_case& c : cases) {
    parsed p = parse_text(c.text);
    EXPECT_EQ(p.result, c.result) << c.text;
    EXPECT_EQ(p.log, c.log) << c.text;
    EXPECT_EQ(p.root.list, nullptr) << c.text;
  }
}

TEST(NetparseGrammar, FailedParseKeepsTheRootAndFreesItsRecords) {
  parsed good = parse_text("R:R1 a\n");
  ASSERT_EQ(good.result, 0);
  definition_t* kept = good.root.list;
  // records, values, a subcircuit body and equations are all on the stack when the error comes
  const char* text =
      "Vdc:V1 a b U=\"1 V\" L=[1;2;3]\n"
      "Eqn:E1 y=\"f(a, [1,2;3,4], x[1:2])\" z=\"'s'\"\n"
      ".Def:sub p q K=1\n"
      "Eqn:E2 w=\"-a^2 + (b ? c : d)\"\n"
      ".Def:inner\nC:C1 p\n.Def:End\n"
      "R:R2 p q R=\"[1 k; 2\" X=y\n";
  FILE* f = netparse_test::stream_of(text);
  definition_root = kept;
  {
    tevo_test::log_capture capture;
    netlist_reader_start(f);
    EXPECT_EQ(netlist_parse(), 1);
    EXPECT_EQ(capture.error(), "line 8: syntax error, unexpected '\"', expecting ']'\n");
  }
  EXPECT_EQ(definition_root, kept);
  std::fclose(f);
  // an error after the last complete line, where the whole list is already made
  for (const char* late : {"R:R2 b\nC:C1 c\n.Def:End\n", "R:R2 b\n5"}) {
    f = netparse_test::stream_of(late);
    tevo_test::log_capture capture;
    netlist_reader_start(f);
    EXPECT_EQ(netlist_parse(), 1) << late;
    EXPECT_EQ(definition_root, kept) << late;
    std::fclose(f);
  }
  definition_root = nullptr;
  netlist_reader_finish();
}

TEST(NetparseGrammar, TwoParsesInARowStartAfresh) {
  // the first stops inside an equation with input still buffered
  parsed first = parse_text("Eqn:E1 y=\"a b\nR:R1 x\n");
  EXPECT_EQ(first.result, 1);
  parsed second = parse_text("C:C1 n\n\nX\n");
  EXPECT_EQ(second.log, "line 3: syntax error, unexpected Eol, expecting ':'\n");
  parsed third = parse_text("C:C1 n\n");
  EXPECT_EQ(describe_records(third.root.list), "C:C1 @1 nodes(n)");

  // without the reader's start call, the parse itself starts clean on netlist_in
  FILE* f = netparse_test::stream_of("L:L1 m\n");
  netlist_lineno = 40;
  netlist_in = f;
  definition_root = nullptr;
  EXPECT_EQ(netlist_parse(), 0);
  netparse_test::records taken;
  taken.list = definition_root;
  definition_root = nullptr;
  EXPECT_EQ(netparse_test::describe_records(taken.list), "L:L1 @1 nodes(m)");
  netlist_reader_finish();
  std::fclose(f);
}

// A large netlist's records fill many blocks of the record storage. Freed from the front, as the
// factory frees them, each block goes once all its records have gone: the records after it stay
// as they were parsed, also beside texts that the checker's way of replacing them put in (of
// the ordinary allocator, freed as the records are).
TEST(NetparseGrammar, RecordsFreedFromTheFrontLeaveTheOthersIntact) {
  const int lines = 6000;
  auto line = [](int k) {
    return "BJT:Q" + std::to_string(k) + " b c" + std::to_string(k) +
           " gnd gnd Is=\"1e-14\" Bf=\"" + std::to_string(100 + k) +
           "\" Cje=\"10 pF\" Type=\"npn\" Vaf=\"100\" Ikf=\"0.05\" Tf=\"0.3n\"\n";
  };
  auto expected = [](int k) {
    return "BJT:Q" + std::to_string(k) + " @" + std::to_string(k + 1) + " nodes(b c" +
           std::to_string(k) + " gnd gnd) pairs(Is=1e-14, Bf=" + std::to_string(100 + k) +
           ", Cje=10/pF, Type=npn, Vaf=100, Ikf=0.05, Tf=0.3/n)";
  };
  std::string text;
  for (int k = 0; k < lines; k++) text += line(k);
  parsed p = parse_text(text);
  ASSERT_EQ(p.result, 0) << p.log;
  // every tenth record's type text replaced the way the checker replaces a value's text
  int k = 0;
  for (definition_t* d = p.root.list; d; d = d->next, k++)
    if (k % 10 == 0) {
      value_t* type = d->pairs->next->next->next->value;
      netlist_record_free(type->ident);
      type->ident = strdup("npn");
    }
  for (k = 0; k < lines; k++) {
    definition_t* first = p.root.list;
    if (k % 250 == 0) {
      ASSERT_EQ(netparse_test::describe_records(first).substr(0, expected(k).size()), expected(k));
    }
    p.root.list = first->next;
    first->next = nullptr;
    netlist_free_definitions(first);
    if (p.root.list && k % 250 == 0) {
      const definition_t* last = p.root.list;
      while (last->next) last = last->next;
      ASSERT_EQ(netparse_test::describe_records(last), expected(lines - 1));
    }
  }
  EXPECT_EQ(p.root.list, nullptr);
}

// A token longer than a chunk of the line scratch (64 KiB), or than a block of the record storage
// (256 KiB), is kept whole in memory of its own, beside the short texts of its line and the next.
TEST(NetparseGrammar, TokensLongerThanAStorageChunkAreKeptWhole) {
  const size_t lengths[] = {200000, 300000};
  for (size_t length : lengths) {
    const std::string name(length, 'n');
    parsed p = parse_text("R:R1 a " + name + " b R=\"" + name + "\" Temp=\"3\"\nC:C1 c\n");
    ASSERT_EQ(p.result, 0) << length << p.log;
    const std::string expected =
        "R:R1 @1 nodes(a " + name + " b) pairs(R=" + name + ", Temp=3); C:C1 @2 nodes(c)";
    EXPECT_TRUE(describe_records(p.root.list) == expected) << length;  // too long to print
  }
}

struct sharing_case {
  const char* text;
  int shared;  // pairs of the last line that are the first line's own pair records
};

// Lines of one type keep an equal tail of numbers once; anything else stays each line's own.
TEST(NetparseGrammar, LinesOfOneTypeShareEqualNumberTails) {
  const sharing_case cases[] = {
      {"R:R1 a b R=\"50 Ohm\" Temp=\"26.85\"\nR:R2 c d R=\"50 Ohm\" Temp=\"26.85\"\n", 2},
      {"R:R1 a b R=\"50\" Temp=\"26.85\"\nR:R2 a b R=\"51\" Temp=\"26.85\"\n", 1},
      {"R:R1 a b Temp=\"26.85\" R=\"50\"\nR:R2 a b Temp=\"26.85\" R=\"51\"\n", 0},
      {"R:R1 a b R=\"50\"\nC:C1 a b R=\"50\"\n", 0},
      {"R:R1 a b R=\"x\" Temp=\"1\"\nR:R2 a b R=\"x\" Temp=\"1\"\n", 1},
      {"R:R1 a b R=\"1 k\"\nR:R2 a b R=\"1 M\"\n", 0},
      {"R:R1 a b R=\"1 k Ohm\"\nR:R2 a b R=\"1 k\"\n", 0},
      {"R:R1 a b R=\"1000\"\nR:R2 a b R=\"1e3\"\n", 1},
      {"R:R1 a b V=\"[1;2]\" R=\"1\"\nR:R2 a b V=\"[1;3]\" R=\"1\"\n", 1},
      {"R:R1 a b V=\"[1;2]\"\nR:R2 a b V=\"[1;2;3]\"\n", 0},
      {"Sub:X1 a Type=\"s\" p=\"1\"\nSub:X2 a Type=\"s\" p=\"1\"\n", 0},
      {".DC:DC1 MaxIter=\"10\"\n.DC:DC2 MaxIter=\"10\"\n", 0},
      // another type between them, and a line of other values: the earlier equal tail is found
      {"R:R1 a b R=\"50\"\nC:C1 a b C=\"1\"\nR:R2 a b R=\"7\"\nR:R3 a b R=\"50\"\n", 1},
  };
  for (const sharing_case& c : cases) {
    parsed p = parse_text(c.text);
    ASSERT_EQ(p.result, 0) << c.text << p.log;
    definition_t* first = p.root.list;
    definition_t* last = first;
    while (last->next) last = last->next;
    std::vector<const pair_t*> own;
    for (const pair_t* q = first->pairs; q; q = q->next) own.push_back(q);
    int shared = 0;
    for (const pair_t* q = last->pairs; q; q = q->next)
      shared += std::count(own.begin(), own.end(), q) > 0;
    EXPECT_EQ(shared, c.shared) << c.text;
    // freeing the first line leaves the last one whole
    const std::string before = netparse_test::describe_records(last);
    p.root.list = first->next;
    first->next = nullptr;
    netlist_free_definitions(first);
    EXPECT_EQ(netparse_test::describe_records(last), before) << c.text;
  }
}

// Lines longer than the scanner's buffer, of bare numbers now and then broken by another form,
// each pair in its place, and the line after them in its own.
TEST(NetparseGrammar, LinesLongerThanTheBuffer) {
  std::string text;
  std::string expected;
  const int count = 20000;
  for (int line = 1; line <= 2; line++) {
    text += "R:R" + std::to_string(line) + " a";
    expected += "R:R" + std::to_string(line) + " @" + std::to_string(line) + " nodes(a) pairs(";
    for (int i = 0; i < count; i++) {
      std::string key = "P" + std::to_string(i);
      std::string number = std::to_string(line * i) + "e-3";
      bool other = i % 997 == 5;
      text += " " + key + "=\"" + number + (other ? " k\"" : "\"");
      expected += (i ? ", " : "") + key + "=" + netparse_test::number(line * i * 1e-3) +
                  (other ? "/k" : "");
    }
    text += "\n";
    expected += line == 1 ? "); " : ")";
  }
  ASSERT_GT(text.size() / 2, size_t(1) << 18);
  parsed p = parse_text(text + "R:R3 b\n");
  ASSERT_EQ(p.result, 0) << p.log;
  EXPECT_EQ(describe_records(p.root.list), expected + "; R:R3 @3 nodes(b)");
}

TEST(NetparseGrammar, StackGrowsToItsLimit) {
  const size_t limit = 1000000;
  // the prefix and every "(" take one state each
  auto nested = [](size_t depth) {
    return "Eqn:E1 y=\"" + std::string(depth, '(') + "1" + std::string(depth, ')') + "\"\n";
  };
  parsed deep = parse_text(nested(5000));
  EXPECT_EQ(deep.result, 0) << deep.log;
  // an application takes two states a level and a subcircuit one: an empty list in front of the
  // first argument or line would take one more
  std::string applications = "Eqn:E1 y=\"";
  for (int k = 0; k < 400000; k++) applications += "f(";
  applications += "1" + std::string(400000, ')') + "\"\n";
  std::string subcircuits;
  for (int k = 0; k < 600000; k++) subcircuits += ".Def:s a\n";
  for (int k = 0; k < 600000; k++) subcircuits += ".Def:End\n";
  for (const std::string& text : {applications, subcircuits}) {
    parsed p = parse_text(text);
    EXPECT_EQ(p.result, 0) << text.substr(0, 12) << p.log;
  }
  parsed too_deep = parse_text(nested(limit));
  EXPECT_EQ(too_deep.result, 2);
  EXPECT_EQ(too_deep.log, "line 1: memory exhausted\n");
  EXPECT_EQ(too_deep.root.list, nullptr);
}

// n items made by item(k) for k from 0, each followed by sep but the last.
std::string joined(int n, const char* sep, const std::function<std::string(int)>& item) {
  std::string text;
  for (int k = 0; k < n; k++) text += (k ? sep : "") + item(k);
  return text;
}

template <class T> int chain_length(const T* p) {
  int n = 0;
  for (; p; p = p->next) n++;
  return n;
}

int node_count(tevo::eqn::node* n) { return n ? n->count() : 0; }

struct long_list {
  const char* what;
  std::string text;
  std::function<void(const definition_t*)> check;
};

// Lists of any length take a few stack entries: more elements than the stack holds are read,
// in order, whichever list holds them.
TEST(NetparseGrammar, ListsLongerThanTheStackAreRead) {
  const int many = 1000001, half = 500001;  // one stack entry each, two each
  auto n = [](int k) { return "n" + std::to_string(k); };
  auto one = [](int) { return std::string("1"); };
  const long_list lists[] = {
      {"nodes", "R:R1 " + joined(many, " ", n) + "\n",
       [&](const definition_t* d) {
         EXPECT_EQ(chain_length(d->nodes), many);
         EXPECT_STREQ(d->nodes->node, "n0");
         EXPECT_STREQ(d->nodes->next->node, "n1");
       }},
      {"properties", "R:R1 a " + joined(half, " ", [&](int k) { return n(k) + "=x"; }) + "\n",
       [&](const definition_t* d) {
         EXPECT_EQ(chain_length(d->pairs), half);
         EXPECT_STREQ(d->pairs->next->key, "n1");
       }},
      {"values", "R:R1 a L=[" + joined(half, ";", [](int k) { return std::to_string(k); }) + "]\n",
       [&](const definition_t* d) {
         EXPECT_EQ(chain_length(d->pairs->value), half);
         EXPECT_EQ(d->pairs->value->next->value, 1.0);
       }},
      {"equations", "Eqn:E1 " + joined(many, " ", [&](int k) { return n(k) + "=\"1\""; }) + "\n",
       [&](const definition_t* d) {
         EXPECT_EQ(node_count(d->eqns), many);
         EXPECT_EQ(describe_list(d->eqns->getNext(), ",").substr(0, 11), "n1=1@E1,n2=");
       }},
      {"vector elements", "Eqn:E1 y=\"[" + joined(half, ",", one) + "]\"\n",
       [&](const definition_t* d) {
         auto* v = static_cast<tevo::eqn::application*>(static_cast<tevo::eqn::assignment*>(d->eqns)->body);
         EXPECT_EQ(v->nargs, half);
         EXPECT_EQ(node_count(v->args), half);
       }},
      {"matrix rows", "Eqn:E1 y=\"[" + joined(half, ";", one) + "]\"\n",
       [&](const definition_t* d) {
         auto* m = static_cast<tevo::eqn::application*>(static_cast<tevo::eqn::assignment*>(d->eqns)->body);
         EXPECT_EQ(m->nargs, 2 * half - 1);
         EXPECT_EQ(describe_list(m->args, ",").substr(0, 11), "1,';',1,';'");
       }},
      {"arguments", "Eqn:E1 y=\"f(" + joined(half, ",", one) + ")\"\n",
       [&](const definition_t* d) {
         auto* f = static_cast<tevo::eqn::application*>(static_cast<tevo::eqn::assignment*>(d->eqns)->body);
         EXPECT_EQ(f->nargs, half);
       }},
      {"lines", std::string(many, '\n') + "R:R1 a\n",
       [&](const definition_t* d) { EXPECT_EQ(d->line, many + 1); }},
      {"subcircuit lines", ".Def:s a\n" + std::string(many, '\n') + "R:R1 a\n.Def:End\n",
       [&](const definition_t* d) {
         ASSERT_NE(d->sub, nullptr);
         EXPECT_EQ(d->sub->line, many + 2);
       }},
  };
  for (const long_list& l : lists) {
    SCOPED_TRACE(l.what);
    parsed p = parse_text(l.text);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.log, "");
    EXPECT_NE(p.root.list, nullptr);
    if (p.root.list == nullptr) continue;
    EXPECT_EQ(p.root.list->next, nullptr);
    l.check(p.root.list);
  }
}

// The scanner's buffer and texts and the parser's records throw std::bad_alloc when memory runs
// out, which the caller reports: no read through a null pointer, no end of the process.
TEST(NetparseGrammar, MemoryThatRunsOutIsBadAlloc) {
  if (!tevo_test::memory_limits_work) GTEST_SKIP() << "no address-space limits with the sanitizer";
  const std::size_t room = std::size_t(16) << 20;
  const std::string texts[] = {
      joined(400000, "", [](int k) { return "R:R" + std::to_string(k) + " a b\n"; }),
      "R:R1 " + std::string(32 << 20, 'a') + "\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 12));
    EXPECT_EQ(tevo_test::run_short_of_memory(room, [&] { parse_text(text); }), "bad_alloc");
  }
}

TEST(NetparseGrammar, DeepTreesAreFreedWithoutDeepRecursion) {
  const std::string deep(200000, '-');
  parsed accepted = parse_text("Eqn:E1 y=\"" + deep + "1\"\n");
  EXPECT_EQ(accepted.result, 0);
  parsed failed = parse_text("Eqn:E1 y=\"" + deep + "1\" z\n");
  EXPECT_EQ(failed.result, 1);
  EXPECT_EQ(failed.log, "line 1: syntax error, unexpected Identifier, expecting Eol\n");
}

TEST(NetparseGrammar, DestroyFreesTheRootAndResetsTheScanner) {
  FILE* f = netparse_test::stream_of("R:R1 a\n.Def:s\nC:C1 b\n.Def:End\n");
  netlist_reader_start(f);
  ASSERT_EQ(netlist_parse(), 0);
  ASSERT_NE(definition_root, nullptr);
  netlist_destroy();
  EXPECT_EQ(definition_root, nullptr);
  EXPECT_EQ(netlist_lineno, 1);
  EXPECT_EQ(netlist_in, nullptr);
  std::fclose(f);
}

TEST(NetparseGrammar, DebugTraceGoesToStandardError) {
  FILE* f = netparse_test::stream_of("\n");
  netlist_reader_start(f);
  netlist_debug = 1;
  testing::internal::CaptureStderr();
  int result = netlist_parse();
  std::string trace = testing::internal::GetCapturedStderr();
  netlist_debug = 0;
  netlist_reader_finish();
  std::fclose(f);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(trace.rfind("Starting parse\n", 0), 0u);
  EXPECT_NE(trace.find("Reducing stack by rule "), std::string::npos);
  EXPECT_NE(trace.find("Now at end of input.\n"), std::string::npos);
  definition_root = nullptr;
}

} // namespace
