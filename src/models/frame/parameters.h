// The parameter table of a generated device model: one constexpr record per netlist parameter
// (name, member, type, default, range, unit), written once per model class. The definition
// record's property array is built from it (requiredProperties, when the library is loaded),
// loadVariables copies the properties into the members through it, and the tests write their
// netlist lines from the definition record it made.
//
// Ranges are written as the definition records hold them: a lower and an upper end, each closed,
// open or unbounded. Units are those of the model's netlist documentation ("" for a pure number).
#ifndef TEVO_MODELS_PARAMETERS_H
#define TEVO_MODELS_PARAMETERS_H

#include <array>
#include <cstddef>

#include "circuit/module.h"

namespace tevo {

// A range as property_t holds it: '[' closed, ']' open, '.' unbounded below; ']' closed, '['
// open, '.' unbounded above (an unbounded end's value is 0).
struct bounds {
  char lowerKind;
  double lower;
  double upper;
  char upperKind;
};

constexpr bounds unbounded{'.', 0, 0, '.'};
constexpr bounds atLeast(double lower) { return {'[', lower, 0, '.'}; }
constexpr bounds above(double lower) { return {']', lower, 0, '.'}; }
constexpr bounds closed(double lower, double upper) { return {'[', lower, upper, ']'}; }
constexpr bounds atMost(double upper) { return {'.', 0, upper, ']'}; }

// One parameter of model class M: a real one names its double member, an integer one its int
// member; the other pointer is null. A row of an optional table may name neither: a real
// property that the model reads where it uses it (readAtUse).
template <class M> struct parameter {
  const char* name;
  double M::*real;
  int M::*integer;
  double value;  // the default
  bounds range;
  const char* unit;

  constexpr int type() const { return real || !integer ? PROP_REAL : PROP_INT; }
};

template <class M>
constexpr parameter<M> realParameter(const char* name, double M::*member, double value,
                                     bounds range, const char* unit) {
  return {name, member, nullptr, value, range, unit};
}
template <class M>
constexpr parameter<M> integerParameter(const char* name, int M::*member, int value,
                                        bounds range, const char* unit) {
  return {name, nullptr, member, (double)value, range, unit};
}

// A real property without a member, for an optional table: the model reads it by name.
template <class M>
constexpr parameter<M> readAtUse(const char* name, double value, bounds range, const char* unit) {
  return {name, nullptr, nullptr, value, range, unit};
}
// The device temperature "Temp" of temperatureProperty as a row of an optional table.
template <class M> constexpr parameter<M> temperatureParameter() {
  return readAtUse<M>("Temp", 26.85, atLeast(-273.15), "Celsius");
}

namespace detail {
inline property_t property(const char* key, int type, double value, bounds range) {
  property_t p{};
  p.key = key;
  p.type = type;
  p.defaultNumber = value;
  p.defaultString = PROP_NO_STR;
  p.lowerKind = range.lowerKind;
  p.lowerBound = range.lower;
  p.upperBound = range.upper;
  p.upperKind = range.upperKind;
  return p;
}
} // namespace detail

namespace detail {
template <std::size_t N, class M>
std::array<property_t, N + 1> properties(const parameter<M>* table) {
  std::array<property_t, N + 1> list{};
  for (std::size_t i = 0; i < N; i++)
    list[i] = property(table[i].name, table[i].type(), table[i].value, table[i].range);
  list[N] = property(nullptr, PROP_REAL, 0, unbounded);
  return list;
}
} // namespace detail

// The required property array of a definition record: the table's parameters in order, then the
// end entry. Keep it in a non-const array of static storage (the record takes a mutable pointer);
// it cannot be a constant expression, since the string default of a number is a cast address.
template <class M, std::size_t N>
std::array<property_t, N + 1> requiredProperties(const parameter<M> (&table)[N]) {
  return detail::properties<N>(table);
}
// The same of a table built by a function (one record that several models share).
template <class M, std::size_t N>
std::array<property_t, N + 1> requiredProperties(const std::array<parameter<M>, N>& table) {
  return detail::properties<N>(table.data());
}

// The optional property array of a definition record, built from an optional table like the
// required one from the parameters; model<M>::loadVariables fills the members its rows name.
template <class M, std::size_t N>
std::array<property_t, N + 1> optionalProperties(const parameter<M> (&table)[N]) {
  return requiredProperties(table);
}

// The optional property of (almost) every generated model: the device temperature "Temp" in
// degrees Celsius, which a model reads where it uses it; and the empty optional table.
inline std::array<property_t, 2> temperatureProperty() {
  return {detail::property("Temp", PROP_REAL, 26.85, atLeast(-273.15)),
          detail::property(nullptr, PROP_REAL, 0, unbounded)};
}
inline std::array<property_t, 1> noProperties() {
  return {detail::property(nullptr, PROP_REAL, 0, unbounded)};
}

} // namespace tevo

#endif
