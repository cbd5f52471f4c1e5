// Sweeps: the ordered real values an analysis steps through, with a cyclic read counter, a cached
// text form and the object on whose behalf the sweep runs. The four kinds (constant, linear,
// logarithmic, list) differ only in how `create` fills the values.
//
// Index and size requirements (0 <= idx < size, points > 0) are the caller's; when one is broken
// anyway the sweep stays well defined: `get` gives 0, `set` stores nothing, `setSize` with
// points <= 0 empties the sweep, and `next`/`prev` on an empty sweep give 0.
#ifndef TEVO_SWEEP_H
#define TEVO_SWEEP_H

#include <string>
#include <vector>

#include "data/object.h"

namespace tevo {

class vector;

class sweep : public object {
public:
  sweep();
  explicit sweep(const std::string& name);
  // Copies name, properties, type, values and counter; no cached text, no parent.
  sweep(const sweep& other);
  sweep& operator=(const sweep&) = delete;
  ~sweep() = default;

  // -1 plain sweep, 0 constant, 1 linear, 2 logarithmic, 3 list.
  int getType() const { return type; }
  int getSize() const { return size; }
  double get(int idx) const;
  void set(int idx, double value);
  void setSize(int points);
  const char* toString();
  void reverse();
  double next();
  double prev();
  void reset() { counter = 0; }
  void setParent(object* p) { parent = p; }

protected:
  explicit sweep(int type) : type(type) {}
  sweep(int type, const std::string& name) : object(name), type(type) {}
  // The real parts of as many values of points as the sweep holds.
  void fill(const vector& points);

private:
  bool valid(int idx) const { return idx >= 0 && idx < size; }

  int type = -1;
  std::vector<double> values;  // empty until sized
  int size = 0;
  std::string text;  // cached by the last toString
  int counter = 0;
  object* parent = nullptr;  // not owned
};

// Equally spaced values from start to stop; a value crossing zero is held as an exact 0, and
// finite ends give finite points. A single point is start.
class linsweep : public sweep {
public:
  linsweep() : sweep(1) {}
  explicit linsweep(const std::string& name) : sweep(1, name) {}
  void create(double start, double stop, int points);
};

// Geometric progression from start to stop (both of one sign); the end of smaller magnitude is
// exact, and finite ends give finite points whatever the span. A single point is start; with
// ends of different signs, a 0 or a NaN end the values are all 0.
class logsweep : public sweep {
public:
  logsweep() : sweep(2) {}
  explicit logsweep(const std::string& name) : sweep(2, name) {}
  void create(double start, double stop, int points);
};

// One constant value.
class consweep : public sweep {
public:
  consweep() : sweep(0) {}
  explicit consweep(const std::string& name) : sweep(0, name) {}
  void create(double value);
};

// A list of values the caller stores with `set` after `create`.
class lstsweep : public sweep {
public:
  lstsweep() : sweep(3) {}
  explicit lstsweep(const std::string& name) : sweep(3, name) {}
  void create(int points) { setSize(points); }
};

} // namespace tevo

#endif
