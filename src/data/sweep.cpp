// Sweep storage, the cyclic counter, the text form and the value generators of the four kinds.
#include "data/sweep.h"

#include <algorithm>
#include <cmath>

#include "util/cnumber.h"

namespace tevo {

sweep::sweep() = default;

sweep::sweep(const std::string& name) : object(name) {}

sweep::sweep(const sweep& other)
    : object(other), type(other.type), values(other.values), size(other.size),
      counter(other.counter) {}

double sweep::get(int idx) const { return valid(idx) ? values[idx] : 0.0; }

void sweep::set(int idx, double value) {
  if (valid(idx)) values[idx] = value;
}

void sweep::setSize(int points) {
  if (points <= 0) {
    values.clear();
    size = 0;
  } else {
    values.resize(points, 0.0);
    size = points;
  }
  counter = 0;
}

const char* sweep::toString() {
  text.clear();
  if (size <= 0) return "";
  text = "[";
  for (int i = 0; i < size; i++) {
    // One value's "%g" text needs far less; the bound only guards the buffer.
    char buf[256];
    util::format(buf, sizeof(buf), "%g", values[i]);
    if (i > 0) text += ';';
    text += buf;
  }
  text += ']';
  return text.c_str();
}

void sweep::reverse() {
  if (size > 0) std::reverse(values.begin(), values.end());
}

double sweep::next() {
  if (size <= 0) return 0.0;
  double value = values[counter];
  // A constant sweep follows its parent's "Values", which may name a variable that an enclosing
  // sweep changes; any other one-point sweep (a list of one value) holds its point itself.
  if (size == 1 && parent && type == 0) value = parent->getPropertyDouble("Values");
  if (++counter >= size) counter = 0;
  return value;
}

double sweep::prev() {
  if (size <= 0) return 0.0;
  counter = (counter > 0 ? counter : size) - 1;
  return values[counter];
}

void linsweep::create(double start, double stop, int points) {
  setSize(points);
  if (points <= 0) return;
  set(0, start);
  if (points == 1) return;
  const double step = (stop - start) / (points - 1);
  const double tiny = 2.220446049250313e-16;  // 2^-52
  for (int i = 1; i < points; i++) {
    double v = start + i * step;
    // Rounding leaves a near-zero where the sweep crosses zero; hold it as exactly 0.
    if (std::fabs(v) < std::fabs(step) / 4 && std::fabs(v) < tiny) v = 0.0;
    set(i, v);
  }
}

void logsweep::create(double start, double stop, int points) {
  setSize(points);
  if (points <= 0) return;
  if (!(start * stop > 0)) {
    for (int i = 0; i < points; i++) set(i, 0.0);
    return;
  }
  if (points == 1) {
    set(0, start);
    return;
  }
  const double a = std::fabs(start), b = std::fabs(stop);
  const double step = (std::log(std::max(a, b)) - std::log(std::min(a, b))) / (points - 1);
  for (int i = 0; i < points; i++) {
    // Grow from the end of smaller magnitude, so that end is exact.
    if (a <= b)
      set(i, start * std::exp(i * step));
    else
      set(points - 1 - i, stop * std::exp(i * step));
  }
}

void consweep::create(double value) {
  setSize(1);
  set(0, value);
}

} // namespace tevo
