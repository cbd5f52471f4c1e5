// The netlist checker's values (check_state.h): scale words applied to numbers, and each value
// checked against the kind and range of the record's properties of its key (an identifier where
// the property takes one of a list of words, a finite number, a single value, an integer).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "netlist/check_netlist.h"
#include "netlist/check_state.h"
#include "data/logging.h"

namespace netlist_checks {

// ---- values: scale, kind and range -----------------------------------------------------------

// Factor of the scale word's leading prefix; *used is the number of characters it consumes.
static double scale_factor(const char* w, double& number, size_t& used) {
  used = 1;
  switch (w[0]) {
  case 'E': return 1e18;
  case 'P': return 1e15;
  case 'T': return 1e12;
  case 'G': return 1e9;
  case 'M': return 1e6;
  case 'k': return 1e3;
  case 'n': return 1e-9;
  case 'p': return 1e-12;
  case 'u': return 1e-6;
  case 'a': return 1e-18;
  case 'm':
    if (strncmp(w, "mil", 3) == 0) { used = 3; return 2.54e-5; }
    return 1e-3;
  case 'f':
    if (strncmp(w, "ft", 2) == 0) { used = 2; return 0.3048; }
    return 1e-15;
  default: break;
  }
  if (strncmp(w, "in", 2) == 0) { used = 2; return 0.0254; }
  if (strncmp(w, "yd", 2) == 0) { used = 2; return 0.9144; }
  if (strncmp(w, "dB", 2) == 0) {
    number = std::pow(10.0, number / 10.0);
    if (strncmp(w, "dBm", 3) == 0) { used = 3; return 1e-3; }
    if (strncmp(w, "dBu", 3) == 0) { used = 3; return 1e-6; }
    used = 2;
    return 1.0;
  }
  used = 0;
  return 1.0;
}

int checker_evaluate_scale(value_t* value) {
  if (value->scale == nullptr) return 1;
  size_t used = 0;
  double number = value->value;
  double factor = scale_factor(value->scale, number, used);
  value->value = number * factor;
  if (value->scale[used] != '\0') {
    netlist_record_free(value->unit);
    value->unit = strdup(value->scale + used);
  }
  netlist_record_free(value->scale);
  value->scale = nullptr;
  return 1;
}

static bool has_range(const property_t* p) {
  return !(p->lowerKind == '.' && p->upperKind == '.' && p->lowerBound == 0 &&
           p->upperBound == 0);
}

static bool out_of_range(const property_t* p, double v) {
  if (p->lowerKind == '[' && v < p->lowerBound) return true;
  if (p->lowerKind == ']' && !(v > p->lowerBound)) return true;
  if (p->upperKind == '[' && !(v < p->upperBound)) return true;
  if (p->upperKind == ']' && v > p->upperBound) return true;
  return false;
}

// The messages of a value name the line it stands on (at) and the instance there.
static int check_range(const definition_t* at, define_t* rec, const property_t* p,
                       value_t* val) {
  if (!has_range(p)) return 0;
  if (val->ident) {
    logprint(1, "line %d: checker notice, value of `%s' (variable `%s') could be out of range "
             "`%c%g,%g%c' in `%s:%s'\n", at->line, p->key, val->ident, p->lowerKind,
             p->lowerBound, p->upperBound, p->upperKind, rec->type, at->instance);
    return 0;
  }
  int errors = 0;
  for (value_t* v = val; v; v = v->next) {
    if (!out_of_range(p, v->value)) continue;
    logprint(0, "line %d: checker error, value of `%s' (%g) is out of range `%c%g,%g%c' in "
             "`%s:%s'\n", at->line, p->key, v->value, p->lowerKind, p->lowerBound, p->upperBound,
             p->upperKind, rec->type, at->instance);
    errors++;
  }
  return errors;
}

static int check_string(const definition_t* at, define_t* rec, const property_t* p,
                        value_t* val) {
  if (val->ident == nullptr) {
    logprint(0, "line %d: checker error, value of `%s' (%g) needs to be an identifier in "
             "`%s:%s'\n", at->line, p->key, val->value, rec->type, at->instance);
    return 1;
  }
  if (p->allowed[0] == nullptr) return 0;
  std::string words = "[";
  for (int i = 0; i < 8 && p->allowed[i]; i++) {
    if (is(p->allowed[i], val->ident)) {
      val->listed = 1;
      return 0;
    }
    words += (i ? "," : "") + std::string(p->allowed[i]);
  }
  words += "]";
  logprint(0, "line %d: checker error, value of `%s' (%s) needs to be in %s in `%s:%s'\n",
           at->line, p->key, val->ident, words.c_str(), rec->type, at->instance);
  return 1;
}

// A number too large for a double (1e999, or a scale that overflows it) reads as infinite; no
// component has a use for it, ranged or not.
static int check_finite(const definition_t* at, define_t* rec, const property_t* p,
                        value_t* val) {
  if (val->ident) return 0;
  int errors = 0;
  for (value_t* v = val; v; v = v->next) {
    if (std::isfinite(v->value)) continue;
    logprint(0, "line %d: checker error, value of `%s' (%g) is not a finite number in `%s:%s'\n",
             at->line, p->key, v->value, rec->type, at->instance);
    errors++;
  }
  return errors;
}

static int checker_value_in_prop_range(const definition_t* at, define_t* rec, const property_t* p,
                                       value_t* val) {
  if (p->type == PROP_STR) return check_string(at, rec, p, val);
  int errors = 0;
  if (p->type == PROP_LIST) {
    val->var = 4;
    for (value_t* v = val; v; v = v->next) checker_evaluate_scale(v);
    if (int bad = check_finite(at, rec, p, val)) return bad;
    return check_range(at, rec, p, val);
  }
  if (int bad = check_finite(at, rec, p, val)) return bad;
  if (val->next) {
    logprint(0, "line %d: checker error, value of `%s' needs to be a single value in `%s:%s', "
             "no lists possible\n", at->line, p->key, rec->type, at->instance);
    errors++;
  }
  errors += check_range(at, rec, p, val);
  if (p->type == PROP_INT && !val->ident && std::floor(val->value) != val->value) {
    logprint(0, "line %d: checker error, value of `%s' (%g) needs to be an integer in `%s:%s'\n",
             at->line, p->key, val->value, rec->type, at->instance);
    errors++;
  }
  return errors;
}

// Against every property of the pair's key (key none: the record has none of it).
int checker_value_in_range(const definition_t* at, define_t* rec,
                           const tevo::record_keys::key* key, pair_t* pair) {
  if (key == nullptr) return 1;
  int errors = 0;
  for (const property_t* p : key->props)
    errors += checker_value_in_prop_range(at, rec, p, pair->value);
  return errors ? 0 : 1;
}

} // namespace netlist_checks
