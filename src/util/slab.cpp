// Chunks of 2 MiB, each on a huge page where the system grants one (a pass over many circuits
// then needs few address translations), and each with a count of the references to it: one per
// live object and one held by the thread while it still cuts from the chunk. Every object is
// preceded by a header that names its chunk, or none for an object too large for a chunk
// (allocated on its own, the header telling where that block starts). An object that asks for
// more alignment is cut after the padding it needs, its header still right before it.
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
  chunk* owner;     // null: the object has a block of its own
  std::size_t lead; // of such a block, the bytes from its start to the header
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

// n bytes on a multiple of alignment (a power of two, at least align): in this thread's chunk,
// the header right before them after the padding that the alignment asks for.
void* cut(std::size_t n, std::size_t alignment) {
  if (n > (std::size_t)-1 - 2 * alignment - sizeof(header)) throw std::bad_alloc();
  const std::size_t body = round_up(n == 0 ? 1 : n), most = alignment - align;
  if (sizeof(header) + most + body > largest) {
    char* p = static_cast<char*>(std::malloc(sizeof(header) + most + body));
    if (!p) throw std::bad_alloc();
    const std::size_t lead = (alignment - (reinterpret_cast<std::uintptr_t>(p) + sizeof(header)) %
                              alignment) % alignment;
    header* h = new (p + lead) header{nullptr, lead};
    return h + 1;
  }
  chunk* c = here.current;
  // A chunk whose objects are all gone again is cut from its start.
  if (c && c->refs.load(std::memory_order_acquire) == 1) c->used = first;
  auto padding = [alignment](const chunk* at) {
    return (alignment - (at->used + sizeof(header)) % alignment) % alignment;
  };
  if (!c || c->used + padding(c) + sizeof(header) + body > chunk_bytes) {
    chunk* next = fresh();
    if (c) release(c);
    here.current = c = next;
  }
  c->used += padding(c);  // chunks lie on their size, a multiple of any alignment asked for
  header* h = new (reinterpret_cast<char*>(c) + c->used) header{c, 0};
  c->used += sizeof(header) + body;
  c->refs.fetch_add(1, std::memory_order_relaxed);
  return h + 1;
}

} // namespace

void* slab_allocate(std::size_t n) { return cut(n, align); }

void slab_free(void* p) noexcept {
  if (!p) return;
  header* h = static_cast<header*>(p) - 1;
  if (chunk* c = h->owner) {
    release(c);
    return;
  }
  char* block = reinterpret_cast<char*>(h) - h->lead;
  h->~header();
  std::free(block);
}

void* slab_allocate_aligned(std::size_t n, std::size_t alignment) {
  return cut(n, alignment < align ? align : alignment);
}

void slab_free_aligned(void* p) noexcept { slab_free(p); }

} // namespace util
} // namespace tevo
