// One typed parameter value of an object: an integer, a real, a text, or a binding to a netlist
// variable. A bound property reads the variable's current value on every access, so a sweep that
// changes the variable changes what every bound parameter reads.
//
// Objects keep their properties side by side in one array, so a property is kept small (16
// bytes): the number inline, and the text and the binding, which most parameters never have, in
// a side record made on first use. The kind and the default flag ride in the low bits of the
// pointer to that record.
#ifndef TEVO_PROPERTY_H
#define TEVO_PROPERTY_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace tevo {

class variable;
class vector;

enum property_type {
  PROPERTY_UNKNOWN = -1,
  PROPERTY_INT = 0,
  PROPERTY_DOUBLE = 1,
  PROPERTY_STR = 2,
  PROPERTY_VAR = 3,
};

class property {
public:
  property() = default;
  property(const property& o);
  property(property&& o) noexcept : value(o.value), word(o.word) { o.word = 0; }
  property& operator=(const property& o);
  property& operator=(property&& o) noexcept;
  ~property() { delete side(); }

  // Each setter changes the kind and its own field only; an existing binding stays.
  void set(int i);
  void set(double d);
  void set(const std::string& s);
  void set(variable* v);
  void setDefault(bool d) { word = d ? (word | DEFAULT) : (word & ~DEFAULT); }
  bool isDefault() const { return (word & DEFAULT) != 0; }

  // An unbound property answers from its own number without a call: set-up reads hundreds.
  double getDouble() const { return binding() ? boundDouble() : value; }
  int getInteger() const;
  const char* getString() const;
  const char* getReference() const;
  vector* getVector() const;
  std::string toString() const;

  // Whether it reads a netlist variable, whose value may change under it.
  bool bound() const { return binding() != nullptr; }
  // Whether it reads a real number from a variable (then v is that number, as getDouble reads
  // it); not where the variable holds none and the property answers from its own number.
  bool boundNumber(double& v) const;
  // The numbers of count properties side by side into out, as getDouble reads each: one pass
  // over the block where none has a side record (a text or a binding), which is the rule for
  // the hundreds of parameters of a model's set-up. Where none can be bound (the object never
  // had a binding) every one is its own number, and the pass only copies them.
  static void numbers(const property* p, int count, double* __restrict out, bool mayBeBound) {
    if (!mayBeBound) return ownNumbers(p, count, out);
    std::uintptr_t sides = 0;
    for (int i = 0; i < count; i++) {
      out[i] = p[i].value;
      sides |= p[i].word;
    }
    if (sides & ~FLAGS)
      for (int i = 0; i < count; i++) out[i] = p[i].getDouble();
  }
  // The same of the properties at count slots of the block p (0 for slot -1).
  static void numbersAt(const property* p, const int* slots, int count, double* __restrict out,
                        bool mayBeBound) {
    if (!mayBeBound) return ownNumbersAt(p, slots, count, out);
    std::uintptr_t sides = 0;
    for (int i = 0; i < count; i++) {
      const int s = slots[i];
      out[i] = s >= 0 ? p[s].value : 0.0;
      sides |= s >= 0 ? p[s].word : 0;
    }
    if (sides & ~FLAGS)
      for (int i = 0; i < count; i++) out[i] = slots[i] >= 0 ? p[slots[i]].getDouble() : 0.0;
  }
  // Whether one of count properties side by side is bound.
  static bool anyBound(const property* p, int count) {
    std::uintptr_t sides = 0;
    for (int i = 0; i < count; i++) sides |= p[i].word;
    if (!(sides & ~FLAGS)) return false;
    for (int i = 0; i < count; i++)
      if (p[i].bound()) return true;
    return false;
  }
  // Whether o holds the same: kind, default flag, the number to the bit, text and binding.
  bool same(const property& o) const;
  // A hash of what same() compares.
  std::size_t hashCode() const;

private:
  // Aligned so that the pointer leaves the four bits below free.
  struct alignas(16) extra {
    std::string text;
    variable* var = nullptr;
  };
  // Bits 0-2 hold the kind + 1 (0 for none), bit 3 the default flag, the rest the side record.
  static constexpr std::uintptr_t KIND = 0x7, DEFAULT = 0x8, FLAGS = KIND | DEFAULT;
  static_assert(alignof(extra) > FLAGS, "the flags fit below the pointer");

  // The numbers of count properties side by side, every one its own (none bound).
  static void ownNumbers(const property* p, int count, double* __restrict out);
  static void ownNumbersAt(const property* p, const int* slots, int count,
                           double* __restrict out);

  extra* side() const { return reinterpret_cast<extra*>(word & ~FLAGS); }
  extra& makeSide();
  int kind() const { return (int)(word & KIND) - 1; }
  void setKind(int k) { word = (word & ~KIND) | (std::uintptr_t)(k + 1); }
  variable* binding() const { return side() ? side()->var : nullptr; }
  double boundDouble() const;

  double value = 0.0;
  std::uintptr_t word = 0;
};

} // namespace tevo

#endif
