// Throughput of the model compiler's front end on generated input of 1 and 8 MB: the
// preprocessor on single long tokens (a comment, a name, a string, a define body) and on a line
// of many tokens, and the preprocessor with the Verilog-A parser on many modules, many nodes and
// many parameters in one module, and ordinary module code. Each reports its input bytes per
// second, which stays the same at both sizes when the work grows linearly with the input.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "velk/preprocessor.h"
#include "velk/veriloga.h"

namespace {

// A root element with the gates that would write messages closed.
p_velkmain quiet_root() {
  // The error and fatal gates keep the state the constructor gave them; only these three are
  // closed. The caller owns the root and frees it.
  p_velkmain root = velk_velkmain_new("bench");
  velk_velkmain_valueto_info(root, velke_no);
  velk_velkmain_valueto_warning(root, velke_no);
  velk_velkmain_valueto_verbose(root, velke_no);
  return root;
}

// Writes text to an unnamed temporary file, by length rather than up to a NUL, and rewinds it so
// that the scanner starts at the first byte. The caller closes the stream, which also deletes the
// file.
FILE* stream_of(const std::string& text) {
  FILE* stream = std::tmpfile();
  if (stream != nullptr) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
  }
  return stream;
}

// Preprocesses text; with into set, the preprocessed text is written there, in reading order.
int preprocess(const std::string& text, FILE* into = nullptr) {
  FILE* input = stream_of(text);
  // Both records live on this stack frame while the preprocessor holds a pointer to them, so that
  // pointer has to be taken back before the function returns.
  s_preprocessor top = {nullptr, const_cast<char*>("bench.va"), input, 1, 1, nullptr, nullptr};
  s_preprocessor_main main = {&top, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  velk_slist_push(&main.skipp_text, nullptr);
  velk_preprocessor_valueto_main(&main);
  velk_preprocessor_setfile_input(input);
  int result = preprocessorparse();
  if (result == 0 && into != nullptr) {
    // The preprocessor keeps its pieces newest first; the list is turned round in place, before
    // the release below.
    velk_slist_inreverse(&main.Text);
    for (p_slist cell = main.Text; cell != nullptr; cell = cell->next) {
      std::fputs(reinterpret_cast<p_preprocessor_text>(cell->data)->_str, into);
    }
    std::rewind(into);
  }
  velk_preprocessor_release();
  velk_preprocessor_valueto_main(nullptr);
  velk_slist_free(main.skipp_text);
  std::fclose(input);
  // A parse can return 0 and still have counted errors: with result 0 and main.error 2 the caller
  // gets 2, and parse() then leaves the text alone.
  return result != 0 ? result : main.error;
}

// Preprocesses and parses text.
int parse(const std::string& text) {
  FILE* preprocessed = std::tmpfile();
  int result = preprocess(text, preprocessed);
  if (result == 0) {
    velk_veriloga_setfile_input(preprocessed);
    // All iterations share one root, so the file name and line are set back before each parse.
    velk_velkmain_valueto_curfilename(root(), "bench.va");
    velk_velkmain_valueto_curline(root(), 1);
    result = verilogaparse();
  }
  // Runs after a refused input too. It takes the parsed modules off the shared root, so the next
  // iteration can declare the same names again. The scanner lets go of the stream before it is
  // closed.
  velk_veriloga_release();
  velk_veriloga_setfile_input(nullptr);
  std::fclose(preprocessed);
  return result;
}

// ---- Inputs of about bytes characters --------------------------------------------------------

const char kNatures[] =
    "nature Voltage access = V; units = \"V\"; abstol = 1.0e-6; endnature\n"
    "nature Current access = I; units = \"A\"; abstol = 1.0e-12; endnature\n"
    "discipline electrical potential Voltage; flow Current; enddiscipline\n";

std::string comment(size_t bytes) { return "/*" + std::string(bytes, 'c') + "*/\n"; }
std::string name(size_t bytes) { return std::string(bytes, 'n') + "\n"; }
std::string string(size_t bytes) { return "\"" + std::string(bytes, 's') + "\"\n"; }
// The last line uses the macro, so the long body is substituted as well as stored.
std::string body(size_t bytes) { return "`define LONG " + std::string(bytes, 'b') + "\n`LONG\n"; }

// Each repeat is three tokens in four bytes, so 1 MB gives 262,144 repeats, all on one line.
std::string many_tokens(size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "a+1 ";
  return text + "\n";
}

std::string modules(size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) {
    text += "module m" + std::to_string(i) + "(a); electrical a; endmodule\n";
  }
  return text;
}

// Declarations and contributions grow together in two strings because every declaration must stand
// before the analog block. The first pass adds 15 bytes to each. Each node is named again in a
// contribution, so the cost of finding a name among many is measured too.
std::string nodes(size_t bytes) {
  std::string declarations, contributions;
  for (int i = 0; declarations.size() + contributions.size() < bytes; ++i) {
    declarations += "electrical n" + std::to_string(i) + ";\n";
    contributions += "V(n" + std::to_string(i) + ", p) <+ 0;\n";
  }
  return std::string(kNatures) + "module m(p); electrical p;\n" + declarations +
         "analog begin\n" + contributions + "end\nendmodule\n";
}

// Each parameter is declared once and read once, which again makes the parser find every name
// among all the others.
std::string parameters(size_t bytes) {
  std::string declarations, uses;
  for (int i = 0; declarations.size() + uses.size() < bytes; ++i) {
    declarations += "parameter real r" + std::to_string(i) + " = 1.0 from (0:inf);\n";
    uses += "x = x + r" + std::to_string(i) + ";\n";
  }
  return "module m(); real x;\n" + declarations + "analog begin\n" + uses + "end\nendmodule\n";
}

// Every module uses the macro VT once, so the number of expansions grows with the input.
std::string code(size_t bytes) {
  std::string text = std::string(kNatures) + "`define VT 0.0258\n";
  for (int i = 0; text.size() < bytes; ++i) {
    text += "module diode" + std::to_string(i) +
            "(a, c);\n  electrical a, c, ai;\n"
            "  parameter real is = 1e-14 from (0:inf);\n"
            "  parameter real rs = 10 from [0:inf);\n  real id, vd;\n  analog begin\n"
            "    vd = V(ai, c);\n    id = is * (exp(vd / `VT) - 1.0);\n"
            "    I(ai, c) <+ id;\n    I(a, ai) <+ V(a, ai) / rs;\n  end\nendmodule\n";
  }
  return text;
}

// ---- The benchmarks ----------------------------------------------------------------------------

void run(benchmark::State& state, std::string (*make)(size_t), int (*stage)(const std::string&)) {
  // The root is installed globally because parse() reaches it through root(). It serves all
  // iterations and is uninstalled before it is freed.
  p_velkmain main = quiet_root();
  rootnew(main);
  // The argument counts units of 2^20 bytes: 8 becomes 8,388,608. The text is built before the
  // loop and so is not timed.
  const std::string text = make(static_cast<size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    int result = stage(text);
    benchmark::DoNotOptimize(result);
    if (result != 0) state.SkipWithError("the input was refused");
  }
  // Uses the real length, since the generators add a frame or overshoot by part of a repeat.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  rootnew(nullptr);
  velk_velkmain_free(main);
}

// A default argument is not part of a function's type, so preprocess() itself does not fit the
// one-argument stage pointer of run().
int preprocess_only(const std::string& text) { return preprocess(text); }

void BM_PreprocessComment(benchmark::State& state) { run(state, comment, preprocess_only); }
void BM_PreprocessName(benchmark::State& state) { run(state, name, preprocess_only); }
void BM_PreprocessString(benchmark::State& state) { run(state, string, preprocess_only); }
void BM_PreprocessDefineBody(benchmark::State& state) { run(state, body, preprocess_only); }
void BM_PreprocessManyTokens(benchmark::State& state) { run(state, many_tokens, preprocess_only); }
void BM_ParseModules(benchmark::State& state) { run(state, modules, parse); }
void BM_ParseNodes(benchmark::State& state) { run(state, nodes, parse); }
void BM_ParseParameters(benchmark::State& state) { run(state, parameters, parse); }
void BM_ParseCode(benchmark::State& state) { run(state, code, parse); }

// From 1 to 8, linear work takes 8 times as long; quadratic work would take 64 times, and the
// reported rate would drop to an eighth.
#define SIZES(bm) BENCHMARK(bm)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)
SIZES(BM_PreprocessComment);
SIZES(BM_PreprocessName);
SIZES(BM_PreprocessString);
SIZES(BM_PreprocessDefineBody);
SIZES(BM_PreprocessManyTokens);
SIZES(BM_ParseModules);
SIZES(BM_ParseNodes);
SIZES(BM_ParseParameters);
SIZES(BM_ParseCode);

} // namespace

BENCHMARK_MAIN();
