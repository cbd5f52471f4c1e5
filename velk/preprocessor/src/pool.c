/* The blocks the preprocessor keeps: text pieces, macro records, their strings and the cells of
 * their lists are shared freely between the output, macro bodies and arguments, so none has a
 * single owner. They are cut from large chunks, which velk_preprocessor_release frees together;
 * a piece, its cell and its text then cost a few tens of bytes instead of three allocations.
 * Texts of one character (most tokens) share one static copy each.
 *
 * Process-wide state: the chain of chunks, the shared one-character texts and the last cells of
 * the texts being joined.
 */
#include <stdalign.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

enum { CHUNK_ROOM = 1 << 16, OWN_CHUNK_FROM = CHUNK_ROOM / 4 };

typedef struct chunk chunk;
struct chunk {
  chunk* next;
  size_t used;
  size_t room;
  alignas(max_align_t) char bytes[];
};

static chunk* chunks = NULL;

/* The one-character texts, and the empty one at index 0. */
static char singles[256][2];

void velk_pp_abort(const char* what) {
  fflush(stdout);
  fprintf(stderr, "velk preprocessor: %s\n", what);
  fflush(stderr);
  exit(2);
}

void* velk_pp_alloc(size_t size) {
  void* block = malloc(size != 0 ? size : 1);
  if (block == NULL) {
    velk_pp_abort("out of memory");
  }
  return block;
}

static chunk* chunk_new(size_t room) {
  chunk* made = velk_pp_alloc(sizeof *made + room);
  made->used = 0;
  made->room = room;
  return made;
}

void* velk_pp_kept(size_t size, size_t align) {
  if (size >= OWN_CHUNK_FROM) {
    /* a large block has a chunk of its own, behind the current one so that its room stays */
    chunk* own = chunk_new(size);
    own->used = size;
    if (chunks != NULL) {
      own->next = chunks->next;
      chunks->next = own;
    } else {
      own->next = NULL;
      chunks = own;
    }
    return own->bytes;
  }
  size_t at = chunks != NULL ? (chunks->used + align - 1) & ~(align - 1) : 0;
  if (chunks == NULL || at + size > chunks->room) {
    chunk* fresh = chunk_new(CHUNK_ROOM);
    fresh->next = chunks;
    chunks = fresh;
    at = 0;
  }
  chunks->used = at + size;
  return chunks->bytes + at;
}

char* velk_pp_strndup(const char* text, size_t length) {
  if (length <= 1) {
    unsigned char c = length == 1 ? (unsigned char)text[0] : 0;
    singles[c][0] = (char)c;
    return singles[c];
  }
  char* copy = velk_pp_kept(length + 1, 1);
  memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

char* velk_pp_strdup(const char* text) { return velk_pp_strndup(text, strlen(text)); }

void velk_pp_push(p_slist* list, void* data) {
  p_slist cell = velk_pp_kept(sizeof *cell, alignof(s_slist));
  cell->data = data;
  cell->next = *list;
  *list = cell;
}

p_slist velk_pp_one(char* text) {
  p_slist list = NULL;
  velk_pp_push(&list, velk_preprocessor_new_text_as_string(text));
  return list;
}

/* ---- Joining texts -------------------------------------------------------------------------- */

/* The last cell of the lists that velk_pp_then made, by their first cell. A list is joined
 * behind another by its last cell, so without this a text would be walked again at every
 * nesting level of the conditionals around it. Each list is used once: the entry of a list that
 * is joined behind another goes, and the table holds only the lists still being built. */
static struct {
  p_slist* heads;
  p_slist* tails;
  size_t mask;
  size_t count;
} tails = {NULL, NULL, 0, 0};

static size_t tail_slot(p_slist head) {
  uint64_t x = (uint64_t)(uintptr_t)head;
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  size_t at = (size_t)x & tails.mask;
  while (tails.heads[at] != NULL && tails.heads[at] != head) {
    at = (at + 1) & tails.mask;
  }
  return at;
}

static void tails_forget(void) {
  free(tails.heads);
  free(tails.tails);
  tails.heads = tails.tails = NULL;
  tails.mask = tails.count = 0;
}

static void tail_put(p_slist head, p_slist tail) {
  if (2 * (tails.count + 1) > tails.mask + 1) {
    p_slist* old_heads = tails.heads;
    p_slist* old_tails = tails.tails;
    size_t old_room = old_heads != NULL ? tails.mask + 1 : 0;
    size_t room = old_room != 0 ? 2 * old_room : 256;
    tails.heads = velk_pp_alloc(room * sizeof *tails.heads);
    tails.tails = velk_pp_alloc(room * sizeof *tails.tails);
    memset(tails.heads, 0, room * sizeof *tails.heads);
    tails.mask = room - 1;
    tails.count = 0;
    for (size_t i = 0; i < old_room; ++i) {
      if (old_heads[i] != NULL) tail_put(old_heads[i], old_tails[i]);
    }
    free(old_heads);
    free(old_tails);
  }
  size_t at = tail_slot(head);
  if (tails.heads[at] == NULL) tails.count += 1;
  tails.heads[at] = head;
  tails.tails[at] = tail;
}

/* The last cell of a list, and its entry taken out of the table. */
static p_slist tail_take(p_slist head) {
  if (tails.count != 0) {
    size_t at = tail_slot(head);
    if (tails.heads[at] == head) {
      p_slist tail = tails.tails[at];
      /* the entries after it in its run move back into the hole */
      tails.heads[at] = NULL;
      tails.count -= 1;
      for (size_t next = (at + 1) & tails.mask; tails.heads[next] != NULL;
           next = (next + 1) & tails.mask) {
        p_slist moved = tails.heads[next];
        p_slist moved_tail = tails.tails[next];
        tails.heads[next] = NULL;
        tails.count -= 1;
        tail_put(moved, moved_tail);
      }
      return tail;
    }
  }
  return velk_slist_last(head);
}

p_slist velk_pp_then(p_slist a, p_slist b) {
  if (b == NULL) {
    return a;
  }
  if (a == NULL) {
    return b;
  }
  p_slist tail_of_a = tail_take(a);
  tail_take(b)->next = a;
  tail_put(b, tail_of_a);
  return b;
}

void velk_preprocessor_release(void) {
  while (chunks != NULL) {
    chunk* next = chunks->next;
    free(chunks);
    chunks = next;
  }
  tails_forget();
  velk_pp_forget_index();
  p_preprocessor_main main = pproot();
  if (main != NULL) {
    main->Text = NULL;
    main->Defined = NULL;
    free(main->cr_filename);
    main->cr_filename = NULL;
  }
}
