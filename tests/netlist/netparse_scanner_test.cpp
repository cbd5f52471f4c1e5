// The netlist scanner: tokens and their values in the four states, scale words, line counting
// and the scanner's own messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "netparse_support.h"
#include "netlist/parse_netlist.hpp"
#include "util/cnumber.h"

namespace {

using netparse_test::number;

std::string token_name(int code) {
  static const char* const names[] = {
      "InvalidCharacter", "Identifier", "Assign", "ScaleOrUnit", "Eol", "Eqn", "DefSub", "EndSub",
      "REAL", "IMAG", "COMPLEX", "Character", "STRING", "Or", "And", "NotEqual", "Equal", "Less",
      "Greater", "LessOrEqual", "GreaterOrEqual", "Not"};
  if (code >= 258 && code <= 279) return names[code - 258];
  return std::string("'") + char(code) + "'";
}

struct scanned {
  std::string tokens;
  std::string log;
  int lineno;
};

// Every token of text until the end of the input, separated by blanks; texts and numbers stand
// in parentheses behind the token's name.
scanned scan(const std::string& text) {
  FILE* f = netparse_test::stream_of(text);
  tevo_test::log_capture capture;
  netlist_reader_start(f);
  scanned s;
  for (int code; (code = netlist_lex()) != 0;) {
    if (!s.tokens.empty()) s.tokens += " ";
    s.tokens += token_name(code);
    switch (code) {
    case Identifier: case Assign: case ScaleOrUnit: case STRING:
      s.tokens += std::string("(") + netlist_lval.ident + ")";
      free(netlist_lval.ident);
      break;
    case REAL: case IMAG: s.tokens += "(" + number(netlist_lval.d) + ")"; break;
    case COMPLEX:
      s.tokens += "(" + number(netlist_lval.c.r) + "," + number(netlist_lval.c.i) + ")";
      break;
    case Character: s.tokens += std::string("(") + netlist_lval.chr + ")"; break;
    default: break;
    }
  }
  s.log = capture.error();
  s.lineno = netlist_lineno;
  netlist_reader_finish();
  std::fclose(f);
  return s;
}

// A last line without its line feed ends with an Eol all the same.
struct token_case {
  const char* text;
  const char* tokens;
  int lineno;  // counter after the whole input
};

TEST(NetparseScanner, TokensOfEachState) {
  const token_case cases[] = {
      // line state
      {"R:R1 in out R=\"50 Ohm\"\n",
       "Identifier(R) ':' Identifier(R1) ScaleOrUnit(in) Identifier(out) Assign(R) '\"' REAL(50) "
       "ScaleOrUnit(Ohm) '\"' Eol", 2},
      {"R = \"5\"", "Assign(R) '\"' REAL(5) '\"' Eol", 1},
      {"A=\" -1.5e3\"B =\"+2 \"\nC",
       "Assign(A) '\"' REAL(-1500) '\"' Assign(B) '\"' REAL(2) '\"' Eol Identifier(C) Eol", 2},
      {"R\t=\n", "Assign(R) Eol", 2},
      {"kOhms Vout V k in Hz mil dBmV MHz nF mm s", "Identifier(kOhms) Identifier(Vout) "
       "ScaleOrUnit(V) ScaleOrUnit(k) ScaleOrUnit(in) ScaleOrUnit(Hz) ScaleOrUnit(mil) "
       "ScaleOrUnit(dBmV) ScaleOrUnit(MHz) ScaleOrUnit(nF) ScaleOrUnit(mm) ScaleOrUnit(s) Eol", 1},
      {"Eqn1 x.1 n.y_2 gnd! _a", "Identifier(Eqn1) Identifier(x.1) Identifier(n.y_2) "
       "Identifier(gnd!) Identifier(_a) Eol", 1},
      {"i5 j2 +j5 -i j5e+3", "Identifier(i5) Identifier(j2) IMAG(5) IMAG(-1) IMAG(5000) Eol", 1},
      {"5. 1E 2.5GHz 1+j2 -3e2 .5", "REAL(5) '.' REAL(1) ScaleOrUnit(E) REAL(2.5) "
       "ScaleOrUnit(GHz) COMPLEX(1,2) REAL(-300) REAL(0.5) Eol", 1},
      {".Def :  sub1\n", "DefSub Identifier(sub1) Eol", 2},
      {". Def: End\n", "EndSub Eol", 2},
      {".Def:Endx", "EndSub Identifier(x) Eol", 1},
      {"{R 1} [1;2] . : =", "Identifier(R 1) '[' REAL(1) ';' REAL(2) ']' '.' ':' '=' Eol", 1},
      {"x \\\ny\\\r\nz", "Identifier(x) Identifier(y) Identifier(z) Eol", 3},
      {"# x y = \"\nR # still\n\n", "Identifier(R) Eol", 4},
      {"Eqn Eqn", "Eqn Identifier(Eqn) Eol", 1},
      // value state: scale words, numbers and names, blanks skipped
      {"\"  [1 k; 2]  x.y k {a b} Eqn\"", "'\"' '[' REAL(1) ScaleOrUnit(k) ';' REAL(2) ']' "
       "Identifier(x.y) ScaleOrUnit(k) Identifier(a b) Identifier(Eqn) '\"' Eol", 1},
      // a number before "in" is no complex number before an "n"; "1i" alone is
      {"\"1in -2.5e1in 1i 1inch\"", "'\"' REAL(1) ScaleOrUnit(in) REAL(-25) ScaleOrUnit(in) "
       "COMPLEX(1,1) REAL(1) Identifier(inch) '\"' Eol", 1},
      // equation state
      {"Eqn:E1 y=\"a==b\"\nR", "Eqn ':' Identifier(E1) Assign(y) '\"' Identifier(a) Equal "
       "Identifier(b) '\"' Eol Identifier(R) Eol", 2},
      {"Eqn 'a' '' 'ab' 5 k 1E 1e3 in", "Eqn Character(a) STRING() STRING(ab) REAL(5000) "
       "REAL(1e+18) REAL(1000) IMAG(1e-09) Eol", 1},
      {"Eqn >= <= != == && || < > ! ; % ( ) * / ? ^ + - : [ ] , \"",
       "Eqn GreaterOrEqual LessOrEqual NotEqual Equal And Or Less Greater Not ';' '%' '(' ')' "
       "'*' '/' '?' '^' '+' '-' ':' '[' ']' ',' '\"' Eol", 1},
      {"Eqn j j5 j2.5e3 i5k j10 dBm",
       "Eqn IMAG(1) IMAG(5) IMAG(2500) IMAG(5000) IMAG(0.01) Eol", 1},
      {"Eqn j +1 jk index x.in", "Eqn IMAG(1) '+' REAL(1) IMAG(1000) Identifier(index) "
       "Identifier(x.in) Eol", 1},
      {"Eqn .5m 2 dBu 3e-2", "Eqn REAL(0.0005) REAL(1.58489e-06) REAL(0.03) Eol", 1},
      {"Eqn a=\\\nb", "Eqn Assign(a) Identifier(b) Eol", 2},
  };
  for (const token_case& c : cases) {
    scanned s = scan(c.text);
    EXPECT_EQ(s.tokens, c.tokens) << c.text;
    EXPECT_EQ(s.lineno, c.lineno) << c.text;
    EXPECT_EQ(s.log, "") << c.text;
  }
}

struct message_case {
  const char* text;
  const char* tokens;
  const char* log;
};

TEST(NetparseScanner, UnrecognizedCharactersAndUnterminatedStrings) {
  const message_case cases[] = {
      {"{}", "InvalidCharacter InvalidCharacter Eol",
       "line 1: syntax error, unrecognized character: `{'\n"
       "line 1: syntax error, unrecognized character: `}'\n"},
      {"x\ry", "Identifier(x) InvalidCharacter Identifier(y) Eol",
       "line 1: syntax error, unrecognized character: `\r'\n"},
      {"\n\"x\r\"", "Eol '\"' Identifier(x) InvalidCharacter '\"' Eol",
       "line 2: syntax error, unrecognized character: `\r'\n"},
      {"Eqn x\r", "Eqn Identifier(x) InvalidCharacter Eol",
       "line 1: syntax error, unrecognized character: `\r'\n"},
      {"x\\y", "Identifier(x) InvalidCharacter Identifier(y) Eol",
       "line 1: syntax error, unrecognized character: `\\'\n"},
      {"Eqn:(=).", "Eqn ':' '(' InvalidCharacter ')' InvalidCharacter Eol",
       "line 1: syntax error, unrecognized character: `='\n"
       "line 1: syntax error, unrecognized character: `.'\n"},
      // the line feed stays inside the value; the next line is still in the value state
      {"R=\"50\nx=1\"\n",
       "Assign(R) '\"' REAL(50) Eol Identifier(x) InvalidCharacter REAL(1) '\"' Eol",
       "line 1: syntax error, unterminated string constant\n"
       "line 2: syntax error, unrecognized character: `='\n"},
  };
  for (const message_case& c : cases) {
    scanned s = scan(c.text);
    EXPECT_EQ(s.tokens, c.tokens) << c.text;
    EXPECT_EQ(s.log, c.log) << c.text;
  }
}

// Bytes outside the language's characters, NUL and those of the upper half included, are each
// one unrecognized character in every state that reports them, and skipped in a comment.
TEST(NetparseScanner, EveryOtherByteIsOneUnrecognizedCharacter) {
  struct state_case {
    const char* before;
    const char* after;
    const char* tokens;  // with the byte as its one invalid character
  };
  const state_case states[] = {
      {"x", "", "Identifier(x) InvalidCharacter Eol"},
      {"x=\"", "\"", "Assign(x) '\"' InvalidCharacter '\"' Eol"},
      {"Eqn ", "", "Eqn InvalidCharacter Eol"},
      {"# ", "\nx", "Identifier(x) Eol"},
  };
  for (int byte = 0; byte < 256; byte++) {
    if (byte != 0 && byte < 0x80) continue;
    for (const state_case& c : states) {
      std::string text = std::string(c.before) + char(byte) + c.after;
      scanned s = scan(text);
      EXPECT_EQ(s.tokens, c.tokens) << byte << " after " << c.before;
      std::string message = std::string("line 1: syntax error, unrecognized character: `") +
                            (byte ? std::string(1, char(byte)) : std::string()) + "'\n";
      EXPECT_EQ(s.log, c.before[0] == '#' ? "" : message) << byte << " after " << c.before;
    }
  }
}

// A new start forgets the tokens the last input still had in hand.
TEST(NetparseScanner, RestartDropsTheTokensOfTheLastInput) {
  FILE* first = netparse_test::stream_of("A=\"1\" B=\"2\"\n");
  netlist_reader_start(first);
  ASSERT_EQ(netlist_lex(), Assign);
  free(netlist_lval.ident);
  FILE* second = netparse_test::stream_of("x");
  netlist_reader_start(second);
  EXPECT_EQ(netlist_lex(), Identifier);
  EXPECT_STREQ(netlist_lval.ident, "x");
  free(netlist_lval.ident);
  EXPECT_EQ(netlist_lex(), Eol);
  EXPECT_EQ(netlist_lex(), 0);
  netlist_reader_finish();
  std::fclose(first);
  std::fclose(second);
}

// The end of the input ends an open line with an Eol in every state, a value cut off there with
// the message of one cut off by a line feed; nothing, or a comment alone, leaves no line open.
TEST(NetparseScanner, EndOfInputInEveryState) {
  const message_case cases[] = {
      {"", "", ""},
      {"# comment without end", "", ""},
      {"R # comment without end", "Identifier(R) Eol", ""},
      {"\"value", "'\"' Identifier(value) Eol",
       "line 1: syntax error, unterminated string constant\n"},
      {"Eqn:E1 y=\"a", "Eqn ':' Identifier(E1) Assign(y) '\"' Identifier(a) Eol", ""},
  };
  for (const message_case& c : cases) {
    scanned s = scan(c.text);
    EXPECT_EQ(s.tokens, c.tokens) << c.text;
    EXPECT_EQ(s.log, c.log) << c.text;
    EXPECT_EQ(s.lineno, 1) << c.text;
  }
}

// The REAL of text alone and as a property's bare number, or NaN when none came.
std::pair<double, double> reals_of(const std::string& text) {
  double got[2] = {std::nan(""), std::nan("")};
  const std::string inputs[2] = {text, "X=\"" + text + "\""};
  for (int i = 0; i < 2; i++) {
    FILE* f = netparse_test::stream_of(inputs[i]);
    netlist_reader_start(f);
    for (int code; (code = netlist_lex()) != 0;) {
      if (code == REAL) got[i] = netlist_lval.d;
      if (code == Identifier || code == Assign || code == ScaleOrUnit) free(netlist_lval.ident);
    }
    netlist_reader_finish();
    std::fclose(f);
  }
  return {got[0], got[1]};
}

// Numbers read as the nearest double, bit for bit the C library's, whether short enough to be
// worked out exactly or not: few and many digits, exact and inexact powers of ten, signed zero,
// the ends of the range.
TEST(NetparseScanner, NumbersAreTheNearestDouble) {
  const char* texts[] = {
      "0.1", "0.3", "5.87e-19", "-7.61e-18", "+4.24e+08", "1.5e-08", ".0086", "26.85",
      "123456789012345.6", "9007199254740992", "9007199254740993", "18014398509481985",
      "1e22", "1e23", "3.3e-22", "3.3e-23", "0.000000000000000000000001", "-0", "+0.0e5",
      "2.2250738585072014e-308", "4.9406564584124654e-324", "1.7976931348623157e308",
      "000000000000000000000000001", "1234567890123456789012345678901234567890e-30",
      "9007199254740993e-2", "9007199254740993e7", "9007288041543269e-18",
      // exponents past the range of an int: infinite or zero, never wrapped to a small power
      "1e4294967297", "-2.5e+4294967296", "1e-4294967297"};
  for (const char* text : texts) {
    tevo::util::c_locale_scope c_numbers;
    double expected = std::strtod(text, nullptr);
    std::pair<double, double> got = reals_of(text);
    EXPECT_EQ(std::memcmp(&got.first, &expected, sizeof expected), 0)
        << text << ": " << got.first;
    EXPECT_EQ(std::memcmp(&got.second, &expected, sizeof expected), 0)
        << "X=\"" << text << "\": " << got.second;
  }
}

TEST(NetparseScanner, ScaleFactors) {
  struct scale_case {
    double value;
    const char* rest;
    double expected;
  };
  const scale_case cases[] = {
      {5, "E", 5e18},     {5, "P", 5e15},    {5, "T", 5e12},       {5, "G", 5e9},
      {5, "M", 5e6},      {5, "k", 5e3},     {5, "m", 5e-3},       {5, "mm", 5e-3},
      {2, "mil", 5.08e-5}, {5, "u", 5e-6},   {5, "n", 5e-9},       {5, "p", 5e-12},
      {5, "f", 5e-15},    {2, "ft", 0.6096}, {5, "a", 5e-18},      {2, "in", 0.0508},
      {2, "i", 2},        {2, "yd", 1.8288}, {2, "y", 2},          {20, "dB", 100},
      {20, "dBm", 0.1},   {20, "dBu", 1e-4}, {20, "dBmV", 0.1},    {5, " \t k", 5e3},
      {5, "", 5},         {5, "Hz", 5},      {5, "Ohm", 5},        {5, "V", 5},
  };
  for (const scale_case& c : cases) {
    std::string rest = c.rest;
    double got = netlist_evaluate_scale(c.value, &rest[0]);
    EXPECT_NEAR(got, c.expected, 1e-12 * std::fabs(c.expected)) << c.value << " " << c.rest;
  }
  EXPECT_EQ(netlist_evaluate_scale(3.0, nullptr), 3.0);
}

TEST(NetparseScanner, ExactlyTheScaleWordsAreScaleTokens) {
  const char* prefixes[] = {"E", "P", "T", "G", "M", "k", "m", "u", "n", "p", "f", "a", "dB",
                            "dBm", "dBu"};
  const char* units[] = {"A", "F", "H", "Hz", "K", "Ohm", "S", "V", "W", "m", "s"};
  std::string words;
  for (const char* p : prefixes) {
    words += std::string(p) + " ";
    for (const char* u : units) words += std::string(p) + u + " ";
  }
  for (const char* u : units) words += std::string(u) + " ";
  words += "mil ft in yd";
  scanned s = scan(words);
  size_t count = 0;
  for (size_t at = 0; (at = s.tokens.find("ScaleOrUnit(", at)) != std::string::npos; at++) count++;
  EXPECT_EQ(count, 15u * 12u + 11u + 4u);
  EXPECT_EQ(s.tokens.find("Identifier"), std::string::npos);
  // near misses are names
  EXPECT_EQ(scan("Ohms kHZ ms2 dBx yds B").tokens,
            "Identifier(Ohms) Identifier(kHZ) Identifier(ms2) Identifier(dBx) Identifier(yds) "
            "Identifier(B) Eol");
}

} // namespace
