// The network reduction of the S-parameter analysis as a list of joins that can be run again.
// Which terminals the node table joins depends only on the structure of the net (terminal counts
// and ports, never values), so a reduction done with the node table is recorded: the circuits
// each join takes (circuits of the net, or results of earlier joins), its terminals, the storage
// of its result, and where the results are saved. Another frequency then recomputes only the S
// (and noise) matrices, join by join in the recorded order, with the same arithmetic.
//
// A reduction and the restore after it do not always leave the node table as they found it: the
// two terminals of a node may come back in the other order, and nodes of equal cost may change
// places. That changes the joins of the next frequency and, through the order of the operands,
// the rounding of the results. So a recorded reduction belongs to the state it started from: the
// chain of circuits and the node table's entries with their terminals, in order. The restore
// takes a state to the same next state every time, so once a state comes back every later
// frequency replays the reductions of the cycle it closes.
#ifndef TEVO_SPSOLVER_PLAN_H
#define TEVO_SPSOLVER_PLAN_H

#include <complex>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "circuit/circuit.h"

namespace tevo {

class net;
class node;
class nodelist;
class vector;

// The S and noise matrices of a join's result: all that later joins and the saving read of it.
// The noise matrix is empty without noise.
struct spresult {
  using complex = std::complex<double>;

  spresult(int size, bool noise)
      : size(size), S((std::size_t)size * size), N(noise ? (std::size_t)size * size : 0) {}

  int getSize() const { return size; }
  complex getS(int r, int c) const { return S[(std::size_t)(r * size + c)]; }
  void setS(int r, int c, complex z) { S[(std::size_t)(r * size + c)] = z; }
  complex getN(int r, int c) const { return N[(std::size_t)(r * size + c)]; }
  void setN(int r, int c, complex z) { N[(std::size_t)(r * size + c)] = z; }

  int size;
  std::vector<complex> S, N;
};

// An operand of a join: a circuit of the net, or the result of an earlier join.
struct spoperand {
  const circuit* c = nullptr;
  const spresult* r = nullptr;
  int getSize() const { return c ? c->getSize() : r->getSize(); }
  std::complex<double> getS(int i, int j) const { return c ? c->getS(i, j) : r->getS(i, j); }
  std::complex<double> getN(int i, int j) const { return c ? c->getN(i, j) : r->getN(i, j); }
};

// Terminal k of a joined to terminal l of b, or terminals k and l of a joined in a loop, into r.
// The operands are only read. Terminal numbers count from 0.
struct spjoin {
  using complex = std::complex<double>;

  spjoin(spoperand a, int k, spoperand b, int l, bool loop);

  spoperand a, b;  // b is a again for a loop
  int k, l;
  bool loop;
  std::vector<int> ia, ib;  // the terminals of a and of b that stay, increasing (a loop: ia)
  spresult* r = nullptr;    // the result, ia.size() + ib.size() terminals

  // Decided per frequency: the perturbation factor of a pair's exactly zero denominator (a loop
  // takes the waves of least norm instead, below) and the denominator; the per-terminal
  // coefficients of a loop's noise.
  double e = 1.0;
  complex D;
  // A loop whose two waves are not determined (D exactly 0): the waves of least norm, a_l =
  // (w[0] b_k + w[1] b_l) / D and a_k = (w[2] b_k + w[3] b_l) / D with D real, for the waves b_k,
  // b_l that the other terminals send into the join.
  bool undetermined = false;
  complex w[4];
  std::vector<complex> Kk, Kl, Pk, Pl;
};

// The terminal count of a join's result.
int joinSize(const spjoin& j);
// Result terminal i on the node name of the terminal of a (or b) it stands for; a and b here
// are circuits with the operands' terminals (the operands themselves, or their stand-ins).
void nameJoin(const spjoin& j, circuit* r, const circuit* a, const circuit* b);
// Per frequency, in this order: the denominator, the S matrix of r, then (with noise) its noise.
void prepareJoin(spjoin& j);
void joinS(spjoin& j);
void joinNoise(spjoin& j);

// One reduction: its joins with the storage of their results, and the results to save.
class spplan {
public:
  spplan() = default;
  spplan(const spplan&) = delete;
  spplan& operator=(const spplan&) = delete;
  spplan(spplan&&) = default;
  spplan& operator=(spplan&&) = default;

  // Records the join of terminals t1 and t2 of circuits in the net and returns a new circuit (the
  // caller's) with the remaining terminals and no matrices, to stand for the result in the net.
  circuit* join(node* t1, node* t2, bool noise);
  // The storage of the result that c stands for, or c itself, a circuit of the net.
  spoperand storage(const circuit* c) const;
  // The stand-ins are gone once the net is restored.
  void recorded() { standins.clear(); }
  void clear();

  // Every join, in the recorded order.
  void run(bool noise);

  // Value (i, j) of the S matrix of c goes to v; with a slot of 0 .. 3 it is also the entry
  // (in,in), (in,out), (out,in), (out,out) of the two-port between the noise ports.
  struct saved {
    vector* v;
    spoperand c;
    int i, j;
    int slot;
  };
  std::vector<saved> saves;
  vector* frequency = nullptr;
  vector* noises[4] = {};  // "F", "Sopt", "Fmin", "Rn"
  double R = circuit::z0;  // reference impedance of the noise input port
  int problems = 0;        // the structural problem bits of saveResults

private:
  std::vector<spjoin> joins;
  std::vector<std::unique_ptr<spresult>> results;
  // While recording: the storage behind each stand-in. A stand-in the net has deleted may leave
  // its address to a later one, which then takes over the entry.
  std::unordered_map<const circuit*, spresult*> standins;
};

// The reductions recorded so far in one run, by the state each started from.
class spstates {
public:
  // At most room states are kept; with none every frequency is reduced afresh.
  explicit spstates(int room);

  // The reduction to replay at frequency number point, or none: then the caller reduces with the
  // node table into record(). Frequencies come in order from 0.
  spplan* find(net* n, const nodelist* table, int point);
  spplan* record();
  // After points frequencies: the chain in the order the restore after each of them leaves.
  void restoreChain(net* n, int points) const;

private:
  struct state {
    std::vector<const void*> key;  // circuits in chain order, then each entry's terminals
    std::vector<circuit*> chain;
    spplan plan;
  };
  // Once a state came back: the place in states of frequency number point, in the cycle it
  // closed.
  std::size_t inCycle(int point) const;

  int room;
  std::vector<state> states;
  int repeated = -1;  // once a state came back: the state it matched
  bool pending = false;  // key and chain hold the state that find did not know
  std::vector<const void*> key;
  std::vector<circuit*> chain;
  spplan scratch;  // a reduction not kept
};

} // namespace tevo

#endif
