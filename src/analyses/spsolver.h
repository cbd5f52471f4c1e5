// The S-parameter analysis, netlist type "SP". Over the sweep "frequency" every circuit supplies
// its own S matrix (and noise-wave correlation matrix); the analysis inserts junctions,
// terminations and port transformers so that every node joins exactly two terminals, then joins
// terminals pairwise until only the terminals facing the port sources ("Pac") are left, and saves
// "S[i,j]" by port number and, with "Noise" "yes", "F", "Sopt", "Fmin" and "Rn" between the ports
// "NoiseIP" and "NoiseOP".
//
// Units and conventions: frequencies in hertz; S and noise matrices normalised to z0 = 50 ohms,
// noise waves to kB * 290 K; "F" and "Fmin" are linear ratios, "Rn" is in ohms.
//
// Results are numbers or the run fails: a circuit that reports a failure at a frequency, or whose
// S or noise matrix holds an entry that is not finite, and an S entry or noise quantity without a
// finite value, end the sweep at that frequency with a message naming it.
//
// The analysis changes the net while solve runs and restores it before solve returns; only the
// order of the circuit chain may differ afterwards. The node table decides the joins at the first
// frequencies only; the others replay recorded reductions (spsolver_plan.h).
#ifndef TEVO_SPSOLVER_H
#define TEVO_SPSOLVER_H

#include <complex>
#include <string>

#include "circuit/analysis.h"
#include "circuit/module.h"

namespace tevo {

class circuit;
class node;
class nodelist;
class spplan;
class sweep;
class vector;

class spsolver : public analysis {
public:
  using complex = std::complex<double>;

  spsolver();
  explicit spsolver(const char* name);
  // Own copies of the sweep and of the node table; the removed ground is shared, not owned.
  spsolver(const spsolver& o);
  spsolver& operator=(const spsolver&) = delete;
  ~spsolver() override;

  // 0 when every frequency was reduced and saved; -1, with a message, when there is no net,
  // dataset or sweep, two ports share a number, the noise ports are not two ports of the net, a
  // reduction found nothing to join, the noise ports had no transmission between them, or a
  // circuit's matrices, an S entry or a noise quantity had no finite value (the sweep stops at
  // the first such frequency, whose values are not saved).
  int solve() override;

  // Stage calls over every circuit of the net. calc is false, reported, where a circuit failed
  // at the frequency or handed in an S (or noise) matrix with an entry that is not finite.
  void init();
  bool calc(double freq);

  // On (the default), frequencies whose net and node table are in a state met before replay its
  // recorded reduction; off, every frequency is reduced with the node table. Both give the same
  // results to the bit.
  void setReplay(bool on) { replay = on; }
  bool getReplay() const { return replay; }

  // Preparation of the net and its exact undo.
  void insertConnections();
  void insertConnectors(node* t);
  void insertCross(node** L, const char* name);
  void insertTee(node** L, const char* name);
  void insertOpen(node* t);
  void insertGround(node* t);
  void insertDifferentialPorts();
  void dropConnections();
  void dropTee(circuit* c);
  void dropCross(circuit* c);
  void dropOpen(circuit* c);
  void dropGround(circuit* c);
  void dropDifferentialPort(circuit* c);

  // Joins: a new unnamed circuit (the caller's) for the remaining terminals.
  circuit* interconnectJoin(node* t1, node* t2);
  circuit* connectedJoin(node* t1, node* t2);
  // Fill the noise matrix of r, the result of the matching join on the same terminals.
  void noiseInterconnect(circuit* r, node* t1, node* t2);
  void noiseConnect(circuit* r, node* t1, node* t2);

  // The problem bits of saving: a terminal of the reduced net faces no port; the noise ports have
  // no transmission between them (both saved as computed all the same); a value that is not
  // finite, reported, with nothing of its frequency saved.
  enum { facesNoPort = 1, noTransmission = 2, notFinite = 4 };

  // Results; non-zero when a value could not be determined (it is saved as computed all the same).
  int saveNoiseResults(complex* s, complex* c, double R, vector* f);
  // "F", "Sopt", "Fmin", "Rn" of the two-port s, c (entries (in,in), (in,out), (out,in),
  // (out,out)) and the problem bit of saveNoiseResults.
  struct noise_t {
    complex values[4];
    int problems;
  };
  static noise_t noiseQuantities(const complex* s, const complex* c, double R);
  void saveCharacteristics(double freq);
  // "S[i,j]" in the shared text buffer of matvec::createMatrixString; copy it at once.
  static const char* createSP(int i, int j);
  // c + "." + n.
  static std::string createCV(const std::string& c, const std::string& n);

  static define_t* definition() { return &anadef; }
  static analysis* create() { return new spsolver(); }
  static define_t anadef;

  // Counts of the last preparation.
  int getTees() const { return tees; }
  int getCrosses() const { return crosses; }
  int getGrounds() const { return grounds; }
  int getOpens() const { return opens; }
  // Frequencies of the last run reduced with the node table; the others replayed a reduction.
  int getReductions() const { return reductions; }

private:
  // A reduction with the node table into p, and the net restored after it; false when the node
  // table ran out of terminals to join.
  bool record(spplan& p);
  // One join of the first entry of the node table; non-zero when it holds no two terminals to join.
  int reduce(spplan& p);
  // Where the reduced net's values go: its result vectors, made as saving makes them.
  void planResults(spplan& p);
  int saveResults(const spplan& p, double freq);
  // Reports that the `what' called name has no finite value at freq: notFinite.
  int unsaved(const char* what, const char* name, double freq) const;

  int tees = 0;       // tees inserted by the last preparation
  int crosses = 0;    // crosses inserted by the last preparation
  int grounds = 0;    // ground terminations inserted by the last preparation
  int opens = 0;      // open terminations inserted by the last preparation
  int reductions = 0; // frequencies of the last run reduced with the node table
  int noise = 0;      // 1 when "Noise" is "yes"; rewritten by every solve
  int saveCVs = 0;    // option bits: 4 "saveCVs", 2 "saveAll"; only ever set
  bool replay = true;
  sweep* swp = nullptr;        // the sweep "frequency" (owned)
  nodelist* nlist = nullptr;   // the node table, only while solve runs (owned)
  circuit* gnd = nullptr;      // the ground taken out of the net by the preparation (not owned)
};

} // namespace tevo

#endif
