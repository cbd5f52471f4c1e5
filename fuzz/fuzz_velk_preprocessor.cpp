// Feeds arbitrary bytes to the Verilog-A preprocessor as a top file; every input must end in a
// text or a counted error, and every run must leave the preprocessor idle for the next one. Each
// run works in a temporary folder of its own, which holds one include folder (lib/) and the
// built-in headers once an input includes them; between runs the fuzzer's own folder is current
// again, and crash artifacts go there. All message gates are closed, the fatal one included, so
// that no input ends the process.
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

namespace {

p_velkmain root_element = nullptr;
int home = -1;        // the fuzzer's folder
int run_folder = -1;  // where the runs write
char folder[] = "/tmp/fuzz_velk_preprocessorXXXXXX";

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
  write_file("lib/inc.vams",
             "`define INC(a, b) (a)*(b)\n`ifndef GUARD\n`define GUARD\nx\n`endif\n");
  write_file("lib/loop.vams", "`include \"loop.vams\"\n");
  if (fchdir(home) != 0) std::abort();
  root_element = velk_velkmain_new("fuzz");
  for (auto gate : {velk_velkmain_valueto_info, velk_velkmain_valueto_usage,
                    velk_velkmain_valueto_verbose, velk_velkmain_valueto_warning,
                    velk_velkmain_valueto_error, velk_velkmain_valueto_fatal}) {
    gate(root_element, velke_no);
  }
  rootnew(root_element);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* input = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (input == nullptr || fchdir(run_folder) != 0) std::abort();
  s_preprocessor top = {nullptr, const_cast<char*>("fuzz.va"), input, 1, 1, nullptr, nullptr};
  s_preprocessor_main main = {&top, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  velk_slist_push(&main.includePath, const_cast<char*>("lib"));
  velk_slist_push(&main.skipp_text, nullptr);
  velk_preprocessor_valueto_main(&main);
  velk_preprocessor_setfile_input(input);
  const char* argv[] = {"fuzz", "-DFUZZ=1", "-DEMPTY"};
  velk_preprocessor_get_define_from_argv(3, argv);

  int result = preprocessorparse();
  // a run must end idle on its top file
  if (main.cr_scanner != &top || main.Scanner != nullptr ||
      velk_slist_length(main.skipp_text) != 1) {
    std::abort();
  }
  if (result == 0) {
    size_t length = 0;
    for (p_slist cell = main.Text; cell != nullptr; cell = cell->next) {
      length += std::string(reinterpret_cast<p_preprocessor_text>(cell->data)->_str).size();
    }
    (void)length;
  }

  velk_preprocessor_release();
  velk_preprocessor_valueto_main(nullptr);
  velk_slist_free(main.includePath);
  velk_slist_free(main.skipp_text);
  std::fclose(input);
  if (fchdir(home) != 0) std::abort();
  return 0;
}
