// Feeds arbitrary bytes to the dataset reader; every input must end in a dataset or a message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"
#include "data/dataset.h"
#include "data/logging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  file_status = nullptr;
  file_error = nullptr;
  const char* path = inputFile("dataset", data, size);
  if (path == nullptr) return 0;
  delete tevo::dataset::load(path);
  return 0;
}
