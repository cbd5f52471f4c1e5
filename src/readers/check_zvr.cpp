// Builds the dataset of a parsed ZVR export: vectors named and filled block by block, the
// independent vectors merged (all values equal) or numbered "%s.%d" (otherwise), the values
// converted from the blocks' data format. Angles in files are degrees. Also the ZVR load entry
// point.
#include "readers/check_zvr.h"

#include <cerrno>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>

#include "data/dataset.h"
#include "data/logging.h"
#include "math/complex.h"
#include "math/real.h"
#include "data/strlist.h"
#include "util/cnumber.h"
#include "data/vector.h"

tevo::dataset* zvr_result = nullptr;

namespace {

using cplx = std::complex<double>;

bool starts_with(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Matrix-entry form of a measured quantity: the part prefix (re, im, db, mag, ang) dropped, the
// letters kept, the next two digits as row and column ("reS21" gives "S[2,1]").
std::string zvr_vector_txt(const char* name) {
  const char* p = name;
  if (starts_with(p, "re") || starts_with(p, "im") || starts_with(p, "db"))
    p += 2;
  else if (starts_with(p, "mag") || starts_with(p, "ang"))
    p += 3;
  const char* letters = p;
  while (is_letter(*p)) p++;
  std::string base(letters, (size_t)(p - letters));
  if (!is_digit(p[0])) return base;
  if (!is_digit(p[1])) return tevo::util::sformat("%s[%d]", base.c_str(), p[0] - '0');
  return tevo::util::sformat("%s[%d,%d]", base.c_str(), p[0] - '0', p[1] - '0');
}

tevo::strlist* zvr_create_dep(const char* name) {
  tevo::strlist* deps = new tevo::strlist();
  deps->add(name);
  return deps;
}

void fill_block(zvr_data_t* block) {
  zvr_vector_t* vec = block->vectors;
  vec->ivec->setName(vec->indep);
  vec->dvec->setName(zvr_vector_txt(vec->name));
  for (zvr_line_t* line = block->lines; line; line = line->next) {
    vec->ivec->add(cplx(line->x, 0.0));
    vec->dvec->add(cplx(line->a, line->b));
  }
  vec->dvec->setDependencies(zvr_create_dep(vec->indep));
  zvr_result->appendDependency(vec->ivec);
  zvr_result->appendVariable(vec->dvec);
  // the result owns them now
  vec->ivec = nullptr;
  vec->dvec = nullptr;
}

bool same_values(const tevo::vector* a, const tevo::vector* b) {
  if (a->getSize() != b->getSize()) return false;
  for (int i = 0; i < a->getSize(); i++)
    if (a->get(i) != b->get(i)) return false;
  return true;
}

void zvr_check_dependencies(void) {
  tevo::vector* first = zvr_result->getDependencies();
  bool all_equal = true;
  for (tevo::vector* v = first->getNext(); v && all_equal; v = v->getNext()) all_equal = same_values(first, v);

  if (all_equal) {
    while (first->getNext()) zvr_result->delDependency(first->getNext());
    // every variable names the one independent vector left, whatever its block called it
    for (tevo::vector* d = zvr_result->getVariables(); d; d = d->getNext())
      d->setDependencies(zvr_create_dep(first->getName()));
    return;
  }
  tevo::vector* d = zvr_result->getVariables();
  int k = 1;
  for (tevo::vector* v = first; v && d; v = v->getNext(), d = d->getNext(), k++) {
    std::string name = tevo::util::sformat("%s.%d", v->getName(), k);
    v->setName(name);
    d->setDependencies(zvr_create_dep(name.c_str()));
  }
}

cplx converted(cplx z, const char* format, const char* unit) {
  bool db_unit = std::strcmp(unit, "dB") == 0;
  if (std::strcmp(format, "COMPLEX") == 0 && db_unit)
    return tevo::polar(std::pow(10.0, z.real() / 20.0), tevo::deg2rad(z.imag()));
  if (std::strcmp(format, "MAGNITUDE") == 0 && db_unit) return cplx(std::pow(10.0, z.real() / 20.0), 0.0);
  if (std::strcmp(format, "MA") == 0) return tevo::polar(z.real(), tevo::deg2rad(z.imag()));
  if (std::strcmp(format, "DB") == 0) return tevo::polar(std::pow(10.0, z.real() / 20.0), tevo::deg2rad(z.imag()));
  return z;
}

void zvr_conversion(void) {
  tevo::vector* d = zvr_result->getVariables();
  for (zvr_data_t* block = zvr_root; block && d; block = block->next, d = d->getNext()) {
    const zvr_header_t* h = block->header;
    for (int i = 0; i < d->getSize(); i++) d->set(converted(d->get(i), h->format, h->unit), i);
  }
}

} // namespace

int zvr_check(void) {
  delete zvr_result;
  zvr_result = new tevo::dataset();
  for (zvr_data_t* block = zvr_root; block; block = block->next) fill_block(block);
  if (zvr_result->getDependencies()) zvr_check_dependencies();
  zvr_conversion();
  zvr_finalize();
  return 0;
}

void zvr_init(void) {
  zvr_result = nullptr;
  zvr_root = nullptr;
}

void zvr_destroy(void) {
  delete zvr_result;
  zvr_result = nullptr;
  zvr_finalize();
}

namespace tevo {

dataset* dataset::load_zvr(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) {
    logprint(0, "error loading `%s': %s\n", path, std::strerror(errno));
    return nullptr;
  }
  zvr_reader_start(f);
  if (zvr_parse() != 0) {
    zvr_reader_finish();
    std::fclose(f);
    return nullptr;
  }
  int failed = zvr_check();
  std::fclose(f);
  zvr_lex_destroy();
  dataset* result = zvr_result;
  zvr_result = nullptr;  // the caller owns it now
  if (failed) {
    delete result;
    return nullptr;
  }
  if (result) result->setSourceFile(path);
  return result;
}

} // namespace tevo
