/* Creation of elements from the transform language (velkt:new): the creator of every element
 * kind, generated from kinds.h, the four creators of plain values and the lookup of a creator
 * by kind name.
 *
 * An element creator fills the constructor's arguments from the first value of each input
 * list, in the order of the kind's ARG fields, converted by the field's category: an element
 * field takes the element the value holds, a text field the value's text (aprintf), a lexval
 * field a new lexval of that text placed at the transform, an integer field the text read as a
 * whole decimal integer, the operator of an operator application the enumeration value the
 * text names, and the statement list of a block the elements that the values of its input hold.
 * The element is returned in a new value; the inputs stay as they were.
 */
#include <stdlib.h>
#include <string.h>

#include "internal.h"

/* The state of one creator call: where the next input comes from, and the texts made on the
 * way, released when the element is made. */
enum { MAX_INPUTS = 5 };
struct xcall {
  p_transform transform;
  p_slist* inputs;
  int next;
  char* texts[MAX_INPUTS];
  int ntexts;
  int has_operator;
  int operator;
  const char* operator_text;
};

static p_velkt next_input(struct xcall* call) {
  p_slist list = call->inputs[call->next++];
  return list != NULL ? (p_velkt)list->data : NULL;
}

static char* keep_text(struct xcall* call, char* text) {
  call->texts[call->ntexts++] = text;
  return text;
}

/* A value holds an element when its pseudo kind is an element kind; a reference to an
 * attribute holds that attribute. Any other value gives none. */
static p_velk held_element(p_velkt value) {
  if (value == NULL) {
    return NULL;
  }
  int pseudo = value->_pseudo;
  if ((pseudo >= velke_simulator && pseudo <= velke_yaccval) || pseudo == velke__croix) {
    return value->_item.e;
  }
  return NULL;
}

static char* input_text(struct xcall* call) {
  p_velkt value = next_input(call);
  return value != NULL ? aprintf(call->transform, value) : NULL;
}

static p_velk take_element(struct xcall* call) { return held_element(next_input(call)); }

static char* take_text(struct xcall* call) { return keep_text(call, input_text(call)); }

static p_lexval take_lexval(struct xcall* call) {
  char* text = input_text(call);
  char* place = velk_transform_uid(call->transform);
  p_lexval lexval = velk_lexval_new(text, place, 0, 0);
  free(text);
  free(place);
  return lexval;
}

static int take_integer(struct xcall* call) {
  char* text = input_text(call);
  int value = velk_strtol(call->transform, text);
  free(text);
  return value;
}

static int take_operator(struct xcall* call) {
  call->has_operator = 1;
  call->operator_text = keep_text(call, input_text(call));
  call->operator = ns_strtoe(call->operator_text);
  return call->operator;
}

/* The block's own list of the elements held by the values of its input, in input order. */
static p_slist take_list(struct xcall* call) {
  p_slist items = NULL;
  for (p_slist cell = call->inputs[call->next++]; cell != NULL; cell = cell->next) {
    p_velk element = held_element((p_velkt)cell->data);
    if (element != NULL) {
      velk_slist_push(&items, element);
    }
  }
  return velk_slist_reverse(items);
}

static void report_see(p_transform transform) {
  char* place = velk_transform_uid(transform);
  velk_message_fatal_impl("see %s\n", place);
}

static void report_count(p_transform transform, const char* kind, int found, int expected) {
  if (velk_fatal_open()) {
    velk_message_fatal_continue_impl("velkt:new(%s) bad number of inputs (found %i, expected %i)\n",
                                     kind, found, expected);
    report_see(transform);
  }
}

/* Wraps the element in its value, reports an operator text that names nothing, and releases
 * the texts of the call. */
static p_velkt finish(struct xcall* call, p_velkt previous, p_velk element) {
  p_velkt result = velk_velkt_newpa(previous, previous, element);
  if (call->has_operator && call->operator == velke__any && velk_fatal_open()) {
    velk_message_fatal_continue_impl("cannot convert '%s' to a valid value\n",
                                     call->operator_text);
    report_see(call->transform);
  }
  for (int i = 0; i < call->ntexts; ++i) {
    free(call->texts[i]);
  }
  return result;
}

/* velkt:new(variable) with three inputs makes a variable prototype. */
static int makes_prototype(int kind, int count) { return kind == velke_variable && count == 3; }

#define X_STR(call, ctype) take_text(call)
#define X_ELEM(call, ctype) (ctype) take_element(call)
#define X_LEX(call, ctype) take_lexval(call)
#define X_INT(call, ctype) take_integer(call)
#define X_ENUM(call, ctype) take_operator(call)
#define X_LIST(call, ctype) take_list(call)
#define XLOCAL_ARG(cat, ctype, field) ctype x_##field = X_##cat(&call, ctype);
#define XLOCAL_NONE(cat, ctype, field)
#define XLOCAL_DEF(cat, ctype, field)
#define XLOCAL_SDEF(cat, ctype, field)
#define XLOCAL(K, cat, ctype, field, start, def) XLOCAL_##start(cat, ctype, field)
#define XCOUNT_ARG +1
#define XCOUNT_NONE
#define XCOUNT_DEF
#define XCOUNT_SDEF
#define XCOUNT(K, cat, ctype, field, start, def) XCOUNT_##start
#define XARG_ARG(field) , x_##field
#define XARG_NONE(field)
#define XARG_DEF(field)
#define XARG_SDEF(field)
#define XARG(K, cat, ctype, field, start, def) XARG_##start(field)
#define XARGS_ARGS(kind) VELK_DROP1_(~ VELK_FIELDS_##kind(XARG, kind))
#define XARGS_VOID(kind)

#define XNEW_MODEL(kind, ctor) \
  p_velkt velk_##kind##_xnew(p_transform transform, p_velkt previous, p_slist* inputs, \
                             int count) { \
    enum { expected = 0 VELK_FIELDS_##kind(XCOUNT, kind) }; \
    if (makes_prototype(velke_##kind, count)) { \
      return velk_variableprototype_xnew(transform, previous, inputs, count); \
    } \
    if (count != expected) { \
      report_count(transform, #kind, count, expected); \
      return NULL; \
    } \
    struct xcall call = {.transform = transform, .inputs = inputs}; \
    VELK_FIELDS_##kind(XLOCAL, kind) \
    p_##kind made = velk_##kind##_new(XARGS_##ctor(kind)); \
    return finish(&call, previous, (p_velk)made); \
  }
#define XNEW_PLAIN(kind, ctor)
#define XNEW_VALUE(kind, ctor)
#define XNEW(kind, number, base, family, ctor) XNEW_##family(kind, ctor)
VELK_KINDS(XNEW)

/* ---- Plain values --------------------------------------------------------------------------- */

/* The one value of a plain-value creator's one input, rendered as text; none after a report. */
static p_velkt plain_input(p_transform transform, p_slist* inputs, int count, const char* kind,
                           char** text) {
  if (count != 1) {
    report_count(transform, kind, count, 1);
    return NULL;
  }
  int found = velk_slist_length(inputs[0]);
  if (found != 1) {
    if (velk_fatal_open()) {
      velk_message_fatal_continue_impl(
          "velkt:new(%s) bad number of element in inputs[0] (found %i, expected 1)\n", kind,
          found);
      report_see(transform);
    }
    return NULL;
  }
  p_velkt value = (p_velkt)inputs[0]->data;
  *text = aprintf(transform, value);
  return value;
}

/* The plain-value creators consume their input: one reference of its value and its cells. */
static p_velkt consume(p_slist* inputs, p_velkt input, p_velkt result) {
  deref(input);
  velk_slist_free(inputs[0]);
  return result;
}

static p_velkt make_integer(p_transform transform, p_velkt previous, p_slist* inputs, int count,
                            const char* kind) {
  char* text = NULL;
  p_velkt input = plain_input(transform, inputs, count, kind, &text);
  if (input == NULL) {
    return NULL;
  }
  p_velkt result = NULL;
  if (text != NULL) {
    result = velk_velkt_newbi(previous, previous, velk_strtol(transform, text));
    free(text);
  }
  return consume(inputs, input, result);
}

p_velkt velk_basicenumeration_xnew(p_transform transform, p_velkt previous, p_slist* inputs,
                                   int count) {
  return make_integer(transform, previous, inputs, count, "basicenumeration");
}

p_velkt velk_basicinteger_xnew(p_transform transform, p_velkt previous, p_slist* inputs,
                               int count) {
  return make_integer(transform, previous, inputs, count, "basicinteger");
}

p_velkt velk_basicreal_xnew(p_transform transform, p_velkt previous, p_slist* inputs,
                            int count) {
  char* text = NULL;
  p_velkt input = plain_input(transform, inputs, count, "basicreal", &text);
  if (input == NULL) {
    return NULL;
  }
  p_velkt result = NULL;
  if (text != NULL) {
    result = velk_velkt_newbr(previous, previous, velk_strtod(transform, text));
    free(text);
  }
  return consume(inputs, input, result);
}

/* The value owns its text. */
p_velkt velk_basicstring_xnew(p_transform transform, p_velkt previous, p_slist* inputs,
                              int count) {
  char* text = NULL;
  p_velkt input = plain_input(transform, inputs, count, "basicstring", &text);
  if (input == NULL) {
    return NULL;
  }
  p_velkt result = NULL;
  if (text != NULL) {
    result = velk_velkt_newns(previous, previous, text);
    if (previous != NULL && previous->_hasnewbasicstring == 2) {
      result->_original = previous;
      ++previous->_refd;
    }
  }
  return consume(inputs, input, result);
}

/* ---- Lookup by name ------------------------------------------------------------------------- */

struct named_creator {
  const char* name;
  velk_creator creator;
};

#define CREATOR_MODEL(kind) {#kind, velk_##kind##_xnew},
#define CREATOR_PLAIN(kind)
#define CREATOR_VALUE(kind)
#define CREATOR(kind, number, base, family, ctor) CREATOR_##family(kind)
static const struct named_creator creators[] = {
    VELK_KINDS(CREATOR)
    {"basicenumeration", velk_basicenumeration_xnew},
    {"basicinteger", velk_basicinteger_xnew},
    {"basicreal", velk_basicreal_xnew},
    {"basicstring", velk_basicstring_xnew},
};

velk_creator velk_velkxml_new(p_transform transform, const char* name) {
  for (size_t i = 0; name != NULL && i < sizeof creators / sizeof creators[0]; ++i) {
    if (strcmp(creators[i].name, name) == 0) {
      return creators[i].creator;
    }
  }
  if (velk_fatal_open()) {
    velk_message_fatal_continue_impl("velk element '%s' cannot be created using velkt:new\n",
                                     name);
    report_see(transform);
  }
  return NULL;
}
