// The equation solver: evaluates the checked equation list of one environment in order and
// exchanges vectors with a dataset: dataset vectors enter as (borrowed) data equations, groups of
// matrix-element vectors X[r,c] as matrix series, and exported results leave as new vectors with
// the names of the independent variables they depend on. It owns the nodes of its list. Names are
// found through an index of the first equation of each name, kept while the list changes only by
// equations put at its head (the evaluation pass); whatever else changes the list drops it, and
// a removal from the chain it shares with the checker tells the checker too.
#ifndef TEVO_SOLVER_H
#define TEVO_SOLVER_H

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "equations/equation.h"

namespace tevo {

class dataset;
class vector;
class matvec;
class strlist;

namespace eqn {

class checker;

class solver {
public:
  explicit solver(eqn::checker* c);
  solver(const solver&) = delete;
  solver& operator=(const solver&) = delete;
  ~solver();

  void setEquations(node* list) {
    equations = list;
    indexed = false;
  }
  node* findEquation(const char* name) const;
  node* getEquations() const { return equations; }
  void setData(dataset* d) { data = d; }
  dataset* getData() const { return data; }
  int getGeneratedCount() const { return generatedCount; }

  int solve(dataset* d);
  int evaluate();
  node* addEquationData(vector* v, bool reference);
  node* addEquationData(matvec* mv);
  node* addGeneratedEquation(vector* v, const char* base);
  int getDataSize(char* name);
  int getDependencySize(strlist* names, int n);
  vector* getDataVector(char* name);
  strlist* collectDataDependencies(node* eqn);

  void checkinDataset();
  void findMatrixVectors(vector* list);
  void checkoutDataset();
  int findEquationResult(node* eqn);
  vector* dataVector(node* eqn);
  int dataSize(strlist* deps);
  static int dataSize(node* eqn);

private:
  void putFirst(node* eqn);
  void removed();
  vector* dataNamed(const char* name) const;
  bool inData(const char* name) const;
  void stored(vector* v, bool dependency);
  strlist* inheritFrom(node* eqn, const char* name, strlist* list);
  void storeResult(node* eqn);
  void dropGenerated();
  void dropDataEquations();

  std::unordered_set<node*> dataEquations;   // the equations of the latest check-in (in the list)

  node* equations;
  mutable std::unordered_map<std::string, node*> firstOf;   // while indexed is set
  mutable bool indexed = false;
  dataset* data;
  std::unordered_map<std::string, vector*> outDependencies, outVariables;  // while outIndexed
  bool outIndexed = false;
  int generatedCount;
  eqn::checker* checker;
};

} // namespace eqn
} // namespace tevo

#endif
