// Checks the parsed CITIfile packages and builds their dataset: each package's entries are matched
// with its data blocks in order, converted from their format word, and their lengths compared with
// the declared point counts (independent vectors) or with the product of the lengths of the
// variables declared before them (dependent vectors). Angles in files are degrees. Also the
// CITIfile load entry point.
#include "readers/check_citi.h"

#include <cerrno>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <string>

#include "data/dataset.h"
#include "data/logging.h"
#include "math/real.h"
#include "data/strlist.h"
#include "util/cnumber.h"
#include "data/vector.h"

tevo::dataset* citi_result = nullptr;

namespace {

using cplx = std::complex<double>;

// Magnitude and angle in radians; a negative or undefined magnitude gives an undefined number.
cplx polar_value(double magnitude, double angle) {
  if (!(magnitude >= 0.0)) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    return cplx(nan, nan);
  }
  return cplx(magnitude * std::cos(angle), magnitude * std::sin(angle));
}

int citi_count_packages(const citi_package_t* p) {
  int n = 0;
  for (; p; p = p->next) n++;
  return n;
}

// The name of the package's first NAME line; a package without one is named "".
const char* citi_get_package(const citi_package_t* p) {
  for (const citi_headerline_t* h = p->lines; h; h = h->next)
    if (h->pkgname) return h->pkgname;
  return "";
}

int citi_count_vectors(const citi_package_t* p) {
  int n = 0;
  for (const tevo::vector* v = p->data; v; v = v->getNext()) n++;
  return n;
}

int citi_count_variables(const citi_package_t* p) {
  int n = 0;
  for (const citi_headerline_t* h = p->lines; h; h = h->next)
    if (h->varname) n++;
  return n;
}

tevo::vector* citi_get_vector(const citi_package_t* p, int k) {
  tevo::vector* v = p->data;
  for (int i = 0; v && i < k; i++) v = v->getNext();
  return v;
}

// A copy of data vector k in file order, converted by the format word and named.
tevo::vector* citi_create_vector(const citi_package_t* p, int k, const std::string& name, const char* type) {
  tevo::vector* source = citi_get_vector(p, k);
  tevo::vector* v = source ? new tevo::vector(*source) : new tevo::vector();
  v->setNext(nullptr);
  v->setPrev(nullptr);
  v->reverse();
  bool magangle = std::strcmp(type, "MAGANGLE") == 0;
  bool dbangle = std::strcmp(type, "DBANGLE") == 0;
  for (int i = 0; (magangle || dbangle) && i < v->getSize(); i++) {
    cplx z = v->get(i);
    double magnitude = magangle ? z.real() : std::pow(10.0, z.real() / 20.0);
    v->set(polar_value(magnitude, tevo::deg2rad(z.imag())), i);
  }
  v->setName(name);
  return v;
}

// Product of the lengths of the named independent vectors (a name not found counts as 1); 0 for
// no names.
long long citi_vector_length(const tevo::strlist& deps) {
  if (deps.length() == 0) return 0;
  long long n = 1;
  for (tevo::strlist::cell* c = deps.head(); c; c = c->next) {
    tevo::vector* v = citi_result->findDependency(c->str);
    if (v) n *= v->getSize();
  }
  return n;
}

int citi_check_dep_length(const tevo::vector* v, const tevo::strlist& deps, const char* package) {
  long long expected = citi_vector_length(deps);
  if (v->getSize() == expected) return 0;
  logprint(0, "checker error, invalid vector `%s' length (%d != %lld) in package `%s'\n", v->getName(),
           v->getSize(), expected, package);
  return 1;
}

std::string entry_name(const std::string& prefix, const citi_headerline_t* h) {
  std::string name = prefix + h->varname;
  if (h->indices == 2) return name + tevo::util::sformat("[%d,%d]", h->row, h->col);
  if (h->indices == 1) return name + tevo::util::sformat("[%d]", h->row);
  return name;
}

int check_independent(const citi_headerline_t* h, tevo::vector* v, tevo::strlist& deps, const char* package) {
  deps.add(v->getName());
  int length = v->getSize();
  if (citi_result->findDependency(v->getName()))
    delete v;
  else
    citi_result->addDependency(v);
  if (length == h->length) return 0;
  logprint(0, "checker error, vector `%s' length (%d) does not equal defined length (%d) in package `%s'\n",
           h->varname, length, h->length, package);
  return 1;
}

int check_dependent(const citi_headerline_t* h, tevo::vector* v, const tevo::strlist& deps, const char* package) {
  int errors = 0;
  // an index only names the entry, but a negative one cannot be told from none in the name
  if ((h->indices >= 1 && h->row < 0) || (h->indices == 2 && h->col < 0)) {
    logprint(0, "checker error, negative index in vector `%s' in package `%s'\n", v->getName(), package);
    errors++;
  }
  v->setDependencies(new tevo::strlist(deps));
  errors += citi_check_dep_length(v, deps, package);
  citi_result->addVariable(v);
  return errors;
}

// 0, or the number of problems found in the package; -1 when its vector and variable counts
// differ, which ends the check.
int check_package(const citi_package_t* p, bool prefixed) {
  const char* package = citi_get_package(p);
  int vectors = citi_count_vectors(p), variables = citi_count_variables(p);
  if (vectors != variables) {
    logprint(0, "checker error, no. of vectors (%d) does not equal no. of variables (%d) in package `%s'\n",
             vectors, variables, package);
    return -1;
  }
  // a package without a name gives its entries no prefix
  std::string prefix = prefixed && *package ? tevo::util::sformat("%s.", package) : std::string();
  tevo::strlist deps;  // the variables declared so far, the latest first
  int errors = 0, k = 0;
  for (const citi_headerline_t* h = p->lines; h; h = h->next) {
    if (!h->varname) continue;
    tevo::vector* v = citi_create_vector(p, k++, entry_name(prefix, h), h->vartype);
    if (h->independent)
      errors += check_independent(h, v, deps, package);
    else
      errors += check_dependent(h, v, deps, package);
  }
  return errors;
}

} // namespace

int citi_check(void) {
  delete citi_result;
  citi_result = new tevo::dataset();
  bool prefixed = citi_count_packages(citi_root) >= 2;
  int errors = 0;
  for (const citi_package_t* p = citi_root; p; p = p->next) {
    int found = check_package(p, prefixed);
    if (found < 0) {
      errors++;
      break;
    }
    errors += found;
  }
  citi_finalize();
  citi_root = nullptr;
  return errors ? -1 : 0;
}

void citi_init(void) {
  citi_result = nullptr;
  citi_root = nullptr;
}

void citi_destroy(void) {
  delete citi_result;
  citi_result = nullptr;
  if (citi_root) {
    citi_finalize();
    citi_root = nullptr;
  }
}

namespace tevo {

dataset* dataset::load_citi(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) {
    logprint(0, "error loading `%s': %s\n", path, std::strerror(errno));
    return nullptr;
  }
  citi_reader_start(f);
  if (citi_parse() != 0) {
    citi_finalize();
    std::fclose(f);
    return nullptr;
  }
  int failed = citi_check();
  std::fclose(f);
  dataset* result = citi_result;
  citi_result = nullptr;  // the caller owns a good result; a failed one is dropped here
  if (failed) {
    delete result;
    return nullptr;
  }
  citi_lex_destroy();
  result->setSourceFile(path);
  return result;
}

} // namespace tevo
