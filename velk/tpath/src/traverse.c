/* Path evaluation: the result chain that every step appends to, the evaluation of step lists
 * and paths, the release of a traversal context, the running of transform lists with the stop
 * flag, the assertion handler and the sort of value lists.
 *
 * Ownership: every value a step appends belongs to the context that evaluates the path, and
 * free_ptraverse releases it: the final results (velkt), the outputs of every step but the
 * last (allvelkt) and the values accessors keep alive (aliasvelkt). A group step evaluates its
 * alternatives in contexts of their own and hands what they hold over to its own context.
 *
 * Chain links (preva, nexta) only mean something while a step collects its values; they are
 * cleared once the step's output list is made, so a value that outlives its context never
 * points into released values.
 *
 * Process-wide state: break_found (set by the driver's handler of velkt:break, read here) and
 * the nesting depth of running evaluations.
 */
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

int break_found = 0;

static int nesting = 0;

int velk_tpath_enter(p_transform transform) {
  if (nesting >= VELK_TPATH_MAX_NESTING) {
    if (GATE(fatal)) {
      velk_message_fatal_continue_impl("path evaluation nested deeper than %i levels\n",
                                       VELK_TPATH_MAX_NESTING);
      char* place = velk_transform_uid(transform);
      velk_message_fatal_impl("see %s\n", place);
    }
    return 0;
  }
  ++nesting;
  return 1;
}

void velk_tpath_leave(void) { --nesting; }

void velk_tpath_fatal_see(p_transform transform, const char* format, const char* text) {
  if (GATE(fatal)) {
    velk_message_fatal_continue_impl(format, text);
    char* place = velk_transform_uid(transform);
    velk_message_fatal_impl("see %s\n", place);
  }
}

/* ---- The result chain ----------------------------------------------------------------------- */

int velk_tpath_is_dot(p_path step) {
  return step != NULL && (IS_STEP(step, location00) || IS_STEP(step, location01));
}

static void unlink_value(p_ptraverse ptraverse, p_velkt value) {
  if (value->_preva != NULL) {
    value->_preva->_nexta = value->_nexta;
  }
  if (value->_nexta != NULL) {
    value->_nexta->_preva = value->_preva;
  }
  if (ptraverse->_a1 == value) {
    ptraverse->_a1 = value->_nexta;
  }
  if (ptraverse->_an == value) {
    ptraverse->_an = value->_preva;
  }
  value->_preva = NULL;
  value->_nexta = NULL;
}

/* A value appended is one of the step's results, so it is selected even when it is a shared
 * constant that a predicate rejected in an earlier evaluation. */
void velk_tpath_append(p_ptraverse ptraverse, p_path step, p_velkt value) {
  unlink_value(ptraverse, value);
  if (ptraverse->_a1 == NULL) {
    ptraverse->_a1 = value;
  } else {
    ptraverse->_an->_nexta = value;
    value->_preva = ptraverse->_an;
  }
  ptraverse->_an = value;
  value->_selected = velke_yes;
  if (!velk_tpath_is_dot(step)) {
    value->_position = ++ptraverse->_position;
  }
}

/* A list built at its tail. */
struct builder {
  p_slist head;
  p_slist tail;
};

static void build_add(struct builder* list, void* item) {
  p_slist cell = velk_slist_new(item);
  if (list->tail == NULL) {
    list->head = cell;
  } else {
    list->tail->next = cell;
  }
  list->tail = cell;
}

static void build_concat(struct builder* list, p_slist more) {
  if (more == NULL) {
    return;
  }
  if (list->tail == NULL) {
    list->head = more;
  } else {
    list->tail->next = more;
  }
  list->tail = velk_slist_last(more);
}

/* The chain as a list in chain order; the links are cleared. */
static p_slist take_chain(p_ptraverse ptraverse) {
  struct builder list = {0};
  p_velkt value = ptraverse->_a1;
  while (value != NULL) {
    p_velkt next = value->_nexta;
    value->_preva = NULL;
    value->_nexta = NULL;
    build_add(&list, value);
    value = next;
  }
  ptraverse->_a1 = NULL;
  ptraverse->_an = NULL;
  return list.head;
}

/* ---- Steps ---------------------------------------------------------------------------------- */

static int is_input(p_velkt value) {
  return value != NULL && value->_selected == velke_yes && value->_pseudo != velke_empty;
}

/* What a finished context holds moves to another one, which then releases it. */
static void hand_over(p_ptraverse from, p_ptraverse to) {
  velk_slist_concat(&to->_allvelkt, from->_allvelkt);
  velk_slist_concat(&to->_aliasvelkt, from->_aliasvelkt);
  from->_allvelkt = NULL;
  from->_aliasvelkt = NULL;
  velk_ptraverse_free(from);
}

static p_slist run_group(p_ptraverse ptraverse, p_path group, p_slist input) {
  struct builder output = {0};
  for (p_slist cell = input; cell != NULL; cell = cell->next) {
    if (!is_input(DATA(cell))) {
      continue;
    }
    p_ptraverse fresh = velk_ptraverse_new(group->_transform);
    for (p_slist alternative = group->_bar; alternative != NULL; alternative = alternative->next) {
      build_concat(&output, slash(fresh, (p_slist)DATA(alternative), DATA(cell)));
    }
    hand_over(fresh, ptraverse);
  }
  int count = 0;
  for (p_slist cell = output.head; cell != NULL; cell = cell->next) {
    ((p_velkt)DATA(cell))->_position = ++count;
  }
  ptraverse->_position = count;
  return output.head;
}

static p_slist run_step(p_ptraverse ptraverse, p_path step, p_slist input) {
  if (IS_STEP(step, groupage)) {
    return run_group(ptraverse, step, input);
  }
  ptraverse->_position = 0;
  ptraverse->_a1 = NULL;
  ptraverse->_an = NULL;
  if (step->_callback != NULL) {
    for (p_slist cell = input; cell != NULL; cell = cell->next) {
      if (is_input(DATA(cell))) {
        STEP_FN(step)(ptraverse, step, DATA(cell));
      }
    }
  }
  return take_chain(ptraverse);
}

static void filter(p_path step, p_slist output) {
  p_path condition = DATA(step->_c);
  int dot = velk_tpath_is_dot(step);
  int counter = 0;
  for (p_slist cell = output; cell != NULL; cell = cell->next) {
    p_velkt value = DATA(cell);
    if (condition == NULL || condition->_callback == NULL ||
        CONDITION_FN(condition)(condition, value)) {
      ++counter;
      if (!dot) {
        value->_position = counter;
      }
    } else {
      value->_selected = velke_no;
    }
  }
  if (!dot) {
    for (p_slist cell = output; cell != NULL; cell = cell->next) {
      ((p_velkt)DATA(cell))->_count = counter;
    }
  }
}

/* The selected values of the last step's output; the others are released. */
static p_slist keep_selected(p_slist output) {
  struct builder kept = {0};
  while (output != NULL) {
    p_velkt value = velk_slist_pull(&output);
    if (value->_selected == velke_yes) {
      build_add(&kept, value);
    } else {
      deref(value);
    }
  }
  return kept.head;
}

/* An empty step list gives the start value itself; it takes a reference so that the context
 * that receives it releases only its own. */
p_slist slash(p_ptraverse ptraverse, p_slist steps, p_velkt value) {
  if (value == NULL) {
    return NULL;
  }
  if (steps == NULL) {
    if (value->_refd != 0) {
      ++value->_refd;
    }
    return velk_slist_new(value);
  }
  if (!velk_tpath_enter(ptraverse->_transform)) {
    return NULL;
  }
  p_slist input = velk_slist_new(value);
  for (p_slist cell = steps; cell != NULL; cell = cell->next) {
    p_path step = DATA(cell);
    p_slist output = run_step(ptraverse, step, input);
    if (cell == steps) {
      velk_slist_free(input);
    }
    if (!velk_tpath_is_dot(step)) {
      for (p_slist out = output; out != NULL; out = out->next) {
        ((p_velkt)DATA(out))->_count = ptraverse->_position;
      }
    }
    if (step->_c != NULL) {
      filter(step, output);
    }
    if (cell->next != NULL) {
      velk_slist_push(&ptraverse->_allvelkt, output);
    } else {
      output = keep_selected(output);
    }
    input = output;
  }
  velk_tpath_leave();
  return input;
}

p_ptraverse bar(p_velkt value, p_path path) {
  p_ptraverse ptraverse = velk_ptraverse_new(path != NULL ? path->_transform : NULL);
  if (path == NULL) {
    return ptraverse;
  }
  struct builder results = {0};
  for (p_slist alternative = path->_bar; alternative != NULL; alternative = alternative->next) {
    build_concat(&results, slash(ptraverse, (p_slist)DATA(alternative), value));
  }
  ptraverse->_velkt = results.head;
  return ptraverse;
}

p_ptraverse velk_tpath_evaluate_steps(p_transform transform, p_slist steps, p_velkt value) {
  p_ptraverse ptraverse = velk_ptraverse_new(transform);
  ptraverse->_velkt = slash(ptraverse, steps, value);
  return ptraverse;
}

static void release_values(p_slist values) {
  for (; values != NULL; values = values->next) {
    deref((p_velkt)DATA(values));
  }
}

void free_ptraverse(p_ptraverse ptraverse) {
  if (ptraverse == NULL) {
    return;
  }
  for (p_slist list = ptraverse->_allvelkt; list != NULL; list = list->next) {
    release_values((p_slist)DATA(list));
    velk_slist_free((p_slist)DATA(list));
  }
  release_values(ptraverse->_aliasvelkt);
  release_values(ptraverse->_velkt);
  velk_ptraverse_free(ptraverse);
}

/* ---- Running transforms --------------------------------------------------------------------- */

/* Whether a transform's test lets it run: some value, and the first, resolved, not empty. */
static int test_passes(p_ptraverse test) {
  p_velkt first = test->_velkt != NULL ? DATA(test->_velkt) : NULL;
  p_velkt resolved = aread(first);
  return resolved != NULL && resolved->_pseudo != velke_empty;
}

void xtraverse(p_slist transforms, p_velkt value) {
  for (p_slist cell = transforms; cell != NULL; cell = cell->next) {
    p_transform transform = DATA(cell);
    if (transform->_pathtest != NULL) {
      p_ptraverse test = bar(value, transform->_pathtest);
      int yielded = test->_velkt != NULL;
      int passes = test_passes(test);
      free_ptraverse(test);
      if (transform->_callback == (velk_fn)Xassert) {
        if (!yielded) {
          Xassert(transform, value);
        }
      } else if (passes && transform->_callback != NULL) {
        HANDLER_FN(transform)(transform, value);
      }
    } else if (transform->_callback != NULL) {
      HANDLER_FN(transform)(transform, value);
    }
    if (break_found == 1) {
      break;
    }
  }
}

static void assert_line(p_velkt value, p_text format) {
  char* line = tsprintf(value, format);
  velk_message_fatal_continue_impl("%s", line);
  free(line);
}

void Xassert(p_transform transform, p_velkt value) {
  if (!GATE(fatal)) {
    return;
  }
  if (transform->_textformat == NULL) {
    velk_message_fatal_continue_impl("assert failed\n");
  } else if (transform->_pathselect == NULL) {
    assert_line(value, transform->_textformat);
  } else {
    p_ptraverse select = bar(value, transform->_pathselect);
    for (p_slist cell = select->_velkt; cell != NULL; cell = cell->next) {
      assert_line(DATA(cell), transform->_textformat);
    }
    free_ptraverse(select);
  }
  char* place = velk_transform_uid(transform);
  velk_message_fatal_impl("see %s\n", place);
}

/* ---- Sorting -------------------------------------------------------------------------------- */

/* Empty values first, integers by number, anything else by its text. */
static int sort_compare(p_velkt a, p_velkt b) {
  int a_empty = a->_pseudo == velke_empty;
  int b_empty = b->_pseudo == velke_empty;
  if (a_empty || b_empty) {
    return b_empty - a_empty;
  }
  if (a->_pseudo == velke_basicinteger && b->_pseudo == velke_basicinteger) {
    return (a->_item.i > b->_item.i) - (a->_item.i < b->_item.i);
  }
  char* ta = aprintf(NULL, a);
  char* tb = aprintf(NULL, b);
  int order = ta == NULL || tb == NULL ? (ta != NULL) - (tb != NULL) : strcmp(ta, tb);
  free(ta);
  free(tb);
  return order;
}

/* A value from the first half goes first only when it is strictly smaller. */
static p_slist merge(p_slist first, p_slist second) {
  struct builder merged = {0};
  while (first != NULL && second != NULL) {
    p_slist* from = sort_compare(DATA(first), DATA(second)) < 0 ? &first : &second;
    p_slist cell = *from;
    *from = cell->next;
    cell->next = NULL;
    build_concat(&merged, cell);
  }
  build_concat(&merged, first != NULL ? first : second);
  return merged.head;
}

p_slist velk_slist_sort(p_slist list) {
  int length = velk_slist_length(list);
  if (length < 2) {
    return list;
  }
  p_slist last_of_first = velk_slist_nth(list, length / 2 - 1);
  p_slist second = last_of_first->next;
  last_of_first->next = NULL;
  return merge(velk_slist_sort(list), velk_slist_sort(second));
}

/* ---- Shared helpers ------------------------------------------------------------------------- */

static locale_t c_locale_object(void) {
  static locale_t c_locale = (locale_t)0;
  if (c_locale == (locale_t)0) {
    c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  }
  return c_locale;
}

/* Integers and reals convert exactly; anything else is read from its text. */
double velk_tpath_number(p_transform transform, p_velkt value) {
  if (value == NULL) {
    return 0.0;
  }
  if (value->_pseudo == velke_basicinteger) {
    return value->_item.i;
  }
  if (value->_pseudo == velke_basicreal) {
    return value->_item.r;
  }
  char* text = aprintf(transform, value);
  double number = 0.0;
  if (text != NULL) {
    locale_t saved = uselocale(c_locale_object());
    number = strtod(text, NULL);
    uselocale(saved);
    free(text);
  }
  return number;
}

int velk_tpath_holds_record(p_velkt value) {
  if (value == NULL || value->_item.p == NULL) {
    return 0;
  }
  int pseudo = value->_pseudo;
  return pseudo == velke__croix || pseudo == velke_basiclist ||
         (pseudo >= velke_velk && pseudo <= velke_yaccval);
}

const char* velk_tpath_first_constant(p_text text) {
  if (text == NULL || text->_token == NULL || VELK_KIND(DATA(text->_token)) != velke_velkt) {
    return NULL;
  }
  return ((p_velkt)DATA(text->_token))->_item.s;
}
