// Storage of the parse records: blocks mapped from the system, each counting the pieces it still
// holds. The parser makes a netlist's records in file order and the factory frees them in that
// order, so a block falls empty soon after its lines became circuits, and it goes back to the
// system at once: the records' memory is not left behind as holes in the heap beside the
// circuits. Pieces that did not come from a block (the checker's copies, records that tests
// build) are freed as before.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "netlist/check_netlist.h"

namespace {

constexpr std::size_t BLOCK = std::size_t(1) << 18;  // bytes, a power of two: blocks are aligned

struct block {
  std::size_t live;  // pieces handed out and not freed
};

struct arena {
  std::unordered_set<std::uintptr_t> blocks;
  block* current = nullptr;
  std::size_t used = 0;  // bytes of the current block taken
  // The block of the last piece freed: records go in file order, so most frees meet it again
  // and need no look-up in blocks.
  std::uintptr_t lastFreed = 0;
};

arena& records() {
  static arena* a = new arena();  // outlives every static that might still free a record
  return *a;
}

block* map_block() {
  // Twice the size, then the parts beside an aligned block are handed back.
  void* raw = mmap(nullptr, 2 * BLOCK, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
  std::uintptr_t aligned = (start + BLOCK - 1) & ~(BLOCK - 1);
  if (aligned > start) munmap(raw, aligned - start);
  if (std::uintptr_t tail = start + 2 * BLOCK - (aligned + BLOCK))
    munmap(reinterpret_cast<void*>(aligned + BLOCK), tail);
#ifdef MADV_POPULATE_WRITE
  // A block is filled from start to end at once: its pages are made in one call, not one fault
  // each (a kernel without the advice leaves the faults).
  madvise(reinterpret_cast<void*>(aligned), BLOCK, MADV_POPULATE_WRITE);
#endif
  return reinterpret_cast<block*>(aligned);
}

void unmap_block(block* b) {
  arena& a = records();
  if (a.lastFreed == reinterpret_cast<std::uintptr_t>(b)) a.lastFreed = 0;
  a.blocks.erase(reinterpret_cast<std::uintptr_t>(b));
  munmap(b, BLOCK);
}

// n bytes at the given alignment from the current block, or none when a block cannot hold them.
void* take(std::size_t n, std::size_t align) {
  arena& a = records();
  const std::size_t head = (sizeof(block) + 15) & ~std::size_t(15);
  if (n > BLOCK - head) return nullptr;
  std::size_t at = (a.used + align - 1) & ~(align - 1);
  if (a.current == nullptr || at + n > BLOCK) {
    if (a.current && a.current->live == 0) unmap_block(a.current);
    a.current = map_block();
    if (a.current == nullptr) return nullptr;
    a.current->live = 0;
    a.blocks.insert(reinterpret_cast<std::uintptr_t>(a.current));
    at = head;
  }
  a.used = at + n;
  a.current->live++;
  return reinterpret_cast<char*>(a.current) + at;
}

} // namespace

// Under the address sanitizer every piece is a block of its own, so that overruns and uses after
// freeing stay visible.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool pieces_apart = true;
#else
constexpr bool pieces_apart = false;
#endif

void* netlist_record_alloc(std::size_t size) {
  if (pieces_apart) return calloc(1, size);
  // Mapped memory is zero-filled and never reused, so a piece needs no clearing.
  if (void* p = take(size, 8)) return p;
  return calloc(1, size);
}

char* netlist_record_copy(const char* text, std::size_t n) {
  char* kept = pieces_apart ? nullptr : static_cast<char*>(take(n + 1, 1));
  if (kept == nullptr) return strndup(text, n);
  std::memcpy(kept, text, n);
  kept[n] = '\0';
  return kept;
}

void netlist_record_trim() {
  arena& a = records();
  if (a.current && a.current->live == 0) {
    unmap_block(a.current);
    a.current = nullptr;
    a.used = 0;
  }
}

void netlist_record_free(void* piece) {
  if (piece == nullptr) return;
  arena& a = records();
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(piece) & ~(BLOCK - 1);
  if (base != a.lastFreed) {
    if (a.blocks.empty() || a.blocks.count(base) == 0) {
      free(piece);
      return;
    }
    a.lastFreed = base;
  }
  block* b = reinterpret_cast<block*>(base);
  if (--b->live == 0 && b != a.current) unmap_block(b);
}
