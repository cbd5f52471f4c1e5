// Feeds arbitrary bytes to the netlist scanner and parser; every input must end in records or a
// message, and a parse that fails must leave nothing allocated behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"
#include "netlist/check_netlist.h"
#include "data/logging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  file_status = nullptr;
  file_error = nullptr;
  const char* path = inputFile("netlist", data, size);
  if (path == nullptr) return 0;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return 0;
  definition_root = nullptr;
  netlist_reader_start(f);
  if (netlist_parse() == 0) netlist_drop_definitions(definition_root);
  definition_root = nullptr;
  netlist_reader_finish();
  std::fclose(f);
  return 0;
}
