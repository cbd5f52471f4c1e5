// The integration state store of a circuit: for each state (a charge, a flux or the current that
// belongs to one) its last eight values in a ring of eight slots. Position n of a state is the
// value n accepted time points back (0 the present one); nextState() turns the ring of every state
// at once, so that each present value becomes position 1. The values lie slot by slot, so that
// the few positions a time step reads of every state share their cache lines.
//
// Indices are the caller's to keep in range: s in [0, states) after initStates(), n in [0, 7]
// (positions wrap modulo 8). Only initStates() and copying allocate.
#ifndef TEVO_STATES_H
#define TEVO_STATES_H

#include <memory>

#include "util/slab.h"

namespace tevo {

template <class state_type_t>
class states {
public:
  states() = default;
  // Copies the count, the current slot and, when there are states, the stored values.
  states(const states& o) : nstates(o.nstates), currentstate(o.currentstate) {
    if (nstates != 0 && o.stateval) {
      stateval = util::slab_make<state_type_t>(slots * (std::size_t)nstates, util::cache_line);
      for (std::size_t i = 0; i < slots * (std::size_t)nstates; i++) stateval[i] = o.stateval[i];
    }
  }
  states& operator=(const states& o) {
    if (this != &o) {
      states copy(o);
      nstates = copy.nstates;
      currentstate = copy.currentstate;
      stateval = std::move(copy.stateval);
    }
    return *this;
  }
  ~states() = default;

  // The count only: the values follow at the next initStates().
  void setStates(int n) { nstates = n; }
  int getStates() const { return nstates; }
  // A fresh, zeroed array for the declared states (none for 0 states); the ring starts at slot 0.
  void initStates() {
    stateval.reset();
    if (nstates > 0)
      stateval = util::slab_make<state_type_t>(slots * (std::size_t)nstates, util::cache_line);
    currentstate = 0;
  }
  // Whether initStates() left an array (false for 0 states).
  bool hasStateValues() const { return stateval != nullptr; }

  state_type_t getState(int s, int n = 0) const { return stateval[index(s, n)]; }
  void setState(int s, state_type_t value, int n = 0) { stateval[index(s, n)] = value; }
  // The same value at every position of state s.
  void fillState(int s, state_type_t value) {
    for (int n = 0; n < slots; n++) stateval[(std::size_t)n * nstates + s] = value;
  }
  // out[n] = position n of state s, present value first; inputState() is its inverse.
  void saveState(int s, state_type_t* out) const {
    for (int n = 0; n < slots; n++) out[n] = getState(s, n);
  }
  void inputState(int s, const state_type_t* in) {
    for (int n = 0; n < slots; n++) setState(s, in[n], n);
  }
  // The values of every state at position n (present 0), indexed by state: for a caller that
  // reads and writes many states of one position at a time.
  state_type_t* positionValues(int n) { return &stateval[index(0, n)]; }
  // Accepts the time point: the present values of all states become position 1.
  void nextState() {
    if (--currentstate < 0) currentstate = slots - 1;
  }

private:
  static constexpr int slots = 8;
  std::size_t index(int s, int n) const {
    return (std::size_t)((currentstate + n) & (slots - 1)) * nstates + s;
  }

  // beside the circuit's other arrays, on a cache line: a transient step reads two positions
  util::slab_array<state_type_t> stateval;
  int nstates = 0;
  int currentstate = 0;
};

} // namespace tevo

#endif
