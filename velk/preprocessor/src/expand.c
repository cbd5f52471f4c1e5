/* Macro expansion: the text of one use of a macro, built from its body with the parameters
 * replaced by the actual arguments. Expansion is eager (bodies hold expanded text), so it never
 * recurses; what bounds it is the number of pieces that expansions may make in one run, since a
 * chain of macros that each use the one before twice doubles with every link.
 *
 * Process-wide state: the count of pieces made in the current run.
 */
#include <stdlib.h>
#include <string.h>

#include "internal.h"

static long made_pieces = 0;

void velk_pp_expansion_start(void) { made_pieces = 0; }

/* The number of pieces the use would add, or -1 once it passes the run's allowance. */
static long expansion_size(p_slist body, p_slist params, p_slist args) {
  long size = 1;
  for (p_slist cell = body; cell != NULL; cell = cell->next) {
    p_preprocessor_text piece = (p_preprocessor_text)cell->data;
    if (piece->_isarg != 1) {
      size += 1;
      continue;
    }
    p_slist arg = args;
    for (p_slist param = params; param != NULL; param = param->next) {
      if (strcmp((const char*)param->data, piece->_str) == 0) {
        size += arg != NULL ? velk_slist_length((p_slist)arg->data) : 1;
      }
      arg = arg != NULL ? arg->next : NULL;
    }
    if (made_pieces + size > VELK_PP_MAX_EXPANSION) {
      return -1;
    }
  }
  return made_pieces + size > VELK_PP_MAX_EXPANSION ? -1 : size;
}

/* Adds the pieces of piece, a parameter reference, to *result (built last first). */
static void add_argument(p_slist* result, p_preprocessor_text piece, p_slist params,
                         p_slist args) {
  p_slist arg = args;
  for (p_slist param = params; param != NULL; param = param->next) {
    if (strcmp((const char*)param->data, piece->_str) == 0) {
      if (arg == NULL) {
        velk_pp_push(result, piece);
      } else {
        p_slist text = velk_slist_reverse(velk_slist_copy((p_slist)arg->data));
        for (p_slist cell = text; cell != NULL; cell = cell->next) {
          velk_pp_push(result, cell->data);
        }
        velk_slist_free(text);
      }
    }
    arg = arg != NULL ? arg->next : NULL;
  }
}

static void report_too_large(const char* name) {
  char* limit = velk_integertostring(VELK_PP_MAX_EXPANSION);
  velk_pp_report("macro `", name, " expands to more than ", limit, " pieces\n", (char*)NULL);
  free(limit);
}

p_slist velk_preprocessor_new_text_as_substitutor(p_preprocessor_pragma_define define,
                                                  p_slist newarg) {
  s_preprocessor_substitutor work = {define, newarg, NULL, NULL, NULL};
  if (define->isDefined != 1) {
    velk_pp_push(&work._newtext, velk_preprocessor_new_text_as_string(define->name));
    return work._newtext;
  }
  /* reading order: the body, the parameters as declared, the arguments as given */
  p_slist body = velk_slist_reverse(velk_slist_copy(define->text));
  p_slist params = velk_slist_reverse(velk_slist_copy(define->arg));
  p_slist args = velk_slist_reverse(velk_slist_copy(newarg));
  long size = expansion_size(body, params, args);
  if (size < 0) {
    report_too_large(define->name);
  } else {
    made_pieces += size;
    velk_pp_push(&work._newtext, velk_preprocessor_new_text_as_string(" "));
    for (p_slist cell = body; cell != NULL; cell = cell->next) {
      work._cr_text = (p_preprocessor_text)cell->data;
      work._cr_newarg = args;
      if (work._cr_text->_isarg == 1) {
        add_argument(&work._newtext, work._cr_text, params, args);
      } else {
        p_preprocessor_text copy = velk_preprocessor_new_text_as_string(work._cr_text->_str);
        copy->_isarg = -1;
        velk_pp_push(&work._newtext, copy);
      }
    }
  }
  velk_slist_free(body);
  velk_slist_free(params);
  velk_slist_free(args);
  return work._newtext;
}
