// Feeds arbitrary bytes to the ZVR reader; every input must end in a dataset or a message (this
// reader writes its messages to the standard error stream: run with -close_fd_mask=2 to mute them).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"
#include "data/dataset.h"
#include "data/logging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  file_status = nullptr;
  file_error = nullptr;
  const char* path = inputFile("zvr", data, size);
  if (path == nullptr) return 0;
  delete tevo::dataset::load_zvr(path);
  return 0;
}
