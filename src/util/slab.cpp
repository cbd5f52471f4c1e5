// Chunks of 2 MiB, each on a huge page where the system grants one (a pass over many circuits
// then needs few address translations), and each with a count of the references to it: one per
// live object and one held by the thread while it still cuts from the chunk. Every object is
// preceded by a header that names its chunk, or none for an object too large for a chunk
// (allocated on its own).
#include "util/slab.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace tevo {
namespace util {

namespace {

constexpr std::size_t align = alignof(std::max_align_t);
constexpr std::size_t chunk_bytes = std::size_t(1) << 21;

struct chunk {
  std::atomic<std::size_t> refs{1};
  std::size_t used = 0;  // bytes cut, from the start of the chunk
};

struct alignas(align) header {
  chunk* owner;  // null: the object has a block of its own
};

constexpr std::size_t round_up(std::size_t n) { return (n + align - 1) & ~(align - 1); }
constexpr std::size_t first = round_up(sizeof(chunk));
// Larger objects would leave most of a chunk unused.
constexpr std::size_t largest = slab_blocks_apart ? 0 : chunk_bytes / 8;

void release(chunk* c) noexcept {
  if (c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    c->~chunk();
    std::free(c);
  }
}

chunk* fresh() {
  void* p = std::aligned_alloc(chunk_bytes, chunk_bytes);
  if (!p) throw std::bad_alloc();
  madvise(p, chunk_bytes, MADV_HUGEPAGE);
  chunk* c = new (p) chunk();
  c->used = first;
  return c;
}

// The chunk this thread cuts from; given up when the thread ends.
struct cutter {
  chunk* current = nullptr;
  ~cutter() {
    if (current) release(current);
  }
};
thread_local cutter here;

} // namespace

void* slab_allocate(std::size_t n) {
  if (n > (std::size_t)-1 - 2 * align - sizeof(header)) throw std::bad_alloc();
  const std::size_t need = sizeof(header) + round_up(n == 0 ? 1 : n);
  if (need > largest) {
    void* p = std::malloc(need);
    if (!p) throw std::bad_alloc();
    header* h = new (p) header{nullptr};
    return h + 1;
  }
  chunk* c = here.current;
  // A chunk whose objects are all gone again is cut from its start.
  if (c && c->refs.load(std::memory_order_acquire) == 1) c->used = first;
  if (!c || c->used + need > chunk_bytes) {
    chunk* next = fresh();
    if (c) release(c);
    here.current = c = next;
  }
  header* h = new (reinterpret_cast<char*>(c) + c->used) header{c};
  c->used += need;
  c->refs.fetch_add(1, std::memory_order_relaxed);
  return h + 1;
}

void slab_free(void* p) noexcept {
  if (!p) return;
  header* h = static_cast<header*>(p) - 1;
  if (chunk* c = h->owner) {
    release(c);
    return;
  }
  h->~header();
  std::free(h);
}

// The object starts sizeof(std::size_t) to alignment bytes into a block of slab_allocate, and
// the bytes before it hold that offset.
void* slab_allocate_aligned(std::size_t n, std::size_t alignment) {
  if (n > (std::size_t)-1 - alignment) throw std::bad_alloc();
  char* block = static_cast<char*>(slab_allocate(n + alignment));
  const std::size_t offset = alignment - reinterpret_cast<std::uintptr_t>(block) % alignment;
  std::memcpy(block + offset - sizeof offset, &offset, sizeof offset);
  return block + offset;
}

void slab_free_aligned(void* p) noexcept {
  if (!p) return;
  std::size_t offset;
  std::memcpy(&offset, static_cast<char*>(p) - sizeof offset, sizeof offset);
  slab_free(static_cast<char*>(p) - offset);
}

} // namespace util
} // namespace tevo
