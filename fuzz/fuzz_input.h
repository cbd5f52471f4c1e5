// The fuzz input as a file, for the readers that load a path: one temporary file per process,
// /tmp/fuzz_<name>XXXXXX, rewritten for every input so that a run leaves a single file behind.
#ifndef TEVO_FUZZ_INPUT_H
#define TEVO_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The path holding exactly the input's bytes, or null when the file cannot be made or written.
inline char* inputFile(const char* name, const uint8_t* data, size_t size) {
  static std::string path = std::string("/tmp/fuzz_") + name + "XXXXXX";
  static int fd = mkstemp(&path[0]);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != (ssize_t)size) return nullptr;
  return &path[0];
}

#endif
