// The parameter sweep: its definition record, the preparation of the swept variable, the loop over
// the points and the recording of the points as a dependency vector.
#include "analyses/parasweep.h"

#include <complex>

#include "equations/checker.h"
#include "data/dataset.h"
#include "equations/environment.h"
#include "equations/equation.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "equations/solver.h"
#include "data/sweep.h"
#include "data/variable.h"
#include "data/vector.h"

namespace tevo {

namespace {

property_t sw_required[] = {
    {"Type", PROP_STR, {0, "lin"}, {'.', 0, 0, '.', {"lin", "log", "list", "const", nullptr}}},
    {"Param", PROP_STR, {0, "R1"}, PROP_NO_RANGE},
    {"Sim", PROP_STR, {0, "DC1"}, PROP_NO_RANGE},
    PROP_NO_PROP,
};

property_t sw_optional[] = {
    {"Points", PROP_INT, {5, PROP_NO_STR}, {'[', 2, 0, '.', {nullptr}}},
    {"Stop", PROP_REAL, {50, PROP_NO_STR}, PROP_NO_RANGE},
    {"Start", PROP_REAL, {5, PROP_NO_STR}, PROP_NO_RANGE},
    {"Values", PROP_LIST, {5, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};

// The real constant the variable holds, or none.
eqn::constant* realConstant(const variable* v) {
  if (!v || v->getType() != VAR_CONSTANT) return nullptr;
  eqn::constant* c = v->getConstant();
  return c && c->valueType == eqn::TAG_DOUBLE ? c : nullptr;
}

} // namespace

define_t parasweep::anadef = {"SW", 0, 1, 0, 0, sw_required, sw_optional};

parasweep::parasweep() : analysis() { type = ANALYSIS_SWEEP; }

parasweep::parasweep(const std::string& name) : analysis(name) { type = ANALYSIS_SWEEP; }

parasweep::parasweep(const parasweep& o) : analysis(o), point(o.point) {
  if (o.var) {
    var = new variable(*o.var);
    ownVar = true;
  }
  if (o.swp) swp = new sweep(*o.swp);
}

parasweep::~parasweep() {
  delete swp;
  // The handle made by the copy constructor is this analysis's alone; the value it names is not.
  if (ownVar) delete var;
}

// Both places a netlist value can live: the variable's constant and the checker's equations that
// define the name by a real constant.
void parasweep::setPoint(const char* n, double v) {
  point = v;
  env->setDoubleConstant(n, v);
  env->setDouble(n, v);
}

int parasweep::initialize() {
  const char* n = getPropertyString("Param");
  if (n && env) {
    // Ends that equations give are known only once the run has solved them (solve makes it).
    if (!swp && !mayBeBound()) swp = createSweep(n);
    variable* found = env->getVariable(n);
    if (!found) {
      found = new variable(n);
      eqn::constant* c = new eqn::constant(eqn::TAG_DOUBLE);
      c->value.d = 0.0;
      found->setConstant(c);
      env->addVariable(found, true);
    }
    if (ownVar) delete var;
    var = found;
    ownVar = false;
    eqn::checker* chk = env->getChecker();
    if (chk && !eqn && !chk->containsVariable(n)) eqn = chk->addDouble("#sweep", n, 0);
    if (swp) setPoint(n, swp->get(0));
  }
  if (actions)
    for (analysis* a : *actions) {
      a->initialize();
      a->setProgress(false);
      a->setSwept(true);
    }
  return 0;
}

int parasweep::solve() {
  runs++;
  const char* n = getPropertyString("Param");
  // Only a netlist that bypassed the checker gets here without these.
  if (!n || !env || !var) return -1;
  // The points of ends that variables give follow their values in this run, which an
  // enclosing sweep may change from run to run.
  if (!swp || mayBeBound()) {
    delete swp;
    swp = createSweep(n);
  }
  if (!swp) return -1;  // refused with its reason
  swp->reset();
  int err = 0;
  for (int i = 0; i < swp->getSize(); i++) {
    double v = swp->next();
    showProgress(i, swp->getSize());
    setPoint(n, v);
    env->runSolver();
    if (runs == 1) saveResults();
    logprint(1, "NOTIFY: %s: running netlist for %s = %g\n", getName(), n, v);
    if (actions)
      for (analysis* a : *actions) err |= a->checkBoundValues() ? a->solve() : -1;
    analysis_list* last = subnet ? subnet->findLastOrderChildren(this) : actions;
    if (data && last)
      for (analysis* a : *last) data->assignDependency(a->getName(), var->getName());
  }
  endProgress(true);
  return err;
}

int parasweep::cleanup() {
  if (eqn) {
    if (eqn::checker* chk = env ? env->getChecker() : nullptr) {
      chk->dropEquation(eqn);
      // The solver frees the shared list at the end; it must not keep the freed equation.
      if (env->getSolver()) env->getSolver()->setEquations(chk->getEquations());
    }
    delete eqn;
    eqn = nullptr;
  }
  if (actions)
    for (analysis* a : *actions) a->cleanup();
  return 0;
}

void parasweep::saveResults() {
  if (!data || !var) return;
  vector* d = data->findDependency(var->getName());
  if (!d) {
    d = new vector(var->getName());
    d->setOrigin(getName());
    data->addDependency(d);
  }
  eqn::constant* c = realConstant(var);
  d->add(std::complex<double>(c ? c->value.d : point, 0.0));
}

} // namespace tevo
