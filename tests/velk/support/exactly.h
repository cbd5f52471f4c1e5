// A regular expression that matches exactly a text, for the death tests of the model compiler
// libraries, which compare the last messages byte for byte.
#ifndef VELK_TEST_EXACTLY_H
#define VELK_TEST_EXACTLY_H

#include <string>

namespace velk_support {

// A regular expression that matches exactly text, for EXPECT_EXIT.
inline std::string exactly(const std::string& text) {
  std::string pattern = "^";
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

}  // namespace velk_support

#endif
