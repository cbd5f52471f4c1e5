// The equation checker: list handling, equation creation, values by name, and the passes of
// check (Export flags, dependencies, undefined names and property references, duplicates,
// cycles, dependency order, types).
#include "equations/checker.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "equations/depgraph.h"
#include "data/logging.h"
#include "data/strlist.h"

namespace tevo {
namespace eqn {

// Physical constants, in the order they are added.
const pconstant_t pconstants[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
    {"kB", 1.380650524e-23},
    {"q", 1.6021765314e-19},
    {nullptr, 0.0},
};



namespace {

// Null for a null node and for a node that is not an assignment, so callers must test the result
// before they read its tag.
node* body_of(node* n) {
  return (n && n->getTag() == ASSIGNMENT) ? static_cast<assignment*>(n)->body : nullptr;
}

// A null never matches, not even another null: equations without a name are passed over by every
// search that compares through here.
bool same(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

// Compares the whole tag, unlike tag2key, which strips the range bit first: a combination of tags
// falls through to the default text.
const char* type_text(int tag) {
  switch (tag) {
  case TAG_UNKNOWN: return "U!";
  case TAG_DOUBLE: return "D!";
  case TAG_COMPLEX: return "C!";
  case TAG_VECTOR: return "V!";
  case TAG_MATRIX: return "M!";
  case TAG_MATVEC: return "MV!";
  case TAG_CHAR: return "CHR!";
  case TAG_STRING: return "STR!";
  case TAG_RANGE: return "R!";
  case TAG_BOOLEAN: return "B!";
  default: return "?!";
  }
}

} // namespace

checker::checker()
    : equations(nullptr), constantsAdded(false), definitions(nullptr), tail(nullptr),
      indexed(false) {}

// The checker owns the nodes linked into its list. The successor is read before the delete because
// the link lives in the node itself.
checker::~checker() {
  node* n = equations;
  while (n) {
    node* next = n->getNext();
    delete n;
    n = next;
  }
}

void checker::setEquations(node* list) {
  equations = list;
  listChanged();
  for (node* n = list; n; n = n->getNext()) n->checker = this;
}

// Marks firstOf and tail as stale; the next look-up or append rebuilds them. Code that relinks the
// list by hand must call this, or look-ups could return nodes that have been unlinked or freed.
void checker::listChanged() {
  indexed = false;
  firstOf.clear();
  tail = nullptr;
}

// Const because look-ups by name trigger it: it refreshes the cached index and leaves the list as
// it is.
void checker::indexEquations() const {
  firstOf.clear();
  tail = nullptr;
  for (node* n = equations; n; n = n->getNext()) {
    // emplace does not overwrite, so with several equations of one name the index holds the one
    // nearest the head, as a walk from the front would find it.
    if (const char* name = name_of(n)) firstOf.emplace(name, n);
    tail = n;
  }
  indexed = true;
}

// Prepends in constant time. A stale index is left alone, since its rebuild will see the new head
// anyway.
void checker::addEquation(node* eqn) {
  eqn->setNext(equations);
  equations = eqn;
  if (!indexed) return;
  // Assigned, not emplaced: the new head now comes before any equation of the same name and must
  // take over its entry.
  if (const char* name = name_of(eqn)) firstOf[name] = eqn;
  // The tail changes only when the list was empty; the new equation is then both head and tail.
  if (tail == nullptr) tail = eqn;
}

// Needs a valid tail, hence the index is built first; later appends then cost no walk. Any link
// eqn had is cut, so only a single equation can be appended, not a chain.
void checker::appendEquation(node* eqn) {
  if (!indexed) indexEquations();
  eqn->setNext(nullptr);
  if (tail)
    tail->setNext(eqn);
  else
    equations = eqn;
  tail = eqn;
  if (const char* name = name_of(eqn)) firstOf.emplace(name, eqn);
}

// Works on a bare list without an index and walks to its end on each call. The returned head must
// be kept, as it is eqn itself when the list was empty.
node* checker::appendEquation(node* list, node* eqn) {
  eqn->setNext(nullptr);
  if (list == nullptr) return eqn;
  lastEquation(list)->setNext(eqn);
  return list;
}

node* checker::lastEquation(node* list) {
  if (list == nullptr) return nullptr;
  while (list->getNext()) list = list->getNext();
  return list;
}

// Unlinks without deleting: the caller takes over eqn and gets its successor, so that a walk over
// the list can go on from there.
node* checker::dropEquation(node* eqn) {
  node* next = eqn->getNext();
  listChanged();
  if (equations == eqn) {
    equations = next;
    return next;
  }
  for (node* p = equations; p; p = p->getNext())
    if (p->getNext() == eqn) {
      p->setNext(next);
      break;
    }
  return next;
}

// Gives the first equation of that name in list order. The index is built here on demand, so the
// first look-up after a change of the list costs a full walk.
node* checker::findEquation(const char* name) const {
  if (name == nullptr) return nullptr;
  if (!indexed) indexEquations();
  auto it = firstOf.find(name);
  return it == firstOf.end() ? nullptr : it->second;
}

node* checker::findEquation(node* list, const char* name) {
  for (node* n = list; n; n = n->getNext())
    if (same(name_of(n), name)) return n;
  return nullptr;
}

bool checker::containsVariable(const char* name) const { return findEquation(name) != nullptr; }

// The caller owns the returned list. Names assigned more than once appear as often as they are
// assigned.
strlist* checker::getVariables() const {
  strlist* names = new strlist();
  for (node* n = equations; n; n = n->getNext()) names->add(name_of(n));
  return names;
}

// ---- creating equations ----

assignment* checker::createEquation(const char* instance, const char* name, node* body) {
  assignment* eqn = new assignment();
  // The name is copied, so the caller keeps its own string. The body must not be null, since its
  // checker pointer is set below, and the equation is not yet in any list.
  eqn->name = name ? strdup(name) : nullptr;
  eqn->body = body;
  eqn->setInstance(instance);
  eqn->checker = this;
  body->checker = this;
  return eqn;
}

assignment* checker::createDouble(const char* instance, const char* name, double value) {
  constant* c = new constant(TAG_DOUBLE);
  c->value.d = value;
  return createEquation(instance, name, c);
}

assignment* checker::createComplex(const char* instance, const char* name,
                                   std::complex<double> value) {
  constant* c = new constant(TAG_COMPLEX);
  c->value.c = new std::complex<double>(value);
  return createEquation(instance, name, c);
}

assignment* checker::createReference(const char* instance, const char* name, char* target) {
  reference* r = new reference();
  r->name = target ? strdup(target) : nullptr;
  return createEquation(instance, name, r);
}

assignment* checker::addDouble(const char* instance, const char* name, double value) {
  assignment* eqn = createDouble(instance, name, value);
  addEquation(eqn);
  return eqn;
}

assignment* checker::addComplex(const char* instance, const char* name,
                                std::complex<double> value) {
  assignment* eqn = createComplex(instance, name, value);
  addEquation(eqn);
  return eqn;
}

assignment* checker::addReference(const char* instance, const char* name, char* target) {
  assignment* eqn = createReference(instance, name, target);
  addEquation(eqn);
  return eqn;
}

// ---- constants and values ----

void checker::constants() {
  // The flag makes repeated calls harmless; a second set would give each constant a duplicate that
  // findDuplicate reports. As each one is prepended, they end up in the list in reverse order of
  // the table.
  if (constantsAdded) return;
  for (const pconstant_t* p = pconstants; p->name; p++) addDouble("#predefined", p->name, p->value);
  constantsAdded = true;
}

double checker::getDouble(const char* name) const {
  node* eqn = findEquation(name);
  return eqn ? eqn->getResultDouble() : 0.0;
}

// Changes every equation of that name whose body is a plain double constant, whereas getDouble
// reads the first one only. Computed bodies and constants of other types stay untouched, without a
// message.
void checker::setDouble(const char* name, double value) {
  for (node* n = equations; n; n = n->getNext()) {
    node* body = body_of(n);
    if (!same(name_of(n), name) || body == nullptr || body->getTag() != CONSTANT) continue;
    constant* c = static_cast<constant*>(body);
    if (c->valueType == TAG_DOUBLE) c->value.d = value;
  }
}

tevo::vector checker::getVector(const char* name) const {
  node* eqn = findEquation(name);
  return eqn ? eqn->getResultVector() : tevo::vector();
}

// ---- the passes ----

int checker::check(int noundefined) {
  // The order of the passes matters. Export equations leave first, so that no later pass sees
  // them. Dependencies must exist before undefined names can be found, and that search may append
  // property equations, which the duplicate, cycle and type passes must cover too. Typing comes
  // last because it relies on the order and the ordered flags.
  int errors = checkExport();
  collectDependencies();
  errors += findUndefined(noundefined);
  errors += findDuplicate();
  errors += detectCycles();
  reorderEquations();
  errors += applyTypes();
  return errors;
}

// The equations of each Eqn block and the number of its "Export" equations still in the list:
// every Export equation sets the flags of its block and is counted against it, so that a netlist
// of thousands of blocks is not walked once per block.
struct checker::exportBlocks {
  std::unordered_map<std::string, std::vector<node*>> members;
  std::unordered_map<std::string, int> exports;
};

// Whether the Export equation eqn is to leave the list (its alternative is valid).
bool checker::reportExport(node* eqn, exportBlocks& blocks, int& errors) {
  const char* name = name_of(eqn);
  node* body = body_of(eqn);
  const char* alt = (body && body->getTag() == REFERENCE) ? static_cast<reference*>(body)->name
                                                          : nullptr;
  // The alternative has to be a bare name: with any other body alt is null and is refused here. A
  // refused equation stays in the list and its block's flags are not changed.
  if (!same(alt, "yes") && !same(alt, "no")) {
    logprint(0, "checker error, variable `%s' alternatives are `yes' or `no'\n", name);
    errors++;
    return false;
  }
  const char* inst = eqn->getInstance();
  if (inst == nullptr) return true;
  int out = same(alt, "yes") ? 1 : 0;
  for (node* n : blocks.members[inst]) n->output = out;
  // A reference, so the decrement below reaches the map. With three valid Export equations in one
  // block the count runs 3, 2, 1: the first two are reported as 3x and 2x, the third passes
  // silently, and its alternative decides the flags.
  int& found = blocks.exports[inst];
  if (found > 1) {
    logprint(0, "checker error, variable `%s' occurred %dx in `Eqn:%s'\n", name, found, inst);
    errors++;
  }
  found--;
  return true;
}

// Two walks: the first gathers the blocks and counts, because a message needs the full count at
// the first Export; the second applies and unlinks them.
int checker::checkExport() {
  exportBlocks blocks;
  bool any = false;
  for (node* n = equations; n; n = n->getNext()) {
    const char* inst = n->getInstance();
    if (same(name_of(n), "Export")) {
      any = true;
      if (inst) blocks.exports[inst]++;
    }
    if (inst) blocks.members[inst].push_back(n);
  }
  if (!any) return 0;
  int errors = 0;
  // The links are changed directly below, so the index is dropped first. Lists without an Export
  // equation returned above and keep theirs.
  listChanged();
  std::vector<node*> gone;  // freed at the end: a later Export of the block still sets flags
  node* prev = nullptr;
  for (node* eqn = equations, *next = nullptr; eqn; eqn = next) {
    next = eqn->getNext();
    if (!same(name_of(eqn), "Export") || !reportExport(eqn, blocks, errors)) {
      prev = eqn;
      continue;
    }
    if (prev)
      prev->setNext(next);
    else
      equations = next;
    gone.push_back(eqn);
  }
  for (node* eqn : gone) delete eqn;
  return errors;
}

void checker::collectDependencies() {
  for (node* eqn = equations; eqn; eqn = eqn->getNext()) collectDependencies(eqn);
}

void checker::collectDependencies(node* eqn) {
  strlist* deps = new strlist();
  eqn->addDependencies(deps);
  eqn->setDependencies(deps);
}

int checker::findUndefined(int noundefined) {
  int errors = 0;
  std::unordered_set<std::string> known;
  for (node* n = equations; n; n = n->getNext())
    if (const char* name = name_of(n)) known.insert(name);
  // the netlist lines by instance name, in their order, for the property references
  std::unordered_map<std::string, std::vector<definition_t*>> lines;
  for (definition_t* def = definitions; def; def = def->next)
    if (def->instance) lines[def->instance].push_back(def);
  // Property equations are appended while this walk runs, so it reaches them as well: if one
  // refers to another property, that one is resolved in turn.
  for (node* eqn = equations; eqn; eqn = eqn->getNext()) {
    strlist* deps = eqn->getDependencies();
    for (strlist::cell* p = deps ? deps->head() : nullptr; p; p = p->next) {
      char* var = p->str;
      if (var == nullptr || known.count(var)) continue;
      node* prop = nullptr;
      if (definitions) {
        // The name is split at its first dot: "R1.Temp" asks for property "Temp" of the lines with
        // instance "R1". Without a dot there is no line to search.
        const char* dot = strchr(var, '.');
        auto it = dot ? lines.find(std::string(var, dot - var)) : lines.end();
        prop = propertyEquation(var, it == lines.end() ? nullptr : &it->second);
      }
      if (prop) {
        appendEquation(prop);
        // Later uses of the same property find it known; otherwise each use would append another
        // equation and be reported as a duplicate.
        known.insert(var);
        prop->collectDependencies();
      } else if (noundefined == 0) {
        logprint(1, "checker notice, variable `%s' in equation `%s' not yet defined\n", var,
                 name_of(eqn));
      } else if (!isGenerated(var)) {
        logprint(0, "checker error, undefined variable `%s' in equation `%s'\n", var,
                 name_of(eqn));
        errors++;
      }
    }
  }
  return errors;
}

// Resolves one reference outside the check by walking all definitions. The equation found is
// appended to the list, which then owns it; its dependencies are not collected here.
node* checker::findProperty(char* name) {
  const char* dot = name ? strchr(name, '.') : nullptr;
  if (dot == nullptr) return nullptr;
  std::vector<definition_t*> lines;
  std::string inst(name, dot - name);
  for (definition_t* def = definitions; def; def = def->next)
    if (same(def->instance, inst.c_str())) lines.push_back(def);
  node* eqn = propertyEquation(name, &lines);
  if (eqn) appendEquation(eqn);
  return eqn;
}

// The equation of the reference instance.property, from the lines of that instance: none when no
// line has the property, or (with the message) when more than one has it.
node* checker::propertyEquation(const char* name, const std::vector<definition_t*>* lines) {
  const char* dot = name ? strchr(name, '.') : nullptr;
  if (dot == nullptr || lines == nullptr) return nullptr;
  const char* prop = dot + 1;
  int hits = 0;
  assignment* eqn = nullptr;
  for (definition_t* def : *lines) {
    for (pair_t* pair = def->pairs; pair; pair = pair->next) {
      if (!same(pair->key, prop)) continue;
      // Only the first hit creates an equation; later ones are just counted for the message.
      if (hits++ > 0) continue;
      value_t* val = pair->value;
      const char* ident = val ? val->ident : nullptr;
      // An identifier takes precedence over a number, and a property without a value counts as
      // 0.0. The cast is harmless because createReference copies the string.
      eqn = ident ? createReference("#property", name, const_cast<char*>(ident))
                  : createDouble("#property", name, val ? val->value : 0.0);
    }
  }
  if (hits > 1) {
    logprint(0, "checker error, desired property variable `%s' found %dx, is not unique'\n", name,
             hits);
    delete eqn;
    return nullptr;
  }
  return eqn;
}

// Returns the number of names assigned repeatedly, not of surplus equations. For three fresh
// equations of x the marks become 3, 1, 1, so one message says 3x and one error is counted.
int checker::findDuplicate() {
  int errors = 0;
  // how many equations assign each name, counted once (a list of thousands of dataset
  // equations must not be searched once per equation)
  std::unordered_map<std::string, int> assigned;
  for (node* eqn = equations; eqn; eqn = eqn->getNext())
    if (const char* name = name_of(eqn)) assigned[name]++;
  std::unordered_set<std::string> seen;
  for (node* eqn = equations; eqn; eqn = eqn->getNext()) {
    const char* name = name_of(eqn);
    if (eqn->duplicate != 0 || (name && seen.count(name))) {
      eqn->duplicate = 1;
    } else {
      eqn->duplicate = name ? assigned[name] : 0;
      if (name) seen.insert(name);
    }
  }
  for (node* eqn = equations; eqn; eqn = eqn->getNext()) {
    if (eqn->duplicate <= 1) continue;
    logprint(0, "checker error, variable `%s' assigned %dx\n", name_of(eqn), eqn->duplicate);
    errors++;
  }
  return errors;
}

int checker::detectCycles() { return searchCycles(equations); }

void checker::reorderEquations() {
  // The head may change, and so may which equation of a name comes first, so the index has to be
  // dropped afterwards.
  equations = orderEquations(equations);
  listChanged();
}

int checker::applyTypes() {
  static unsigned passes = 0;
  int errors = 0;
  // The counter is shared by all checkers, so each run gets a different number from the one
  // before. Zero is skipped on overflow because it means that no typing pass is running.
  if (++passes == 0) passes = 1;
  node::typingPass = passes;
  // Stops at the first equation that is not ordered, so it relies on reorderEquations having run;
  // what follows that equation gets no type and no message.
  for (node* eqn = equations; eqn && eqn->ordered; eqn = eqn->getNext()) {
    if (eqn->evalType() != TAG_UNKNOWN) continue;
    logprint(0, "checker error, type of equation `%s' undefined\n", name_of(eqn));
    errors++;
  }
  node::typingPass = 0;
  return errors;
}

void checker::list() {
  for (node* eqn = equations; eqn; eqn = eqn->getNext()) {
    // An ordered equation of type double starts with "!D!", one that is not ordered with "?"
    // alone, since its type may not have been worked out.
    logprint(1, "%s", eqn->ordered ? "!" : "?");
    if (eqn->ordered) logprint(1, "%s", type_text(eqn->getType()));
    eqn->print();
    logprint(1, "\n");
  }
}

// ---- class-wide helpers ----

strlist* checker::foldDependencies(strlist* deps) {
  // Consumes deps: the caller must go on with the returned list. The first occurrence of each name
  // is kept, so a, b, a becomes a, b; null entries are all kept.
  std::unordered_set<std::string> seen;
  std::vector<const char*> kept;
  for (strlist::cell* p = deps ? deps->head() : nullptr; p; p = p->next)
    if (p->str == nullptr || seen.insert(p->str).second) kept.push_back(p->str);
  // prepending from the last keeps the order without walking the list for each name
  strlist* folded = new strlist();
  for (size_t k = kept.size(); k-- > 0;) folded->add(kept[k]);
  // Deleted only now, since kept points to strings held in its cells.
  delete deps;
  return folded;
}

const char* checker::tag2key(int tag) {
  if (tag == TAG_RANGE) return "R";
  // The range bit is dropped from any mixed mask, so a vector or range argument gets "V"; only a
  // pure range gives "R".
  switch (tag & ~TAG_RANGE) {
  case TAG_UNKNOWN: return "U";
  case TAG_DOUBLE: return "D";
  case TAG_COMPLEX: return "C";
  // An argument that accepts both double and complex is keyed as double; "C" stands for complex
  // alone.
  case TAG_DOUBLE | TAG_COMPLEX: return "D";
  case TAG_VECTOR: return "V";
  case TAG_MATRIX: return "M";
  case TAG_MATVEC: return "MV";
  case TAG_CHAR: return "CHR";
  case TAG_STRING: return "STR";
  case TAG_BOOLEAN: return "B";
  default: return "";
  }
}

bool checker::isGenerated(const char* name) {
  if (name == nullptr) return false;
  size_t len = strlen(name);
  // At least one character must precede the dot and exactly four digits follow it: "x.0001"
  // passes, while ".0001" and "x.00001" do not.
  if (len <= 5 || name[len - 5] != '.') return false;
  for (size_t i = len - 4; i < len; i++)
    if (!isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

} // namespace eqn
} // namespace tevo
