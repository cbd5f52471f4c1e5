/* Macro expansion: the text of one use of a macro, built from its body with the parameters
 * replaced by the actual arguments, and the table of parameter names that expansion and the
 * marking of a body look names up in.
 *
 * Expansion is eager (bodies hold expanded text), so it never recurses; what bounds it is the
 * number of pieces one expansion may make, since a chain of macros that each use the one before
 * twice doubles with every link. An expansion that would pass it is refused and gives no text.
 * The pieces of a whole run are bounded as well, by that number plus an allowance for every
 * token read, so that many uses of one large macro cannot make the text grow faster than the
 * input, while a long input with many small expansions is read whole. The first refusal of a
 * run is reported (and counted as an error), later ones are not.
 *
 * Process-wide state: the count of pieces made in the current run, whether a refusal was
 * reported, and the count of tokens read (velk_pp_tokens_read, kept by the scanner).
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

static long made_pieces = 0;
static int refusal_reported = 0;
long velk_pp_tokens_read = 0;

void velk_pp_expansion_start(void) {
  made_pieces = 0;
  refusal_reported = 0;
  velk_pp_tokens_read = 0;
}

/* The pieces that the expansions of the run may make so far. */
static long run_allowance(void) {
  return VELK_PP_MAX_EXPANSION + VELK_PP_EXPANSION_PER_TOKEN * velk_pp_tokens_read;
}

/* ---- Parameter names ------------------------------------------------------------------------ */

size_t velk_pp_hash(const char* name) {
  size_t hash = (size_t)14695981039346656037ull;
  for (; *name != '\0'; ++name) {
    hash = (hash ^ (unsigned char)*name) * (size_t)1099511628211ull;
  }
  return hash;
}

/* The items of a list that holds them last first, in reading order; *count gets their number. */
static void** reading_order(p_slist list, int* count) {
  int n = velk_slist_length(list);
  void** items = velk_pp_alloc(((size_t)n + 1) * sizeof *items);
  for (int i = n - 1; i >= 0; --i, list = list->next) {
    items[i] = list->data;
  }
  *count = n;
  return items;
}

void velk_pp_params_make(velk_pp_params* table, p_slist params) {
  int count = 0;
  void** names = reading_order(params, &count);
  size_t room = 4;
  while (room < 2 * (size_t)count) {
    room *= 2;
  }
  table->names = velk_pp_alloc(room * sizeof *table->names);
  table->positions = velk_pp_alloc(room * sizeof *table->positions);
  table->mask = room - 1;
  memset(table->names, 0, room * sizeof *table->names);
  /* in declaration order, so that equal names follow each other in that order */
  for (int position = 0; position < count; ++position) {
    size_t slot = velk_pp_hash((const char*)names[position]) & table->mask;
    while (table->names[slot] != NULL) {
      slot = (slot + 1) & table->mask;
    }
    table->names[slot] = (const char*)names[position];
    table->positions[slot] = position;
  }
  free(names);
}

void velk_pp_params_free(velk_pp_params* table) {
  free(table->names);
  free(table->positions);
}

size_t velk_pp_params_first(const velk_pp_params* table, const char* name) {
  return velk_pp_hash(name) & table->mask;
}

int velk_pp_params_next(const velk_pp_params* table, const char* name, size_t* slot) {
  for (; table->names[*slot & table->mask] != NULL; ++*slot) {
    size_t at = *slot & table->mask;
    if (strcmp(table->names[at], name) == 0) {
      ++*slot;
      return table->positions[at];
    }
  }
  return -1;
}

/* ---- Expansion ------------------------------------------------------------------------------ */

/* One actual argument in reading order. */
typedef struct {
  void** pieces;
  int count;
} argument;

enum { TOO_LARGE = -1, RUN_SPENT = -2 };

/* The pieces the use would add (at least one for each body piece, which bounds the work as
 * well), or TOO_LARGE when that passes the bound of one expansion, RUN_SPENT when it passes
 * what is left of the run's allowance. */
static long expansion_size(p_slist body, const velk_pp_params* params, const argument* args,
                           int given) {
  long size = 1;
  long left = run_allowance() - made_pieces;
  for (p_slist cell = body; cell != NULL; cell = cell->next) {
    p_preprocessor_text piece = (p_preprocessor_text)cell->data;
    long added = 0;
    if (piece->_isarg == 1) {
      size_t slot = velk_pp_params_first(params, piece->_str);
      for (int at; (at = velk_pp_params_next(params, piece->_str, &slot)) >= 0;) {
        added += at < given ? args[at].count : 1;
      }
    }
    size += added > 0 ? added : 1;
    if (size > VELK_PP_MAX_EXPANSION) {
      return TOO_LARGE;
    }
    if (size > left) {
      return RUN_SPENT;
    }
  }
  return size;
}

static void report_refusal(const char* name, long why) {
  if (refusal_reported) {
    return;
  }
  refusal_reported = 1;
  if (why == TOO_LARGE) {
    char* limit = velk_integertostring(VELK_PP_MAX_EXPANSION);
    velk_pp_report("macro `", name, " expands to more than ", limit, " pieces\n", (char*)NULL);
    free(limit);
  } else {
    char limit[32];
    snprintf(limit, sizeof limit, "%ld", run_allowance());
    velk_pp_report("macro `", name, ": the expansions of the text make more than ", limit,
                   " pieces\n", (char*)NULL);
  }
}

/* The expansion of a defined macro into work->_newtext, last piece first. */
static void substitute(s_preprocessor_substitutor* work, const velk_pp_params* params,
                       const argument* args, int given) {
  int count = 0;
  void** body = reading_order(work->_pragma->text, &count);
  velk_pp_push(&work->_newtext, velk_preprocessor_new_text_as_string(" "));
  for (int i = 0; i < count; ++i) {
    work->_cr_text = (p_preprocessor_text)body[i];
    if (work->_cr_text->_isarg != 1) {
      p_preprocessor_text copy = velk_preprocessor_new_text_as_string(work->_cr_text->_str);
      copy->_isarg = -1;
      velk_pp_push(&work->_newtext, copy);
      continue;
    }
    size_t slot = velk_pp_params_first(params, work->_cr_text->_str);
    for (int at; (at = velk_pp_params_next(params, work->_cr_text->_str, &slot)) >= 0;) {
      if (at >= given) {
        velk_pp_push(&work->_newtext, work->_cr_text);
        continue;
      }
      for (int p = 0; p < args[at].count; ++p) {
        velk_pp_push(&work->_newtext, args[at].pieces[p]);
      }
    }
  }
  free(body);
}

p_slist velk_preprocessor_new_text_as_substitutor(p_preprocessor_pragma_define define,
                                                  p_slist newarg) {
  s_preprocessor_substitutor work = {define, newarg, NULL, NULL, newarg};
  if (define->isDefined != 1) {
    velk_pp_push(&work._newtext, velk_preprocessor_new_text_as_string(define->name));
    return work._newtext;
  }
  int given = 0;
  void** lists = reading_order(newarg, &given);
  argument* args = velk_pp_alloc(((size_t)given + 1) * sizeof *args);
  for (int i = 0; i < given; ++i) {
    args[i].pieces = reading_order((p_slist)lists[i], &args[i].count);
  }
  velk_pp_params params;
  velk_pp_params_make(&params, define->arg);
  long size = expansion_size(define->text, &params, args, given);
  if (size < 0) {
    report_refusal(define->name, size);
  } else {
    made_pieces += size;
    substitute(&work, &params, args, given);
  }
  velk_pp_params_free(&params);
  for (int i = 0; i < given; ++i) {
    free(args[i].pieces);
  }
  free(args);
  free(lists);
  return work._newtext;
}
