// What the parameter-check tests of the MOS records share: a one-device netlist, a run in a
// child process that ends through the engine's terminate handler or with the analysis's status,
// and a text as an exact pattern for the death-test matchers.
#ifndef TEVO_TEST_CHECKS_SUPPORT_H
#define TEVO_TEST_CHECKS_SUPPORT_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/logging.h"
#include "models_support.h"
#include "netlist_run.h"
#include "util/terminate.h"

namespace models_test {

// One device M1 with drain and gate at 1 V, source and bulk at ground, in a DC analysis.
inline std::string netlist(const define_t* def, const std::vector<prop>& given) {
  return "Vdc:VD d gnd U=\"1\"\nVdc:VG g gnd U=\"1\"\n" +
         line(def, "M1", {"d", "g", "gnd", "gnd"}, given) + ".DC:DC1\n";
}

// What the run wrote to the error stream (a temporary file while it runs) goes to the child's
// standard error stream, when the process ends and when the run returns.
inline void copyErrorStream(int) {
  std::fflush(file_error);
  std::rewind(file_error);
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file_error)) > 0)
    std::fwrite(buffer, 1, got, stderr);
  std::fflush(stderr);
}

inline void runInChild(const std::string& text) {
  tevo::set_terminate_handler(copyErrorStream);
  tevo_test::netlist_run n;
  if (!n.run(text)) {
    std::fprintf(stderr, "netlist refused: %s", n.error().c_str());
    std::exit(3);
  }
  std::fputs(n.error().c_str(), stderr);
  std::exit(n.status() == 0 ? 0 : 2);
}

// The whole of text, as an extended regular expression.
inline std::string exactly(const std::string& text) {
  std::string re = "^";
  for (char c : text) {
    if (std::string(".[]{}()*+?^$|\\").find(c) != std::string::npos) re += '\\';
    re += c;
  }
  return re + "$";
}

} // namespace models_test

#endif
