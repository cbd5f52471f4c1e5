// The value history of one real quantity over simulated time, so that a model can ask for its
// value at an earlier time. All histories of a transient run share one time axis (reference
// counted; the history on which self() was called uses its own values as that axis); each keeps
// only its values, oldest first, and as many old ones as its age requires.
//
// Alignment: every value keeps the time it was appended for. The first value of an empty history
// belongs to the newest time of the axis (to the first time to come when the axis is empty), each
// further one to the time after its predecessor; a value for which the axis has no time yet runs
// ahead (unused()) until that time is pushed. Positions are counted from the start of the run,
// so neither the axis dropping its oldest times (by the largest age among the histories) nor a
// history dropping its own old values (by its own age) moves a value to another time: values
// whose times the axis no longer holds are forgotten. leftidx() is the axis index of value 0.
//
// Truncation (a rejected step): the axis logs every cut of its newest times, and each history
// erases its values for the times cut off, at once when it made the cut and otherwise at its next
// operation; the histories sharing an axis can thus be truncated in any order, and one that
// misses a truncation catches up when it is next used.
//
// Process-wide state: interpol() refills one four-point spline and its two four-element vectors,
// made on first use; nothing carries over from one call to the next.
#ifndef TEVO_HISTORY_H
#define TEVO_HISTORY_H

#include <cstddef>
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
    long long front = 0;         // entries ever erased from the start: the position of data[0]
    std::vector<long long> cuts; // every truncation: the position its end was cut back to
  };
  bool timed() const { return values == t; }
  // The axis index of value 0 (negative while values older than the axis are not yet forgotten),
  // those values, and the values that count.
  long long offset() const { return base - t->front; }
  unsigned long stale() const;
  unsigned long count() const { return values->data.size() - stale(); }
  double value(unsigned long i) const { return values->data[stale() + i]; }
  // Applies the cuts of the axis not yet seen and forgets the values older than the axis.
  void sync();

  bool sign;
  double age;
  std::shared_ptr<series> values;
  std::shared_ptr<series> t;
  long long base;  // the position on the axis of values->data[0]
  std::size_t seen; // the cuts of the axis already applied to the values
};

} // namespace tevo

#endif
