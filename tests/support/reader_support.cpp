/*
 * Runs a reader with the engine's log and the standard error stream captured around the call, then
 * hands over the dataset and the texts together. Loading from text goes through a temporary file
 * that is removed once the reader has returned.
 */
#include "reader_support.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "capture.h"

namespace tevo_test {

loaded load_with(loader load, const std::string& path) {
  log_capture cap;
  testing::internal::CaptureStderr();
  tevo::dataset* d = load(path.c_str());
  loaded out;
  out.stderr_text = testing::internal::GetCapturedStderr();
  // The result owns the dataset from here; a null from the reader leaves data empty.
  out.data.reset(d);
  out.log = cap.error();
  out.status = cap.status();
  return out;
}

loaded load_text_with(loader load, const std::string& text, const char* suffix) {
  std::string path = temp_file(text, suffix);
  loaded out = load_with(load, path);
  std::remove(path.c_str());
  return out;
}

std::vector<std::string> vector_names(const tevo::vector* v) {
  std::vector<std::string> out;
  for (; v; v = v->getNext()) out.push_back(v->getName());
  return out;
}

std::vector<std::string> dependency_names(const tevo::vector* v) {
  std::vector<std::string> out;
  if (!v || !v->getDependencies()) return out;
  // An entry without text still takes its place in the result, as "(null)".
  for (auto* c = v->getDependencies()->head(); c; c = c->next) out.push_back(c->str ? c->str : "(null)");
  return out;
}

} // namespace tevo_test
