/* Indexes of long lists: a hash table kept beside a list of an owner element, so that adding an
 * element once and looking one up by its key cost the same however long the list is.
 *
 * The list stays the truth, and the index answers as a walk from the head would: the first
 * listed item equal by the key rule. A list is walked as long as it is short; the first walk
 * that passes INDEX_FROM cells makes its index. Lists change at their head, so an index
 * remembers the head it saw last (the cell, its item and its successor) and takes in the cells
 * found in front of it, oldest first, so that a newer equal item wins as it would in a walk.
 * Any other change (a list emptied, reversed, cut or replaced) shows at the head, and the index
 * is made anew from the whole list. The key of an item must not change while it is listed;
 * nothing in the libraries changes one.
 *
 * Process-wide state: the table of owners that have indexes, each with its indexes in a chain.
 * An owner's indexes go when the owner is freed (velk_velk_free).
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

enum { INDEX_FROM = 32 };

typedef struct list_index list_index;
struct list_index {
  p_slist* list;            /* the owner's list field */
  const velk_keyrule* rule;
  p_slist seen;             /* the head when the index was last brought up to date */
  p_slist seen_next;
  void* seen_item;
  void** slots;             /* open addressing; at most half full */
  size_t mask;
  size_t count;
  list_index* next;         /* the owner's next index */
};

typedef struct {
  p_velk owner;
  list_index* first;
} owner_entry;

static struct {
  owner_entry* slots;
  size_t mask;
  size_t count;
} owners = {NULL, 0, 0};

/* ---- Hashing -------------------------------------------------------------------------------- */

size_t velk_hash_pointer(const void* pointer) {
  uint64_t x = (uint64_t)(uintptr_t)pointer;
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  return (size_t)x;
}

size_t velk_hash_text(const char* text) {
  if (text == NULL) {
    return 0x9e3779b97f4a7c15ull;
  }
  uint64_t hash = 14695981039346656037ull;
  for (; *text != '\0'; ++text) {
    hash = (hash ^ (unsigned char)*text) * 1099511628211ull;
  }
  return (size_t)hash;
}

size_t velk_hash_mix(size_t hash, size_t more) {
  return hash ^ (more + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2));
}

/* ---- The owners' table ---------------------------------------------------------------------- */

static size_t owner_slot(p_velk owner) {
  size_t at = velk_hash_pointer(owner) & owners.mask;
  while (owners.slots[at].owner != NULL && owners.slots[at].owner != owner) {
    at = (at + 1) & owners.mask;
  }
  return at;
}

static void owners_grow(void) {
  size_t room = owners.slots != NULL ? 2 * (owners.mask + 1) : 64;
  owner_entry* old = owners.slots;
  size_t old_room = old != NULL ? owners.mask + 1 : 0;
  owners.slots = velk_zalloc(room * sizeof *owners.slots);
  owners.mask = room - 1;
  for (size_t i = 0; i < old_room; ++i) {
    if (old[i].owner != NULL) owners.slots[owner_slot(old[i].owner)] = old[i];
  }
  free(old);
}

/* The slot of an owner in the table, none when it has no indexes. */
static owner_entry* entry_of(p_velk owner) {
  if (owners.count == 0) {
    return NULL;
  }
  owner_entry* entry = &owners.slots[owner_slot(owner)];
  return entry->owner != NULL ? entry : NULL;
}

/* Takes the entry at a slot out, moving later entries of its run back (no tombstones). */
static void owner_remove(size_t at) {
  owners.slots[at].owner = NULL;
  owners.slots[at].first = NULL;
  owners.count -= 1;
  for (size_t next = (at + 1) & owners.mask; owners.slots[next].owner != NULL;
       next = (next + 1) & owners.mask) {
    size_t home = velk_hash_pointer(owners.slots[next].owner) & owners.mask;
    /* the entry may move to the hole when its home is not between the hole and itself */
    if (((next - home) & owners.mask) >= ((next - at) & owners.mask)) {
      owners.slots[at] = owners.slots[next];
      owners.slots[next].owner = NULL;
      owners.slots[next].first = NULL;
      at = next;
    }
  }
}

static void index_free(list_index* index) {
  free(index->slots);
  free(index);
}

void velk_index_forget(p_velk owner) {
  owner_entry* entry = entry_of(owner);
  if (entry == NULL) {
    return;
  }
  for (list_index* index = entry->first; index != NULL;) {
    list_index* next = index->next;
    index_free(index);
    index = next;
  }
  owner_remove((size_t)(entry - owners.slots));
}

static void index_drop(p_velk owner, list_index* index) {
  owner_entry* entry = entry_of(owner);
  list_index** link = &entry->first;
  while (*link != index) {
    link = &(*link)->next;
  }
  *link = index->next;
  index_free(index);
  if (entry->first == NULL) {
    owner_remove((size_t)(entry - owners.slots));
  }
}

static list_index* index_of(p_velk owner, p_slist* list) {
  owner_entry* entry = entry_of(owner);
  for (list_index* index = entry != NULL ? entry->first : NULL; index != NULL;
       index = index->next) {
    if (index->list == list) return index;
  }
  return NULL;
}

/* ---- One index ------------------------------------------------------------------------------ */

static void slots_make(list_index* index, size_t room) {
  index->slots = velk_zalloc(room * sizeof *index->slots);
  index->mask = room - 1;
  index->count = 0;
}

/* Places item where it is found again; replace: a newer item takes the place of an equal one,
 * otherwise the one there stays. */
static void put(list_index* index, void* item, int replace) {
  if (2 * (index->count + 1) > index->mask + 1) {
    void** old = index->slots;
    size_t old_room = index->mask + 1;
    slots_make(index, 2 * old_room);
    for (size_t i = 0; i < old_room; ++i) {
      if (old[i] == NULL) continue;
      size_t at = index->rule->hash(old[i]) & index->mask;
      while (index->slots[at] != NULL) at = (at + 1) & index->mask;
      index->slots[at] = old[i];
      index->count += 1;
    }
    free(old);
  }
  size_t at = index->rule->hash(item) & index->mask;
  for (; index->slots[at] != NULL; at = (at + 1) & index->mask) {
    if (index->rule->same(index->slots[at], item)) {
      if (replace) index->slots[at] = item;
      return;
    }
  }
  index->slots[at] = item;
  index->count += 1;
}

static void remember_head(list_index* index) {
  p_slist head = *index->list;
  index->seen = head;
  index->seen_next = head->next;
  index->seen_item = head->data;
}

/* Makes the index from the whole list: walked newest first, the first of equal items stays. */
static void rebuild(list_index* index) {
  free(index->slots);
  slots_make(index, 64);
  for (p_slist cell = *index->list; cell != NULL; cell = cell->next) {
    put(index, cell->data, 0);
  }
  remember_head(index);
}

static int head_is_seen(const list_index* index, p_slist cell) {
  return cell == index->seen && cell->next == index->seen_next &&
         (void*)cell->data == index->seen_item;
}

/* Brings the index up to the list's head. */
static void catch_up(list_index* index) {
  p_slist head = *index->list;
  if (head_is_seen(index, head)) {
    return;
  }
  size_t fresh = 0;
  p_slist cell = head;
  for (; cell != NULL && cell != index->seen; cell = cell->next) {
    ++fresh;
  }
  if (cell == NULL || !head_is_seen(index, cell)) {
    rebuild(index);
    return;
  }
  void** items = velk_alloc(fresh * sizeof *items);
  cell = head;
  for (size_t i = 0; i < fresh; ++i, cell = cell->next) {
    items[i] = cell->data;
  }
  for (size_t i = fresh; i > 0; --i) {
    put(index, items[i - 1], 1);
  }
  free(items);
  remember_head(index);
}

static void index_make(p_velk owner, p_slist* list, const velk_keyrule* rule) {
  list_index* index = velk_zalloc(sizeof *index);
  index->list = list;
  index->rule = rule;
  rebuild(index);
  if (2 * (owners.count + 1) > owners.mask + 1) {
    owners_grow();
  }
  owner_entry* entry = &owners.slots[owner_slot(owner)];
  if (entry->owner == NULL) {
    entry->owner = owner;
    owners.count += 1;
  }
  index->next = entry->first;
  entry->first = index;
}

/* ---- The list operations' two steps ---------------------------------------------------------- */

void* velk_list_find(p_velk owner, p_slist* list, const void* key, const velk_keyrule* rule) {
  list_index* index = index_of(owner, list);
  if (index != NULL && *list == NULL) {
    index_drop(owner, index);
    index = NULL;
  }
  if (index == NULL) {
    size_t walked = 0;
    void* found = NULL;
    for (p_slist cell = *list; cell != NULL && found == NULL; cell = cell->next, ++walked) {
      if (rule->same(cell->data, key)) found = cell->data;
    }
    if (walked >= INDEX_FROM) {
      index_make(owner, list, rule);
    }
    return found;
  }
  catch_up(index);
  for (size_t at = rule->hash(key) & index->mask; index->slots[at] != NULL;
       at = (at + 1) & index->mask) {
    if (rule->same(index->slots[at], key)) {
      return index->slots[at];
    }
  }
  return NULL;
}

void velk_list_add(p_velk owner, p_slist* list, void* item) {
  list_index* index = index_of(owner, list);
  if (index != NULL && *list == NULL) {
    index_drop(owner, index);
    index = NULL;
  }
  int current = index != NULL && head_is_seen(index, *list);
  velk_slist_push(list, item);
  if (current) {
    put(index, item, 1);
    remember_head(index);
  }
}
