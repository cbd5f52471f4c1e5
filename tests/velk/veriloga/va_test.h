// Shared pieces of the Verilog-A front end's tests: a fixture with a root element that parses a
// text or a file of tests/velk/veriloga/data/ (through the preprocessor, with that folder as the
// include folder), capturing what the message channels wrote, and readers of the element tree.
#ifndef VELK_VA_TEST_H
#define VELK_VA_TEST_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../support/exactly.h"
#include "velk/preprocessor.h"
#include "velk/veriloga.h"

namespace va_test {

// What one parse gave.
struct Result {
  int status = -1;
  std::string out;  // standard output: info, verbose and dbg_vla channels
  std::string err;  // standard error: warnings and, with the fatal gate open, the fatal channel
};

// The items of a list that is kept newest first, oldest first.
template <typename T> std::vector<T*> in_order(p_slist list) {
  std::vector<T*> items;
  for (p_slist cell = list; cell != nullptr; cell = cell->next) {
    items.insert(items.begin(), reinterpret_cast<T*>(cell->data));
  }
  return items;
}

// The items of a list as it holds them (for the lists that the grammar puts in source order).
template <typename T> std::vector<T*> as_held(p_slist list) {
  std::vector<T*> items;
  for (p_slist cell = list; cell != nullptr; cell = cell->next) {
    items.push_back(reinterpret_cast<T*>(cell->data));
  }
  return items;
}

inline int kind(const void* element) { return VELK_KIND(element); }

// The identity text of an element (operators print as their signs).
inline std::string uid(const void* element) {
  char* text = velk_velkxml_uid((p_velk)element);
  std::string copy = text != nullptr ? text : "<none>";
  std::free(text);
  return copy;
}

class Parser : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = velk_velkmain_new("velktest");
    velk_velkmain_valueto_info(root_, velke_no);
    velk_velkmain_valueto_warning(root_, velke_no);
    rootnew(root_);
  }
  void TearDown() override {
    velk_veriloga_release();
    velk_veriloga_setfile_input(nullptr);
    rootnew(nullptr);
    velk_velkmain_free(root_);
  }

  void close_gate_fatal() { velk_velkmain_valueto_fatal(root_, velke_no); }
  // For death tests: the messages go to the real streams.
  void uncaptured() { capture_ = false; }

  // Parses text as it stands (no preprocessing), named file in positions and messages.
  Result parse(const std::string& text, const std::string& file = "top.va") {
    FILE* input = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), input);
    std::rewind(input);
    Result result = run(input, file);
    std::fclose(input);
    return result;
  }

  // Preprocesses and parses a file of the data folder.
  Result parse_file(const std::string& name) {
    std::string path = std::string(VELK_VA_DATA) + "/" + name;
    return parse(preprocess(path), path);
  }

  // The module of that name, or none.
  p_module module(const std::string& name) {
    return velk_velkmain_list_module_lookup_by_id(root_, name.c_str());
  }

  p_velkmain root_ = nullptr;
  bool capture_ = true;

private:
  std::string preprocess(const std::string& path) {
    FILE* input = std::fopen(path.c_str(), "r");
    EXPECT_NE(input, nullptr) << path;
    if (input == nullptr) return "";
    s_preprocessor top = {nullptr, const_cast<char*>(path.c_str()), input, 1, 1, nullptr, nullptr};
    s_preprocessor_main main = {&top, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    velk_slist_push(&main.includePath, const_cast<char*>(VELK_VA_DATA));
    velk_slist_push(&main.skipp_text, nullptr);
    velk_preprocessor_valueto_main(&main);
    velk_preprocessor_setfile_input(input);
    EXPECT_EQ(preprocessorparse(), 0) << path;
    EXPECT_EQ(main.error, 0) << path;
    std::string text;
    for (p_preprocessor_text piece : in_order<s_preprocessor_text>(main.Text)) text += piece->_str;
    velk_preprocessor_release();
    velk_preprocessor_valueto_main(nullptr);
    velk_slist_free(main.includePath);
    velk_slist_free(main.skipp_text);
    std::fclose(input);
    return text;
  }

  Result run(FILE* input, const std::string& file) {
    Result result;
    velk_velkmain_valueto_curfilename(root_, file.c_str());
    velk_velkmain_valueto_curline(root_, 1);
    velk_veriloga_setfile_input(input);
    if (capture_) {
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
    }
    result.status = verilogaparse();
    if (capture_) {
      result.out = testing::internal::GetCapturedStdout();
      result.err = testing::internal::GetCapturedStderr();
    }
    return result;
  }
};

using velk_support::exactly;

}  // namespace va_test

#endif
