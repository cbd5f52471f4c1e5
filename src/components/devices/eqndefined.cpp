// The equation-defined device's definition record, its equations and its stages (conventions in
// eqndefined.h).
#include "components/devices/eqndefined.h"

#include <cmath>
#include <cstring>

#include "components/lumped/twoterminal.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/logging.h"
#include "data/variable.h"
#include "equations/checker.h"
#include "equations/environment.h"
#include "equations/equation.h"
#include "equations/solver.h"
#include "util/cnumber.h"

namespace tevo {

namespace {

property_t required[] = {
    {"I1", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Q1", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"I2", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Q2", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"I3", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Q3", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"I4", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Q4", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"I5", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Q5", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"I6", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Q6", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"I7", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Q7", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"I8", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Q8", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};

const double two_pi = 6.283185307179586;

const char* nameOf(eqn::node* e) {
  return e && e->getTag() == eqn::ASSIGNMENT ? static_cast<eqn::assignment*>(e)->name : "";
}

// The equation language's operations take writable names.
void rename(eqn::node* e, const std::string& from, const std::string& to) {
  std::vector<char> f(from.begin(), from.end()), t(to.begin(), to.end());
  f.push_back('\0');
  t.push_back('\0');
  e->replace(f.data(), t.data());
}

eqn::assignment* derivative(eqn::node* e, const std::string& var) {
  std::vector<char> v(var.begin(), var.end());
  v.push_back('\0');
  return static_cast<eqn::assignment*>(e->differentiate(v.data()));
}

// A pending code-6 record: some device's equations had no value in this evaluation pass, and
// the iteration ends with it. Evaluating further would let the environment's solver print and
// drop the record before the iteration sees it.
bool failurePending() {
  exception* e = estack.top();
  return e && e->getCode() == 6;
}

// Instances of one subcircuit share its checker; the parameters the instance got as references
// to outer values hold them in their reference nodes, which passConstants leaves alone.
void passReferences(environment* env) {
  for (variable* v = env->getVariables(); v; v = v->getNext()) {
    if (v->getType() != VAR_REFERENCE || !v->getPassing() || !v->getReference()) continue;
    eqn::constant* r = v->getReference()->getResult();
    if (r && r->valueType == eqn::TAG_DOUBLE) env->setDouble(v->getName(), r->value.d);
  }
}

} // namespace

define_t eqndefined::cirdef = {"EDD", -1, 0, 0, 1, required, optional};

eqndefined::eqndefined() : circuit() {
  type = kind::eqndefined;
  setVariableSized(true);
  setNonLinear(true);
}

// ---- names ------------------------------------------------------------------------------------

std::string eqndefined::createVariable(const char* base, int i, bool withPrefix) const {
  return withPrefix ? util::sformat("%s.%s%d", prefix.c_str(), base, i)
                    : util::sformat("%s%d", base, i);
}

std::string eqndefined::createVariable(const char* base, int i, int j, bool withPrefix) const {
  return withPrefix ? util::sformat("%s.%s%d%d", prefix.c_str(), base, i, j)
                    : util::sformat("%s%d%d", base, i, j);
}

// ---- building the equations -------------------------------------------------------------------

// Resolves the names of e through the checker, types it and, for an equation the device
// evaluates itself, keeps the environment's solver from evaluating it.
eqn::node* eqndefined::prepare(eqn::node* e, eqn::checker* c, bool skip) {
  e->checker = c;
  c->collectDependencies(e);
  e->evalType();
  e->solver = getEnv()->getSolver();
  if (skip) e->skip = 1;
  return e;
}

void eqndefined::findVoltages(eqn::checker* c) {
  for (int i = 0; i < branch; i++) {
    std::string name = createVariable("V", i + 1, true);
    eqn::node* v = c->findEquation(name.c_str());
    bool own = v == nullptr;
    if (own) v = c->addDouble("#voltage", name.c_str(), 0);
    veqn[i] = prepare(v, c, own);
  }
}

// A line that names another equation for the missing one (I1="myI") is told why that one is not
// used: only the equations of the instance's own names see its branch quantities.
void eqndefined::reportMissing(const char* what, const char* base, int i,
                               const std::string& name) const {
  const std::string key = createVariable(base, i, false);
  const char* given = getPropertyReference(key);
  if (given && *given && name != given)
    logprint(0, "ERROR: %s equation `%s' not found for EDD `%s' (`%s' names `%s', but the branch "
             "voltages are known only to equations named after the instance, as `%s')\n",
             what, name.c_str(), getName(), key.c_str(), given, name.c_str());
  else
    logprint(0, "ERROR: %s equation `%s' not found for EDD `%s'\n", what, name.c_str(),
             getName());
}

// The user's current and charge equations, their branch quantities renamed; false when one is
// missing, and then the device builds nothing more: it cannot take part in any analysis.
bool eqndefined::findEquations(eqn::checker* c) {
  bool complete = true;
  for (int i = 0; i < branch; i++) {
    std::string in = createVariable("I", i + 1, true), qn = createVariable("Q", i + 1, true);
    eqn::node* I = c ? c->findEquation(in.c_str()) : nullptr;
    eqn::node* Q = c ? c->findEquation(qn.c_str()) : nullptr;
    if (!I) reportMissing("current", "I", i + 1, in);
    if (!Q) reportMissing("charge", "Q", i + 1, qn);
    complete = complete && I && Q;
    for (eqn::node* e : {I, Q}) {
      if (!e) continue;
      for (int j = 1; j <= branch; j++) {
        rename(e, createVariable("V", j, false), createVariable("V", j, true));
        rename(e, createVariable("I", j, false), createVariable("I", j, true));
      }
    }
    ieqn[i] = I;
    qeqn[i] = Q;
  }
  if (!complete) return false;
  for (int i = 0; i < branch; i++)
    for (eqn::node* e : {ieqn[i], qeqn[i]}) prepare(e, c, true);
  return true;
}

void eqndefined::buildConductances(eqn::checker* c) {
  for (int i = 0; i < branch; i++)
    for (int j = 0; j < branch; j++) {
      eqn::node*& g = geqn[i * branch + j];
      g = nullptr;
      if (!ieqn[i]) continue;
      std::string name = createVariable("G", i + 1, j + 1, true);
      g = c->findEquation(name.c_str());
      if (g) {
        prepare(g, c, false);
        continue;
      }
      eqn::assignment* d = derivative(ieqn[i], createVariable("V", j + 1, true));
      c->addEquation(d);
      prepare(d, c, true);
      d->rename(const_cast<char*>(name.c_str()));
      g = d;
    }
  for (eqn::node* g : geqn)
    if (g) logprint(1, "DEBUG: %s\n", g->toString());
}

// dQi/dVj plus, through the currents, the sum over l of dQi/dIl * Glj.
void eqndefined::buildCapacitances(eqn::checker* c) {
  for (int i = 0; i < branch; i++)
    for (int j = 0; j < branch; j++) {
      eqn::node*& cap = ceqn[i * branch + j];
      cap = nullptr;
      if (!qeqn[i]) continue;
      std::string name = createVariable("C", i + 1, j + 1, true);
      cap = c->findEquation(name.c_str());
      if (cap) {
        prepare(cap, c, false);
        continue;
      }
      eqn::assignment* d = derivative(qeqn[i], createVariable("V", j + 1, true));
      c->addEquation(d);
      prepare(d, c, false);
      d->rename(const_cast<char*>(name.c_str()));
      for (int l = 0; l < branch; l++) {
        eqn::node* g = geqn[l * branch + j];
        if (!g || g->getTag() != eqn::ASSIGNMENT) continue;
        eqn::assignment* t = derivative(qeqn[i], createVariable("I", l + 1, true));
        t->mul(static_cast<eqn::assignment*>(g));
        d->add(t);
        delete t;
      }
      cap = prepare(d, c, true);
    }
  for (eqn::node* e : ceqn)
    if (e) logprint(1, "DEBUG: %s\n", e->toString());
}

void eqndefined::initModel() {
  built = true;
  branch = getSize() / 2;
  std::string name = getName();
  size_t dot = name.rfind('.');
  prefix = dot == std::string::npos ? name : name.substr(dot + 1);
  const size_t k = (size_t)branch;
  veqn.assign(k, nullptr);
  ieqn.assign(k, nullptr);
  qeqn.assign(k, nullptr);
  geqn.assign(k * k, nullptr);
  ceqn.assign(k * k, nullptr);
  vval.assign(k, 0.0);
  ival.assign(k, 0.0);
  qval.assign(k, 0.0);
  gval.assign(k * k, 0.0);
  cval.assign(k * k, 0.0);

  eqn::checker* c = getEnv() ? getEnv()->getChecker() : nullptr;
  if (c) findVoltages(c);
  missing = !findEquations(c);
  if (missing) return;
  buildConductances(c);
  buildCapacitances(c);
}

// A device without its equations cannot take part in any analysis: each set-up says so.
void eqndefined::setup() {
  if (!built) initModel();
  if (!missing) return;
  exception* e = new exception(8);
  e->setText("EDD `%s' cannot work without its current and charge equations", getName());
  estack.push(e);
}

// ---- evaluation -------------------------------------------------------------------------------

// The branch voltages into their equations, then this instance's parameters, and the
// environment's own equations evaluated on them.
bool eqndefined::updateLocals() {
  if (missing || failurePending()) return false;
  for (int i = 0; i < branch; i++) {
    vval[i] = (getV(2 * i) - getV(2 * i + 1)).real();
    eqn::constant* r = veqn[i]->evaluate();
    if (r && r->valueType == eqn::TAG_DOUBLE) r->value.d = vval[i];
    if (r && r->valueType == eqn::TAG_COMPLEX && r->value.c) *r->value.c = vval[i];
  }
  environment* env = getEnv();
  env->passConstants();
  passReferences(env);
  env->equationSolver();
  return true;
}

// An equation whose evaluation reported an error (division by zero, say) fails as well; its
// records stay on the stack below the device's own. Once one equation failed, the others of the
// evaluation are not needed.
bool eqndefined::value(eqn::node* e, double& v) {
  v = 0;
  if (failed) return false;
  exception* before = estack.top();
  eqn::constant* r = e->evaluate();
  bool number = r && (r->valueType == eqn::TAG_DOUBLE || r->valueType == eqn::TAG_COMPLEX ||
                      r->valueType == eqn::TAG_BOOLEAN);
  double x = number ? e->getResultDouble() : NAN;
  if (std::isfinite(x) && estack.top() == before) {
    v = x;
    return true;
  }
  failed = e;
  failedValue = x;
  failedNumber = number;
  return false;
}

void eqndefined::evalBranches(const std::vector<eqn::node*>& e, const std::vector<eqn::node*>& d,
                              std::vector<double>& v, std::vector<double>& dv) {
  for (int i = 0; i < branch; i++) {
    if (!e[i]) continue;
    value(e[i], v[i]);
    for (int j = 0; j < branch; j++) value(d[i * branch + j], dv[i * branch + j]);
  }
}

// Currents before charges: a charge may read the present current.
void eqndefined::evalOperatingPoints() {
  evalBranches(ieqn, geqn, ival, gval);
  evalBranches(qeqn, ceqn, qval, cval);
}

void eqndefined::reportFailure() {
  std::string at;
  for (int i = 0; i < branch; i++)
    at += util::sformat("%sV%d = %g V", i ? ", " : "", i + 1, vval[i]);
  std::string what = !failedNumber ? std::string("gives no number")
                     : std::isnan(failedValue) ? std::string("evaluates to nan")
                     : util::sformat("evaluates to %g", failedValue);
  // Logged only where the failure ends the analysis: one that starts again drops it unseen.
  exception* e = new exception(6);
  e->setText("equation `%s' of EDD `%s' has no finite value", nameOf(failed), getName());
  estack.push(e, util::sformat("ERROR: EDD `%s': equation `%s' %s at %s", getName(),
                               nameOf(failed), what.c_str(), at.c_str()));
}

// One evaluation of a Newton stage; false when there is nothing to stamp anew.
bool eqndefined::newtonStep(bool charges) {
  failed = nullptr;
  if (!updateLocals()) return false;
  evalBranches(ieqn, geqn, ival, gval);
  if (charges) evalBranches(qeqn, ceqn, qval, cval);
  if (failed) reportFailure();
  return true;
}

// ---- stamps -----------------------------------------------------------------------------------

// The branch currents and their Jacobian; in the DC and transient analyses the right-hand side
// is linearised, under harmonic balance the products g V go into GV.
void eqndefined::stampCurrents() {
  for (int i = 0; i < branch; i++) {
    const int pi = 2 * i, ni = 2 * i + 1;
    setI(pi, -ival[i]);
    setI(ni, +ival[i]);
    double gv = 0;
    for (int j = 0; j < branch; j++) {
      const double g = gval[i * branch + j];
      twoTerminal([this, pi, j](int r, int c, double x) { setY(pi + r, 2 * j + c, x); }, g);
      gv += g * vval[j];
    }
    if (doHB) {
      setGV(pi, +gv);
      setGV(ni, -gv);
    } else {
      addI(pi, +gv);
      addI(ni, -gv);
    }
  }
}

matrix eqndefined::calcMatrixY(double f) const {
  matrix y(getSize());
  const double w = two_pi * f;
  for (int i = 0; i < branch; i++)
    for (int j = 0; j < branch; j++) {
      complex v(gval[i * branch + j], w * cval[i * branch + j]);
      twoTerminal([&y, i, j](int r, int c, complex x) { y.set(2 * i + r, 2 * j + c, x); }, v);
    }
  return y;
}

// ---- stages -----------------------------------------------------------------------------------

void eqndefined::initSP() {
  allocMatrixS();
  doHB = false;
  setup();
  if (operatingPointFailed) reportFailure();
}

void eqndefined::calcSP(double frequency) { setMatrixS(ytos(calcMatrixY(frequency), z0)); }

void eqndefined::initDC() {
  allocMatrixMNA();
  doHB = false;
  setup();
}

void eqndefined::calcDC() {
  if (newtonStep(false)) stampCurrents();
}

void eqndefined::initAC() {
  allocMatrixMNA();
  doHB = false;
  setup();
  if (operatingPointFailed) reportFailure();
}

void eqndefined::calcAC(double frequency) { setMatrixY(calcMatrixY(frequency)); }

void eqndefined::initTR() {
  setStates(2 * (getSize() / 2));
  initDC();
}

void eqndefined::calcTR(double) {
  if (!newtonStep(true)) return;
  stampCurrents();
  for (int i = 0; i < branch; i++) transientCapacitanceQ(2 * i, 2 * i, 2 * i + 1, qval[i]);
  for (int i = 0; i < branch; i++)
    for (int j = 0; j < branch; j++)
      transientCapacitanceC(2 * i, 2 * i + 1, 2 * j, 2 * j + 1, cval[i * branch + j], vval[j]);
}

void eqndefined::initHB(int) {
  allocMatrixMNA();
  allocMatrixHB();
  setup();
  doHB = true;
}

void eqndefined::calcHB(int) {
  if (!newtonStep(true)) return;
  stampCurrents();
  for (int i = 0; i < branch; i++) {
    const int pi = 2 * i, ni = 2 * i + 1;
    setQ(pi, -qval[i]);
    setQ(ni, +qval[i]);
    double cv = 0;
    for (int j = 0; j < branch; j++) {
      const double c = cval[i * branch + j];
      twoTerminal([this, pi, j](int r, int col, double x) { setQV(pi + r, 2 * j + col, x); }, c);
      cv += c * vval[j];
    }
    setCV(pi, +cv);
    setCV(ni, -cv);
  }
}

// The values the small-signal stages use; a failure here is reported by the analysis that
// would use them, which drops what the evaluation itself left on the stack.
void eqndefined::saveOperatingPoints() {
  failed = nullptr;
  if (!updateLocals()) return;
  exception* before = estack.top();
  evalOperatingPoints();
  estack.popAbove(before);
  operatingPointFailed = failed != nullptr;
}

} // namespace tevo
