/* Attribute access: the binding of name, "$" and "@" steps to their accessors, and the one
 * table from (kind, attribute) to the way that kind's record answers the attribute.
 *
 * The table is data. Its rows come from the element library's table of kinds and fields
 * (kinds.h) wherever an attribute is a field of the kind's own record, in the form of the
 * field's category (a text, an enumeration, a list ...); the few rows that are derived (a
 * view of the element under another kind, the fields a kind inherits from math, a variable
 * read through its prototype, a name read through a lexval, the return record) follow by hand.
 * Every attribute has two accessors, plain and keep-list, that differ only on lists; both are
 * one function here, which finds the row of the current value's kind and yields by its form.
 *
 * Owner rule: a yielded value has the resolved current value as previous and previouspath,
 * or, read through an intermediate (the prototype, the lexval), the intermediate as previous;
 * a value that carries a setter thus has previous holding the element that owns the field.
 * Intermediates are kept on the traversal's aliasvelkt list.
 */
#include <stddef.h>
#include <stdlib.h>

#include "internal.h"

enum form {
  F_NONE,
  F_STRING,      /* a text field: a string value borrowing the text */
  F_ENUMERATION, /* an enumeration value */
  F_INTEGER,
  F_REAL,
  F_ELEMENT,     /* an element value, empty for an unset field */
  F_LIST,        /* one element value per entry, or one list reference */
  F_STRINGS,     /* one string value per entry, or one list reference */
  F_VALUES,      /* one copy per velkt value of the list, or one reference to it */
  F_REFERENCE,   /* a reference to the attribute element itself, no setter */
  F_VIEW,        /* the same element under another kind, no setter */
  F_PROTOTYPE,   /* a variable answers with its prototype's row */
  F_LEXVAL,      /* the text of the kind's lexval */
};

struct accessor {
  unsigned char form;
  unsigned char view;    /* F_VIEW: the kind the element is seen as */
  unsigned short offset; /* of the field; F_PROTOTYPE, F_LEXVAL: of the link followed */
  velk_fn setter;        /* of the field; F_PROTOTYPE, F_LEXVAL: of the link followed */
  int (*isdefault)(const void* record);
};

/* ---- Rows generated from kinds.h ------------------------------------------------------------ */

#define FORM_STR F_STRING
#define FORM_INT F_INTEGER
#define FORM_REAL F_REAL
#define FORM_ENUM F_ENUMERATION
#define FORM_ELEM F_ELEMENT
#define FORM_LEX F_ELEMENT
#define FORM_LIST F_LIST
#define FORM_VALUE F_REFERENCE

/* List fields whose entries are texts or velkt values rather than elements. */
#define FORM_OVERRIDE_velkmain_argv ~, F_STRINGS
#define FORM_OVERRIDE_variableprototype_alias ~, F_STRINGS
#define FORM_OVERRIDE_list_item ~, F_VALUES

/* The second of its arguments after expansion: a probe for the overrides above. */
#define SECOND(a, b, ...) b
#define SECOND_(...) SECOND(__VA_ARGS__)
#define FORM_OF(kind, field, cat) SECOND_(FORM_OVERRIDE_##kind##_##field, FORM_##cat, ~)

/* The fields of the prototype that a variable does not answer with: dependency is its own
 * (inherited from math), the others are not carried by variables. */
#define OWN_ON_VARIABLE_dependency ~, 1
#define OWN_ON_VARIABLE_arraydefault ~, 1
#define OWN_ON_VARIABLE_instance ~, 1
#define WHEN_0(row) row
#define WHEN_1(row)
#define WHEN_(flag) WHEN_##flag
#define WHEN(flag) WHEN_(flag)
#define OWN_ON_VARIABLE(field) SECOND_(OWN_ON_VARIABLE_##field, 0, ~)

#define SETTER(kind, field) ((velk_fn)velk_##kind##_valueto_##field)

/* The state bits of each field of a kind that keeps them, read by isdefault. */
#define ISDEFAULT_FIELD(K, cat, ctype, field, start, def) \
  static int isdefault_##K##_##field(const void* record) { \
    return ((const s_##K*)record)->_state._##field != 0; \
  }
#define ISDEFAULT_MODEL(kind) VELK_FIELDS_##kind(ISDEFAULT_FIELD, kind)
#define ISDEFAULT_PLAIN(kind)
#define ISDEFAULT_VALUE(kind)
#define ISDEFAULT_KIND(kind, number, base, family, ctor) ISDEFAULT_##family(kind)
VELK_KINDS(ISDEFAULT_KIND)

/* Every field of a kind's own record is the attribute of its name. */
#define OWN_FIELD(K, cat, ctype, field, start, def) \
  ROW(K, field, FORM_OF(K, field, cat), 0, offsetof(s_##K, _##field), SETTER(K, field), \
      isdefault_##K##_##field)
#define OWN_MODEL(kind) VELK_FIELDS_##kind(OWN_FIELD, kind)
#define OWN_PLAIN(kind)
#define OWN_VALUE(kind)
#define OWN_ROWS(kind, number, base, family, ctor) OWN_##family(kind)

/* Every element kind has the view of its common head; the kinds that extend math or
 * subexpression have the views of those and math's dependency. */
#define VIEW(kind, attribute, view) ROW(kind, attribute, F_VIEW, velke_##view, 0, NULL, NULL)
#define INHERIT_velk(kind)
#define INHERIT_math(kind) \
  VIEW(kind, math, math) \
  ROW(kind, dependency, F_ENUMERATION, 0, offsetof(s_math, _dependency), \
      SETTER(math, dependency), NULL)
#define INHERIT_subexpression(kind) INHERIT_math(kind) VIEW(kind, subexpression, subexpression)
#define BASE_MODEL(kind, base) VIEW(kind, velk, velk) INHERIT_##base(kind)
#define BASE_PLAIN(kind, base)
#define BASE_VALUE(kind, base)
#define BASE_ROWS(kind, number, base, family, ctor) BASE_##family(kind, base)

/* The flags inherited from math that these kinds answer. */
#define MATH_FLAGS(kind) \
  ROW(kind, static, F_ENUMERATION, 0, offsetof(s_math, _static), SETTER(math, static), \
      isdefault_math_static) \
  ROW(kind, dynamic, F_ENUMERATION, 0, offsetof(s_math, _dynamic), SETTER(math, dynamic), \
      isdefault_math_dynamic)

#define VIA_PROTOTYPE(K, cat, ctype, field, start, def) \
  WHEN(OWN_ON_VARIABLE(field))(ROW(variable, field, F_PROTOTYPE, 0, \
                                   offsetof(s_variable, _prototype), \
                                   SETTER(variable, prototype), NULL))

#define VIA_LEXVAL(kind, attribute) \
  ROW(kind, attribute, F_LEXVAL, 0, offsetof(s_##kind, _lexval), SETTER(kind, lexval), NULL)

#define ALL_ROWS \
  VELK_KINDS(OWN_ROWS) \
  VELK_KINDS(BASE_ROWS) \
  MATH_FLAGS(expression) MATH_FLAGS(nilled) MATH_FLAGS(assignment) MATH_FLAGS(contribution) \
  MATH_FLAGS(conditional) MATH_FLAGS(forloop) MATH_FLAGS(whileloop) MATH_FLAGS(case) \
  MATH_FLAGS(blockvariable) MATH_FLAGS(block) MATH_FLAGS(callfunction) \
  VELK_FIELDS_variableprototype(VIA_PROTOTYPE, variableprototype) \
  ROW(variable, name, F_PROTOTYPE, 0, offsetof(s_variable, _prototype), \
      SETTER(variable, prototype), NULL) \
  VIA_LEXVAL(analogfunction, name) VIA_LEXVAL(variableprototype, name) \
  VIA_LEXVAL(function, name) VIA_LEXVAL(block, name) VIA_LEXVAL(number, value) \
  ROW(return, name, F_STRING, 0, offsetof(s_return, _name), SETTER(return, name), NULL) \
  ROW(return, value, F_STRING, 0, offsetof(s_return, _value), SETTER(return, value), NULL)

/* One number per row, so that a row listed twice does not compile. */
#define ROW(kind, attribute, form, view, offset, setter, isdefault) ROW_##kind##_##attribute,
enum { ROW_NONE, ALL_ROWS ROW_COUNT };
#undef ROW

#define ROW(kind, attribute, form, view, offset, setter, isdefault) \
  [ROW_##kind##_##attribute] = {form, view, offset, setter, isdefault},
static const struct accessor rows[ROW_COUNT] = {ALL_ROWS};
#undef ROW

/* Kinds are the element kinds up to yaccval; attribute names lie below the enumeration
 * values (the name of a kind may be an attribute name too). */
enum { KINDS = velke_yaccval + 1, ATTRIBUTES = velke_yes };

#define ROW(kind, attribute, form, view, offset, setter, isdefault) \
  [velke_##kind][velke_##attribute] = ROW_##kind##_##attribute,
static const unsigned short table[KINDS][ATTRIBUTES] = {ALL_ROWS};
#undef ROW

static const struct accessor* row_of(int kind, int attribute) {
  if (kind < 0 || kind >= KINDS || attribute < 0 || attribute >= ATTRIBUTES) {
    return NULL;
  }
  unsigned short row = table[kind][attribute];
  return row != ROW_NONE ? &rows[row] : NULL;
}

int velk_tpath_attribute_bound(int attribute) {
  for (int kind = 0; kind < KINDS; ++kind) {
    if (row_of(kind, attribute) != NULL) {
      return 1;
    }
  }
  return 0;
}

int velk_tpath_isdefault(int kind, int attribute, const void* record) {
  const struct accessor* accessor = row_of(kind, attribute);
  return accessor != NULL && accessor->isdefault != NULL && accessor->isdefault(record);
}

#define NAME_PLAIN(text) "location030" #text,
#define NAME_KEEP(text) "location031" #text,
static const char* const plain_names[velke__] = {VELKE_LIST(NAME_PLAIN)};
static const char* const keep_names[velke__] = {VELKE_LIST(NAME_KEEP)};

static const char* accessor_name(int attribute, int keep) {
  if (attribute < 0 || attribute >= velke__) {
    return NULL;
  }
  return keep ? keep_names[attribute] : plain_names[attribute];
}

/* ---- Yielding ------------------------------------------------------------------------------- */

struct reading {
  p_ptraverse ptraverse;
  p_path step;
  int attribute;
  int keep;
  p_velkt unresolved; /* the current value as the step got it */
  p_velkt at;         /* the resolved current value: previouspath of what is yielded */
};

static void append(const struct reading* reading, p_velkt value, velk_fn setter) {
  value->_valueto = setter;
  velk_tpath_append(reading->ptraverse, reading->step, value);
}

static p_velkt keep_alive(const struct reading* reading, p_velkt value, velk_fn setter) {
  value->_valueto = setter;
  velk_slist_push(&reading->ptraverse->_aliasvelkt, value);
  return value;
}

static void yield_list(const struct reading* reading, const struct accessor* accessor,
                       p_velkt owner, p_slist list) {
  p_velkt at = reading->at;
  if (reading->keep) {
    p_velkt reference = accessor->form == F_VALUES ? velk_velkt_newln(owner, at, list)
                                                   : velk_velkt_newla(owner, at, list);
    append(reading, reference, accessor->setter);
    return;
  }
  for (; list != NULL; list = list->next) {
    switch (accessor->form) {
    case F_STRINGS: append(reading, velk_velkt_newbs(owner, at, (char*)DATA(list)), NULL); break;
    case F_VALUES: {
      p_velkt unresolved = reading->unresolved;
      append(reading, velk_velkt_newpn(unresolved, unresolved, (p_velkt)DATA(list)), NULL);
      break;
    }
    default: append(reading, velk_velkt_newpa(owner, at, DATA(list)), NULL); break;
    }
  }
}

/* An unset link read through yields one empty value. */
static void yield(const struct reading* reading, const struct accessor* accessor,
                  p_velkt owner) {
  char* record = owner->_item.p;
  void* field = record + accessor->offset;
  p_velkt at = reading->at;
  velk_fn setter = accessor->setter;
  switch (accessor->form) {
  case F_STRING: append(reading, velk_velkt_newbs(owner, at, *(char**)field), setter); break;
  case F_ENUMERATION: append(reading, velk_velkt_newbe(owner, at, *(int*)field), setter); break;
  case F_INTEGER: append(reading, velk_velkt_newbi(owner, at, *(int*)field), setter); break;
  case F_REAL: append(reading, velk_velkt_newbr(owner, at, *(double*)field), setter); break;
  case F_ELEMENT: append(reading, velk_velkt_newpa(owner, at, *(p_velk*)field), setter); break;
  case F_LIST:
  case F_STRINGS:
  case F_VALUES: yield_list(reading, accessor, owner, *(p_slist*)field); break;
  case F_REFERENCE:
    append(reading, velk_velkt_newpc(owner, at, (p_attribute)record), NULL);
    break;
  case F_VIEW: append(reading, velk_velkt_newpp(owner, at, accessor->view), NULL); break;
  case F_PROTOTYPE: {
    p_velkt prototype = keep_alive(reading, velk_velkt_newpa(owner, at, *(p_velk*)field), setter);
    const struct accessor* row = row_of(velke_variableprototype, reading->attribute);
    if (prototype->_item.p == NULL || row == NULL) {
      append(reading, velk_velkt_newpa(prototype, at, NULL), NULL);
    } else {
      yield(reading, row, prototype);
    }
    break;
  }
  case F_LEXVAL: {
    p_velkt lexval = keep_alive(reading, velk_velkt_newpa(owner, at, *(p_velk*)field), setter);
    p_lexval token = (p_lexval)lexval->_item.e;
    if (token == NULL) {
      append(reading, velk_velkt_newpa(lexval, at, NULL), NULL);
    } else {
      append(reading, velk_velkt_newbs(lexval, at, token->_string),
             SETTER(lexval, string));
    }
    break;
  }
  default: break;
  }
}

static void read_attribute(p_ptraverse ptraverse, p_path step, p_velkt value, int keep) {
  p_velkt resolved = aread(value);
  if (resolved == NULL) {
    velk_tpath_append(ptraverse, step, velk_velkt_newpa(NULL, NULL, NULL));
    return;
  }
  int attribute = step->_text != NULL ? step->_text->_velke : velke__any;
  const struct accessor* accessor = row_of(resolved->_pseudo, attribute);
  if (accessor == NULL || resolved->_item.p == NULL) {
    velk_tpath_append(ptraverse, step, velk_velkt_newpn(resolved, resolved, resolved));
    if (GATE(error)) {
      char* place = velk_transform_uid(ptraverse->_transform);
      velk_message_error_impl("%s: '%s' bad attribute\n", place, ns_etostr(attribute));
      free(place);
    }
    return;
  }
  struct reading reading = {ptraverse, step, attribute, keep, value, resolved};
  yield(&reading, accessor, resolved);
}

void velk_tpath_accessor_plain(p_ptraverse ptraverse, p_path step, p_velkt value) {
  read_attribute(ptraverse, step, value, 0);
}

void velk_tpath_accessor_keep(p_ptraverse ptraverse, p_path step, p_velkt value) {
  read_attribute(ptraverse, step, value, 1);
}

/* ---- The kind of a value -------------------------------------------------------------------- */

int velk_tpath_kind_of(p_velkt value) {
  int pseudo = value->_pseudo;
  switch (pseudo) {
  case velke_basicenumeration:
  case velke_basicinteger:
  case velke_basicreal:
  case velke_basicstring:
  case velke_empty:
  case velke__lvelk:
  case velke__lvelkt:
  case velke_datatypename: return pseudo;
  case velke__croix: {
    p_velkt held = aread(value);
    return held != NULL ? held->_pseudo : velke_empty;
  }
  default: return value->_item.p != NULL ? VELK_KIND(value->_item.e) : velke_empty;
  }
}

void velk_tpath_datatypename(p_ptraverse ptraverse, p_path step, p_velkt value) {
  velk_tpath_append(ptraverse, step, velk_velkt_newbd(value, value, velk_tpath_kind_of(value)));
}

/* ---- Variables of "$" and "@" steps --------------------------------------------------------- */

p_velktvariable retdollar(p_velkt value, p_path step) {
  char* name = tsprintf(aread(value), step->_text);
  p_velktvariable variable = lookup_dollar(name);
  if (variable == NULL && GATE(fatal)) {
    char* place = velk_transform_uid(step->_transform);
    velk_message_fatal_impl("variable $(%s) is undefined! see %s\n", name, place);
  }
  free(name);
  return variable;
}

/* An "@" variable comes into being on first use; a value that holds no record has none. */
p_velktvariable retaroba(p_velkt value, p_path step) {
  if (!velk_tpath_holds_record(value)) {
    return NULL;
  }
  char* name = tsprintf(value, step->_text);
  p_velk element = value->_item.e;
  p_velktvariable variable = velk_tpath_find_variable(element->_variable, name);
  if (variable == NULL) {
    variable = velk_velktvariable_new(name);
    velk_slist_push(&element->_variable, variable);
  }
  free(name);
  return variable;
}

static void yield_variable(p_ptraverse ptraverse, p_path step, p_velkt value,
                           p_velktvariable variable, int keep) {
  if (variable == NULL) {
    return;
  }
  if (keep) {
    velk_tpath_append(ptraverse, step, velk_velkt_newpd(value, value, variable));
    return;
  }
  for (p_slist cell = variable->_value; cell != NULL; cell = cell->next) {
    velk_tpath_append(ptraverse, step, velk_velkt_newpn(value, value, (p_velkt)DATA(cell)));
  }
}

void velk_tpath_dollar_plain(p_ptraverse ptraverse, p_path step, p_velkt value) {
  yield_variable(ptraverse, step, value, retdollar(value, step), 0);
}
void velk_tpath_dollar_keep(p_ptraverse ptraverse, p_path step, p_velkt value) {
  yield_variable(ptraverse, step, value, retdollar(value, step), 1);
}
void velk_tpath_aroba_plain(p_ptraverse ptraverse, p_path step, p_velkt value) {
  yield_variable(ptraverse, step, value, retaroba(value, step), 0);
}
void velk_tpath_aroba_keep(p_ptraverse ptraverse, p_path step, p_velkt value) {
  yield_variable(ptraverse, step, value, retaroba(value, step), 1);
}

/* ---- Binding -------------------------------------------------------------------------------- */

static void bind(p_path step, velk_step_fn accessor, const char* name) {
  step->_callback = (velk_fn)accessor;
  step->_callbackname = (char*)name;
}

void attributecallback(p_path owner, p_slist cell) {
  p_path step = DATA(cell);
  if (owner->_keeplist != 0 && cell->next == NULL && step->_c == NULL) {
    step->_keeplist = 1;
  } else {
    step->_keeplist = step->_keeplist != 0;
  }
  int keep = step->_keeplist;
  if (IS_STEP(step, location04)) {
    bind(step, keep ? velk_tpath_dollar_keep : velk_tpath_dollar_plain,
         keep ? "location041" : "location040");
  } else if (IS_STEP(step, location05)) {
    bind(step, keep ? velk_tpath_aroba_keep : velk_tpath_aroba_plain,
         keep ? "location051" : "location050");
  } else if (IS_STEP(step, location03)) {
    int attribute = step->_text != NULL ? step->_text->_velke : velke__any;
    if (attribute == velke_datatypename) {
      bind(step, velk_tpath_datatypename, "location03datatypename.datatypename");
    } else if (velk_tpath_attribute_bound(attribute)) {
      bind(step, keep ? velk_tpath_accessor_keep : velk_tpath_accessor_plain,
           accessor_name(attribute, keep));
    } else {
      velk_tpath_fatal_see(step->_transform, "element or attribute '%s' does not exist\n",
                           step->_text != NULL ? step->_text->_value : NULL);
    }
  }
}
