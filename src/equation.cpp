/*
 * Implements the construction, copying, destruction and text form of expression tree nodes. Each
 * node owns a cached text, while its result pointer is not freed here; a constant points it at
 * itself. The borrowed flag of a constant decides whether copying duplicates a complex, vector or
 * string value and whether destruction frees it.
 */
#include "equation.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "util/cnumber.h"
#include "vector.h"

namespace tevo {
namespace eqn {

namespace {

// Text of a complex number: "(%g%cj%g)" when the imaginary part differs from 0, else "%g".
std::string complex_text(std::complex<double> z) {
  double im = z.imag();
  if (im != 0.0 || im != im)
    return util::sformat("(%g%cj%g)", z.real(), im >= 0.0 ? '+' : '-', std::abs(im));
  return util::sformat("%g", z.real());
}

} // namespace

node::node() : txt(nullptr), type(TAG_UNKNOWN), tag(KIND_NONE), result(nullptr) {}

node::node(int t) : txt(nullptr), type(TAG_UNKNOWN), tag(t), result(nullptr) {}

// Text and result are not copied: the text belongs to the source, which frees it, and the constant
// copy constructor sets the result to the new object.
node::node(const node& o) : txt(nullptr), type(o.type), tag(o.tag), result(nullptr) {}

node::~node() { free(txt); }

char* node::toString() { return txt; }

constant::constant() : node(CONSTANT), borrowed(false), valueType(TAG_UNKNOWN) {
  value.d = 0.0;
  result = this;
}

constant::constant(int vt) : node(CONSTANT), borrowed(false), valueType(vt) {
  value.d = 0.0;
  type = vt;
  result = this;
}

// A borrowed value stays shared with the source and must outlive both constants; an owned one is
// duplicated, so each destructor frees its own.
constant::constant(const constant& o) : node(o), borrowed(o.borrowed), valueType(o.valueType) {
  value.d = 0.0;
  result = this;
  switch (valueType) {
  case TAG_DOUBLE:
    value.d = o.value.d;
    break;
  case TAG_CHAR:
    value.chr = o.value.chr;
    break;
  case TAG_BOOLEAN:
    value.b = o.value.b;
    break;
  case TAG_COMPLEX:
    value.c = (borrowed || !o.value.c) ? o.value.c : new std::complex<double>(*o.value.c);
    break;
  case TAG_VECTOR:
    value.v = (borrowed || !o.value.v) ? o.value.v : new tevo::vector(*o.value.v);
    break;
  case TAG_STRING:
    value.s = (borrowed || !o.value.s) ? o.value.s : strdup(o.value.s);
    break;
  default:
    // matrix, matrix series and range values arrive with the equation language
    value = o.value;
    // The pointer is now shared, so marking the copy as borrowed records that it does not own the
    // value.
    borrowed = true;
    break;
  }
}

constant::~constant() {
  if (borrowed) return;
  switch (valueType) {
  case TAG_COMPLEX:
    delete value.c;
    break;
  case TAG_VECTOR:
    delete value.v;
    break;
  case TAG_STRING:
    free(value.s);
    break;
  default:
    break;
  }
}

// Rebuilds the text on each call and frees the previous one, so a pointer from an earlier call is
// no longer valid. A vector of 1 and 2+3j gives "[1;(2+j3)]".
char* constant::toString() {
  std::string text;
  switch (valueType) {
  case TAG_DOUBLE:
    text = util::sformat("%g", value.d);
    break;
  case TAG_COMPLEX:
    text = value.c ? complex_text(*value.c) : "0";
    break;
  case TAG_VECTOR:
    text = "[";
    if (value.v)
      for (int i = 0; i < value.v->getSize(); i++) {
        if (i) text += ";";
        text += complex_text(value.v->get(i));
      }
    text += "]";
    break;
  case TAG_CHAR:
    text = util::sformat("'%c'", value.chr);
    break;
  case TAG_STRING:
    text = std::string("'") + (value.s ? value.s : "") + "'";
    break;
  case TAG_BOOLEAN:
    text = value.b ? "1" : "0";
    break;
  default:
    text = "(no such type)";
    break;
  }
  free(txt);
  txt = strdup(text.c_str());
  return txt;
}

reference::reference() : node(REFERENCE), n(nullptr), target(nullptr) {}

// The name is duplicated because each destructor frees its own, whereas the target is not owned
// and stays shared.
reference::reference(const reference& o)
    : node(o), n(o.n ? strdup(o.n) : nullptr), target(o.target) {}

reference::~reference() { free(n); }

char* reference::toString() {
  free(txt);
  txt = strdup(n ? n : "");
  return txt;
}

} // namespace eqn
} // namespace tevo
