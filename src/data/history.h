// The value history of one real quantity over simulated time, so that a model can ask for its
// value at an earlier time. All histories of a transient run share one time axis (reference
// counted; the history on which self() was called uses its own values as that axis); each keeps
// only its values, oldest first, and as many old ones as its age requires.
//
// Alignment is counted from the newest end: with leftidx = times - values when that is positive
// (0 otherwise), value j belongs to time j + leftidx. Values that run ahead of the axis (appended
// before the time of their step) are counted by unused().
//
// Truncation (a rejected step): every history erases its values for the times after the cut and
// cuts those times off the shared axis. The axis counts the times ever cut off its end, so a
// history that finds the axis already cut by another one first erases its values for those times
// too; the histories sharing an axis can thus be truncated in any order, and one that misses a
// truncation catches up at its next append.
//
// Process-wide state: interpol() refills one four-point spline and its two four-element vectors,
// made on first use; nothing carries over from one call to the next.
#ifndef TEVO_HISTORY_H
#define TEVO_HISTORY_H

#include <memory>
#include <vector>

namespace tevo {

class history {
public:
  history();
  // The same age, with private copies of other's arrays (a history whose values are its own
  // time axis stays so in the copy).
  history(const history& other);
  history& operator=(const history& other);
  ~history();

  void setAge(double a) { age = a; }
  double getAge() const { return age; }
  // Appends a value; then, unless the values are the time axis itself, drop().
  void push_back(double value);
  // The number of times on the axis.
  unsigned long size() const { return t->data.size(); }
  // The oldest time that has a value here (0 without values), and the newest time (0 for an
  // empty axis).
  double first() const;
  double last() const;
  // Time i of the axis and value i; 0 outside the arrays.
  double getTfromidx(int i) const;
  double getValfromidx(int i) const;
  // Shares other's time axis from now on.
  void apply(const history& other);
  // Uses its own values as the time axis from now on.
  void self();
  unsigned int leftidx() const;
  unsigned long unused() const;
  // Resizes both arrays to n, new entries 0.
  void resize(unsigned long n);
  // Discards what was recorded for times after tcut.
  void truncate(double tcut);
  // Forgets values older than the age, in blocks of at least 128.
  void drop();
  // The value at time t: the one at the closest time the search meets, or with interpolate the
  // natural spline through two samples on each side of t where there are such. 0 without values.
  double nearest(double t, bool interpolate);
  int seek(double t, int lo, int hi, double& diff, int idx);
  double interpol(double t, int idx, bool left);

private:
  struct series {
    std::vector<double> data;
    unsigned long cut = 0;  // entries ever cut off the end by truncate()
  };
  void sync();
  void erase_newest(unsigned long k);

  bool sign;
  double age;
  std::shared_ptr<series> values;
  std::shared_ptr<series> t;
  unsigned long seen;  // the axis's cut count this history's values are aligned with
};

} // namespace tevo

#endif
