// The DC analysis's fallback list as its warnings name the aids, and the aids a run with each
// choice of convHelper tries when none converges: one table for the direct and the end-to-end DC
// tests.
#ifndef TEVO_TEST_DCAC_FALLBACKS_H
#define TEVO_TEST_DCAC_FALLBACKS_H

#include <string>
#include <vector>

namespace dcac_test {

struct fallback_row {
  const char* helper;
  std::vector<int> tried;  // 1-based positions in the list
};

// The chosen aid is never tried twice.
inline const std::vector<fallback_row>& fallbackRows() {
  static const std::vector<fallback_row> rows = {
      {"none", {1, 2, 3, 4, 5}},        {"gMinStepping", {1, 3, 4, 5}},
      {"SourceStepping", {2, 3, 4, 5}}, {"Attenuation", {1, 2, 3, 4}},
      {"LineSearch", {1, 2, 3, 5}},     {"SteepestDescent", {1, 2, 4, 5}},
  };
  return rows;
}

// The warnings of the aids r tried in the analysis of that name, numbered by their position in
// the list; the last attempt's no-convergence report, whose start follows, closes them.
inline std::string fallbackWarnings(const std::string& analysis, const fallback_row& r) {
  const char* names[] = {"", "source stepping", "gMin stepping", "steepest descent",
                         "line search", "RHS attenuation"};
  std::string expected;
  for (int p : r.tried)
    expected += "WARNING: " + analysis + ": DC analysis failed, using fallback #" +
                std::to_string(p) + " (" + names[p] + ")\n";
  expected += "exception stack\n  002: no convergence in DC analysis after ";
  return expected;
}

} // namespace dcac_test

#endif
