/*
 * Swaps the global log streams for temporary files while a guard lives, and keeps a process-wide
 * list of scratch files to unlink at exit. Nested guards must end in reverse order, since each
 * puts back the streams it found.
 */
#include "capture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <mutex>
#include <unistd.h>
#include <vector>

#include "data/logging.h"

namespace tevo_test {

namespace {
std::string contents(FILE* f) {
  std::fflush(f);
  long end = std::ftell(f);
  // A failed ftell gives -1, which reads as empty.
  std::string out((size_t)(end > 0 ? end : 0), '\0');
  std::rewind(f);
  size_t got = std::fread(&out[0], 1, out.size(), f);
  out.resize(got);
  // Back to the end, so that later logging appends instead of overwriting what was captured.
  std::fseek(f, 0, SEEK_END);
  return out;
}
// The files a test program wrote, removed when it exits, so that runs leave no trace in /tmp.
struct written_files {
  std::mutex lock;
  std::vector<std::string> paths;
  ~written_files() {
    for (const std::string& path : paths) unlink(path.c_str());
  }
};

written_files& written() {
  static written_files files;
  return files;
}
} // namespace

log_capture::log_capture()
    : status_file(std::tmpfile()), error_file(std::tmpfile()), saved_status(file_status),
      saved_error(file_error) {
  file_status = status_file;
  file_error = error_file;
}

log_capture::~log_capture() {
  // Restored before the closes, so that the globals never point at a closed stream.
  file_status = saved_status;
  file_error = saved_error;
  std::fclose(status_file);
  std::fclose(error_file);
}

std::string log_capture::status() { return contents(status_file); }
std::string log_capture::error() { return contents(error_file); }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string temp_file(const std::string& text, const char* suffix) {
  std::string tmpl = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/tevoXXXXXX" + suffix;
  std::string path = tmpl;
  // The suffix length tells mkstemps where the six X it replaces end.
  int fd = mkstemps(&path[0], (int)std::string(suffix).size());
  if (fd < 0) return "";
  {
    written_files& files = written();
    std::lock_guard<std::mutex> hold(files.lock);
    // Listed before the write, so a file whose write fails, returned as "", is still removed.
    files.paths.push_back(path);
  }
  if (write(fd, text.data(), text.size()) != (ssize_t)text.size()) path.clear();
  close(fd);
  return path;
}

} // namespace tevo_test
