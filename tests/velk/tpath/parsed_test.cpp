// Paths over element trees that the Verilog-A grammar built from the modules of
// tests/velk/veriloga/data/: module, port, parameter and contribution reads, and a text
// rendered from them; every evaluation releases all the values it made.
#include "../veriloga/va_test.h"

#include <string>
#include <vector>

#include "velk/tpath.h"

namespace {

// Evaluates paths and texts over the tree of a parsed Verilog-A file. A test calls parse_file
// first; eval and render then wrap root_ in a fresh value, run against it and check that the
// number of live values is back where it was.
class ParsedTree : public va_test::Parser {
protected:
  void SetUp() override {
    Parser::SetUp();
    transform_ = velk_transform_new("/t/model.velkt", "model.velkt", 7, "velkt:value-of", nullptr);
  }
  // The trees go before the transform they were parsed for, and the base fixture's part comes
  // last.
  void TearDown() override {
    for (p_path path : paths_) free_ppath(path);
    for (p_text text : texts_) free_ptext(text);
    velk_transform_free(transform_);
    Parser::TearDown();
  }

  int live_values() const { return velk_global_nbvelktnew() - velk_global_nbvelktdestroy(); }

  // The printed values the path gives from the root.
  std::vector<std::string> eval(const char* source) {
    p_path parsed = pparse(transform_, "select", source);
    EXPECT_NE(parsed, nullptr) << source;
    if (parsed == nullptr) return {};
    postpath(parsed);
    paths_.push_back(parsed);
    // Taken after parsing and binding, because the constants in the tree live until TearDown and
    // would otherwise count as leaked.
    const int before = live_values();
    p_velkt top = velk_velkt_newpa(nullptr, nullptr, (p_velk)root_);
    p_ptraverse context = bar(top, parsed);
    std::vector<std::string> results;
    for (p_slist cell = context->_velkt; cell != nullptr; cell = cell->next) {
      char* text = aprintf(nullptr, (p_velkt)cell->data);
      results.push_back(text != nullptr ? text : "<none>");
      std::free(text);
    }
    // The context holds the result values, so it can go only after they are printed; top is given
    // back last.
    free_ptraverse(context);
    deref(top);
    EXPECT_EQ(live_values(), before) << "values left by " << source;
    return results;
  }

  std::string render(const char* source) {
    p_text parsed = tparse(transform_, "name", source);
    EXPECT_NE(parsed, nullptr) << source;
    if (parsed == nullptr) return "";
    posttext(parsed);
    texts_.push_back(parsed);
    const int before = live_values();
    p_velkt top = velk_velkt_newpa(nullptr, nullptr, (p_velk)root_);
    char* text = tsprintf(top, parsed);
    std::string result = text != nullptr ? text : "";
    std::free(text);
    deref(top);
    EXPECT_EQ(live_values(), before) << "values left by " << source;
    return result;
  }

  p_transform transform_ = nullptr;
  std::vector<p_path> paths_;
  std::vector<p_text> texts_;
};

using strings = std::vector<std::string>;

TEST_F(ParsedTree, PathsReadTheParsedResistor) {
  ASSERT_EQ(parse_file("resistor.va").status, 0);
  struct {
    const char* path;
    strings values;
  } cases[] = {
      {"/module/name", {"resistor"}},
      {"/module/node/name", {"n", "p", "GND"}},
      {"/module/node/location", {"external", "external", "ground"}},
      {"/module/variable/name", {"r"}},
      {"/module/count(contribution)", {"1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.path), c.values) << c.path;
  // Of the three nodes n, p and GND only the first two are external, so the filtered count is 2.
  EXPECT_EQ(render("module %(/module/name) has %(count(/module/node[location='external'])) ports"),
            "module resistor has 2 ports");
}

} // namespace
