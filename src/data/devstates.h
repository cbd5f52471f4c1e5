// Per-state variables of a device model: a table of `vars` reals for each of `states` operating
// states (state s holds the values s * vars .. s * vars + vars - 1), one state selected as current.
// A second base class of the devices that keep values per harmonic-balance sample.
//
// Indices are the caller's to keep in range (state in [0, states), variable in [0, vars)); debug
// builds assert them.
#ifndef TEVO_DEVSTATES_H
#define TEVO_DEVSTATES_H

#include <cassert>
#include <cstddef>
#include <vector>

namespace tevo {

class devstates {
public:
  devstates() = default;
  devstates(int vars, int states) { deviceStates(vars, states); }
  ~devstates() = default;

  // Replaces the table by one of vars * states values (negative counts count as 0) and selects
  // state 0.
  void deviceStates(int vars, int states);
  int deviceStates() const { return nstates; }
  void deviceState(int s) {
    assert(s >= 0 && s < nstates);
    cstate = s;
    row = (std::size_t)s * (std::size_t)nvars;
  }
  int deviceState() const { return cstate; }

  double& deviceVar(int i) { return table[at(i)]; }
  double deviceVar(int i) const { return table[at(i)]; }
  double& operator()(int i) { return deviceVar(i); }
  double operator()(int i) const { return deviceVar(i); }

private:
  std::size_t at(int i) const {
    assert(i >= 0 && i < nvars && row + (std::size_t)i < table.size());
    return row + (std::size_t)i;
  }

  int nstates = 0;
  int nvars = 0;
  int cstate = 0;
  std::vector<double> table;
  std::size_t row = 0;  // offset of the current state's first variable
};

} // namespace tevo

#endif
