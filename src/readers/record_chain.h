// A list of records that a parser appends to as it reads them, so that the list comes out in
// file order while the grammar's list rules stay left-recursive: its first and last records.
// Trivial, so that a parser's value union holds it. Records link through their setNext (vectors,
// equation nodes) or, lacking one, their next member.
#ifndef TEVO_RECORD_CHAIN_H
#define TEVO_RECORD_CHAIN_H

#include <type_traits>
#include <utility>

template <class T> struct record_chain {
  T* first;
  T* last;
};

namespace record_chain_detail {

template <class T, class = void> struct hasSetNext : std::false_type {};
template <class T>
struct hasSetNext<T, std::void_t<decltype(std::declval<T&>().setNext(std::declval<T*>()))>>
    : std::true_type {};

template <class T> void link(T* last, T* item) {
  if constexpr (hasSetNext<T>::value)
    last->setNext(item);
  else
    last->next = item;
}

} // namespace record_chain_detail

// The chain with item, if any, behind its last record.
template <class T> record_chain<T> chain_append(record_chain<T> chain, T* item) {
  if (!item) return chain;
  if (chain.last)
    record_chain_detail::link(chain.last, item);
  else
    chain.first = item;
  chain.last = item;
  return chain;
}

#endif
