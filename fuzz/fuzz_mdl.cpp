// Feeds arbitrary bytes to the MDL reader; every input must end in a dataset or a message. The
// scanner and parser write their messages to the standard error stream (run with -close_fd_mask=2
// to keep them quiet).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "data/dataset.h"
#include "data/logging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char path[] = "/tmp/fuzz_mdlXXXXXX";
  static int fd = mkstemp(path);
  if (fd < 0) return 0;
  file_status = nullptr;
  file_error = nullptr;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != (ssize_t)size) return 0;
  delete tevo::dataset::load_mdl(path);
  return 0;
}
