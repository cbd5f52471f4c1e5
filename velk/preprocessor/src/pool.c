/* The blocks the preprocessor keeps: text pieces, macro records, their strings and the cells of
 * their lists are shared freely between the output, macro bodies and arguments, so none has a
 * single owner. Each is recorded here when it is made and all are freed together by
 * velk_preprocessor_release.
 *
 * Process-wide state: the table of kept blocks.
 */
#include <stdlib.h>
#include <string.h>

#include "internal.h"

static void** kept = NULL;
static size_t kept_count = 0;
static size_t kept_room = 0;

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

void* velk_pp_keep(void* block) {
  if (kept_count == kept_room) {
    size_t room = kept_room != 0 ? 2 * kept_room : 1024;
    void** grown = realloc(kept, room * sizeof *grown);
    if (grown == NULL) {
      velk_pp_abort("out of memory");
    }
    kept = grown;
    kept_room = room;
  }
  kept[kept_count++] = block;
  return block;
}

char* velk_pp_strndup(const char* text, size_t length) {
  char* copy = velk_pp_keep(velk_pp_alloc(length + 1));
  memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

char* velk_pp_strdup(const char* text) { return velk_pp_strndup(text, strlen(text)); }

void velk_pp_push(p_slist* list, void* data) {
  velk_slist_push(list, data);
  velk_pp_keep(*list);
}

p_slist velk_pp_one(char* text) {
  p_slist list = NULL;
  velk_pp_push(&list, velk_preprocessor_new_text_as_string(text));
  return list;
}

p_slist velk_pp_then(p_slist a, p_slist b) {
  if (b == NULL) {
    return a;
  }
  velk_slist_concat(&b, a);
  return b;
}

void velk_preprocessor_release(void) {
  for (size_t i = 0; i < kept_count; ++i) {
    free(kept[i]);
  }
  free(kept);
  kept = NULL;
  kept_count = kept_room = 0;
  velk_pp_forget_index();
  p_preprocessor_main main = pproot();
  if (main != NULL) {
    main->Text = NULL;
    main->Defined = NULL;
    free(main->cr_filename);
    main->cr_filename = NULL;
  }
}
