// The container of one netlist: the doubly linked chain of its circuits (the newest first), the
// analyses to run and the node sets. It numbers ports and voltage sources as circuits come in,
// arranges the analyses into the tree in which each parameter sweep holds what it sweeps, runs
// them, and offers the renaming, parking and restoring of circuits that network reduction needs.
//
// Ownership: the net owns the circuits of its chain (and any it has parked), every analysis ever
// inserted and the node sets. The action list only refers to analyses.
#ifndef TEVO_NET_H
#define TEVO_NET_H

#include <string>
#include <unordered_set>

#include "circuit/analysis.h"
#include "data/object.h"

namespace tevo {

class circuit;
class node;
class nodeset;
class nodelist;
class environment;
class dataset;

class net : public object {
public:
  net();
  explicit net(const std::string& name);
  // Name, properties, environment and the same analyses to run; no circuits, no node sets, and it
  // owns no analysis.
  net(const net& n);
  net& operator=(const net&) = delete;
  ~net();

  // Circuits.
  void insertCircuit(circuit* c);
  // A circuit still original is parked (dropping non-zero) or handed back to the caller
  // (dropping 0); any other circuit is deleted. A circuit of another net is left alone.
  void removeCircuit(circuit* c, int dropping = 1);
  int containsCircuit(circuit* c) const;
  void getDroppedCircuits(nodelist* nl = nullptr);
  void deleteUnusedCircuits(nodelist* nl = nullptr);
  void reducedCircuit(circuit* c);
  void insertedCircuit(circuit* c);
  void insertedNode(node* n);
  node* findConnectedNode(node* n) const;
  node* findConnectedCircuitNode(node* n) const;
  int countPorts() const;
  int countNodes() const;
  int isNonLinear() const;
  int checkCircuitChain() const;
  void list() const;

  circuit* getRoot() const { return root; }
  circuit* getDropped() const { return drop; }
  int getPorts() const { return nPorts; }
  int getCircuits() const { return nCircuits; }
  int getVoltageSources() const { return nSources; }
  void setVoltageSources(int n) { nSources = n; }
  void setReduced(int r) { reduced = r; }
  int getReduced() const { return reduced; }
  double getSrcFactor() const { return srcFactor; }
  void setSrcFactor(double f) { srcFactor = f; }
  void setEnv(environment* e) { env = e; }
  environment* getEnv() const { return env; }

  // Node sets: the newest first.
  void addNodeset(nodeset* ns);
  void delNodeset();
  nodeset* getNodeset() const { return nset; }

  // Analyses.
  void insertAnalysis(analysis* a);
  void removeAnalysis(analysis* a);
  analysis* findAnalysis(const std::string& name) const;
  analysis* findAnalysis(int type) const;
  // The name of the analysis a parameter sweep sweeps (its "Sim"), or none.
  const char* getChild(analysis* a) const;
  analysis* getChildAnalysis(analysis* a) const;
  int containsAnalysis(analysis* a, int type) const;
  analysis* findSecondOrder() const;
  // Whether an analysis of the net reads the small-signal state that a DC solution leaves in the
  // nonlinear circuits (the derivatives of their charges): an AC, S-parameter or harmonic-balance
  // analysis, or a transient driven from outside.
  bool smallSignalAhead() const;
  void sortChildAnalyses(analysis* parent);
  void orderAnalysis();
  analysis* findLastOrder(analysis* a) const;
  analysis_list* findLastOrderChildren(analysis* a) const;
  void setActionNetAll(net* n);
  // Orders and runs the analyses; the results are or-ed into err. The dataset is the caller's.
  dataset* runAnalysis(int& err);
  // Before ordering every inserted analysis, after it the top-level ones.
  analysis_list* getActions() { return &actions; }

private:
  void sortChildren(analysis_list& children) const;
  int containsAnalysis(analysis* a, int type, int depth) const;
  // Nesting that no analysis tree reaches; it only bounds walks over a tree that is no tree.
  static constexpr int maxDepth = 1000;
  bool inActions(analysis* a) const;
  node* findConnected(node* n, bool circuitsOnly) const;

  nodeset* nset = nullptr;
  circuit* drop = nullptr;
  circuit* root = nullptr;
  analysis_list actions;  // the analyses to run
  analysis_list orgacts;  // every analysis ever inserted (owned)
  std::unordered_set<const analysis*> owned;  // the same, to find one without a walk
  environment* env = nullptr;
  int nPorts = 0;
  int nSources = 0;
  int nCircuits = 0;
  int reduced = 0;
  int inserted = 0;
  int insertedNodes = 0;
  double srcFactor = 1.0;
};

} // namespace tevo

#endif
