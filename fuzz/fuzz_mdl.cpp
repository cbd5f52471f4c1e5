// Feeds arbitrary bytes to the MDL reader; every input must end in a dataset or a message. The
// scanner and parser write their messages to the standard error stream (run with -close_fd_mask=2
// to keep them quiet).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"
#include "data/dataset.h"
#include "data/logging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  file_status = nullptr;
  file_error = nullptr;
  const char* path = inputFile("mdl", data, size);
  if (path == nullptr) return 0;
  delete tevo::dataset::load_mdl(path);
  return 0;
}
