// A named real value of a circuit: an operating point (a device current, a capacitance) or a
// characteristic (a line's impedance at the present frequency). The maps of a circuit hold them by
// name; they keep no order.
#ifndef TEVO_PAIR_H
#define TEVO_PAIR_H

#include <string>
#include <unordered_map>

namespace tevo {

class pair {
public:
  pair(const std::string& name, double value) : name(name), value(value) {}
  pair(const pair&) = default;
  pair& operator=(const pair&) = default;
  ~pair() = default;

  const char* getName() const { return name.c_str(); }
  double getValue() const { return value; }
  void setValue(double v) { value = v; }

private:
  std::string name;
  double value;
};

// Name -> pair, the pair's name equal to its key.
using valuelist = std::unordered_map<std::string, pair>;

} // namespace tevo

#endif
