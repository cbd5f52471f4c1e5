/*
 * Keeps two chains of vectors, the dependencies and the variables, and moves them between memory
 * and a tagged text file. The chains run through the links stored in the vectors themselves, so a
 * vector can be in only one chain at a time, and whatever is still linked when the dataset is
 * destroyed is deleted with it. The members mostly hand the head of one chain to shared list
 * helpers. Loading runs reader, parser and check in that order before a dataset is returned.
 */
#include "dataset.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "check_dataset.h"
#include "logging.h"
#include "util/cnumber.h"

namespace tevo {

namespace {

// Prepends in constant time, so the chain runs against the order of the calls: adding a and then b
// gives b, a. Both links of v are overwritten, so a caller walking a chain must read the next
// vector first.
void link_head(vector*& head, vector* v) {
  v->setNext(head);
  v->setPrev(nullptr);
  if (head) head->setPrev(v);
  head = v;
}

void link_tail(vector*& head, vector* v) {
  v->setNext(nullptr);
  if (!head) {
    v->setPrev(nullptr);
    head = v;
    return;
  }
  vector* last = head;
  while (last->getNext()) last = last->getNext();
  last->setNext(v);
  v->setPrev(last);
}

// Appends a whole chain with one walk to the end of the list.
void link_tail_chain(vector*& head, vector* chain) {
  vector* last = head;
  while (last && last->getNext()) last = last->getNext();
  while (chain) {
    // The successor is read before the link is cut, and last moves along with the chain, so the
    // list is walked to its end only once.
    vector* following = chain->getNext();
    chain->setNext(nullptr);
    chain->setPrev(last);
    if (last)
      last->setNext(chain);
    else
      head = chain;
    last = chain;
    chain = following;
  }
}

// v must belong to the chain of this head: a vector without a predecessor is taken to be the first
// one, and head moves to its successor.
void unlink_and_delete(vector*& head, vector* v) {
  if (v->getPrev())
    v->getPrev()->setNext(v->getNext());
  else
    head = v->getNext();
  if (v->getNext()) v->getNext()->setPrev(v->getPrev());
  delete v;
}

int in_list(const vector* head, const vector* v) {
  for (const vector* p = head; p; p = p->getNext())
    if (p == v) return 1;
  return 0;
}

// The match nearest the head wins, which among prepended vectors of one name is the latest added.
vector* find_in(vector* head, const char* name) {
  if (!name) return nullptr;
  for (vector* p = head; p; p = p->getNext())
    if (!std::strcmp(p->getName(), name)) return p;
  return nullptr;
}

int count_of(const vector* head) {
  int n = 0;
  for (const vector* p = head; p; p = p->getNext()) n++;
  return n;
}

void delete_all(vector*& head) {
  while (head) {
    vector* following = head->getNext();
    delete head;
    head = following;
  }
}

} // namespace

dataset::dataset() : object(), dependencies(nullptr), variables(nullptr), file(nullptr) {}

dataset::dataset(const char* n) : dataset() {
  if (n) setName(n);
}

dataset::dataset(const dataset& o)
    : object(o), dependencies(nullptr), variables(nullptr), file(o.file ? strdup(o.file) : nullptr) {
  // The copied vectors still carry the links of their source; adding them overwrites both links,
  // so the new chain never points into the old one.
  for (vector* v = o.dependencies; v; v = v->getNext()) addDependency(new vector(*v));
  for (vector* v = o.variables; v; v = v->getNext()) addVariable(new vector(*v));
}

dataset::~dataset() {
  delete_all(dependencies);
  delete_all(variables);
  free(file);
}

void dataset::addDependency(vector* v) { link_head(dependencies, v); }
void dataset::addVariable(vector* v) { link_head(variables, v); }

void dataset::addDependencies(vector* chain) {
  while (chain) {
    vector* following = chain->getNext();
    addDependency(chain);
    chain = following;
  }
}

void dataset::addVariables(vector* chain) {
  while (chain) {
    vector* following = chain->getNext();
    addVariable(chain);
    chain = following;
  }
}

void dataset::appendDependency(vector* v) { link_tail(dependencies, v); }
void dataset::appendVariable(vector* v) { link_tail(variables, v); }
void dataset::appendDependencies(vector* chain) { link_tail_chain(dependencies, chain); }
void dataset::appendVariables(vector* chain) { link_tail_chain(variables, chain); }
void dataset::delDependency(vector* v) { unlink_and_delete(dependencies, v); }
void dataset::delVariable(vector* v) { unlink_and_delete(variables, v); }
int dataset::isDependency(const vector* v) const { return in_list(dependencies, v); }
int dataset::isVariable(const vector* v) const { return in_list(variables, v); }
vector* dataset::findDependency(const char* n) const { return find_in(dependencies, n); }
vector* dataset::findVariable(const std::string& n) const { return find_in(variables, n.c_str()); }
int dataset::countDependencies() const { return count_of(dependencies); }
int dataset::countVariables() const { return count_of(variables); }

// Only the vectors after v are visited, and those with a list of their own keep it. Each of the
// others gets a separate copy.
void dataset::applyDependencies(vector* v) {
  strlist* deps = v->getDependencies();
  if (!deps) return;
  for (vector* p = v->getNext(); p; p = p->getNext())
    if (!p->getDependencies()) p->setDependencies(new strlist(*deps));
}

void dataset::assignDependency(const char* origin, const char* n) {
  for (vector* v = variables; v; v = v->getNext()) {
    const char* o = v->getOrigin();
    // A missing origin on either side matches nothing, not even another missing one.
    if (!o || !origin || std::strcmp(o, origin)) continue;
    strlist* deps = v->getDependencies();
    if (!deps) {
      deps = new strlist();
      deps->add(n);
      v->setDependencies(deps);
    } else if (!deps->contains(n)) {
      deps->append(n);
    }
  }
}

// Variables are searched first, so they win over a dependency of the same origin.
vector* dataset::findOrigin(const char* origin) const {
  if (!origin) return nullptr;
  for (vector* v = variables; v; v = v->getNext())
    if (v->getOrigin() && !std::strcmp(v->getOrigin(), origin)) return v;
  for (vector* v = dependencies; v; v = v->getNext())
    if (v->getOrigin() && !std::strcmp(v->getOrigin(), origin)) return v;
  return nullptr;
}

void dataset::setFile(const char* n) {
  // The copy is made before the old name is freed, so n may point at the current file name itself.
  char* copy = n ? strdup(n) : nullptr;
  free(file);
  file = copy;
}

int dataset::print() {
  FILE* f = stdout;
  if (file) {
    f = std::fopen(file, "w");
    if (!f) {
      logprint(0, "cannot create file `%s': %s\n", file, std::strerror(errno));
      return -1;
    }
  }
  util::c_locale_scope scope;
  std::fputs("<Tevo Dataset 0.0.19>\n", f);
  for (vector* v = dependencies; v; v = v->getNext()) printDependency(v, f);
  // A variable without a dependency list has no names to put into a dep tag and is written as an
  // indep block with its size.
  for (vector* v = variables; v; v = v->getNext()) {
    if (v->getDependencies())
      printVariable(v, f);
    else
      printDependency(v, f);
  }
  // A full disk or a closed stream must not pass for a written result.
  bool failed = std::ferror(f) != 0;
  // The error number is saved at once because the closing calls below may change it.
  int err = errno;
  if (file) {
    if (std::fclose(f) != 0) {
      failed = true;
      err = errno;
    }
  } else if (std::fflush(f) != 0) {
    failed = true;
    err = errno;
  }
  if (failed) {
    logprint(0, "cannot write file `%s': %s\n", file ? file : "(standard output)", std::strerror(err));
    return -1;
  }
  return 0;
}

void dataset::printDependency(vector* v, FILE* f) {
  std::fprintf(f, "<indep %s %d>\n", v->getName(), v->getSize());
  printData(v, f);
  std::fputs("</indep>\n", f);
}

void dataset::printVariable(vector* v, FILE* f) {
  std::fprintf(f, "<dep %s", v->getName());
  if (strlist* deps = v->getDependencies())
    for (strlist::cell* c = deps->head(); c; c = c->next) std::fprintf(f, " %s", c->str ? c->str : "(null)");
  std::fputs(">\n", f);
  printData(v, f);
  std::fputs("</dep>\n", f);
}

// "  %+.20e\n", or "  %+.20e%cj%.20e\n" with the sign of the imaginary part and its magnitude.
void dataset::printData(vector* v, FILE* f) {
  // Room for two numbers plus the fixed characters: two leading spaces, a sign, the j and the line
  // end make 5 of the 8.
  char line[2 * util::scientific20_size + 8];
  // Reading through a const reference and get() leaves real storage real; a writable access would
  // turn it complex and double its memory.
  const vector& values = *v;
  for (int i = 0; i < values.getSize(); i++) {
    std::complex<double> z = values.get(i);
    double re = z.real(), im = z.imag();
    std::size_t n = 2;
    line[0] = line[1] = ' ';
    n += util::scientific20(line + n, re, true);
    // An imaginary part of +0 or -0 is left out. NaN differs from 0 and so is written, with a
    // minus sign because the comparison below fails for it.
    if (im != 0.0) {
      line[n++] = im >= 0.0 ? '+' : '-';
      line[n++] = 'j';
      n += util::scientific20(line + n, std::fabs(im), false);
    }
    line[n++] = '\n';
    std::fwrite(line, 1, n, f);
  }
}

dataset* dataset::load(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) {
    logprint(0, "error loading `%s': %s\n", path, std::strerror(errno));
    return nullptr;
  }
  dataset_reader_start(f);
  int failed = dataset_parse();
  // The result is taken from the reader even after a failed parse, so that a partly built dataset
  // can be deleted below.
  dataset* result = dataset_reader_take();
  dataset_reader_finish();
  std::fclose(f);
  if (failed || !result) {
    delete result;
    return nullptr;
  }
  if (dataset_check(result) != 0) {
    delete result;
    return nullptr;
  }
  // The remembered path makes a later print() write to the file that was loaded.
  result->setFile(path);
  return result;
}

} // namespace tevo
