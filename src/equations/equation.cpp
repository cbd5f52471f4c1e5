// Expression nodes: the node base (lists, instance names, result conversions, dependency lists),
// constants, references, assignments and the non-dispatch members of applications. The type
// dispatch, evaluation and differentiation of applications live in applications.cpp.
#include "equations/equation.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "equations/checker.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/logging.h"
#include "data/matrix.h"
#include "data/matvec.h"
#include "data/range.h"
#include "equations/solver.h"
#include "data/strlist.h"
#include "util/cnumber.h"
#include "data/vector.h"

namespace tevo {
namespace eqn {

namespace {

char* dup(const char* s) { return s ? strdup(s) : nullptr; }

// Text of a complex number: "(%g%cj%g)" when the imaginary part differs from 0 (NaN does, -0.0
// does not), else "%g" of the real part. Built in a string, so no caller shares a buffer.
std::string Cplx2String(std::complex<double> z) {
  double im = z.imag();
  // NaN fails every comparison, including im >= 0.0, so a NaN imaginary part is printed with '-'.
  // As a plain case, 1 - 2i becomes "(1-j2)".
  if (im != 0.0 || im != im)
    return util::sformat("(%g%cj%g)", z.real(), im >= 0.0 ? '+' : '-', std::abs(im));
  return util::sformat("%g", z.real());
}

std::string vector_text(const tevo::vector* v) {
  std::string text = "[";
  for (int i = 0; v && i < v->getSize(); i++) {
    if (i) text += ";";
    text += Cplx2String(v->get(i));
  }
  return text + "]";
}

std::string matrix_text(const tevo::matrix* m) {
  std::string text = "[";
  for (int r = 0; m && r < m->getRows(); r++) {
    if (r) text += ";";
    for (int c = 0; c < m->getCols(); c++) {
      if (c) text += ",";
      text += Cplx2String(m->get(r, c));
    }
  }
  return text + "]";
}

// Replaces the node's cached text.
char* cache(char*& slot, const std::string& text) {
  // The returned text belongs to the node and lasts only until its next toString call or its
  // deletion. Callers that need it longer copy it, as text_of does.
  free(slot);
  slot = strdup(text.c_str());
  return slot;
}

void delete_list(node* n) {
  while (n) {
    // The link has to be read before the node that holds it is deleted.
    node* next = n->getNext();
    delete n;
    n = next;
  }
}

// Tests for a literal constant in the tree, not for an expression that would evaluate to v. Both
// the node's type and the kind of value held must be double before value.d is read.
bool is_double_value(node* n, double v) {
  if (n == nullptr || n->getTag() != CONSTANT || n->getType() != TAG_DOUBLE) return false;
  constant* c = static_cast<constant*>(n);
  return c->valueType == TAG_DOUBLE && c->value.d == v;
}

constant* new_double(double v) {
  constant* c = new constant(TAG_DOUBLE);
  c->value.d = v;
  return c;
}

// Takes over both operands. They are linked through a's next pointer, so a must be non-null and
// stand alone, or b would not be the second argument.
application* new_binary(const char* op, node* a, node* b) {
  application* app = new application(op, 2);
  app->args = a;
  a->append(b);
  return app;
}

} // namespace

// ---- node ----

unsigned node::typingPass = 0;

node::node() : node(KIND_NONE) {}

node::node(int t)
    : duplicate(0), cycle(0), extendedAt(-1), ordered(0), skip(0), text(nullptr), evaluated(0),
      instance(nullptr), output(0), hasPrepDependencies(0), solver(nullptr), checker(nullptr),
      type(TAG_UNKNOWN), tag(t), next(nullptr), dependencies(nullptr), result(nullptr),
      dataDependencies(nullptr), dropDependencies(nullptr), prepDependencies(nullptr) {}

// Copies only the tag, type, solver and checker. Links, lists, text, instance, marks and result
// start empty, so a copy is never part of the original's list and shares nothing that the
// destructor frees.
node::node(const node& o) : node(o.tag) {
  type = o.type;
  solver = o.solver;
  checker = o.checker;
}

// Leaves next and result alone: lists are freed by whoever holds the head, and a result may belong
// to another node.
node::~node() {
  delete dependencies;
  delete dataDependencies;
  delete dropDependencies;
  delete prepDependencies;
  free(text);
  free(instance);
}

void node::print() {}
void node::addDependencies(strlist*) {}
int node::evalType() { return type; }
char* node::toString() { return text; }
constant* node::evaluate() { return result; }
node* node::differentiate(char*) { return this; }
node* node::recreate() { return new node(*this); }
void node::replace(char*, char*) {}

void node::append(node* p) {
  if (p == nullptr) return;
  // Cuts off whatever followed p, so exactly one node is added. appendNodes keeps the tail and
  // adds the whole chain.
  p->next = nullptr;
  appendNodes(p);
}

void node::appendNodes(node* p) {
  if (p == nullptr) return;
  node* last = this;
  while (last->next) last = last->next;
  last->next = p;
}

int node::count() {
  int n = 0;
  for (node* p = this; p; p = p->next) n++;
  return n;
}

// Counts from this node, with 0 being the node itself. Past the end of the list the result is
// null.
node* node::get(int i) {
  node* p = this;
  for (; p && i > 0; i--) p = p->next;
  return p;
}

constant* node::getResult(int i) {
  node* p = get(i);
  return p ? p->result : nullptr;
}

char* node::setInstance(const char* n) {
  free(instance);
  instance = dup(n);
  return instance;
}

// Passes the instance name on to the following nodes and stops at the first that already has one,
// so a later group keeps its own name.
void node::applyInstance() {
  for (node* p = next; p && p->instance == nullptr; p = p->next) p->instance = dup(instance);
}

// The conversions read the value by the kind the result really holds; the node's type decides
// only while the two agree, so a mistyped result is never read through the wrong union member.
double node::getResultDouble() {
  if (result == nullptr) return 0.0;
  switch (result->valueType) {
  case TAG_DOUBLE:
    return result->value.d;
  case TAG_COMPLEX:
    return result->value.c ? result->value.c->real() : 0.0;
  case TAG_BOOLEAN:
    return result->value.b ? 1.0 : 0.0;
  default:
    return 0.0;
  }
}

std::complex<double> node::getResultComplex() {
  if (result == nullptr) return 0.0;
  switch (result->valueType) {
  case TAG_DOUBLE:
    return result->value.d;
  case TAG_COMPLEX:
    return result->value.c ? *result->value.c : 0.0;
  case TAG_BOOLEAN:
    return result->value.b ? 1.0 : 0.0;
  default:
    return 0.0;
  }
}

tevo::vector node::getResultVector() {
  if (result == nullptr) return tevo::vector();
  switch (result->valueType) {
  case TAG_DOUBLE:
  case TAG_COMPLEX:
  case TAG_BOOLEAN:
    // A scalar becomes a vector of length 1, so callers need no separate case for it.
    return tevo::vector(1, getResultComplex());
  case TAG_VECTOR: {
    const tevo::vector* v = result->value.v;
    tevo::vector out(v ? v->getSize() : 0);
    for (int i = 0; i < out.getSize(); i++) out(i) = v->get(i);
    return out;
  }
  case TAG_MATRIX: {
    const tevo::matrix* m = result->value.m;
    if (m == nullptr) return tevo::vector();
    int rows = m->getRows(), cols = m->getCols();
    tevo::vector out(rows * cols);
    // Flattens column by column: in a matrix of 2 rows and 3 columns, element (1,2) lands at index
    // 2 * 2 + 1 = 5.
    for (int c = 0; c < cols; c++)
      for (int r = 0; r < rows; r++) out(c * rows + r) = m->get(r, c);
    return out;
  }
  default:
    return tevo::vector();
  }
}

// Takes ownership of deps. Handing back the list already held is allowed, and it is then not
// deleted.
strlist* node::setDependencies(strlist* deps) {
  if (deps != dependencies) delete dependencies;
  dependencies = deps;
  extendedAt = -1;
  return deps;
}

void node::addDropDependencies(char* n) {
  if (dropDependencies == nullptr) dropDependencies = new strlist();
  dropDependencies->add(n);
}

void node::addPrepDependencies(char* n) {
  if (prepDependencies == nullptr) prepDependencies = new strlist();
  prepDependencies->add(n);
}

void node::appendPrepDependencies(strlist* names) {
  if (prepDependencies == nullptr) prepDependencies = new strlist();
  // Appending the list to itself is ruled out, as it would grow while being walked.
  if (names && names != prepDependencies) prepDependencies->append(names);
}

strlist* node::setDataDependencies(strlist* deps) {
  // Copied before the old list is deleted, so the node's own list may be passed in. The caller
  // keeps deps.
  strlist* copy = deps ? new strlist(*deps) : nullptr;
  delete dataDependencies;
  dataDependencies = copy;
  return copy;
}

strlist* node::collectDependencies() {
  strlist* deps = new strlist();
  addDependencies(deps);
  return setDependencies(eqn::checker::foldDependencies(deps));
}

// The caller must not free the returned list: it belongs to the result when the result carries
// dependencies, otherwise to this node. Direct dependencies are collected first because the solver
// is asked about this node next.
strlist* node::collectDataDependencies() {
  if (result && result->dataDependencies) {
    setDataDependencies(result->dataDependencies);
    return result->dataDependencies;
  }
  if (dependencies == nullptr) collectDependencies();
  if (solver) {
    strlist* deps = solver->collectDataDependencies(this);
    setDataDependencies(deps);
    delete deps;
  }
  return dataDependencies;
}

const char* node::assignedName() {
  return tag == ASSIGNMENT ? static_cast<assignment*>(this)->name : nullptr;
}

// One level of the cycle search: the dependency lists of the equations that deps names. Sets
// this node's cycle mark when one of them is already marked.
static strlist* expand_once(node* self, eqn::checker* c, strlist* deps) {
  strlist* more = new strlist();
  for (strlist::cell* p = deps->head(); p; p = p->next) {
    node* found = c ? c->findEquation(p->str) : nullptr;
    // Names without an equation here contribute nothing to the next level.
    if (found == nullptr) continue;
    if (found->cycle) {
      self->cycle = 1;
    } else if (found->getDependencies() && found->getDependencies()->length() > 0) {
      // The join builds a new list, so the old one is deleted and the dependency list of the
      // equation found stays untouched.
      strlist* joined = strlist::join(more, found->getDependencies());
      delete more;
      more = joined;
    }
  }
  return more;
}

// Once the node is marked, the expansion goes on level by level; it stops when a level brings no
// name not met before, so a cycle among other equations cannot make it run without end.
strlist* node::recurseDependencies(eqn::checker* c, strlist* deps) {
  const char* own = assignedName();
  strlist* out = new strlist();
  strlist* cur = deps ? new strlist(*deps) : new strlist();
  for (;;) {
    // The node depends on itself once its own name turns up. With a = b and b = a, a call for a
    // with {b} returns b and a but sets no mark. Calling again with that list finds a at once and
    // marks the node.
    if (own && cur->contains(own)) {
      cycle = 1;
      out->append(cur);
      break;
    }
    strlist* more = expand_once(this, c, cur);
    out->append(cur);
    bool fresh = false;
    for (strlist::cell* p = more->head(); p && !fresh; p = p->next)
      fresh = out->contains(p->str) == 0;
    // An unmarked node is expanded by a single level per call, so a caller has to feed the
    // returned list back in to reach deeper names.
    if (!cycle || more->length() == 0 || !fresh) {
      out->append(more);
      delete more;
      break;
    }
    delete cur;
    cur = more;
  }
  delete cur;
  return out;
}

// Evaluates the node and attaches the data dependencies to its result. The result copies the list,
// so the local one is deleted. A node left without a result pushes an exception on the error
// stack, and null may be returned.
constant* node::calculate() {
  constant* res = evaluate();
  if (result) {
    strlist* deps = solver ? solver->collectDataDependencies(this) : nullptr;
    result->setDataDependencies(deps);
    delete deps;
  } else {
    exception* e = new exception(6);
    e->setText("evaluator exception");
    estack.push(e);
  }
  return res;
}

// ---- constant ----

constant::constant() : node(CONSTANT), borrowed(false), valueType(TAG_UNKNOWN) {
  value.d = 0.0;
  // A constant is its own result, which is why deleting a node must not delete its result in
  // general.
  result = this;
}

constant::constant(int vt) : node(CONSTANT), borrowed(false), valueType(vt) {
  value.d = 0.0;
  type = vt;
  result = this;
}

template <typename T>
static T* copy_of(bool borrowed, T* p) {
  // Borrowed data is shared by pointer and never freed by the constant. Otherwise each copy gets
  // an object of its own.
  return (borrowed || p == nullptr) ? p : new T(*p);
}

// Being borrowed carries over to the copy, so the owner of borrowed data must outlive the copies
// as well.
constant::constant(const constant& o) : node(o), borrowed(o.borrowed), valueType(o.valueType) {
  value.d = 0.0;
  result = this;
  switch (valueType) {
  case TAG_DOUBLE: value.d = o.value.d; break;
  case TAG_CHAR: value.chr = o.value.chr; break;
  case TAG_BOOLEAN: value.b = o.value.b; break;
  case TAG_COMPLEX: value.c = copy_of(borrowed, o.value.c); break;
  case TAG_VECTOR: value.v = copy_of(borrowed, o.value.v); break;
  case TAG_MATRIX: value.m = copy_of(borrowed, o.value.m); break;
  case TAG_MATVEC: value.mv = copy_of(borrowed, o.value.mv); break;
  case TAG_RANGE: value.r = copy_of(borrowed, o.value.r); break;
  case TAG_STRING: value.s = (borrowed || !o.value.s) ? o.value.s : strdup(o.value.s); break;
  default: break;
  }
}

constant::~constant() {
  if (borrowed) return;
  // Goes by valueType, the kind actually stored, since the node's type may differ and would pick
  // the wrong union member.
  switch (valueType) {
  case TAG_COMPLEX: delete value.c; break;
  case TAG_VECTOR: delete value.v; break;
  case TAG_MATRIX: delete value.m; break;
  case TAG_MATVEC: delete value.mv; break;
  case TAG_RANGE: delete value.r; break;
  case TAG_STRING: free(value.s); break;
  default: break;
  }
}

void constant::print() { logprint(1, "%s", toString()); }

int constant::evalType() { return type; }

char* constant::toString() {
  std::string t;
  switch (valueType) {
  case TAG_DOUBLE: t = util::sformat("%g", value.d); break;
  case TAG_COMPLEX: t = value.c ? Cplx2String(*value.c) : "0"; break;
  case TAG_VECTOR: t = vector_text(value.v); break;
  case TAG_MATRIX: t = matrix_text(value.m); break;
  case TAG_MATVEC:
    t = value.mv ? util::sformat("[%dx%d](%d)", value.mv->getRows(), value.mv->getCols(),
                                 value.mv->getSize())
                 : "[0x0](0)";
    break;
  case TAG_CHAR: t = std::string("'") + value.chr + "'"; break;
  case TAG_STRING: t = std::string("'") + (value.s ? value.s : "") + "'"; break;
  case TAG_RANGE: t = value.r ? value.r->toString() : ""; break;
  case TAG_BOOLEAN: t = value.b ? "1" : "0"; break;
  default: t = "(no such type)"; break;
  }
  return cache(text, t);
}

constant* constant::evaluate() {
  result = this;
  return this;
}

// Builds a fresh node that the caller owns, like the other rules for leaves.
node* constant::differentiate(char*) { return new_double(0.0); }

node* constant::recreate() { return new constant(*this); }

// ---- reference ----

reference::reference() : node(REFERENCE), name(nullptr), target(nullptr) {}

reference::reference(const reference& o) : node(o), name(dup(o.name)), target(o.target) {}

reference::~reference() { free(name); }

void reference::print() { logprint(1, "%s", toString()); }

void reference::addDependencies(strlist* deps) {
  // The name is recorded even when no equation carries it, which lets the caller detect undefined
  // variables.
  deps->add(name);
  findVariable();
}

// Searches again on each call, so a target that was replaced or removed is not used through an old
// pointer. The checker comes first and the solver is asked only if that finds nothing.
void reference::findVariable() {
  target = nullptr;
  if (name == nullptr) return;
  if (checker) target = checker->findEquation(name);
  if (target == nullptr && solver) target = solver->findEquation(name);
}

// The target's body: only assignments have one.
static node* body_of(node* target) {
  return (target && target->getTag() == ASSIGNMENT) ? static_cast<assignment*>(target)->body
                                                    : nullptr;
}

// Typing follows references into the equations they name; the depth is bounded so that a chain
// of references around a cycle (typed outside the checker's ordered pass) cannot exhaust the stack.
int reference::evalType() {
  static int depth = 0;
  const int max_depth = 2000;
  type = TAG_UNKNOWN;
  findVariable();
  node* body = body_of(target);
  if (body == nullptr) return type;
  assignment* eqn = static_cast<assignment*>(target);
  // Reuses the type already found in the current pass instead of walking the body again. Pass 0
  // means that no pass is running: a fresh assignment also has typedPass 0 and would otherwise
  // count as typed.
  if (typingPass != 0 && eqn->typedPass == typingPass) return type = eqn->getType();
  // With a = b and b = a outside a pass, the two references call each other until the depth
  // reaches 2000. There TAG_UNKNOWN is returned and handed back up through every level.
  if (depth >= max_depth) return type;
  depth++;
  type = body->evalType();
  depth--;
  return type;
}

char* reference::toString() { return cache(text, name ? name : ""); }

// Does not evaluate the target but reads what its body last produced, so the target equation has
// to be evaluated first. The result still belongs to that body, and it is null when there is no
// such equation or no value yet.
constant* reference::evaluate() {
  result = nullptr;
  findVariable();
  node* body = body_of(target);
  if (body) result = body->getResult();
  return result;
}

// Compares names only and does not follow the equation behind the name. With y = 2 * x, the
// derivative of a reference to y with respect to x is 0 here.
node* reference::differentiate(char* var) {
  return new_double((name && var && strcmp(name, var) == 0) ? 1.0 : 0.0);
}

node* reference::recreate() { return new reference(*this); }

// Only an exact match of the whole name is replaced. The target pointer stays as it was until
// findVariable runs again.
void reference::replace(char* from, char* to) {
  if (name && from && strcmp(name, from) == 0) {
    free(name);
    name = dup(to);
  }
}

// ---- assignment ----

assignment::assignment() : node(ASSIGNMENT), name(nullptr), body(nullptr), typedPass(0) {}

// The copy owns a full copy of the body and counts as not yet typed.
assignment::assignment(const assignment& o)
    : node(o), name(nullptr), body(o.body ? o.body->recreate() : nullptr), typedPass(0) {
  name = dup(o.name);
}

assignment::~assignment() {
  delete body;
  free(name);
}

void assignment::print() { logprint(1, "%s", toString()); }

void assignment::addDependencies(strlist* deps) {
  if (body == nullptr) return;
  // The body needs the checker before its dependencies are collected, because references look up
  // their targets through it. Applications hand it on to their arguments in the same way.
  body->checker = checker;
  body->addDependencies(deps);
}

int assignment::evalType() {
  type = body ? body->evalType() : TAG_UNKNOWN;
  // Marks the type as valid for this pass, so that references to this equation can take it without
  // typing the body again.
  typedPass = typingPass;
  return type;
}

char* assignment::toString() {
  std::string t = std::string(name ? name : "") + " = " + (body ? body->toString() : "");
  return cache(text, t);
}

constant* assignment::evaluate() {
  if (body == nullptr) return result = nullptr;
  // References in the body may need the solver for their look-up. The result is shared with the
  // body, so the assignment's destructor does not delete it.
  body->solver = solver;
  result = body->evaluate();
  return result;
}

node* assignment::differentiate(char* var) {
  assignment* d = new assignment();
  d->name = strdup(util::sformat("d%s_d%s", name ? name : "", var ? var : "").c_str());
  d->body = body ? body->differentiate(var) : nullptr;
  return d;
}

node* assignment::recreate() { return new assignment(*this); }

void assignment::replace(char* from, char* to) {
  if (body) body->replace(from, to);
}

char* assignment::rename(char* n) {
  free(name);
  name = dup(n);
  return name;
}

// Adds a copy of o's body, so o is left unchanged. A missing o or body counts as 0. Only literal
// zeros are folded: 0 + x becomes x, while 2 + 3 stays a sum.
void assignment::add(assignment* o) {
  node* b = body;
  node* c = (o && o->body) ? o->body->recreate() : new_double(0.0);
  bool bz = is_double_value(b, 0.0), cz = is_double_value(c, 0.0);
  if (bz && cz) {
    delete b;
    delete c;
    body = new_double(0.0);
  } else if (bz) {
    delete b;
    body = c;
  } else if (cz) {
    delete c;
  } else {
    body = new_binary("+", b, c);
  }
}

// Works on a copy of o's body like add. A literal 0 on either side gives 0 and a literal 1
// disappears; other products are built as they are.
void assignment::mul(assignment* o) {
  node* b = body;
  node* c = (o && o->body) ? o->body->recreate() : new_double(0.0);
  if (is_double_value(b, 0.0) || is_double_value(c, 0.0)) {
    delete b;
    delete c;
    body = new_double(0.0);
  } else if (is_double_value(b, 1.0)) {
    delete b;
    body = c;
  } else if (is_double_value(c, 1.0)) {
    delete c;
  } else {
    body = new_binary("*", b, c);
  }
}

// Multiplies by a reference to o instead of a copy of its body, so o must exist as an equation
// under that name when the product is evaluated. A body x times an equation g = y gives x * g.
void assignment::mulref(assignment* o) {
  node* b = body;
  reference* r = new reference();
  r->name = dup(o ? o->name : nullptr);
  // This copy only serves the tests for 0 and 1 and is never linked in, so it is deleted on every
  // path. If g is the constant 1, x stays x; if g is 5, the product still refers to g by name.
  node* c = (o && o->body) ? o->body->recreate() : new_double(0.0);
  if (is_double_value(b, 0.0) || is_double_value(c, 0.0)) {
    delete b;
    delete r;
    body = new_double(0.0);
  } else if (is_double_value(b, 1.0)) {
    delete b;
    body = r;
  } else if (is_double_value(c, 1.0)) {
    delete r;
  } else {
    body = new_binary("*", b, r);
  }
  delete c;
}

// ---- application (construction, copies, text, dependencies) ----

application::application() : application(nullptr, 0) {}

// Sets the argument count but links no arguments: the caller attaches a list of k nodes to args.
// The evaluator and differentiator stay null until they are chosen.
application::application(const char* n, int k)
    : node(APPLICATION), name(dup(n)), nargs(k), args(nullptr), derivative(nullptr),
      evaluator(nullptr), differentiator(nullptr) {}

// Deep-copies the arguments and the stored derivative but not the result. Each application deletes
// its own result, so a shared one would be freed twice.
application::application(const application& o)
    : node(o), name(dup(o.name)), nargs(o.nargs), args(nullptr), derivative(nullptr),
      evaluator(o.evaluator), differentiator(o.differentiator) {
  try {
    for (node* a = o.args; a; a = a->getNext()) {
      node* copy = a->recreate();
      if (args) args->append(copy); else args = copy;
    }
    if (o.derivative) derivative = o.derivative->recreate();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the arguments copied
    // so far and the name are released here.
    delete_list(args);
    free(name);
    throw;
  }
}

application::~application() {
  delete_list(args);
  // An application owns its result, so references and assignments that picked up the pointer must
  // not use it after this.
  delete result;
  free(name);
  delete derivative;
}

void application::print() { logprint(1, "%s", toString()); }

void application::addDependencies(strlist* deps) {
  for (node* a = args; a; a = a->getNext()) {
    a->checker = checker;
    a->addDependencies(deps);
  }
}

static bool is_infix(const char* n) {
  static const char* const ops[] = {"+", "-", "*", "/", "^", "%", "<", ">", "<=", ">=",
                                    "&&", "||", "==", "!="};
  for (const char* op : ops)
    if (strcmp(n, op) == 0) return true;
  return false;
}

static std::string text_of(node* n) {
  const char* t = n ? n->toString() : nullptr;
  return t ? t : "";
}

// Argument texts from the given one on, separated by ",".
static std::string joined(node* first) {
  std::string t;
  for (node* a = first; a; a = a->getNext()) {
    if (a != first) t += ",";
    t += text_of(a);
  }
  return t;
}

// "[...]" of a vector or matrix constructor: a char argument stands for a row separator.
static std::string bracket_text(node* args) {
  std::string t = "[";
  for (node* a = args; a; a = a->getNext()) {
    // For the arguments 1, 2, a char, 3, 4 the text is "[1,2;3,4]". The comma test below looks
    // ahead, so none is written before a separator.
    if (a->getType() == TAG_CHAR) {
      t += ";";
      continue;
    }
    t += text_of(a);
    if (a->getNext() && a->getNext()->getType() != TAG_CHAR) t += ",";
  }
  return t + "]";
}

char* application::toString() {
  const char* n = name ? name : "";
  std::string t;
  // The argument count matters because some operators also exist with one argument: minus gives
  // "(a-b)" with two and "-(a)" with one.
  if (nargs == 2 && is_infix(n)) {
    t = "(" + text_of(args) + n + text_of(args ? args->get(1) : nullptr) + ")";
  } else if (strcmp(n, "?:") == 0) {
    node* a = args;
    t = "(" + text_of(a) + "?" + text_of(a ? a->get(1) : nullptr) + ":" +
        text_of(a ? a->get(2) : nullptr) + ")";
  } else if (strcmp(n, "array") == 0) {
    t = text_of(args) + "[" + (args ? joined(args->getNext()) : "") + "]";
  } else if (strcmp(n, "vector") != 0 && strcmp(n, "matrix") != 0) {
    t = std::string(n) + "(" + joined(args) + ")";
  } else {
    t = bracket_text(args);
  }
  return cache(text, t);
}

node* application::recreate() { return new application(*this); }

void application::replace(char* from, char* to) {
  for (node* a = args; a; a = a->getNext()) a->replace(from, to);
  // The stored derivative is a separate tree, so it has to be renamed too or it would keep the old
  // names.
  if (derivative) derivative->replace(from, to);
}

} // namespace eqn
} // namespace tevo
