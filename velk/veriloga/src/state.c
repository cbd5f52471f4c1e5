/* The working state that carries information between the grammar's rules, the values that rules
 * pass on, the reports of semantic errors, the attributes waiting for their element, the
 * declarations found by name alone and the table of scale letters.
 *
 * Process-wide state: the variables below (documented in the table of internal.h), the list of
 * rule values that hold lists and the table of names. velk_va_state_reset brings all of them back
 * to their start values, at the start and end of every parse, so that a parse never sees what an
 * earlier one (finished or failed) left behind.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

p_module gModule = NULL;
p_slist gBlockList = NULL;
p_node gGND = NULL;
p_discipline gDiscipline = NULL;
char* gNatureAccess = NULL;
char* gNatureidt = NULL;
char* gNatureddt = NULL;
char* gNatureUnits = NULL;
p_number gNatureAbsTol = NULL;
p_slist gAttributeList = NULL;
p_slist gGlobalAttributeList = NULL;
p_slist gTerminalList = NULL;
int gNodeDirection = velke_inout;
p_slist gNodeList = NULL;
p_slist gBranchAliasList = NULL;
p_analogfunction gAnalogfunction = NULL;
p_slist gVariableDeclarationList = NULL;
int gVariableType = velke_real;
p_slist gRangeList = NULL;
p_slist gBlockVariableList = NULL;
p_contribution gContribution = NULL;
p_source gSource = NULL;
p_lexval gLexval = NULL;
p_branchalias gBranchAlias = NULL;
p_module gInstanceModule = NULL;
p_slist gInstanceVariableList = NULL;
int uid = 0;

int velk_va_failed = 0;

/* Rule values that hold lists, so that a failed parse can free the cells no rule took. */
static p_slist list_values = NULL;

static void drop_list(p_slist* list) {
  velk_slist_free(*list);
  *list = NULL;
}

/* ---- Names looked up by name alone ---------------------------------------------------------- */

/* The block variables of each block and the analog functions of each module by name, so that a
 * use finds its declaration in one step however many there are; the newest of a name wins, as
 * in a walk of the list from its head. The names are the declarations' own texts, kept until the
 * release, and the table is emptied with the rest of the working state. */
typedef struct {
  const void* scope;
  const char* name;
  void* element;
} named;

static struct {
  named* slots;
  size_t mask;
  size_t count;
} names = {NULL, 0, 0};

static int is_named(const named* slot, const void* scope, const char* name) {
  return slot->scope == scope && strcmp(slot->name, name) == 0;
}

/* The slot of scope and name, or the empty one where they would go. */
static size_t name_slot(const named* slots, size_t mask, const void* scope, const char* name) {
  uint64_t hash = 14695981039346656037ull ^ ((uint64_t)(uintptr_t)scope * 0x9e3779b97f4a7c15ull);
  for (const char* c = name; *c != '\0'; ++c) {
    hash = (hash ^ (unsigned char)*c) * 1099511628211ull;
  }
  size_t at = (size_t)hash & mask;
  while (slots[at].name != NULL && !is_named(&slots[at], scope, name)) {
    at = (at + 1) & mask;
  }
  return at;
}

void velk_va_name_put(const void* scope, const char* name, void* element) {
  if (2 * (names.count + 1) > names.mask + 1) {
    size_t room = names.slots != NULL ? 2 * (names.mask + 1) : 256;
    named* grown = calloc(room, sizeof *grown);
    if (grown == NULL) velk_va_abort("out of memory");
    for (size_t i = 0; names.slots != NULL && i <= names.mask; ++i) {
      if (names.slots[i].name != NULL) {
        grown[name_slot(grown, room - 1, names.slots[i].scope, names.slots[i].name)] =
            names.slots[i];
      }
    }
    free(names.slots);
    names.slots = grown;
    names.mask = room - 1;
  }
  named* slot = &names.slots[name_slot(names.slots, names.mask, scope, name)];
  if (slot->name == NULL) names.count += 1;
  *slot = (named){scope, name, element};
}

void* velk_va_name_find(const void* scope, const char* name) {
  if (names.count == 0) {
    return NULL;
  }
  return names.slots[name_slot(names.slots, names.mask, scope, name)].element;
}

static void names_reset(void) {
  free(names.slots);
  names.slots = NULL;
  names.mask = names.count = 0;
}

/* ---- Reset ---------------------------------------------------------------------------------- */

void velk_va_state_reset(void) {
  names_reset();
  gModule = NULL;
  gGND = NULL;
  gDiscipline = NULL;
  gAnalogfunction = NULL;
  gContribution = NULL;
  gSource = NULL;
  gLexval = NULL;
  gBranchAlias = NULL;
  gInstanceModule = NULL;
  gNatureAbsTol = NULL;
  /* the nature texts are kept copies */
  gNatureAccess = gNatureidt = gNatureddt = gNatureUnits = NULL;
  gNodeDirection = velke_inout;
  gVariableType = velke_real;
  p_slist* lists[] = {&gBlockList,        &gAttributeList,           &gGlobalAttributeList,
                      &gTerminalList,     &gNodeList,                &gBranchAliasList,
                      &gVariableDeclarationList, &gRangeList,        &gBlockVariableList,
                      &gInstanceVariableList};
  for (size_t i = 0; i < sizeof lists / sizeof *lists; ++i) {
    drop_list(lists[i]);
  }
  velk_va_failed = 0;
}

p_velk velk_va_scope(void) { return gBlockList != NULL ? gBlockList->data : NULL; }

/* ---- Rule values ---------------------------------------------------------------------------- */

/* Every rule value names the same file; its one text is shared, not copied into each. */
static char unknown_source_file[] = "unknown source file";

p_velk velk_va_value(void* element) {
  p_yaccval value = VA_NEW(yaccval, NULL);
  value->_filename = unknown_source_file;
  velk_yaccval_valueto_usrdata(value, (p_velk)element);
  return (p_velk)value;
}

void* velk_va_data(p_velk value) { return value != NULL ? ((p_yaccval)value)->_usrdata : NULL; }

p_velk velk_va_list(void* data) {
  p_velk value = velk_va_value(velk_slist_new(data));
  velk_slist_push(&list_values, value);
  return value;
}

void velk_va_list_push(p_velk value, void* data) {
  p_slist list = velk_va_data(value);
  velk_slist_push(&list, data);
  velk_yaccval_valueto_usrdata((p_yaccval)value, (p_velk)list);
}

p_slist velk_va_list_take(p_velk value) {
  p_slist list = velk_va_data(value);
  velk_yaccval_valueto_usrdata((p_yaccval)value, NULL);
  return list;
}

void velk_va_lists_release(void) {
  while (list_values != NULL) {
    p_velk value = velk_slist_pull(&list_values);
    velk_slist_free(velk_va_list_take(value));
  }
}

/* ---- Failures ------------------------------------------------------------------------------- */

void velk_va_fail(void) { velk_va_failed = 1; }

void velk_va_grown(p_slist before, p_slist after) {
  if (after == before) {
    velk_va_fail();
  }
}

void velk_va_position(p_lexval lexval) {
  if (VELK_GATE_OPEN(fatal) && lexval != NULL) {
    velk_message_fatal_continue_impl("[%s:%i:%i]: at '%s':\n", lexval->_f, lexval->_l,
                                     lexval->_c, lexval->_string);
  }
}

/* ---- Scale letters -------------------------------------------------------------------------- */

int velk_va_scale(const char* letter, int* known) {
  static const struct {
    const char* letter;
    int value;
  } scales[] = {{"E", velke_E}, {"P", velke_P}, {"T", velke_T}, {"G", velke_G}, {"M", velke_M},
                {"K", velke_K}, {"k", velke_k}, {"h", velke_h}, {"D", velke_D}, {"d", velke_d},
                {"c", velke_c}, {"m", velke_m}, {"u", velke_u}, {"n", velke_n}, {"A", velke_A},
                {"p", velke_p}, {"f", velke_f}, {"a", velke_a}};
  for (size_t i = 0; i < sizeof scales / sizeof *scales; ++i) {
    if (strcmp(letter, scales[i].letter) == 0) {
      *known = 1;
      return scales[i].value;
    }
  }
  *known = 0;
  return velke_1;
}

/* ---- Attributes ----------------------------------------------------------------------------- */

void velk_va_attribute(const char* name, const char* value) {
  p_attribute attribute = VA_NEW(attribute, name);
  p_velkt text = velk_va_keep(velk_velkt_newks(velk_va_text(value)));
  velk_attribute_valueto_value(attribute, text);
  velk_slist_push(&gAttributeList, attribute);
}

void velk_va_take_attributes(p_slist* list) {
  for (p_slist cell = gAttributeList; cell != NULL; cell = cell->next) {
    velk_slist_push(list, cell->data);
  }
  drop_list(&gAttributeList);
}

void velk_va_take_all_attributes(p_slist* list) {
  velk_va_take_attributes(list);
  for (p_slist cell = gGlobalAttributeList; cell != NULL; cell = cell->next) {
    velk_slist_push(list, cell->data);
  }
}
