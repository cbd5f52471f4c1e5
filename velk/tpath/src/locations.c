/* The step callbacks of locations, literals and functions: what each step appends to the
 * result chain for one current value. A function evaluates its operand paths in contexts of
 * its own and releases them once it has made its values; the values it appends are new, or
 * copies, except for the shared constants of literals and the values taken from the value
 * stack or a returned list, whose reference passes to the chain.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

#define APPEND(value) velk_tpath_append(ptraverse, step, (value))

static p_path operand(p_path step, int index) { return velk_slist_nth_data(step->_u, index); }

/* ---- Locations and literals ----------------------------------------------------------------- */

void root00(p_ptraverse ptraverse, p_path step, p_velkt value) {
  APPEND(velk_velkt_newpa(value, value, (p_velk)root()));
}

static void append_copy(p_ptraverse ptraverse, p_path step, p_velkt of) {
  p_velkt copy = velk_velkt_newpn(of->_previous, of->_previouspath, of);
  copy->_position = of->_position;
  copy->_count = of->_count;
  APPEND(copy);
}

void location00(p_ptraverse ptraverse, p_path step, p_velkt value) {
  append_copy(ptraverse, step, value);
}

void location01(p_ptraverse ptraverse, p_path step, p_velkt value) {
  if (value->_previouspath != NULL) {
    append_copy(ptraverse, step, value->_previouspath);
  }
}

/* The shared constant of a literal: the value its text holds as first token. */
static void append_constant(p_ptraverse ptraverse, p_path step, p_velkt value) {
  p_text text = step->_text;
  if (text == NULL || text->_token == NULL) {
    return;
  }
  p_velkt constant = DATA(text->_token);
  constant->_previouspath = value;
  APPEND(constant);
}

void location10(p_ptraverse ptraverse, p_path step, p_velkt value) {
  append_constant(ptraverse, step, value);
}

void location09k(p_ptraverse ptraverse, p_path step, p_velkt value) {
  append_constant(ptraverse, step, value);
}

void location07(p_ptraverse ptraverse, p_path step, p_velkt value) {
  const char* digits = step->_text != NULL ? step->_text->_value : NULL;
  APPEND(velk_velkt_newbr(value, value, velk_strtod(step->_transform, digits)));
}

void location09(p_ptraverse ptraverse, p_path step, p_velkt value) {
  APPEND(velk_velkt_newns(value, value, tsprintf(value, step->_text)));
}

void location03dummy(p_ptraverse ptraverse, p_path step, p_velkt value) {
  APPEND(velk_velkt_newbi(value, value, 0));
}

/* Markers of name, "$" and "@" steps until the binding replaces them. */
void location03(p_ptraverse ptraverse, p_path step, p_velkt value) {
  (void)ptraverse, (void)step, (void)value;
}
void location04(p_ptraverse ptraverse, p_path step, p_velkt value) {
  (void)ptraverse, (void)step, (void)value;
}
void location05(p_ptraverse ptraverse, p_path step, p_velkt value) {
  (void)ptraverse, (void)step, (void)value;
}
/* A group is evaluated by slash itself; the callback only marks the step. */
void groupage(p_ptraverse ptraverse, p_path step, p_velkt value) {
  (void)ptraverse, (void)step, (void)value;
}

static int is_plain_value(int pseudo) {
  return (pseudo >= velke_basicenumeration && pseudo <= velke_basicstring) ||
         pseudo == velke_datatypename;
}

static p_attribute find_attribute(p_velk element, const char* name) {
  for (p_slist cell = element->_attribute; cell != NULL; cell = cell->next) {
    p_attribute attribute = (p_attribute)DATA(cell);
    if (attribute->_name != NULL && strcmp(attribute->_name, name) == 0) {
      return attribute;
    }
  }
  return NULL;
}

void location13(p_ptraverse ptraverse, p_path step, p_velkt value) {
  if (is_plain_value(value->_pseudo)) {
    velk_tpath_fatal_see(step->_transform,
                         "operator '#' applied to element '%s' - not supported!\n",
                         ns_etostr(value->_pseudo));
    return;
  }
  if (!velk_tpath_holds_record(value)) {
    return;
  }
  p_velk element = value->_item.e;
  char* name = tsprintf(value, step->_text);
  p_attribute attribute = find_attribute(element, name);
  if (attribute == NULL) {
    attribute = velk_attribute_new(name);
    velk_slist_push(&element->_attribute, attribute);
  }
  free(name);
  APPEND(velk_velkt_newpc(value, value, attribute));
}

/* The attribute belongs to no element: whoever keeps the value keeps the attribute. */
void location12(p_ptraverse ptraverse, p_path step, p_velkt value) {
  char* name = tsprintf(value, step->_text);
  p_attribute attribute = velk_attribute_new(name);
  free(name);
  APPEND(velk_velkt_newpa(value, value, (p_velk)attribute));
}

void location130(p_ptraverse ptraverse, p_path step, p_velkt value) {
  if (!velk_tpath_holds_record(value)) {
    return;
  }
  for (p_slist cell = value->_item.e->_attribute; cell != NULL; cell = cell->next) {
    APPEND(velk_velkt_newpc(value, value, (p_attribute)DATA(cell)));
  }
}

void location200(p_ptraverse ptraverse, p_path step, p_velkt value) {
  (void)value;
  p_velkt pulled = velk_pull_velkt(step->_transform);
  if (pulled != NULL) {
    APPEND(pulled);
  }
}

/* ---- Functions ------------------------------------------------------------------------------ */

#define FOR_EACH_RESULT(result, context) \
  for (p_slist cell_ = (context)->_velkt; cell_ != NULL; cell_ = cell_->next) \
    for (p_velkt result = DATA(cell_); result != NULL; result = NULL)

/* The text of each result as a new string, changed by convert when one is given. */
static void append_texts(p_ptraverse ptraverse, p_path step, p_velkt value,
                         void (*convert)(char*)) {
  p_ptraverse results = bar(value, operand(step, 0));
  FOR_EACH_RESULT(result, results) {
    char* text = aprintf(step->_transform, result);
    if (text != NULL) {
      if (convert != NULL) {
        convert(text);
      }
      APPEND(velk_velkt_newns(value, value, text));
    }
  }
  free_ptraverse(results);
}

void location20(p_ptraverse ptraverse, p_path step, p_velkt value) {
  append_texts(ptraverse, step, value, NULL);
}

/* A text unique to the item: its address. */
void location21(p_ptraverse ptraverse, p_path step, p_velkt value) {
  p_ptraverse results = bar(value, operand(step, 0));
  FOR_EACH_RESULT(result, results) {
    char text[50];
    snprintf(text, sizeof text, "%p", result->_item.p);
    APPEND(velk_velkt_newns(value, value, velk_kclone(text)));
  }
  free_ptraverse(results);
}

/* Copies of the results in the order that reorder gives their list (in place). */
static void append_reordered(p_ptraverse ptraverse, p_path step, p_velkt value,
                             p_slist (*reorder)(p_slist)) {
  p_ptraverse results = bar(value, operand(step, 0));
  results->_velkt = reorder(results->_velkt);
  for (p_slist cell = results->_velkt; cell != NULL; cell = cell->next) {
    APPEND(velk_velkt_newpn(value, value, DATA(cell)));
  }
  free_ptraverse(results);
}

void location22(p_ptraverse ptraverse, p_path step, p_velkt value) {
  append_reordered(ptraverse, step, value, velk_slist_sort);
}

void location23(p_ptraverse ptraverse, p_path step, p_velkt value) {
  append_reordered(ptraverse, step, value, velk_slist_reverse);
}

void location24(p_ptraverse ptraverse, p_path step, p_velkt value) {
  append_texts(ptraverse, step, value, velk_toupper);
}

void location25(p_ptraverse ptraverse, p_path step, p_velkt value) {
  append_texts(ptraverse, step, value, velk_tolower);
}

void location27(p_ptraverse ptraverse, p_path step, p_velkt value) {
  p_ptraverse results = bar(value, operand(step, 0));
  p_velkt first = results->_velkt != NULL ? DATA(results->_velkt) : NULL;
  APPEND(velk_velkt_newbi(value, value, first != NULL ? first->_count : 0));
  free_ptraverse(results);
}

void location14(p_ptraverse ptraverse, p_path step, p_velkt value) {
  APPEND(velk_velkt_newpa(value, value, (p_velk)value));
}

void location18(p_ptraverse ptraverse, p_path step, p_velkt value) {
  APPEND(velk_velkt_newbi(value, value, value->_position));
}

void location26(p_ptraverse ptraverse, p_path step, p_velkt value) {
  (void)ptraverse;
  tprintf(value, step->_text);
}

/* Only the kinds that have a comparison rule can be found among other values. */
static int comparable(int pseudo) {
  return (pseudo >= velke_simulator && pseudo <= velke_evaluation) || pseudo == velke_attribute ||
         pseudo == velke_lexval ||
         (pseudo >= velke_basicenumeration && pseudo <= velke_basicstring);
}

static int index_of(p_slist values, p_velkt wanted) {
  p_velkt b = aread(wanted);
  if (b == NULL || !comparable(b->_pseudo)) {
    return minusone;
  }
  velk_cmpfn compare = velk_velkxml_cmp(b);
  int index = 0;
  for (; values != NULL; values = values->next, ++index) {
    p_velkt a = aread(DATA(values));
    if (a != NULL && a->_pseudo == b->_pseudo && compare(a->_item, b->_item) == 0) {
      return index;
    }
  }
  return minusone;
}

void location19(p_ptraverse ptraverse, p_path step, p_velkt value) {
  p_ptraverse among = bar(value, operand(step, 0));
  p_ptraverse wanted = bar(value, operand(step, 1));
  FOR_EACH_RESULT(result, wanted) {
    APPEND(velk_velkt_newbi(value, value, index_of(among->_velkt, result)));
  }
  free_ptraverse(among);
  free_ptraverse(wanted);
}

void location15(p_ptraverse ptraverse, p_path step, p_velkt value) {
  char* name = tsprintf(value, step->_text);
  p_velkmain main = root();
  p_slist calls = main != NULL ? main->_itransforminsideapplytemplate : NULL;
  if (calls == NULL) {
    velk_tpath_fatal_see(step->_transform,
                         "return('%s') allowed only inside velkt:apply-templates\n", name);
    free(name);
    return;
  }
  p_itransform call = DATA(calls);
  for (p_slist cell = call->_return; cell != NULL; cell = cell->next) {
    p_velkt returned = DATA(cell);
    p_return record = (p_return)returned->_item.e;
    if (record != NULL && record->_name != NULL && strcmp(record->_name, name) == 0) {
      if (returned->_refd != 0) {
        ++returned->_refd;
      }
      APPEND(returned);
      free(name);
      return;
    }
  }
  velk_tpath_fatal_see(step->_transform, "returned('%s'): undefined returned value\n", name);
  free(name);
}

/* ---- Template calls ------------------------------------------------------------------------- */

static void drop_variables(p_itransform call) {
  while (call->_variable != NULL) {
    p_velktvariable variable = velk_slist_pull(&call->_variable);
    for (p_slist cell = variable->_value; cell != NULL; cell = cell->next) {
      deref((p_velkt)DATA(cell));
    }
    velk_velktvariable_free(variable);
  }
}

static void remove_call(p_velkmain main, p_itransform call) {
  for (p_slist* link = &main->_itransform; *link != NULL; link = &(*link)->next) {
    if ((p_itransform)DATA((*link)) == call) {
      velk_slist_pull(link);
      return;
    }
  }
}

/* A call whose template was not found yields nothing. */
void location02(p_ptraverse ptraverse, p_path step, p_velkt value) {
  p_transform template = step->_template;
  p_velkmain main = root();
  if (template == NULL || main == NULL) {
    return;
  }
  p_itransform call = velk_itransform_new(template);
  call->_originalcall = step->_transform;
  p_ptraverse arguments = bar(value, operand(step, 0));
  velk_slist_push(&main->_itransform, call);
  FOR_EACH_RESULT(argument, arguments) {
    if (argument->_item.p != NULL) {
      xtraverse(template->_children, argument);
      drop_variables(call);
    }
  }
  remove_call(main, call);
  free_ptraverse(arguments);
  for (p_slist cell = call->_return; cell != NULL; cell = cell->next) {
    APPEND(DATA(cell));
  }
  velk_itransform_free(call);
}
