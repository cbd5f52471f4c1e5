// The equation checker: holds the equation list of one environment (assignment nodes linked
// through their next links, owned by the checker) and readies it for evaluation: Export flags,
// dependency collection, undefined, duplicate and cyclic names, dependency order and typing.
// Messages go through logprint: level 0 "checker error, ...", level 1 "checker notice, ...".
// Names are found through an index of the first equation of each name, which every change of the
// list through the checker drops or updates; whoever changes the chain otherwise (the solver)
// calls listChanged.
#ifndef TEVO_CHECKER_H
#define TEVO_CHECKER_H

#include <complex>
#include <string>
#include <unordered_map>
#include <vector>

#include "equations/equation.h"
#include "equations/netdefs.h"
#include "data/vector.h"


namespace tevo {
namespace eqn {


struct pconstant_t {
  const char* name;
  double value;
};
extern const pconstant_t pconstants[];

class checker {
public:
  checker();
  checker(const checker&) = delete;
  checker& operator=(const checker&) = delete;
  ~checker();

  void setEquations(node* list);
  node* getEquations() const { return equations; }
  void setDefinitions(definition_t* d) { definitions = d; }
  definition_t* getDefinitions() const { return definitions; }
  void addEquation(node* eqn);
  void appendEquation(node* eqn);
  static node* appendEquation(node* list, node* eqn);
  static node* lastEquation(node* list);
  node* dropEquation(node* eqn);
  node* findEquation(const char* name) const;
  static node* findEquation(node* list, const char* name);
  bool containsVariable(const char* name) const;
  void listChanged();
  strlist* getVariables() const;
  strlist* variables() const { return getVariables(); }

  assignment* createDouble(const char* instance, const char* name, double value);
  assignment* createComplex(const char* instance, const char* name, std::complex<double> value);
  assignment* createReference(const char* instance, const char* name, char* target);
  assignment* addDouble(const char* instance, const char* name, double value);
  assignment* addComplex(const char* instance, const char* name, std::complex<double> value);
  assignment* addReference(const char* instance, const char* name, char* target);

  void constants();
  double getDouble(const char* name) const;
  void setDouble(const char* name, double value);
  tevo::vector getVector(const char* name) const;

  int check(int noundefined);
  int checkExport();
  void collectDependencies();
  void collectDependencies(node* eqn);
  int findUndefined(int noundefined);
  node* findProperty(char* name);
  int findDuplicate();
  int detectCycles();
  void reorderEquations();
  int applyTypes();
  void list();

  static strlist* foldDependencies(strlist* deps);
  static const char* tag2key(int tag);
  static bool isGenerated(const char* name);


private:
  assignment* createEquation(const char* instance, const char* name, node* body);
  struct exportBlocks;
  bool reportExport(node* eqn, exportBlocks& blocks, int& errors);
  node* propertyEquation(const char* name, const std::vector<definition_t*>* lines);
  void indexEquations() const;

  node* equations;
  bool constantsAdded;
  definition_t* definitions;
  // the first equation of each name and the last of the list, while indexed is set
  mutable std::unordered_map<std::string, node*> firstOf;
  mutable node* tail;
  mutable bool indexed;
};

} // namespace eqn
} // namespace tevo

#endif
