// The analysis base: children, the sweep of an analysis's own properties, and result vectors.
#include "analysis.h"

#include "dataset.h"
#include "strlist.h"
#include "sweep.h"
#include "vector.h"

namespace tevo {

// The map of result vectors is not copied: the copy starts with an empty one and looks its vectors
// up again by name in the data it shares with a.
analysis::analysis(const analysis& a)
    : object(a), runs(a.runs), type(a.type), subnet(a.subnet), data(a.data), env(a.env),
      actions(a.actions ? new analysis_list(*a.actions) : nullptr), progress(a.progress) {}

analysis::~analysis() { delete actions; }

// The list is made with the first child, so a null actions means none was added. The child added
// last comes first.
void analysis::addAnalysis(analysis* a) {
  if (!actions) actions = new analysis_list();
  actions->push_front(a);
}

void analysis::delAnalysis(analysis* a) {
  if (actions) actions->remove(a);
}

namespace {

// Takes the real parts only: the values 1+2i and 3 give the points 1 and 3. Null values give a
// sweep of no points.
sweep* listSweep(const std::string& name, vector* values) {
  lstsweep* s = new lstsweep(name);
  int n = values ? values->getSize() : 0;
  s->create(n);
  for (int i = 0; i < n; i++) s->set(i, values->get(i).real());
  return s;
}

} // namespace

// Null where Type is missing or none of the four kinds, so callers must test the result.
sweep* analysis::createSweep(const std::string& name) {
  const char* kind = getPropertyString("Type");
  if (!kind) return nullptr;
  std::string t(kind);
  sweep* s = nullptr;
  if (t == "lin" || t == "log") {
    double start = getPropertyDouble("Start"), stop = getPropertyDouble("Stop");
    int points = getPropertyInteger("Points");
    if (t == "lin") {
      linsweep* l = new linsweep(name);
      l->create(start, stop, points);
      s = l;
    } else {
      logsweep* l = new logsweep(name);
      l->create(start, stop, points);
      s = l;
    }
  } else if (t == "list") {
    s = listSweep(name, getPropertyVector("Values"));
  } else if (t == "const") {
    // Here Values is read as one number, not as a vector as for a list.
    consweep* c = new consweep(name);
    c->create(getPropertyDouble("Values"));
    s = c;
  } else {
    return nullptr;
  }
  s->setParent(this);
  return s;
}

// Without a dataset the value is dropped.
void analysis::saveVariable(const std::string& name, std::complex<double> z, vector* dep) {
  if (vector* v = resultVector(name, dep)) v->add(z);
}

// dep counts only when the vector is created; one found by name keeps its dependencies and origin,
// and new values are appended to it. The pointer is kept for later calls, so the vector must
// outlive them.
vector* analysis::resultVector(const std::string& name, vector* dep) {
  if (!data) return nullptr;
  auto known = results.find(name);
  if (known != results.end()) return known->second;
  vector* v = data->findVariable(name);
  if (!v) {
    v = new vector(name);
    if (dep) {
      strlist* deps = new strlist();
      deps->add(dep->getName());
      v->setDependencies(deps);
    }
    v->setOrigin(getName());
    data->addVariable(v);
  }
  results.emplace(name, v);
  return v;
}

} // namespace tevo
