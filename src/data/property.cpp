#include "data/property.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>

#include "equations/equation.h"
#include "util/cnumber.h"
#include "util/cpu.h"
#include "util/forms.h"
#include "data/variable.h"

#if TEVO_WIDE_VECTORS
#include <immintrin.h>
#endif

namespace tevo {

namespace {

// The equation constant a bound property reads: the variable's constant, or the latest result of
// its reference. None for an unbound property, another kind of variable, or a reference that has
// no result yet; the getters then answer from the property's own fields.
eqn::constant* source_of(variable* var) {
  if (var == nullptr) return nullptr;
  switch (var->getType()) {
  case VAR_CONSTANT:
    return var->getConstant();
  case VAR_REFERENCE: {
    eqn::reference* r = var->getReference();
    return r ? r->getResult() : nullptr;
  }
  default:
    return nullptr;
  }
}

// A set-up reads hundreds of numbers, each the first word of a property of two: four at a time
// from two vectors of four words (an unpack and a permute where the processor has the wide
// vector steps).
TEVO_FORMS void ownNumbersOf(const double* from, int count, double* __restrict out) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    quad a, b;
    std::memcpy(&a, from + 2 * i, sizeof a);
    std::memcpy(&b, from + 2 * i + 4, sizeof b);
    const quad numbers = __builtin_shufflevector(a, b, 0, 2, 4, 6);
    std::memcpy(out + i, &numbers, sizeof numbers);
  }
  for (; i < count; i++) out[i] = from[2 * i];
}

#if TEVO_WIDE_VECTORS
// The same by slots (0 for slot -1), for properties given out of the table's order: four
// gathered at a time, the absent ones masked off (a masked gather, which the compiler does not
// form from plain vector code).
TEVO_WIDE void ownNumbersAtWide(const double* from, const int* slots, int count,
                                double* __restrict out) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slots + i));
    const __m256d present =
        _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmpgt_epi32(s, _mm_set1_epi32(-1))));
    _mm256_storeu_pd(out + i, _mm256_mask_i32gather_pd(_mm256_setzero_pd(), from,
                                                       _mm_slli_epi32(s, 1), present, 8));
  }
  for (; i < count; i++) out[i] = slots[i] >= 0 ? from[2 * slots[i]] : 0.0;
}
#endif

} // namespace

property::property(const property& o) : value(o.value), word(o.word & FLAGS) {
  if (const extra* x = o.side()) makeSide() = *x;
}

property& property::operator=(const property& o) {
  if (this != &o) *this = property(o);
  return *this;
}

property& property::operator=(property&& o) noexcept {
  if (this != &o) {
    delete side();
    value = o.value;
    word = o.word;
    o.word = 0;
  }
  return *this;
}

bool property::same(const property& o) const {
  if ((word & FLAGS) != (o.word & FLAGS) || std::memcmp(&value, &o.value, sizeof value) != 0)
    return false;
  const extra* x = side();
  const extra* y = o.side();
  const std::string none;
  return (x ? x->text : none) == (y ? y->text : none) &&
         (x ? x->var : nullptr) == (y ? y->var : nullptr);
}

std::size_t property::hashCode() const {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::size_t h = std::hash<std::uint64_t>()(bits) ^ (std::size_t)(word & FLAGS) * 0x9e3779b9u;
  if (const extra* x = side()) h ^= std::hash<std::string>()(x->text) + (std::size_t)x->var;
  return h;
}

property::extra& property::makeSide() {
  if (extra* x = side()) return *x;
  extra* x = new extra();
  word = reinterpret_cast<std::uintptr_t>(x) | (word & FLAGS);
  return *x;
}

void property::set(int i) {
  setKind(PROPERTY_INT);
  value = i;
}

void property::set(double d) {
  setKind(PROPERTY_DOUBLE);
  value = d;
}

// An empty text needs no side record: one that is absent reads as empty.
void property::set(const std::string& s) {
  setKind(PROPERTY_STR);
  if (!s.empty() || side()) makeSide().text = s;
}

void property::set(variable* v) {
  setKind(PROPERTY_VAR);
  if (v || side()) makeSide().var = v;
}

// A bound constant of another type than real leaves the property's own number in charge.
double property::boundDouble() const {
  eqn::constant* c = source_of(binding());
  if (c != nullptr && c->getValueType() == eqn::TAG_DOUBLE) return c->value.d;
  return value;
}

bool property::boundNumber(double& v) const {
  eqn::constant* c = source_of(binding());
  if (c == nullptr || c->getValueType() != eqn::TAG_DOUBLE) return false;
  v = c->value.d;
  return true;
}

// Floored; a value outside the int range saturates and NaN reads as 0, rather than converting
// an unrepresentable double.
int property::getInteger() const {
  double d = std::floor(getDouble());
  if (std::isnan(d)) return 0;
  if (d <= (double)INT_MIN) return INT_MIN;
  if (d >= (double)INT_MAX) return INT_MAX;
  return (int)d;
}

const char* property::getString() const {
  eqn::constant* c = source_of(binding());
  if (c != nullptr && c->getValueType() == eqn::TAG_STRING && c->value.s != nullptr)
    return c->value.s;
  const extra* x = side();
  return x ? x->text.c_str() : "";
}

const char* property::getReference() const {
  const extra* x = side();
  if (x == nullptr) return "";
  return x->var ? x->var->getName() : x->text.c_str();
}

vector* property::getVector() const {
  eqn::constant* c = source_of(binding());
  if (c != nullptr && c->getValueType() == eqn::TAG_VECTOR) return c->value.v;
  return nullptr;
}

std::string property::toString() const {
  switch (kind()) {
  case PROPERTY_INT:
    return util::sformat("%f", std::floor(value));
  case PROPERTY_DOUBLE:
    return util::sformat("%f", value);
  case PROPERTY_STR:
    return side() ? side()->text : std::string();
  case PROPERTY_VAR: {
    variable* v = binding();
    return v ? v->getName() : "";
  }
  default:
    return "(no such type)";
  }
}

void property::ownNumbers(const property* p, int count, double* __restrict out) {
  static_assert(sizeof(property) == 2 * sizeof(double) && offsetof(property, value) == 0,
                "a property is its number and one word");
  ownNumbersOf(reinterpret_cast<const double*>(p), count, out);
}

void property::ownNumbersAt(const property* p, const int* slots, int count,
                            double* __restrict out) {
#if TEVO_WIDE_VECTORS
  if (util::wideVectors())
    return ownNumbersAtWide(reinterpret_cast<const double*>(p), slots, count, out);
#endif
  for (int i = 0; i < count; i++) out[i] = slots[i] >= 0 ? p[slots[i]].value : 0.0;
}

} // namespace tevo
