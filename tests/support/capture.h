// Captures what the engine logs: points file_status and file_error at temporary files for the
// lifetime of the guard and hands back what was written.
#ifndef TEVO_TEST_CAPTURE_H
#define TEVO_TEST_CAPTURE_H

#include <cstdio>
#include <string>

namespace tevo_test {

class log_capture {
public:
  log_capture();
  ~log_capture();
  std::string status();  // everything written to the status stream so far
  std::string error();   // everything written to the error stream so far

private:
  FILE* status_file;
  FILE* error_file;
  FILE* saved_status;
  FILE* saved_error;
};

// Reads a whole file; empty when it cannot be read.
std::string read_file(const std::string& path);
// Writes text to a new temporary file and returns its path.
std::string temp_file(const std::string& text, const char* suffix = ".dat");

} // namespace tevo_test

#endif
