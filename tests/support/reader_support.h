// Loading data files in tests: what a reader returns and everything it reports, wherever it
// reports it (the engine's error and status streams, or the standard error stream).
#ifndef TEVO_TEST_READER_SUPPORT_H
#define TEVO_TEST_READER_SUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "data/dataset.h"

namespace tevo_test {

using loader = tevo::dataset* (*)(const char* path);

struct loaded {
  std::unique_ptr<tevo::dataset> data;
  std::string log;          // the engine's error stream
  std::string status;       // the engine's status stream
  std::string stderr_text;  // the standard error stream
};

loaded load_with(loader load, const std::string& path);
// Writes text to a temporary file with the given suffix, loads it and removes the file.
loaded load_text_with(loader load, const std::string& text, const char* suffix);

// Names of a vector list in list order, and the dependency names of one vector.
std::vector<std::string> vector_names(const tevo::vector* head);
std::vector<std::string> dependency_names(const tevo::vector* v);

} // namespace tevo_test

#endif
