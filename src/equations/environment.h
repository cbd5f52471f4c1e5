// The scope of one netlist level (top level, subcircuit definition or instance): its variables,
// its equation checker and solver (which share one equation list, freed by the solver), the
// netlist definitions for property look-ups and its child environments. runSolver evaluates the
// tree parent first and hands parameter values and parent references down to the children.
#ifndef TEVO_ENVIRONMENT_H
#define TEVO_ENVIRONMENT_H

#include <list>
#include <string>

#include "data/vector.h"

#include "equations/netdefs.h"

namespace tevo {

class variable;
class dataset;

namespace eqn {
class checker;
class solver;
class constant;
} // namespace eqn

class environment {
public:
  environment();
  explicit environment(const std::string& name);
  environment(const environment& e);
  environment& operator=(const environment&) = delete;
  virtual ~environment();

  void copy(const environment& e);

  const std::string& getName() const { return name; }
  void setName(const std::string& n) { name = n; }
  void setChecker(eqn::checker* c) { checker = c; }
  eqn::checker* getChecker() const { return checker; }
  void setSolver(eqn::solver* s) { solver = s; }
  eqn::solver* getSolver() const { return solver; }
  void setDefinitions(definition_t* d) { definitions = d; }
  definition_t* getDefinitions() const { return definitions; }
  void push_front_Child(environment* child) { children.push_front(child); }
  const std::list<environment*>& getChildren() const { return children; }
  variable* getVariables() const { return variables; }
  bool getIsCopy() const { return isCopy; }

  void addVariable(variable* v, bool passing = true);
  variable* getVariable(const char* name) const;
  variable* findValue(char* name);
  void setValue(char* name, eqn::constant* c);
  void copyVariables(variable* list);
  void deleteVariables();

  int equationChecker(int noundefined) const;
  int equationSolver(dataset* data);
  int equationSolver();
  int runSolver();
  void fetchConstants();
  void passConstants();
  void updateReferences(environment* up);
  void saveResults();

  void setDouble(const char* name, double value);
  double getDouble(const char* name) const;
  tevo::vector getVector(const char* name) const;
  double getDoubleConstant(const char* name) const;
  void setDoubleConstant(const char* name, double value);
  char* getDoubleReference(const char* name) const;
  void setDoubleReference(const char* name, char* target);

  void print(bool all = false) const;

private:
  std::string name;
  variable* variables;
  eqn::checker* checker;
  eqn::solver* solver;
  std::list<environment*> children;
  bool isCopy;
  definition_t* definitions;
};

} // namespace tevo

#endif
