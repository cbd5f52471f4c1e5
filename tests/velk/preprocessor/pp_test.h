// Shared pieces of the preprocessor's tests: a fixture that works in a fresh temporary folder
// with a root element installed, writes source files there and preprocesses them in process,
// capturing what the message channels wrote.
#ifndef VELK_PP_TEST_H
#define VELK_PP_TEST_H

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/exactly.h"
#include "velk/preprocessor.h"

namespace pp_test {

namespace fs = std::filesystem;

// What one run gave: the parse's result, the macro error count, the text and the messages.
struct Result {
  int status = -1;
  int errors = 0;
  std::string text;
  std::string out;  // info and verbose channels
  std::string err;  // warning channel
};

// The text of a list of pieces kept last first, in reading order.
inline std::string joined(p_slist text) {
  std::vector<const char*> pieces;
  for (p_slist cell = text; cell != nullptr; cell = cell->next) {
    pieces.push_back(reinterpret_cast<p_preprocessor_text>(cell->data)->_str);
  }
  std::string result;
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) result += *piece;
  return result;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Preprocessor : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/velk_pp_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    folder_ = base_ / "work";
    fs::create_directory(folder_);
    previous_ = fs::current_path();
    fs::current_path(folder_);
    root_ = velk_velkmain_new("velktest");
    rootnew(root_);
  }
  void TearDown() override {
    velk_preprocessor_release();
    velk_preprocessor_valueto_main(nullptr);
    rootnew(nullptr);
    velk_velkmain_free(root_);
    fs::current_path(previous_);
    fs::remove_all(base_);
  }

  void close_gate_fatal() { velk_velkmain_valueto_fatal(root_, velke_no); }
  void open_gate_verbose() { velk_velkmain_valueto_verbose(root_, velke_yes); }

  // Writes a file relative to the working folder, making its folders.
  void write(const std::string& name, const std::string& content) {
    fs::path path = folder_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  // Preprocesses the file (relative to the working folder, named so in markers and messages)
  // with the include folders in order and the arguments handed to the command-line defines.
  Result run(const std::string& file, const std::vector<std::string>& folders = {},
             const std::vector<std::string>& args = {}) {
    Result result;
    FILE* input = std::fopen(file.c_str(), "r");
    EXPECT_NE(input, nullptr) << file;
    if (input == nullptr) return result;
    std::vector<std::string> names(folders);
    s_preprocessor top = {nullptr, const_cast<char*>(file.c_str()), input, 1, 1, nullptr, nullptr};
    s_preprocessor_main main = {&top, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
      velk_slist_push(&main.includePath, const_cast<char*>(name->c_str()));
    }
    velk_slist_push(&main.skipp_text, nullptr);
    velk_preprocessor_valueto_main(&main);
    velk_preprocessor_setfile_input(input);
    std::vector<const char*> argv{"velktest"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());

    if (capture_) {
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
    }
    velk_preprocessor_get_define_from_argv(static_cast<int>(argv.size()), argv.data());
    result.status = preprocessorparse();
    if (capture_) {
      result.out = testing::internal::GetCapturedStdout();
      result.err = testing::internal::GetCapturedStderr();
    }

    result.errors = main.error;
    result.text = joined(main.Text);
    EXPECT_EQ(main.cr_scanner, &top) << "the run must end on the top file";
    EXPECT_EQ(main.Scanner, nullptr);
    EXPECT_EQ(velk_slist_length(main.skipp_text), 1);
    velk_preprocessor_release();
    velk_preprocessor_valueto_main(nullptr);
    velk_slist_free(main.includePath);
    velk_slist_free(main.skipp_text);
    std::fclose(input);
    return result;
  }

  // Writes text as top.va and preprocesses it.
  Result run_text(const std::string& text, const std::vector<std::string>& folders = {},
                  const std::vector<std::string>& args = {}) {
    write("top.va", text);
    return run("top.va", folders, args);
  }

  // For death tests: the messages go to the real streams.
  void uncaptured() { capture_ = false; }

  p_velkmain root_ = nullptr;
  bool capture_ = true;
  fs::path base_;    // the temporary folder, holding the working folder
  fs::path folder_;  // the working folder, current during the test
  fs::path previous_;
};

using velk_support::exactly;

}  // namespace pp_test

#endif
