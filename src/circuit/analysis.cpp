// The analysis base: children, the sweep of an analysis's own properties, and result vectors.
#include "circuit/analysis.h"

#include <climits>
#include <cmath>

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "circuit/net.h"
#include "data/dataset.h"
#include "data/logging.h"
#include "data/strlist.h"
#include "data/sweep.h"
#include "util/cnumber.h"
#include "util/memory.h"
#include "data/vector.h"

namespace tevo {

analysis::analysis(const analysis& a)
    : object(a), runs(a.runs), type(a.type), subnet(a.subnet), data(a.data), env(a.env),
      actions(a.actions ? new analysis_list(*a.actions) : nullptr), definition(a.definition),
      progress(a.progress) {}

analysis::~analysis() { delete actions; }

void analysis::addAnalysis(analysis* a) {
  if (!actions) actions = new analysis_list();
  actions->push_front(a);
}

void analysis::delAnalysis(analysis* a) {
  if (actions) actions->remove(a);
}

namespace {
const int progress_width = 40;
}

void analysis::showProgress(int i, int n) const {
  if (progress) logprogressbar(progress_width, i, n);
}

// Drawn before each point, the bar would end one point short of full.
void analysis::endProgress(bool complete) const {
  if (!progress) return;
  if (complete) logprogressbar(progress_width, 1, 1);
  logprogressclear(progress_width);
}

namespace {

// The value of a bound property against its record: 1 after the error line where it is not a
// finite number, lies outside the range or is a fraction for an integer property, otherwise 0.
int badValue(const char* run, const object& o, const define_t& d, const property_t& p,
             double v) {
  if (!std::isfinite(v)) {
    // a NaN written without the sign that the arithmetic may have left it
    logprint(0, "ERROR: %s: value of `%s' (%g) is not a finite number in `%s:%s'\n", run, p.key,
             std::isnan(v) ? std::fabs(v) : v, d.type, o.getName());
    return 1;
  }
  if (!inRange(p, v)) {
    logprint(0, "ERROR: %s: value of `%s' (%g) is out of range `%c%g,%g%c' in `%s:%s'\n", run,
             p.key, v, p.lowerKind, p.lowerBound, p.upperBound, p.upperKind, d.type,
             o.getName());
    return 1;
  }
  // an integer property would read the value floored
  if (p.type != PROP_INT || std::floor(v) == v) return 0;
  logprint(0, "ERROR: %s: value of `%s' (%g) needs to be an integer in `%s:%s'\n", run, p.key, v,
           d.type, o.getName());
  return 1;
}

// The values that variables give the numeric properties of o, made from a line of d, each
// checked by badValue: the count of those refused. A list is checked value by value.
int badValues(const char* run, const object& o, const define_t& d) {
  int bad = 0, next = 0;
  for (const property_t* list : {d.required, d.optional})
    for (const property_t* p = list; p && p->key; p++) {
      if (p->type == PROP_STR) continue;
      const property* value = o.findInOrder(p->key, next);
      if (!value || !value->bound()) continue;
      const vector* v = p->type == PROP_LIST ? value->getVector() : nullptr;
      double number;
      if (!v) {
        if (value->boundNumber(number)) bad += badValue(run, o, d, *p, number);
        continue;
      }
      for (int i = 0; i < v->getSize(); i++) {
        const std::complex<double> z = v->get(i);
        bad += badValue(run, o, d, *p, std::isfinite(z.imag()) ? z.real() : z.imag());
      }
    }
  return bad;
}

sweep* listSweep(const std::string& name, vector* values) {
  lstsweep* s = new lstsweep(name);
  int n = values ? values->getSize() : 0;
  s->create(n);
  for (int i = 0; i < n; i++) s->set(i, values->get(i).real());
  return s;
}

} // namespace

sweep* analysis::createSweep(const std::string& name, double results) {
  const char* kind = getPropertyString("Type");
  if (!kind) return nullptr;
  std::string t(kind);
  vector* listed = t == "list" ? getPropertyVector("Values") : nullptr;
  double count = t == "lin" || t == "log" ? std::floor(getPropertyDouble("Points"))
                 : listed                 ? listed->getSize()
                                          : 1;
  if (count > INT_MAX) {
    logprint(0, "ERROR: %s: a sweep of %.0f points exceeds the limit of %d points\n", getName(),
             count, INT_MAX);
    return nullptr;
  }
  // per point its value, the dependency vector that will hold it and the caller's results
  if (!fitsInMemory(count, sizeof(double) + sizeof(std::complex<double>) + results,
                    util::sformat("a sweep of %.0f points", count)))
    return nullptr;
  sweep* s = nullptr;
  if (t == "lin" || t == "log") {
    double start = getPropertyDouble("Start"), stop = getPropertyDouble("Stop");
    int points = getPropertyInteger("Points");
    if (t == "lin") {
      linsweep* l = new linsweep(name);
      l->create(start, stop, points);
      s = l;
    } else if (!logspaceable(start, stop)) {
      // Bounds given as variables reach here unchecked; the sweep would hold only zeros.
      logprint(0, "ERROR: %s: logarithmic sweep from %g to %g: Start and Stop must have the "
               "same sign and not be 0\n", getName(), start, stop);
      return nullptr;
    } else {
      logsweep* l = new logsweep(name);
      l->create(start, stop, points);
      s = l;
    }
  } else if (t == "list") {
    s = listSweep(name, listed);
  } else if (t == "const") {
    consweep* c = new consweep(name);
    c->create(getPropertyDouble("Values"));
    s = c;
  } else {
    return nullptr;
  }
  s->setParent(this);
  // Ends or list values given as variables may be no numbers: no analysis can step through them.
  for (int i = 0; i < s->getSize(); i++) {
    if (std::isfinite(s->get(i))) continue;
    logprint(0, "ERROR: %s: point %d of the sweep `%s' has no finite value (%g)\n", getName(),
             i + 1, name.c_str(), s->get(i));
    delete s;
    return nullptr;
  }
  return s;
}

bool analysis::checkBoundValues() const {
  int bad = definition && mayBeBound() ? badValues(getName(), *this, *definition) : 0;
  // A sweep's circuits are checked by the analyses it runs, at each of its points.
  if (type == ANALYSIS_SWEEP) return bad == 0;
  for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext())
    if (c->getDefinition() && c->mayBeBound() && c->numericProperties())
      bad += badValues(getName(), *c, *c->getDefinition());
  return bad == 0;
}

circuit* analysis::nonFiniteCircuit() const {
  for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext())
    if (!c->finiteMNA()) return c;
  return nullptr;
}

void analysis::reportNonFinite(const std::string& what, const std::string& at,
                               bool blame) const {
  if (const circuit* c = blame ? nonFiniteCircuit() : nullptr)
    logprint(0, "ERROR: %s: the equations of `%s' have no finite value%s\n", getName(),
             c->getName(), at.c_str());
  else
    logprint(0, "ERROR: %s: %s has no finite value%s\n", getName(), what.c_str(), at.c_str());
}

bool analysis::fitsInMemory(double count, double bytes, const std::string& what) const {
  const double gib = 1024.0 * 1024.0 * 1024.0;
  double need = count * bytes, can = util::allocatable_bytes();
  if (need <= can) return true;
  logprint(0, "ERROR: %s: %s would need %.3g GiB of memory, more than the %.3g GiB available\n",
           getName(), what.c_str(), need / gib, can / gib);
  return false;
}

void analysis::saveVariable(const std::string& name, std::complex<double> z, vector* dep) {
  if (vector* v = resultVector(name, dep)) v->add(z);
}

vector* analysis::resultVector(const std::string& name, vector* dep) {
  if (!data) return nullptr;
  auto known = results.find(name);
  if (known != results.end()) return known->second;
  // A name not met yet: the dataset's vectors are indexed once (again after others added some),
  // so that resolving every result of a large circuit costs linear, not quadratic, time. The
  // first vector of a name in the list is the one found, as a search of the list finds it.
  if (!indexed || data->getVariables() != indexedHead) {
    for (vector* v = data->getVariables(); v; v = v->getNext())
      if (v->getName()) results.emplace(v->getName(), v);
    indexed = true;
    indexedHead = data->getVariables();
    known = results.find(name);
    if (known != results.end()) return known->second;
  }
  vector* v = new vector(name);
  if (dep) {
    strlist* deps = new strlist();
    deps->add(dep->getName());
    v->setDependencies(deps);
  }
  v->setOrigin(getName());
  data->addVariable(v);
  indexedHead = data->getVariables();
  results.emplace(name, v);
  return v;
}

} // namespace tevo
