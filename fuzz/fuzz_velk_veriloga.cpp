// Feeds arbitrary bytes to the Verilog-A preprocessor and its output to the Verilog-A parser;
// input the preprocessor rejects goes to the parser as it is, so that the scanner also meets what
// the preprocessor never lets through (NUL bytes, comments). Every parse must end with 0, 1 or 2
// and leave nothing behind that velk_veriloga_release does not free. Each run works in a
// temporary folder of its own, which holds one include folder (lib/) with the natures and
// disciplines; between runs the fuzzer's own folder is current again, and crash artifacts go
// there. All message gates are closed, the fatal one included, so that no input ends the process.
// The root element is made anew for each run.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "velk/preprocessor.h"
#include "velk/veriloga.h"

namespace {

int home = -1;        // the fuzzer's folder
int run_folder = -1;  // where the runs write
char folder[] = "/tmp/fuzz_velk_verilogaXXXXXX";

void remove_run_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void write_file(const char* path, const char* text) {
  FILE* out = std::fopen(path, "w");
  if (out != nullptr) {
    std::fputs(text, out);
    std::fclose(out);
  }
}

// The preprocessed text of the input, or false when the preprocessor rejected it.
bool preprocess(FILE* input, std::string* text) {
  s_preprocessor top = {nullptr, const_cast<char*>("fuzz.va"), input, 1, 1, nullptr, nullptr};
  s_preprocessor_main main = {&top, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  velk_slist_push(&main.includePath, const_cast<char*>("lib"));
  velk_slist_push(&main.skipp_text, nullptr);
  velk_preprocessor_valueto_main(&main);
  velk_preprocessor_setfile_input(input);
  const char* argv[] = {"fuzz", "-DFUZZ=1", "-DEMPTY"};
  velk_preprocessor_get_define_from_argv(3, argv);
  bool accepted = preprocessorparse() == 0 && main.error == 0;
  if (accepted) {
    // the pieces are kept newest first
    p_slist ordered = velk_slist_reverse(velk_slist_copy(main.Text));
    for (p_slist cell = ordered; cell != nullptr; cell = cell->next) {
      text->append(reinterpret_cast<p_preprocessor_text>(cell->data)->_str);
    }
    velk_slist_free(ordered);
  }
  velk_preprocessor_release();
  velk_preprocessor_valueto_main(nullptr);
  velk_slist_free(main.includePath);
  velk_slist_free(main.skipp_text);
  return accepted;
}

// A root element with every message gate closed, the fatal one included; made for each run, so
// that a run frees all it made (the root keeps the file names it was given).
p_velkmain new_root() {
  p_velkmain root_element = velk_velkmain_new("fuzz");
  for (auto gate : {velk_velkmain_valueto_info, velk_velkmain_valueto_usage,
                    velk_velkmain_valueto_verbose, velk_velkmain_valueto_warning,
                    velk_velkmain_valueto_error, velk_velkmain_valueto_fatal}) {
    gate(root_element, velke_no);
  }
  rootnew(root_element);
  return root_element;
}

void parse(p_velkmain root_element, const uint8_t* data, size_t size) {
  FILE* input = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (input == nullptr) std::abort();
  velk_velkmain_valueto_curfilename(root_element, "fuzz.va");
  velk_velkmain_valueto_curline(root_element, 1);
  velk_veriloga_setfile_input(input);
  int result = verilogaparse();
  if (result < 0 || result > 2) std::abort();
  velk_veriloga_release();
  if (root_element->_module != nullptr || root_element->_nature != nullptr) std::abort();
  std::fclose(input);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args(*argv, *argv + *argc);
  static std::string prefix;
  bool given = false;
  for (char* arg : args) given = given || std::strncmp(arg, "-artifact_prefix=", 17) == 0;
  char* here = getcwd(nullptr, 0);
  if (!given && here != nullptr) {
    prefix = std::string("-artifact_prefix=") + here + "/";
    args.insert(args.begin() + 1, &prefix[0]);
    *argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    *argv = args.data();
  }
  std::free(here);

  home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0 || mkdtemp(folder) == nullptr || chdir(folder) != 0) std::abort();
  std::atexit(remove_run_folder);
  run_folder = open(".", O_RDONLY | O_DIRECTORY);
  if (run_folder < 0 || system("mkdir -p lib") != 0) std::abort();
  write_file("lib/disciplines.vams",
             "nature Current access = I; units = \"A\"; abstol = 1e-12; endnature\n"
             "nature Voltage access = V; units = \"V\"; abstol = 1e-6; endnature\n"
             "discipline electrical potential Voltage; flow Current; enddiscipline\n");
  if (fchdir(home) != 0) std::abort();
  // what the scanner's fallback copies goes nowhere
  verilogaout = std::fopen("/dev/null", "w");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* input = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (input == nullptr || fchdir(run_folder) != 0) std::abort();
  p_velkmain root_element = new_root();
  std::string text;
  bool accepted = preprocess(input, &text);
  std::fclose(input);
  if (accepted && !text.empty()) {
    parse(root_element, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  } else if (!accepted) {
    parse(root_element, data, size);
  }
  rootnew(nullptr);
  velk_velkmain_free(root_element);
  if (fchdir(home) != 0) std::abort();
  return 0;
}
