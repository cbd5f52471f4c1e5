// Sweep storage, the cyclic counter, the text form and the value generators of the four kinds.
#include "data/sweep.h"

#include <algorithm>
#include <cmath>

#include "data/vector.h"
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

// The points are those of the vector functions, so that a sweep and an equation agree on them.
void sweep::fill(const vector& points) {
  for (int i = 0; i < size; i++) values[i] = points.get(i).real();
}

void linsweep::create(double start, double stop, int points) {
  setSize(points);
  if (points > 0) fill(linspace(start, stop, points));
}

void logsweep::create(double start, double stop, int points) {
  setSize(points);
  if (points > 0 && logspaceable(start, stop)) fill(logspace(start, stop, points));
}

void consweep::create(double value) {
  setSize(1);
  set(0, value);
}

} // namespace tevo
