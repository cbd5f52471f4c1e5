// Storage of the parse records: blocks mapped from the system, each counting the pieces it still
// holds. The parser makes a netlist's records in file order and the factory frees them in that
// order, so a block falls empty soon after its lines became circuits, and it goes back to the
// system at once: the records' memory is not left behind as holes in the heap beside the
// circuits. Pieces that did not come from a block (the checker's copies, records that tests
// build) are freed as before. Memory that cannot be had is std::bad_alloc, never a null piece.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

void* cleared(std::size_t n) {
  void* p = calloc(1, n ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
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
    a.current = nullptr;
    block* fresh = map_block();
    if (fresh == nullptr) return nullptr;
    try {
      a.blocks.insert(reinterpret_cast<std::uintptr_t>(fresh));
    } catch (const std::bad_alloc&) {
      munmap(fresh, BLOCK);  // not known as a block, its pieces would go to free()
      throw;
    }
    a.current = fresh;
    a.current->live = 0;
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

namespace {
bool in_scratch(const void* piece);
}

void* netlist_record_alloc(std::size_t size) {
  if (pieces_apart) return cleared(size);
  // Mapped memory is zero-filled and never reused, so a piece needs no clearing.
  if (void* p = take(size, 8)) return p;
  return cleared(size);
}

char* netlist_record_copy(const char* text, std::size_t n) {
  char* kept = pieces_apart ? nullptr : static_cast<char*>(take(n + 1, 1));
  if (kept == nullptr) kept = static_cast<char*>(cleared(n + 1));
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
  if (in_scratch(piece)) return;  // the line scratch is reused, not freed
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

// ---- the line scratch ----------------------------------------------------------------------
// The scanner's texts of a line and the parser's pairs and values live here until the line is
// complete; only what the line keeps is copied into the record storage. Two generations take
// turns: the parser looks at most one token ahead, so when a line begins, the line before the
// previous one is done with and its generation can be reused.

namespace {

constexpr std::size_t CHUNK = std::size_t(1) << 16;

struct chunk {
  char* data;
  std::size_t size;
};

struct generation {
  std::vector<chunk> chunks;
  std::size_t current = 0;  // the chunk being filled
  std::size_t used = 0;     // bytes of it taken
  std::vector<void*> pieces;  // with the sanitizer: each piece apart
};

struct line_scratch {
  generation gen[2];
  int now = 0;
  std::unordered_set<const void*> apart;  // with the sanitizer: the live pieces of both
};

line_scratch& scratch() {
  static line_scratch* s = new line_scratch();
  return *s;
}

void reset(generation& g) {
  g.current = 0;
  g.used = 0;
  for (void* p : g.pieces) {
    scratch().apart.erase(p);
    free(p);
  }
  g.pieces.clear();
}

// n bytes of the line's generation; zeroed where asked (records, not texts).
void* line_take(std::size_t n, bool zeroed) {
  line_scratch& s = scratch();
  generation& g = s.gen[s.now];
  if (pieces_apart) {
    void* p = cleared(n);
    g.pieces.push_back(p);
    s.apart.insert(p);
    return p;
  }
  n = (n + 7) & ~std::size_t(7);
  while (g.current < g.chunks.size() && g.used + n > g.chunks[g.current].size) {
    g.current++;
    g.used = 0;
  }
  if (g.current == g.chunks.size()) {
    std::size_t size = n > CHUNK ? n : CHUNK;
    char* data = static_cast<char*>(malloc(size));
    if (data == nullptr) throw std::bad_alloc();
    g.chunks.push_back({data, size});
    g.used = 0;
  }
  char* p = g.chunks[g.current].data + g.used;
  g.used += n;
  if (zeroed) std::memset(p, 0, n);
  return p;
}

bool in_scratch(const void* piece) {
  line_scratch& s = scratch();
  if (pieces_apart) return s.apart.count(piece) != 0;
  const char* c = static_cast<const char*>(piece);
  for (const generation& g : s.gen)
    for (const chunk& k : g.chunks)
      if (c >= k.data && c < k.data + k.size) return true;
  return false;
}

} // namespace

void* netlist_line_alloc(std::size_t size) { return line_take(size, true); }

char* netlist_line_copy(const char* text, std::size_t n) {
  char* kept = static_cast<char*>(line_take(n + 1, false));
  std::memcpy(kept, text, n);
  kept[n] = '\0';
  return kept;
}

pair_t* netlist_line_number_pair(const char* key, std::size_t n, double number) {
  pair_t* pair;
  value_t* value;
  char* text;
  if (pieces_apart) {
    pair = static_cast<pair_t*>(line_take(sizeof(pair_t), true));
    value = static_cast<value_t*>(line_take(sizeof(value_t), true));
    text = static_cast<char*>(line_take(n + 1, false));
  } else {
    // one piece: the commonest property of a large netlist costs one step of the scratch
    static_assert(sizeof(pair_t) % 8 == 0 && sizeof(value_t) % 8 == 0, "pieces stay aligned");
    char* piece = static_cast<char*>(line_take(sizeof(pair_t) + sizeof(value_t) + n + 1, false));
    pair = new (piece) pair_t();
    value = new (piece + sizeof(pair_t)) value_t();
    text = piece + sizeof(pair_t) + sizeof(value_t);
  }
  std::memcpy(text, key, n);
  text[n] = '\0';
  value->value = number;
  pair->key = text;
  pair->value = value;
  return pair;
}

void netlist_line_begin() {
  line_scratch& s = scratch();
  s.now ^= 1;
  reset(s.gen[s.now]);
}

void netlist_line_release() {
  line_scratch& s = scratch();
  for (generation& g : s.gen) {
    reset(g);
    for (chunk& k : g.chunks) free(k.data);
    g.chunks.clear();
  }
}

char* netlist_keep_text(char* text) {
  if (text == nullptr || !in_scratch(text)) return text;
  return netlist_record_copy(text, std::strlen(text));
}

// ---- shared tails of pair lists -------------------------------------------------------------
// Lines of one type often give the same values (a thousand transistors of one kind, each with
// its 400 parameters): a pair whose value is made of numbers only, and whose rest of the list is
// shared too, is kept once per type and counted, so that equal tails of such lines are one chain.
// A value with an identifier stays its line's own: the checker may rewrite it for that line.

namespace {

struct shared_pair {
  const std::string* type;
  std::size_t hash;
  int refs;
};

struct pair_pool {
  std::unordered_set<std::string> types;
  std::unordered_map<const pair_t*, shared_pair> kept;
  std::unordered_multimap<std::size_t, pair_t*> byContent;
  // Per type, the shared pairs of its last line counted from the end: the next line of the type
  // mostly repeats them, which one comparison a pair finds without hashing.
  std::unordered_map<const std::string*, std::vector<pair_t*>> lastOfType;
};

pair_pool& pool() {
  static pair_pool* p = new pair_pool();
  return *p;
}

bool numbers_only(const value_t* v) {
  for (; v; v = v->next)
    if (v->ident) return false;
  return true;
}

std::size_t mix(std::size_t h, std::size_t x) {
  return h ^ (x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

std::size_t text_hash(const char* t) {
  return t ? std::hash<std::string_view>()(std::string_view(t)) : 1;
}

std::size_t content_hash(const std::string* type, const char* key, const value_t* v,
                         const pair_t* next) {
  std::size_t h = mix(std::hash<const void*>()(type), text_hash(key));
  h = mix(h, std::hash<const void*>()(next));
  for (; v; v = v->next) {
    std::uint64_t bits;
    std::memcpy(&bits, &v->value, sizeof bits);
    h = mix(mix(mix(h, std::hash<std::uint64_t>()(bits)), text_hash(v->scale)),
            text_hash(v->unit));
  }
  return h;
}

bool same_text(const char* a, const char* b) {
  return a == b || (a && b && std::strcmp(a, b) == 0);
}

bool same_values(const value_t* a, const value_t* b) {
  for (; a && b; a = a->next, b = b->next)
    if (std::memcmp(&a->value, &b->value, sizeof a->value) != 0 || !same_text(a->scale, b->scale) ||
        !same_text(a->unit, b->unit))
      return false;
  return a == nullptr && b == nullptr;
}

value_t* keep_values(const value_t* v) {
  value_t* first = nullptr;
  value_t** tail = &first;
  for (; v; v = v->next) {
    auto* k = static_cast<value_t*>(netlist_record_alloc(sizeof(value_t)));
    *k = *v;
    k->ident = netlist_keep_text(v->ident);
    k->unit = netlist_keep_text(v->unit);
    k->scale = netlist_keep_text(v->scale);
    k->next = nullptr;
    *tail = k;
    tail = &k->next;
  }
  return first;
}

pair_t* keep_pair(const pair_t* p, pair_t* next) {
  auto* k = static_cast<pair_t*>(netlist_record_alloc(sizeof(pair_t)));
  k->key = netlist_keep_text(p->key);
  k->value = keep_values(p->value);
  k->next = next;
  return k;
}

void hold(pair_t* p) {
  if (p) pool().kept.at(p).refs++;
}

bool same_pair(const pair_t* q, const pair_t* p, const pair_t* next) {
  return q->next == next && same_text(q->key, p->key) && same_values(q->value, p->value);
}

} // namespace

pair_t* netlist_keep_pairs(const char* type, pair_t* pairs, bool share) {
  static std::vector<pair_t*> line, shared;
  line.clear();
  shared.clear();
  for (pair_t* p = pairs; p; p = p->next) line.push_back(p);
  pair_pool& pp = pool();
  const std::string* kind = share ? &*pp.types.insert(type ? type : "").first : nullptr;
  const std::vector<pair_t*>* last = nullptr;
  if (share) {
    auto it = pp.lastOfType.find(kind);
    if (it != pp.lastOfType.end()) last = &it->second;
  }
  pair_t* next = nullptr;
  bool sharing = share;
  for (std::size_t i = line.size(); i-- > 0;) {
    pair_t* p = line[i];
    if (sharing && p->value && numbers_only(p->value)) {
      const std::size_t fromEnd = shared.size();
      pair_t* found = nullptr;
      if (last && fromEnd < last->size() && same_pair((*last)[fromEnd], p, next))
        found = (*last)[fromEnd];
      if (!found) {
        std::size_t h = content_hash(kind, p->key, p->value, next);
        auto range = pp.byContent.equal_range(h);
        for (auto it = range.first; it != range.second && !found; ++it)
          if (pp.kept.at(it->second).type == kind && same_pair(it->second, p, next))
            found = it->second;
        if (!found) {
          found = keep_pair(p, next);
          pp.kept.emplace(found, shared_pair{kind, h, 0});
          pp.byContent.emplace(h, found);
          hold(next);
        }
      }
      shared.push_back(found);
      next = found;
      continue;
    }
    if (sharing) {
      // the line's own pairs from here to its start hold the shared rest
      sharing = false;
      hold(next);
    }
    next = keep_pair(p, next);
  }
  if (sharing) hold(next);  // the whole list is shared: the line holds its first pair
  if (share) pp.lastOfType[kind].swap(shared);  // the next call clears what it takes back
  return next;
}

// The shared pair p loses a holder; true when it has none left and is no longer shared (the
// caller frees it and lets go of its rest).
bool netlist_release_pair(const pair_t* p) {
  pair_pool& pp = pool();
  if (pp.kept.empty()) return true;
  auto it = pp.kept.find(p);
  if (it == pp.kept.end()) return true;
  if (--it->second.refs > 0) return false;
  auto range = pp.byContent.equal_range(it->second.hash);
  for (auto c = range.first; c != range.second; ++c)
    if (c->second == p) {
      pp.byContent.erase(c);
      break;
    }
  pp.kept.erase(it);
  pp.lastOfType.clear();  // it may name p
  return true;
}

bool netlist_shared_pair(const pair_t* p) {
  const pair_pool& pp = pool();
  return !pp.kept.empty() && pp.kept.count(p) != 0;
}
