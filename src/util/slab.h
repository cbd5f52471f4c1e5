// Storage for objects that are made in large numbers one after the other and visited in that order
// (the circuits of a net): they are cut from large chunks in the order of their making, so that a
// pass over them walks memory forwards instead of hopping across the heap.
//
// A chunk is given back when the last of its objects is freed and the thread that cut from it has
// moved on to another chunk (or ended). Freed space inside a chunk is not reused before that: the
// objects of one family are made and freed together with the net that holds them.
#ifndef TEVO_UTIL_SLAB_H
#define TEVO_UTIL_SLAB_H

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace tevo {
namespace util {

// Under the address sanitizer every object has a block of its own, so that overruns and uses
// after freeing stay visible.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool slab_blocks_apart = true;
#else
constexpr bool slab_blocks_apart = false;
#endif

// n bytes aligned for any object; throws std::bad_alloc when memory runs out.
void* slab_allocate(std::size_t n);
// Frees what slab_allocate gave (from any thread); a null pointer does nothing.
void slab_free(void* p) noexcept;
// The bytes of a cache line: objects aligned to it start on one.
constexpr std::size_t cache_line = 64;

// n bytes aligned to a power of two (for types with vector members, or that start on a cache
// line), cut as slab_allocate cuts after the padding the alignment needs; and their freeing, from
// any thread, a null pointer doing nothing.
void* slab_allocate_aligned(std::size_t n, std::size_t alignment);
void slab_free_aligned(void* p) noexcept;

// Arrays of values that need no destruction (numbers), in the same storage.
template <class T>
struct slab_delete {
  void operator()(T* p) const noexcept { slab_free(p); }
};
template <class T>
using slab_array = std::unique_ptr<T[], slab_delete<T>>;

// n elements, each T(); with an alignment (a power of two), starting on a multiple of it: an
// array that is read a line at a time then takes the fewest lines.
template <class T>
slab_array<T> slab_make(std::size_t n, std::size_t alignment = 0) {
  static_assert(std::is_trivially_destructible<T>::value, "the storage runs no destructors");
  if (n > (std::size_t)-1 / sizeof(T)) throw std::bad_alloc();
  T* a = static_cast<T*>(alignment ? slab_allocate_aligned(sizeof(T) * n, alignment)
                                   : slab_allocate(sizeof(T) * n));
  for (std::size_t i = 0; i < n; i++) new (a + i) T();
  return slab_array<T>(a);
}

} // namespace util
} // namespace tevo

#endif
