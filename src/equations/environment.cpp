// Netlist scopes: variables (constants, parent references, substrates, saved values), the
// level's checker and solver, and the tree walk that solves every level parent first.
#include "equations/environment.h"

#include <cstdlib>
#include <cstring>

#include "equations/checker.h"
#include "equations/equation.h"
#include "data/logging.h"
#include "equations/solver.h"
#include "data/substrate.h"
#include "data/variable.h"

namespace tevo {

namespace {

bool same(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

eqn::constant* new_double(double d) {
  eqn::constant* c = new eqn::constant(eqn::TAG_DOUBLE);
  c->value.d = d;
  return c;
}

// A reference node naming target, with a double result constant that receives fetched values.
eqn::reference* new_reference(const char* target) {
  eqn::reference* r = new eqn::reference();
  r->name = target ? strdup(target) : nullptr;
  r->setResult(new_double(0.0));
  return r;
}

// Returns the variable's own constant, not a copy, so setDoubleConstant can write through it. Null
// stands for a missing variable, another variable type or a constant that does not hold a double.
eqn::constant* double_constant(variable* v) {
  if (v == nullptr || v->getType() != VAR_CONSTANT) return nullptr;
  eqn::constant* c = v->getConstant();
  return (c && c->valueType == eqn::TAG_DOUBLE) ? c : nullptr;
}

void destroy_value(variable* v) {
  switch (v->getType()) {
  case VAR_CONSTANT:
    delete v->getConstant();
    break;
  case VAR_VALUE:
    delete v->getValue();
    break;
  case VAR_SUBSTRATE:
    delete v->getSubstrate();
    break;
  case VAR_REFERENCE:
    // The reference's destructor frees its name but not its result, so the double made by
    // new_reference has to be deleted here, before the node that points to it.
    if (v->getReference()) delete v->getReference()->getResult();
    delete v->getReference();
    break;
  default:
    break;
  }
}

} // namespace

environment::environment() : environment(std::string()) {}

environment::environment(const std::string& n)
    : name(n), variables(nullptr), checker(nullptr), solver(nullptr), isCopy(false),
      definitions(nullptr) {}

// Variables are duplicated, while the checker and solver stay shared with e, which must therefore
// outlive any solving done through the copy. The children are not taken over.
environment::environment(const environment& e)
    : name(e.name), variables(nullptr), checker(e.checker), solver(e.solver), isCopy(true),
      definitions(e.definitions) {
  copyVariables(e.variables);
}

void environment::copy(const environment& e) {
  // Copying onto itself would delete the very list that copyVariables is about to read.
  if (&e == this) return;
  name = e.name;
  deleteVariables();
  copyVariables(e.variables);
  checker = e.checker;
  solver = e.solver;
  definitions = e.definitions;
  isCopy = true;
  children.clear();
}

environment::~environment() {
  deleteVariables();
  // A copy only borrows its checker and solver, so just the environment that is not a copy deletes
  // them.
  if (!isCopy) {
    // the checker's list is the latest one: the solver frees it
    if (solver && checker && checker->getEquations()) solver->setEquations(checker->getEquations());
    delete solver;
    // The equations went with the solver, so the checker has to let go of the list before it is
    // deleted.
    if (checker) checker->setEquations(nullptr);
    delete checker;
  }
  for (environment* child : children) delete child;
  children.clear();
}

// ---- variables ----

void environment::addVariable(variable* v, bool passing) {
  v->setPassing(passing);
  v->setNext(variables);
  variables = v;
}

// Skips saved values, so a constant or reference and a VAR_VALUE entry may share a name: this
// finds the former, findValue the latter.
variable* environment::getVariable(const char* n) const {
  for (variable* v = variables; v; v = v->getNext())
    if (v->getType() != VAR_VALUE && same(v->getName(), n)) return v;
  return nullptr;
}

variable* environment::findValue(char* n) {
  for (variable* v = variables; v; v = v->getNext())
    if (v->getType() == VAR_VALUE && same(v->getName(), n)) return v;
  return nullptr;
}

// Stores a copy, so the caller keeps c. A second call for the same name replaces the old value
// instead of adding another entry.
void environment::setValue(char* n, eqn::constant* c) {
  eqn::constant* copy = new eqn::constant(*c);
  variable* v = findValue(n);
  if (v) {
    delete v->getValue();
    v->setValue(copy);
    return;
  }
  v = new variable(n);
  v->setValue(copy);
  addVariable(v, true);
}

void environment::copyVariables(variable* list) {
  variables = nullptr;
  for (variable* src = list; src; src = src->getNext()) {
    // The copied variable still points at the source's value. Constants, saved values and
    // references get nodes of their own below, since deleteVariables of either environment deletes
    // what its variables hold.
    variable* v = new variable(*src);
    switch (src->getType()) {
    case VAR_CONSTANT:
      v->setConstant(src->getConstant() ? new eqn::constant(*src->getConstant()) : nullptr);
      break;
    case VAR_VALUE:
      v->setValue(src->getValue() ? new eqn::constant(*src->getValue()) : nullptr);
      break;
    case VAR_REFERENCE:
      // Only the target name is taken over. The fetched value starts again at 0 until
      // updateReferences fills it in.
      v->setReference(new_reference(src->getReference() ? src->getReference()->name : nullptr));
      break;
    default:
      break;
    }
    v->setNext(variables);
    variables = v;
  }
}

void environment::deleteVariables() {
  variable* v = variables;
  while (v) {
    variable* next = v->getNext();
    destroy_value(v);
    delete v;
    v = next;
  }
  variables = nullptr;
}

// ---- equations ----

int environment::equationChecker(int noundefined) const {
  if (checker == nullptr) return 0;
  // The checker can be shared with copies whose definitions were set separately, so this scope's
  // definitions are put in before each use.
  checker->setDefinitions(definitions);
  return checker->check(noundefined);
}

// Lends the checker's list to the solver and takes it back afterwards, because the solver may hand
// back a different list head. Without a checker or a solver nothing is solved and the result is 0.
int environment::equationSolver(dataset* data) {
  if (checker == nullptr || solver == nullptr) return 0;
  checker->setDefinitions(definitions);
  solver->setEquations(checker->getEquations());
  int res = solver->solve(data);
  checker->setEquations(solver->getEquations());
  return res;
}

int environment::equationSolver() {
  if (checker == nullptr || solver == nullptr) return 0;
  checker->setDefinitions(definitions);
  solver->setEquations(checker->getEquations());
  // Unlike the overload with a dataset, this one only evaluates the list and reports 0 whatever
  // happens.
  solver->evaluate();
  checker->setEquations(solver->getEquations());
  return 0;
}

// The order matters: this level is solved and its constants fetched before a child receives its
// inputs, and the child is solved only after that. If the parent computes R = 50 and a child's
// reference p names R, updateReferences sets p to 50 in the child's checker, and the child's own
// equations then see 50. The results of all levels are combined with a bitwise or.
int environment::runSolver() {
  int res = equationSolver(nullptr);
  fetchConstants();
  for (environment* child : children) {
    child->passConstants();
    child->updateReferences(this);
    res |= child->runSolver();
  }
  return res;
}

// Copies computed values from the checker back into the variables, so constants hold what the
// equations of the same name gave. Constants of types other than double and vector are left as
// they are.
void environment::fetchConstants() {
  for (variable* v = variables; v; v = v->getNext()) {
    if (v->getType() != VAR_CONSTANT || v->getConstant() == nullptr) continue;
    eqn::constant* c = v->getConstant();
    if (c->valueType == eqn::TAG_DOUBLE) {
      c->value.d = getDouble(v->getName());
    } else if (c->valueType == eqn::TAG_VECTOR) {
      if (c->value.v == nullptr) c->value.v = new tevo::vector();
      *c->value.v = getVector(v->getName());
    }
  }
}

// Goes the opposite way to fetchConstants: double constants marked as passing are written into
// this scope's checker, which must happen before its solver runs.
void environment::passConstants() {
  for (variable* v = variables; v; v = v->getNext()) {
    eqn::constant* c = v->getPassing() ? double_constant(v) : nullptr;
    if (c) setDouble(v->getName(), c->value.d);
  }
}

void environment::updateReferences(environment* up) {
  for (variable* v = variables; v; v = v->getNext()) {
    if (v->getType() != VAR_REFERENCE || v->getReference() == nullptr) continue;
    eqn::reference* r = v->getReference();
    // The target name is looked up in the parent scope, while the value is stored under the
    // variable's own name in this one. Without a parent the value is 0.
    double d = up ? up->getDouble(r->name) : 0.0;
    if (r->getResult() == nullptr) r->setResult(new_double(0.0));
    if (r->getResult()->valueType == eqn::TAG_DOUBLE) r->getResult()->value.d = d;
    setDouble(v->getName(), d);
  }
}

void environment::saveResults() {
  if (checker == nullptr) return;
  for (eqn::node* n = checker->getEquations(); n; n = n->getNext()) {
    const char* inst = n->getInstance();
    if (n->getTag() != eqn::ASSIGNMENT || inst == nullptr || n->evaluated == 0) continue;
    eqn::assignment* eqn = static_cast<eqn::assignment*>(n);
    // An equation instance without a leading '#' is saved if its variable has no dot.
    // "#subcircuit" instances are saved with or without one: "gain" is kept under both, "X1.gain"
    // only under "#subcircuit".
    bool user = inst[0] != '#' && eqn->name && strchr(eqn->name, '.') == nullptr;
    if ((user || strcmp(inst, "#subcircuit") == 0) && eqn->getResult() && eqn->name)
      setValue(eqn->name, eqn->getResult());
  }
}

// ---- values by name ----

void environment::setDouble(const char* n, double value) {
  if (checker) checker->setDouble(n, value);
}

double environment::getDouble(const char* n) const { return checker ? checker->getDouble(n) : 0.0; }

tevo::vector environment::getVector(const char* n) const {
  return checker ? checker->getVector(n) : tevo::vector();
}

// Gives 0 when no double constant has this name, which the caller cannot tell from a stored 0.
double environment::getDoubleConstant(const char* n) const {
  eqn::constant* c = double_constant(getVariable(n));
  return c ? c->value.d : 0.0;
}

void environment::setDoubleConstant(const char* n, double value) {
  eqn::constant* c = double_constant(getVariable(n));
  if (c) c->value.d = value;
}

// The returned string belongs to the reference node and is freed when setDoubleReference gives it
// a new target.
char* environment::getDoubleReference(const char* n) const {
  variable* v = getVariable(n);
  if (v == nullptr || v->getType() != VAR_REFERENCE || v->getReference() == nullptr) return nullptr;
  return v->getReference()->name;
}

void environment::setDoubleReference(const char* n, char* target) {
  variable* v = getVariable(n);
  if (v == nullptr) return;
  if (v->getType() == VAR_REFERENCE && v->getReference()) {
    eqn::reference* r = v->getReference();
    free(r->name);
    r->name = target ? strdup(target) : nullptr;
  } else if (v->getType() == VAR_CONSTANT) {
    // A constant is turned into a reference here, so its old value node must go first. The new
    // reference reads 0 until updateReferences runs.
    delete v->getConstant();
    v->setReference(new_reference(target));
  }
}

void environment::print(bool all) const {
  logprint(1, "environment %s\n", name.c_str());
  for (variable* v = variables; v; v = v->getNext())
    logprint(1, "  %s [%s]\n", v->getName(), v->toString().c_str());
  for (environment* child : children) logprint(1, "  %s\n", child->name.c_str());
  if (!all) return;
  // Passing false stops the descent: the direct children list their variables, and their own
  // children appear by name only.
  for (environment* child : children) child->print(false);
}

} // namespace tevo
