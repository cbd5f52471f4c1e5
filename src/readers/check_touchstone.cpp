// Checker of the Touchstone reader and its load entry point: validates the option words and the
// data lines the parser collected, joins continuation lines into frequency points, builds the
// dataset and converts it to absolute units and a 50 ohm reference. A reference that is not
// positive and values that are not finite, as read or once converted, are refused with the file
// and line they stand in.
//
// Units: frequencies in hertz (the file's numbers times the unit factor), angles in the file in
// degrees, "dB" magnitudes as 20 log10, Fmin in the file in dB (stored as a factor), Rn in the file
// normalised to the reference resistance (stored in ohms). Y data are divided by the reference
// resistance, Z data multiplied by it; S data and Sopt are renormalised to 50 ohm.
#include "readers/check_touchstone.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "data/logging.h"
#include "math/complex.h"
#include "data/matrix.h"
#include "data/matvec.h"
#include "data/strlist.h"
#include "data/vector.h"

namespace {
const touchstone_options_t DEFAULT_OPTIONS = {'S', "MA", 50.0, 1e9, 0, 0, 0};
}

touchstone_options_t touchstone_options = DEFAULT_OPTIONS;
touchstone_origin_t touchstone_origin = {nullptr, 0, {}};
tevo::strlist* touchstone_idents = nullptr;
tevo::vector* touchstone_vector = nullptr;
tevo::dataset* touchstone_result = nullptr;
const char* touchstone_valid_options[] = {"hz", "khz", "mhz", "ghz", "s", "y", "z", "g", "h",
                                          "ma", "db", "ri", nullptr};

void touchstone_init(void) {
  touchstone_result = nullptr;
  touchstone_vector = nullptr;
  touchstone_idents = nullptr;
}

void touchstone_destroy(void) {
  delete touchstone_result;
  touchstone_result = nullptr;
  if (touchstone_vector) touchstone_finalize();
}

void touchstone_finalize(void) {
  while (touchstone_vector) {
    tevo::vector* next = touchstone_vector->getNext();
    delete touchstone_vector;
    touchstone_vector = next;
  }
  delete touchstone_idents;
  touchstone_idents = nullptr;
  touchstone_lex_destroy();
  touchstone_lineno = 1;
  touchstone_options = DEFAULT_OPTIONS;
  touchstone_origin.file = nullptr;
  touchstone_origin.reference_line = 0;
  std::vector<int>().swap(touchstone_origin.lines);
}

void touchstone_reader_start(FILE* input) {
  touchstone_finalize();
  touchstone_scanner_start(input);
}

tevo::dataset* touchstone_reader_take(void) {
  tevo::dataset* d = touchstone_result;
  touchstone_result = nullptr;
  return d;
}

// Option words: count, lower case, repetitions and words outside the table.
static int touchstone_check_options(void) {
  int errors = 0;
  if (!touchstone_idents) return 0;
  int count = touchstone_idents->length();
  if (count >= 4) {
    logprint(0, "checker error, found %d options\n", count);
    errors++;
  }
  for (tevo::strlist::cell* c = touchstone_idents->head(); c; c = c->next) {
    // ASCII only: the words are letters, digits and underscores, whatever the host's locale
    for (char* p = c->str; p && *p; p++)
      if (*p >= 'A' && *p <= 'Z') *p = (char)(*p - 'A' + 'a');
  }
  for (tevo::strlist::cell* c = touchstone_idents->head(); c; c = c->next) {
    if (!c->str) continue;
    int n = touchstone_idents->contains(c->str);
    if (n != 1) {
      logprint(0, "checker error, option `%s' occurred %dx\n", c->str, n);
      errors++;
    }
  }
  for (tevo::strlist::cell* c = touchstone_idents->head(); c; c = c->next) {
    if (!c->str) continue;
    bool valid = false;
    for (const char** w = touchstone_valid_options; *w && !valid; w++) valid = std::strcmp(*w, c->str) == 0;
    if (!valid) {
      logprint(0, "checker error, invalid option `%s'\n", c->str);
      errors++;
    }
  }
  return errors;
}

// Later words override earlier ones.
static void touchstone_options_eval(void) {
  static const struct {
    const char* word;
    double factor;
    char parameter;
    const char* format;
  } effects[] = {
      {"hz", 1.0, 0, nullptr},     {"khz", 1e3, 0, nullptr},    {"mhz", 1e6, 0, nullptr},
      {"ghz", 1e9, 0, nullptr},    {"s", 0, 'S', nullptr},      {"y", 0, 'Y', nullptr},
      {"z", 0, 'Z', nullptr},      {"g", 0, 'G', nullptr},      {"h", 0, 'H', nullptr},
      {"ma", 0, 0, "MA"},          {"db", 0, 0, "dB"},          {"ri", 0, 0, "RI"},
  };
  if (!touchstone_idents) return;
  for (tevo::strlist::cell* c = touchstone_idents->head(); c; c = c->next) {
    for (const auto& e : effects) {
      if (!c->str || std::strcmp(e.word, c->str) != 0) continue;
      if (e.factor != 0) touchstone_options.factor = e.factor;
      if (e.parameter) touchstone_options.parameter = e.parameter;
      if (e.format) touchstone_options.format = e.format;
    }
  }
}

// "line 12 of `file.s2p'": where a refused value stands.
static std::string touchstone_place(int line) {
  std::string place = "line " + std::to_string(line);
  if (touchstone_origin.file) place += std::string(" of `") + touchstone_origin.file + "'";
  return place;
}

static int touchstone_line_of(std::size_t index) {
  return index < touchstone_origin.lines.size() ? touchstone_origin.lines[index] : 0;
}

// The reference resistance divides and multiplies every value: it must be a positive number.
static int touchstone_reference_check(void) {
  if (!touchstone_origin.reference_line) return 0;
  const double R = touchstone_options.resistance;
  const std::string place = touchstone_place(touchstone_origin.reference_line);
  if (!std::isfinite(R)) {
    logprint(0, "checker error, number out of range in %s\n", place.c_str());
    return 1;
  }
  if (R <= 0) {
    logprint(0, "checker error, non-positive reference resistance %g in %s\n", R, place.c_str());
    return 1;
  }
  return 0;
}

// A number too large for a double has been read as an infinity.
static int touchstone_range_check(void) {
  int errors = 0;
  std::size_t index = 0;
  for (tevo::vector* line = touchstone_vector; line; line = line->getNext(), index++) {
    for (int i = 0; i < line->getSize(); i++) {
      if (std::isfinite(line->get(i).real())) continue;
      std::string place = touchstone_place(touchstone_line_of(index));
      logprint(0, "checker error, number out of range in %s\n", place.c_str());
      errors++;
      break;
    }
  }
  return errors;
}

// A line with an even number of values continues the point begun by the last line with an odd
// number; afterwards every vector of the chain is one point, and the origin holds the line each
// point begins in.
static void touchstone_join(void) {
  tevo::vector* entry = touchstone_vector;
  if (!entry) return;
  std::vector<int> starts{touchstone_line_of(0)};
  std::size_t index = 1;
  for (tevo::vector* line = entry->getNext(); line; line = entry->getNext(), index++) {
    if (line->getSize() % 2 != 0) {
      entry = line;
      starts.push_back(touchstone_line_of(index));
      continue;
    }
    entry->add(line);
    entry->setNext(line->getNext());
    delete line;
  }
  touchstone_origin.lines.swap(starts);
}

// Largest p with p * p <= x.
static int isqrt(int x) {
  int p = (int)std::sqrt((double)x);
  while (p > 0 && (long long)p * p > x) p--;
  while ((long long)(p + 1) * (p + 1) <= x) p++;
  return p;
}

static int touchstone_vector_check(void) {
  int errors = 0;
  tevo::vector* first = touchstone_vector;
  int n = first->getSize();
  bool counts = true;
  if (n % 2 == 0) {
    logprint(0, "checker error, first data line has %d (even) values\n", n);
    errors++;
    counts = false;
  }
  touchstone_options.ports = isqrt((n - 1) / 2);
  double f0 = first->get(0).real();
  if (f0 < 0) {
    logprint(0, "checker error, negative data frequency value %g\n", f0);
    errors++;
  }
  int lines = 1;
  bool noise = false;
  double p = f0;
  for (tevo::vector* e = first->getNext(); e; e = e->getNext()) {
    double f = e->get(0).real();
    if (f <= p && !noise) {
      noise = true;
      n = 5;
      if (f < 0) {
        logprint(0, "checker error, negative noise frequency value %g\n", f);
        errors++;
      }
    } else if (f <= p) {
      logprint(0, "checker error, %s line (f = %g) has decreasing frequency value\n", "noise", f);
      errors++;
    }
    if (!noise) lines++;
    if (counts && e->getSize() != n) {
      logprint(0, "checker error, %s line (f = %g) has %d values, %d required\n", noise ? "noise" : "data", f,
               e->getSize(), n);
      errors++;
    }
    p = f;
  }
  touchstone_options.lines = lines;
  touchstone_options.noise = noise ? 1 : 0;
  return errors;
}

// A dependent vector over the one independent vector dep.
static tevo::vector* touchstone_dependent(const char* name, const char* dep) {
  tevo::vector* v = new tevo::vector(std::string(name));
  tevo::strlist* deps = new tevo::strlist();
  deps->add(dep);
  v->setDependencies(deps);
  return v;
}

// The vector of matrix element (r, c), 0-based.
static tevo::vector* touchstone_create_set(int r, int c) {
  const char* name = tevo::matvec::createMatrixString(touchstone_options.parameter, r, c);
  return touchstone_dependent(name, "frequency");
}

static std::complex<double> touchstone_value(double a, double b) {
  const char* format = touchstone_options.format;
  if (std::strcmp(format, "RI") == 0) return std::complex<double>(a, b);
  double magnitude = std::strcmp(format, "dB") == 0 ? std::pow(10.0, a / 20.0) : a;
  return tevo::polar(magnitude, tevo::deg2rad(b));
}

// One network-data point into the N * N element vectors (row-major).
static void touchstone_add_point(const tevo::vector* e, const std::vector<tevo::vector*>& elements) {
  const int N = touchstone_options.ports;
  for (int r = 0; r < N; r++) {
    for (int c = 0; c < N; c++) {
      // two-port points are written 11 21 12 22
      int k = (N == 2 && r != c) ? 2 * (c * N + r) + 1 : 2 * (r * N + c) + 1;
      elements[r * N + c]->add(touchstone_value(e->get(k).real(), e->get(k + 1).real()));
    }
  }
}

// Sopt from magnitude and angle, referred to 50 ohm.
static std::complex<double> touchstone_sopt(double m, double angle) {
  std::complex<double> s = tevo::polar(m, tevo::deg2rad(angle));
  double R = touchstone_options.resistance;
  if (R != 50.0) {
    double r = (50.0 - R) / (50.0 + R);
    s = (s - r) / (1.0 - r * s);
  }
  return s;
}

static void touchstone_create(void) {
  const int N = touchstone_options.ports;
  const double factor = touchstone_options.factor;
  touchstone_result = new tevo::dataset();
  tevo::vector* freq = new tevo::vector(std::string("frequency"));
  touchstone_result->appendDependency(freq);

  // Kept in dataset order and added to the head from last to first, so that a large port count
  // does not walk the list for every vector.
  std::vector<tevo::vector*> dependent;
  for (int r = 0; r < N; r++)
    for (int c = 0; c < N; c++) dependent.push_back(touchstone_create_set(r, c));
  tevo::vector* nfreq = nullptr;
  if (touchstone_options.noise) {
    nfreq = new tevo::vector(std::string("nfreq"));
    touchstone_result->appendDependency(nfreq);
    for (const char* name : {"Fmin", "Sopt", "Rn"}) dependent.push_back(touchstone_dependent(name, "nfreq"));
  }
  for (auto it = dependent.rbegin(); it != dependent.rend(); ++it) touchstone_result->addVariable(*it);

  tevo::vector* e = touchstone_vector;
  for (int line = 0; line < touchstone_options.lines; line++, e = e->getNext()) {
    freq->add(e->get(0).real() * factor);
    touchstone_add_point(e, dependent);
  }
  if (!nfreq) return;
  tevo::vector* fmin = touchstone_result->findVariable("Fmin");
  tevo::vector* sopt = touchstone_result->findVariable("Sopt");
  tevo::vector* rn = touchstone_result->findVariable("Rn");
  for (; e; e = e->getNext()) {
    nfreq->add(e->get(0).real() * factor);
    fmin->add(std::pow(10.0, e->get(1).real() / 10.0));  // dB to a factor
    sopt->add(touchstone_sopt(e->get(2).real(), e->get(3).real()));
    rn->add(e->get(4).real() * touchstone_options.resistance);
  }
}

static void touchstone_normalize_sp(const std::vector<tevo::vector*>& elements) {
  const int N = touchstone_options.ports;
  const double R = touchstone_options.resistance;
  int points = elements[0]->getSize();
  for (int i = 0; i < points; i++) {
    tevo::matrix m(N);
    for (int k = 0; k < N * N; k++) m.set(k / N, k % N, elements[k]->get(i));
    m = tevo::stos(m, R, 50.0);
    for (int k = 0; k < N * N; k++) elements[k]->set(m.get(k / N, k % N), i);
  }
}

static void touchstone_normalize(void) {
  const int N = touchstone_options.ports;
  const double R = touchstone_options.resistance;
  std::vector<tevo::vector*> elements;
  tevo::vector* v = touchstone_result->getVariables();
  for (int k = 0; k < N * N && v; k++, v = v->getNext()) elements.push_back(v);
  switch (touchstone_options.parameter) {
  case 'S':
    if (R != 50.0) touchstone_normalize_sp(elements);
    break;
  case 'Y':
    for (tevo::vector* e : elements) *e /= R;
    break;
  case 'Z':
    for (tevo::vector* e : elements) *e *= R;
    break;
  case 'G':
    *elements[0] /= R;
    *elements[3] *= R;
    break;
  case 'H':
    *elements[0] *= R;
    *elements[3] /= R;
    break;
  }
}

// Large values can overflow in the conversion (1e300 dB, a tiny reference): every point must
// come out finite. Data point p is entry p, noise point p entry lines + p.
static int touchstone_points_check(const std::vector<const tevo::vector*>& set, int first,
                                   const char* kind) {
  int errors = 0;
  const int points = set[0] ? set[0]->getSize() : 0;
  for (int p = 0; p < points; p++) {
    bool finite = true;
    for (const tevo::vector* v : set) {
      std::complex<double> z = v && p < v->getSize() ? v->get(p) : 0.0;
      finite = finite && std::isfinite(z.real()) && std::isfinite(z.imag());
    }
    if (finite) continue;
    logprint(0, "checker error, %s point in %s converts to a value out of range\n", kind,
             touchstone_place(touchstone_line_of((std::size_t)(first + p))).c_str());
    errors++;
  }
  return errors;
}

static int touchstone_result_check(void) {
  const int N = touchstone_options.ports;
  std::vector<const tevo::vector*> data{touchstone_result->findDependency("frequency")};
  const tevo::vector* v = touchstone_result->getVariables();
  for (int k = 0; k < N * N && v; k++, v = v->getNext()) data.push_back(v);
  int errors = touchstone_points_check(data, 0, "data");
  if (touchstone_options.noise) {
    std::vector<const tevo::vector*> noise{touchstone_result->findDependency("nfreq")};
    for (const char* name : {"Fmin", "Sopt", "Rn"})
      noise.push_back(touchstone_result->findVariable(name));
    errors += touchstone_points_check(noise, touchstone_options.lines, "noise");
  }
  return errors;
}

int touchstone_check(void) {
  int errors = touchstone_check_options();
  touchstone_options_eval();
  errors += touchstone_reference_check();
  if (!touchstone_vector) {
    logprint(0, "checker error, no data in touchstone file\n");
    errors++;
  } else {
    errors += touchstone_range_check();
    touchstone_join();
    errors += touchstone_vector_check();
    const char parameter = touchstone_options.parameter;
    const int ports = touchstone_options.ports;
    if ((parameter == 'G' || parameter == 'H') && ports != 2) {
      logprint(0, "checker error, %c-parameters for %d-ports not defined\n", parameter, ports);
      errors++;
    }
    if (touchstone_options.noise && ports != 2) {
      logprint(0, "checker error, noise parameters for %d-ports not defined\n", ports);
      errors++;
    }
  }
  if (errors == 0) {
    touchstone_create();
    touchstone_normalize();
    errors = touchstone_result_check();
    if (errors != 0) {
      delete touchstone_result;
      touchstone_result = nullptr;
    }
  }
  if (errors == 0) {
    logprint(1, "NOTIFY: touchstone %d-port %c-data%s loaded\n", touchstone_options.ports,
             touchstone_options.parameter, touchstone_options.noise ? " including noise" : "");
  }
  touchstone_finalize();
  return errors ? -1 : 0;
}

namespace tevo {

dataset* dataset::load_touchstone(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) {
    logprint(0, "error loading `%s': %s\n", path, std::strerror(errno));
    return nullptr;
  }
  touchstone_reader_start(f);
  touchstone_origin.file = path;
  if (touchstone_parse() != 0) {
    std::fclose(f);
    touchstone_finalize();
    return nullptr;
  }
  if (touchstone_check() != 0) {
    std::fclose(f);
    return nullptr;
  }
  std::fclose(f);
  touchstone_lex_destroy();
  dataset* result = touchstone_reader_take();
  result->setSourceFile(path);
  return result;
}

} // namespace tevo
