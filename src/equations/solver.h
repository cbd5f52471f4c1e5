// The equation solver: evaluates the checked equation list of one environment in order and
// exchanges vectors with a dataset: dataset vectors enter as (borrowed) data equations, groups of
// matrix-element vectors X[r,c] as matrix series, and exported results leave as new vectors with
// the names of the independent variables they depend on. It owns the nodes of its list.
#ifndef TEVO_SOLVER_H
#define TEVO_SOLVER_H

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

  void setEquations(node* list) { equations = list; }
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
  node* findEquation(const char* name) const;
  strlist* inheritFrom(node* eqn, const char* name, strlist* list);
  void storeResult(node* eqn);
  void dropGenerated();
  void dropDataEquations();

  std::unordered_set<node*> dataEquations;   // the equations of the latest check-in (in the list)

  node* equations;
  dataset* data;
  int generatedCount;
  eqn::checker* checker;
};

} // namespace eqn
} // namespace tevo

#endif
