/* The preprocessor's main record, its macro table with the predicates on a macro, the start and
 * command-line defines, text pieces, the grammar's message helpers and the line of a character
 * position in a continued line.
 *
 * A name is looked up through an index of the table, so that a long input with many macros
 * does not cost a walk of the whole table at every use. The table only grows at its head; the
 * index takes in the cells in front of the one it saw last, and is made anew after any other
 * change.
 *
 * Process-wide state: velk_preprocessor_main, installed by the caller, and the index.
 */
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

p_preprocessor_main velk_preprocessor_main = NULL;

void velk_preprocessor_valueto_main(p_preprocessor_main main) {
  velk_preprocessor_main = main;
  velk_pp_forget_index();
}

p_preprocessor_main pproot(void) { return velk_preprocessor_main; }

/* ---- Macro table ----------------------------------------------------------------------------- */

static struct {
  p_slist seen;                         /* the head of the table when the index was last made */
  p_preprocessor_pragma_define* slots;  /* open addressing by name */
  size_t mask;
  size_t count;
} index_of = {NULL, NULL, 0, 0};

void velk_pp_forget_index(void) {
  free(index_of.slots);
  index_of.seen = NULL;
  index_of.slots = NULL;
  index_of.mask = index_of.count = 0;
}

/* Puts define in the index, in place of an older record of the same name. */
static void index_put(p_preprocessor_pragma_define define) {
  if (2 * (index_of.count + 1) > index_of.mask + 1) {
    size_t room = index_of.mask != 0 ? 2 * (index_of.mask + 1) : 64;
    p_preprocessor_pragma_define* old = index_of.slots;
    size_t old_room = old != NULL ? index_of.mask + 1 : 0;
    index_of.slots = velk_pp_alloc(room * sizeof *index_of.slots);
    memset(index_of.slots, 0, room * sizeof *index_of.slots);
    index_of.mask = room - 1;
    index_of.count = 0;
    for (size_t i = 0; i < old_room; ++i) {
      if (old[i] != NULL) index_put(old[i]);
    }
    free(old);
  }
  size_t slot = velk_pp_hash(define->name) & index_of.mask;
  for (; index_of.slots[slot] != NULL; slot = (slot + 1) & index_of.mask) {
    if (strcmp(index_of.slots[slot]->name, define->name) == 0) {
      index_of.slots[slot] = define;
      return;
    }
  }
  index_of.slots[slot] = define;
  index_of.count += 1;
}

/* Brings the index up to the table's head: the new cells oldest first, so the newest wins. */
static void index_catch_up(p_slist head) {
  p_slist cell = head;
  size_t fresh = 0;
  for (; cell != NULL && cell != index_of.seen; cell = cell->next) {
    ++fresh;
  }
  if (cell == NULL && index_of.seen != NULL) {
    velk_pp_forget_index();
    index_catch_up(head);
    return;
  }
  p_slist* cells = velk_pp_alloc((fresh + 1) * sizeof *cells);
  cell = head;
  for (size_t i = 0; i < fresh; ++i, cell = cell->next) {
    cells[i] = cell;
  }
  for (size_t i = fresh; i > 0; --i) {
    index_put((p_preprocessor_pragma_define)cells[i - 1]->data);
  }
  free(cells);
  index_of.seen = head;
}

p_preprocessor_pragma_define velk_preprocessor_pragma_define_exists(char* name) {
  p_preprocessor_main main = pproot();
  if (main == NULL || main->Defined == NULL) {
    return NULL;
  }
  if (main->Defined != index_of.seen) {
    index_catch_up(main->Defined);
  }
  size_t slot = velk_pp_hash(name) & index_of.mask;
  for (; index_of.slots[slot] != NULL; slot = (slot + 1) & index_of.mask) {
    if (strcmp(index_of.slots[slot]->name, name) == 0) {
      return index_of.slots[slot];
    }
  }
  return NULL;
}

/* A new record for name, neither defined nor holding anything, at the head of the table. */
static p_preprocessor_pragma_define new_define(char* name) {
  p_preprocessor_pragma_define define = VELK_PP_KEPT(s_preprocessor_pragma_define);
  define->name = name;
  define->hasArg = 0;
  define->isDefined = 0;
  define->arg = NULL;
  define->text = NULL;
  velk_pp_push(&pproot()->Defined, define);
  return define;
}

p_preprocessor_pragma_define velk_preprocessor_define_add(char* name) {
  p_preprocessor_pragma_define define = velk_preprocessor_pragma_define_exists(name);
  if (define == NULL) {
    define = new_define(name);
  } else {
    if (define->isDefined == 1 && VELK_GATE_OPEN(warning)) {
      velk_message_warning_impl("pragma redefined ... '%s'\n", name);
    }
    define->hasArg = 0;
    define->arg = NULL;
    define->text = NULL;
  }
  define->isDefined = 1;
  return define;
}

p_preprocessor_pragma_define velk_preprocessor_define_add_with_text(char* name, p_slist text) {
  p_preprocessor_pragma_define define = velk_preprocessor_define_add(name);
  define->text = text;
  return define;
}

p_preprocessor_pragma_define velk_preprocessor_define_add_with_arg(char* name, p_slist arg) {
  p_preprocessor_pragma_define define = velk_preprocessor_define_add(name);
  define->hasArg = 1;
  define->arg = arg;
  return define;
}

p_preprocessor_pragma_define velk_preprocessor_define_add_with_arg_and_text(char* name,
                                                                           p_slist arg,
                                                                           p_slist text) {
  p_preprocessor_pragma_define define = velk_preprocessor_define_add(name);
  define->hasArg = 1;
  define->arg = arg;
  define->text = text;
  /* pieces made by an expansion (-1) are never parameters, whatever they read */
  velk_pp_params params;
  velk_pp_params_make(&params, arg);
  for (p_slist cell = text; cell != NULL; cell = cell->next) {
    p_preprocessor_text piece = (p_preprocessor_text)cell->data;
    size_t slot = velk_pp_params_first(&params, piece->_str);
    if (piece->_isarg != -1 && velk_pp_params_next(&params, piece->_str, &slot) >= 0) {
      piece->_isarg = 1;
    }
  }
  velk_pp_params_free(&params);
  return define;
}

p_preprocessor_pragma_define velk_preprocessor_undefine_add(char* name) {
  p_preprocessor_pragma_define define = velk_preprocessor_pragma_define_exists(name);
  if (define == NULL) {
    define = new_define(name);
  }
  define->isDefined = 0;
  return define;
}

/* `undef: a name never seen gets a fresh record, not defined, as with undefine_add. */
p_preprocessor_pragma_define velk_preprocessor_identifer_set_undef(char* name) {
  return velk_preprocessor_undefine_add(name);
}

int velk_preprocessor_identifier_is_def(char* name) {
  p_preprocessor_pragma_define define = velk_preprocessor_pragma_define_exists(name);
  return define != NULL && define->isDefined == 1;
}

int velk_preprocessor_identifier_is_ndef(char* name) {
  return !velk_preprocessor_identifier_is_def(name);
}

/* ---- Predicates on a macro record ------------------------------------------------------------ */

#define ARG(d) ((d)->hasArg == 1)
#define NULLARG(d) (ARG(d) && (d)->arg == NULL)
#define TEXT(d) ((d)->text != NULL)
#define PREDICATE(which, test) \
  int velk_preprocessor_pragma_define_##which(p_preprocessor_pragma_define d) { return (test); }
PREDICATE(is_def, d->isDefined == 1)
PREDICATE(is_ndef, d->isDefined != 1)
PREDICATE(has_arg, ARG(d))
PREDICATE(has_noarg, !ARG(d))
PREDICATE(has_nullarg, NULLARG(d))
PREDICATE(has_text, TEXT(d))
PREDICATE(has_notext, !TEXT(d))
PREDICATE(has_noarg_and_text, !ARG(d) && TEXT(d))
PREDICATE(has_noarg_and_notext, !ARG(d) && !TEXT(d))
PREDICATE(has_nullarg_and_text, NULLARG(d) && TEXT(d))
PREDICATE(has_nullarg_and_notext, NULLARG(d) && !TEXT(d))
PREDICATE(has_arg_and_text, ARG(d) && TEXT(d))
PREDICATE(has_arg_and_notext, ARG(d) && !TEXT(d))
#undef PREDICATE

/* ---- Start defines and the command line ------------------------------------------------------ */

int velk_preprocessor_define_add_default(char* name) {
  velk_preprocessor_define_add(name);
  if (VELK_GATE_OPEN(verbose)) {
    velk_message_verbose_impl("define macro ... '%s'\n", name);
  }
  return 0;
}

int velk_preprocessor_define_add_default_with_text(char* name, char* value) {
  velk_preprocessor_define_add_with_text(name, velk_pp_one(value));
  if (VELK_GATE_OPEN(verbose)) {
    velk_message_verbose_impl("define macro with value ... '%s=%s'\n", name, value);
  }
  return 0;
}

/* One -D option: -Dname, -Dname= and -Dname=value; "=" first defines nothing. */
static void define_from_option(const char* option) {
  const char* definition = option + 2;
  const char* equal = strchr(definition, '=');
  if (equal == definition) {
    if (VELK_GATE_OPEN(verbose)) {
      velk_message_verbose_impl("at command line argument, bad syntax ... '%s'\n", option);
    }
    return;
  }
  char* name;
  if (equal == NULL || equal[1] == '\0') {
    name = equal == NULL ? velk_pp_strdup(definition)
                         : velk_pp_strndup(definition, (size_t)(equal - definition));
    velk_preprocessor_define_add_default(name);
  } else {
    name = velk_pp_strndup(definition, (size_t)(equal - definition));
    velk_preprocessor_define_add_default_with_text(name, velk_pp_strdup(equal + 1));
  }
  if (VELK_GATE_OPEN(verbose)) {
    velk_message_verbose_impl("set pragma ... '%s'\n", name);
  }
}

void velk_preprocessor_get_define_from_argv(int argc, const char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    if (option != NULL && strlen(option) >= 3 && option[0] == '-' && option[1] == 'D') {
      define_from_option(option);
    }
  }
}

/* ---- Texts, messages, lines ------------------------------------------------------------------ */

p_preprocessor_text velk_preprocessor_new_text_as_string(char* s) {
  p_preprocessor_text piece = VELK_PP_KEPT(s_preprocessor_text);
  piece->_isarg = 0;
  piece->_str = s;
  return piece;
}

int velk_preprocessor_add_message(char* message) {
  if (VELK_GATE_OPEN(info)) {
    velk_message_info_impl("%s", message);
  }
  return 0;
}

int velk_preprocessor_get_line_position(p_preprocessor scanner, int char_pos) {
  /* oldest first is last first here: the last record that qualifies is the one wanted */
  int line = scanner->cur_line_position;
  for (p_slist cell = scanner->cur_continuator_position; cell != NULL; cell = cell->next) {
    p_continuator continuator = (p_continuator)cell->data;
    if (continuator->char_position >= char_pos) {
      line = continuator->line_position;
    }
  }
  return line;
}

char* velk_pp_location_prefix(void) {
  p_preprocessor scanner = pproot()->cr_scanner;
  char* prefix = NULL;
  velk_k2strconcat(&prefix, "[");
  velk_k2strconcat(&prefix, scanner->filename);
  velk_k2strconcat(&prefix, ":");
  velk_strconcat(&prefix, velk_integertostring(velk_preprocessor_get_line_position(scanner, 0)));
  velk_k2strconcat(&prefix, "]: ");
  return prefix;
}

void velk_pp_report(const char* first, ...) {
  char* message = velk_pp_location_prefix();
  va_list parts;
  va_start(parts, first);
  for (const char* part = first; part != NULL; part = va_arg(parts, const char*)) {
    velk_k2strconcat(&message, part);
  }
  va_end(parts);
  velk_preprocessor_add_message(message);
  free(message);
  pproot()->error += 1;
}

void velk_pp_set_message(char* message) {
  p_preprocessor scanner = pproot()->cr_scanner;
  free(scanner->cur_message);
  scanner->cur_message = message;
}

void velk_pp_clear_message(void) { velk_pp_set_message(NULL); }

void velk_pp_clear_continuators(p_preprocessor scanner) {
  while (scanner->cur_continuator_position != NULL) {
    free(velk_slist_pull(&scanner->cur_continuator_position));
  }
}
