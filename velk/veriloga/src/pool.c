/* The blocks the parses keep: elements are linked freely between the tree, the working lists and
 * the rule values, and many (the lexval of every token, the rule values) are linked nowhere at
 * all, so none has a single owner. Each is recorded here when it is made; velk_veriloga_release
 * frees them all together, each once, with its kind's destructor.
 *
 * An element made here is recorded once. What a list operation answers may be an element it
 * answered before, so those are recorded apart and only they are sorted to find the repeats:
 * the many tokens and rule values cost no sorting, and no room for it, at the release.
 *
 * Process-wide state: the tables of kept elements, of list answers and of texts.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

typedef struct {
  void** items;
  size_t count;
  size_t room;
} table;

static table elements = {NULL, 0, 0};
static table answers = {NULL, 0, 0};
static table texts = {NULL, 0, 0};

void velk_va_abort(const char* what) {
  fflush(stdout);
  fprintf(stderr, "velk veriloga scanner: %s\n", what);
  fflush(stderr);
  exit(2);
}

static void add(table* t, void* item) {
  if (t->count == t->room) {
    size_t room = t->room != 0 ? 2 * t->room : 4096;
    void** grown = realloc(t->items, room * sizeof *grown);
    if (grown == NULL) {
      velk_va_abort("out of memory");
    }
    t->items = grown;
    t->room = room;
  }
  t->items[t->count++] = item;
}

void* velk_va_keep(void* element) {
  if (element != NULL) {
    add(&elements, element);
  }
  return element;
}

void* velk_va_keep_answer(void* element) {
  if (element != NULL) {
    add(&answers, element);
  }
  return element;
}

char* velk_va_keep_text(char* text) {
  if (text != NULL) {
    add(&texts, text);
  }
  return text;
}

char* velk_va_text(const char* text) { return velk_va_keep_text(velk_kclone(text)); }

/* ---- Release -------------------------------------------------------------------------------- */

#define FREE_KIND(kind, number, base, family, ctor) \
  case velke_##kind: velk_##kind##_free((p_##kind)element); break;

static void free_element(p_velk element) {
  switch (element->_datatypename) {
    VELK_KINDS(FREE_KIND)
  default: velk_velk_free(element); break;
  }
}

static int by_address(const void* a, const void* b) {
  uintptr_t x = (uintptr_t) * (void* const*)a;
  uintptr_t y = (uintptr_t) * (void* const*)b;
  return x < y ? -1 : x > y;
}

static void clear(table* t) {
  free(t->items);
  t->items = NULL;
  t->count = t->room = 0;
}

void velk_veriloga_release(void) {
  velk_va_state_reset();
  velk_va_scanner_forget_file();
  velk_va_lists_release();
  p_velkmain main = root();
  if (main != NULL) {
    velk_slist_free(main->_module);
    velk_slist_free(main->_discipline);
    velk_slist_free(main->_nature);
    main->_module = main->_discipline = main->_nature = NULL;
  }
  for (size_t i = 0; i < elements.count; ++i) {
    free_element((p_velk)elements.items[i]);
  }
  clear(&elements);
  if (answers.count > 1) {
    qsort(answers.items, answers.count, sizeof *answers.items, by_address);
  }
  for (size_t i = 0; i < answers.count; ++i) {
    if (i == 0 || answers.items[i] != answers.items[i - 1]) {
      free_element((p_velk)answers.items[i]);
    }
  }
  clear(&answers);
  for (size_t i = 0; i < texts.count; ++i) {
    free(texts.items[i]);
  }
  clear(&texts);
}
