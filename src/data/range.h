// A real interval whose ends are each closed, open or absent. The lower end is closed by '[' and
// opened by ']'; the upper end, mirrored, is closed by ']' and opened by '['; any other character
// (by default '.') leaves that end unbounded. The bounds are kept ordered; each end keeps its own
// kind whatever order the bounds were given in.
#ifndef TEVO_RANGE_H
#define TEVO_RANGE_H

#include <string>

namespace tevo {

class range {
public:
  range() = default;
  range(char ilo, double lo, double hi, char ihi);
  range(const range&) = default;
  range& operator=(const range&) = default;
  ~range() = default;

  double lo() const { return lower; }
  double hi() const { return upper; }
  bool inside(double value) const;
  bool outside(double value) const { return !inside(value); }
  // "%c%g,%g%c" of kinds and bounds; the text stays valid until the next call or destruction.
  char* toString();

private:
  char lkind = '.';
  double lower = 0.0;
  double upper = 0.0;
  char ukind = '.';
  std::string text;  // cached by the last toString
};

} // namespace tevo

#endif
