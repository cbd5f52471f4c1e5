// The equation solver: the evaluation pass, generated equations, data dependencies, and the
// exchange with a dataset (check-in of vectors and matrix-element groups, check-out of exported
// results as vectors).
#include "equations/solver.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "equations/checker.h"
#include "data/dataset.h"
#include "data/exceptionstack.h"
#include "data/matvec.h"
#include "data/strlist.h"
#include "util/cnumber.h"
#include "data/vector.h"

namespace tevo {
namespace eqn {

namespace {

// A matrix-element group larger than this many values in all is not gathered into one series:
// its vectors are checked in one by one instead.
const long long MAX_GROUP_VALUES = 1LL << 28;

strlist* single(const char* name) {
  strlist* l = new strlist();
  l->add(name);
  return l;
}

} // namespace

solver::solver(eqn::checker* c)
    : equations(nullptr), data(nullptr), generatedCount(0), checker(c) {}

solver::~solver() {
  node* n = equations;
  while (n) {
    node* next = n->getNext();
    delete n;
    n = next;
  }
}

node* solver::findEquation(const char* name) const {
  if (name == nullptr) return nullptr;
  if (!indexed) {
    firstOf.clear();
    for (node* n = equations; n; n = n->getNext())
      if (const char* own = name_of(n)) firstOf.emplace(own, n);
    indexed = true;
  }
  auto it = firstOf.find(name);
  return it == firstOf.end() ? nullptr : it->second;
}

// eqn is the new head of the list.
void solver::putFirst(node* eqn) {
  if (!indexed) return;
  if (const char* name = name_of(eqn)) firstOf[name] = eqn;
}

// Equations left the list: the checker, whose list is the same chain, follows the new head.
void solver::removed() {
  indexed = false;
  if (checker) checker->setEquations(equations);
}

int solver::solve(dataset* d) {
  data = d;
  // Without an equation of the netlist's nothing reads or exports a dataset vector (the
  // predefined constants have no output): the vectors need not enter as data equations.
  bool own = false;
  for (node* n = equations; n && !own; n = n->getNext()) {
    const char* inst = n->getInstance();
    own = dataEquations.count(n) == 0 && !(inst && strcmp(inst, "#predefined") == 0);
  }
  if (own)
    checkinDataset();
  else
    dropDataEquations();
  if (checker) {
    checker->setEquations(equations);
    int errors = checker->check(data ? 1 : 0);
    // the check reorders and may delete "Export" equations: its list is the valid one either way
    equations = checker->getEquations();
    indexed = false;
    if (errors != 0) return -1;
  }
  int failed = evaluate();
  checkoutDataset();
  return failed ? -1 : 0;
}

// Drops the equations that earlier passes generated: this pass computes the results again and
// generates their axes anew, so the list does not grow with every run.
void solver::dropGenerated() {
  node* prev = nullptr;
  bool any = false;
  for (node* n = equations, *next = nullptr; n; n = next) {
    next = n->getNext();
    const char* inst = n->getInstance();
    if (inst == nullptr || strcmp(inst, "#generated") != 0) {
      prev = n;
      continue;
    }
    if (prev) prev->setNext(next); else equations = next;
    delete n;
    any = true;
  }
  if (any) removed();
}

// Returns the number of equations whose evaluation failed (each leaves its exception stack).
int solver::evaluate() {
  dropGenerated();
  int failed = 0;
  for (node* eqn = equations; eqn; eqn = eqn->getNext()) {
    if (!eqn->ordered || eqn->skip) continue;
    eqn->solver = this;
    eqn->calculate();
    if (estack.top()) {
      estack.print("evaluation");
      failed++;
    }
    eqn->evaluated++;
  }
  return failed;
}

node* solver::addEquationData(vector* v, bool reference) {
  constant* c = new constant(TAG_VECTOR);
  c->value.v = v;
  c->borrowed = reference;
  assignment* eqn = new assignment();
  eqn->name = strdup(v->getName());
  eqn->body = c;
  eqn->setNext(equations);
  equations = eqn;
  putFirst(eqn);
  return eqn;
}

node* solver::addEquationData(matvec* mv) {
  constant* c = new constant(TAG_MATVEC);
  c->value.mv = mv;
  assignment* eqn = new assignment();
  eqn->name = strdup(mv->getName() ? mv->getName() : "");
  eqn->body = c;
  eqn->setNext(equations);
  equations = eqn;
  putFirst(eqn);
  return eqn;
}

node* solver::addGeneratedEquation(vector* v, const char* base) {
  generatedCount++;
  std::string name = util::sformat("%s.%04d", base ? base : "", generatedCount);
  vector* copy = new vector(*v);
  copy->setName(name);
  copy->setNext(nullptr);
  copy->setPrev(nullptr);
  node* eqn = addEquationData(copy, false);
  eqn->setInstance("#generated");
  eqn->setDependencies(new strlist());
  eqn->evalType();
  eqn->solver = this;
  eqn->evaluate();
  eqn->output = 1;
  return eqn;
}

int solver::getDataSize(char* name) {
  node* eqn = findEquation(name);
  return eqn ? dataSize(eqn) : 1;
}

// Products of sizes saturate at the largest int rather than overflow.
static int times(int a, int b) {
  long long p = (long long)a * b;
  return p > INT_MAX ? INT_MAX : (p < INT_MIN ? INT_MIN : (int)p);
}

int solver::getDependencySize(strlist* names, int n) {
  if (names == nullptr) return 1;
  int size = 1;
  int len = names->length();
  for (int i = 0; i < len - n; i++) size = times(size, getDataSize(names->get(i)));
  return size;
}

vector* solver::getDataVector(char* name) {
  if (data) {
    vector* v = data->findVariable(name ? name : "");
    if (v == nullptr) v = data->findDependency(name);
    if (v) return v;
  }
  node* eqn = findEquation(name);
  constant* r = eqn ? eqn->getResult() : nullptr;
  if (r && r->getTag() == CONSTANT && r->valueType == TAG_VECTOR) return r->value.v;
  return nullptr;
}

// The data dependencies of one named input of eqn, joined to list (which is consumed).
strlist* solver::inheritFrom(node* eqn, const char* name, strlist* list) {
  node* in = findEquation(name);
  if (in == nullptr && eqn->solver) in = eqn->solver->findEquation(name);
  constant* r = in ? in->getResult() : nullptr;
  if (r == nullptr) return list;
  if (r->getDataDependencies()) in->setDataDependencies(r->getDataDependencies());
  strlist* joined = strlist::join(list, in->getDataDependencies());
  if (r->getDropDependencies()) joined->del(r->getDropDependencies());
  if (r->getPrepDependencies()) joined->add(r->getPrepDependencies());
  delete list;
  return joined;
}

strlist* solver::collectDataDependencies(node* eqn) {
  constant* res = eqn->getResult();
  strlist* list = new strlist();
  if (!(res && res->hasPrepDependencies)) {
    if (eqn->getDataDependencies()) list->append(eqn->getDataDependencies());
    strlist* deps = eqn->getDependencies();
    for (strlist::cell* p = deps ? deps->head() : nullptr; p; p = p->next)
      list = inheritFrom(eqn, p->str, list);
  }
  if (res && res->getPrepDependencies()) list->add(res->getPrepDependencies());
  list = eqn::checker::foldDependencies(list);
  if (res && res->getDropDependencies()) list->del(res->getDropDependencies());
  if (list->length() == 0) {
    delete list;
    return nullptr;
  }
  return list;
}

// ---- dataset exchange ----

void solver::checkinDataset() {
  if (data == nullptr) return;
  dropDataEquations();
  findMatrixVectors(data->getDependencies());
  findMatrixVectors(data->getVariables());
  for (vector* v = data->getDependencies(); v; v = v->getNext()) {
    if (v->getRequested() == -1) continue;
    node* eqn = addEquationData(v, true);
    strlist* own = single(v->getName());
    eqn->setDataDependencies(own);
    delete own;
    dataEquations.insert(eqn);
  }
  for (vector* v = data->getVariables(); v; v = v->getNext()) {
    if (v->getRequested() == -1) continue;
    node* eqn = addEquationData(v, true);
    eqn->setDataDependencies(v->getDependencies());
    dataEquations.insert(eqn);
  }
}

// A second check-in would define every data name twice: the data equations of the earlier one
// leave the list first.
void solver::dropDataEquations() {
  node* prev = nullptr;
  for (node* n = equations, *next = nullptr; n; n = next) {
    next = n->getNext();
    if (dataEquations.count(n) == 0) {
      prev = n;
      continue;
    }
    if (prev) prev->setNext(next); else equations = next;
    delete n;
  }
  if (!dataEquations.empty()) removed();
  dataEquations.clear();
}

// One pass of the matrix-element search: marks the members of the first group still open with
// pass and returns whether a group was found; name, size, rows, cols and deps describe it.
static bool mark_group(vector* list, int pass, std::string& name, int& size, int& rows, int& cols,
                       strlist*& deps) {
  bool found = false;
  for (vector* v = list; v; v = v->getNext()) {
    if (v->getRequested() != 0) continue;
    int r = 0, c = 0;
    char* base = matvec::isMatrixVector(v->getName(), r, c);
    if (base == nullptr) continue;
    bool member = r >= 0 && c >= 0;
    if (member && !found) {
      found = true;
      name = base;
      size = v->getSize();
      rows = r;
      cols = c;
      deps = v->getDependencies();
    } else if (member && name == base && v->getSize() == size) {
      if (r > rows) rows = r;
      if (c > cols) cols = c;
    } else {
      member = false;
    }
    free(base);
    if (member) v->setRequested(pass);
  }
  return found;
}

void solver::findMatrixVectors(vector* list) {
  for (vector* v = list; v; v = v->getNext()) v->setRequested(0);
  for (int pass = 1;; pass++) {
    std::string name;
    int size = -1, rows = -1, cols = -1;
    strlist* deps = nullptr;
    if (!mark_group(list, pass, name, size, rows, cols, deps)) return;
    long long elements = ((long long)rows + 1) * ((long long)cols + 1);
    if (elements > MAX_GROUP_VALUES / (size > 0 ? size : 1)) continue;  // too large: stay single
    matvec* mv = new matvec(size, rows + 1, cols + 1);
    mv->setName(name.c_str());
    for (vector* v = list; v; v = v->getNext()) {
      if (v->getRequested() != pass) continue;
      int r = 0, c = 0;
      free(matvec::isMatrixVector(v->getName(), r, c));
      mv->set(*v, r, c);
      v->setRequested(-1);
    }
    node* eqn = addEquationData(mv);
    eqn->solver = this;
    eqn->evaluate();
    strlist* own = deps ? nullptr : single(name.c_str());
    eqn->setDataDependencies(deps ? deps : own);
    delete own;
    dataEquations.insert(eqn);
  }
}

int solver::findEquationResult(node* eqn) {
  const char* name = name_of(eqn);
  constant* r = eqn->getResult();
  if (name == nullptr || r == nullptr) return 0;
  if (r->valueType == TAG_MATVEC && r->value.mv) {
    for (int i = 0; i < r->value.mv->getRows(); i++)
      for (int j = 0; j < r->value.mv->getCols(); j++) {
        const char* n = matvec::createMatrixString(name, i, j);
        if (inData(n)) return 1;
      }
    return 0;
  }
  return inData(name) ? 1 : 0;
}

// The chain of element vectors of a matrix result, from the last element back to (1,1).
static vector* element_chain(const char* name, int rows, int cols, const matrix* m,
                             const matvec* mv) {
  vector* chain = nullptr;
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      vector* v = m ? new vector(1, m->get(r, c)) : new vector(mv->get(r, c));
      v->setName(matvec::createMatrixString(name, r, c));
      v->setNext(chain);
      v->setPrev(nullptr);
      if (chain) chain->setPrev(v);
      chain = v;
    }
  return chain;
}

vector* solver::dataVector(node* eqn) {
  constant* res = eqn->getResult();
  if (res == nullptr) return nullptr;
  const char* name = name_of(eqn) ? name_of(eqn) : "";
  vector* v = nullptr;
  switch (res->valueType) {
  case TAG_DOUBLE: v = new vector(1, res->value.d); break;
  case TAG_COMPLEX: v = new vector(1, res->value.c ? *res->value.c : 0.0); break;
  case TAG_BOOLEAN: v = new vector(1, res->value.b ? 1.0 : 0.0); break;
  case TAG_VECTOR:
    if (res->value.v == nullptr) return nullptr;
    v = new vector(*res->value.v);
    v->setNext(nullptr);
    v->setPrev(nullptr);
    break;
  case TAG_MATRIX:
    if (res->value.m == nullptr) return nullptr;
    return element_chain(name, res->value.m->getRows(), res->value.m->getCols(), res->value.m,
                         nullptr);
  case TAG_MATVEC:
    if (res->value.mv == nullptr) return nullptr;
    res->value.mv->setName(name);
    return element_chain(name, res->value.mv->getRows(), res->value.mv->getCols(), nullptr,
                         res->value.mv);
  default:
    return nullptr;
  }
  v->setName(name);
  return v;
}

int solver::dataSize(strlist* deps) {
  int size = 1;
  for (strlist::cell* p = deps ? deps->head() : nullptr; p; p = p->next) {
    vector* v = p->str ? dataNamed(p->str) : nullptr;
    if (v) size = times(size, v->getSize());
  }
  return size;
}

int solver::dataSize(node* eqn) {
  constant* r = eqn->getResult();
  if (r == nullptr) return 1;
  if (r->valueType == TAG_VECTOR && r->value.v) return r->value.v->getSize();
  if (r->valueType == TAG_MATVEC && r->value.mv) return r->value.mv->getSize();
  return 1;
}

void solver::storeResult(node* eqn) {
  if (findEquationResult(eqn)) return;
  vector* v = dataVector(eqn);
  if (v == nullptr) return;
  strlist* deps = collectDataDependencies(eqn);
  if (v->getSize() <= 1 && dataSize(deps) > v->getSize()) {
    delete deps;
    deps = nullptr;
  }
  if (deps && deps->length() > 0) {
    v->setDependencies(deps);
    stored(v, false);
    if (v->getNext()) {
      data->applyDependencies(v);
      data->addVariables(v);
    } else {
      data->addVariable(v);
    }
    return;
  }
  delete deps;
  stored(v, true);
  if (v->getNext()) data->addDependencies(v); else data->addDependency(v);
}

// The dataset's vectors by name while the results go out (each one is looked up before it is
// stored, which walked the dataset once per result).
vector* solver::dataNamed(const char* name) const {
  if (!outIndexed) {
    vector* v = data->findDependency(name);
    return v ? v : data->findVariable(name);
  }
  auto d = outDependencies.find(name);
  if (d != outDependencies.end()) return d->second;
  auto v = outVariables.find(name);
  return v == outVariables.end() ? nullptr : v->second;
}

bool solver::inData(const char* name) const { return dataNamed(name) != nullptr; }

// Every vector of the chain from v went to the head of the dependencies (or of the variables).
void solver::stored(vector* v, bool dependency) {
  if (!outIndexed) return;
  for (; v; v = v->getNext())
    if (v->getName()) (dependency ? outDependencies : outVariables)[v->getName()] = v;
}

void solver::checkoutDataset() {
  if (data == nullptr) return;
  for (vector* v = data->getDependencies(); v; v = v->getNext())
    if (v->getName()) outDependencies.emplace(v->getName(), v);
  for (vector* v = data->getVariables(); v; v = v->getNext())
    if (v->getName()) outVariables.emplace(v->getName(), v);
  outIndexed = true;
  for (node* eqn = equations; eqn; eqn = eqn->getNext())
    if (eqn->output) storeResult(eqn);
  outIndexed = false;
  outDependencies.clear();
  outVariables.clear();
}

} // namespace eqn
} // namespace tevo
