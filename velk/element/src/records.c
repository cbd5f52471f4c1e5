/* The constructors, destructors and setters of every record kind, generated from the table in
 * kinds.h, and the operations of the common head.
 *
 * Texts: every text a record stores from a constructor or a setter is its own copy, listed in
 * the head's _owned list. A setter leaves the text it replaces in that list, because values of
 * the transform language borrow field texts (velk_velkt_newbs) and may outlive the assignment;
 * the destructor frees them all. A text stored into a field directly is never freed here.
 */
#include <stdlib.h>
#include <string.h>

#include "internal.h"

/* ---- The common head ------------------------------------------------------------------------ */

void* velk_record_alloc(size_t size, int kind) {
  p_velk record = calloc(1, size);
  record->_datatypename = kind;
  return record;
}

char* velk_own_text(p_velk record, const char* text) {
  char* copy = velk_kclone(text);
  if (copy != NULL) {
    velk_slist_push(&record->_owned, copy);
  }
  return copy;
}

void velk_velk_free(p_velk element) {
  if (element == NULL) {
    return;
  }
  velk_slist_free(element->_attribute);
  velk_slist_free(element->_variable);
  while (element->_owned != NULL) {
    free(velk_slist_pull(&element->_owned));
  }
  free(element);
}

void velk_velk_valueto_datatypename(p_velk element, int kind) { element->_datatypename = kind; }
void velk_velk_valueto_attribute(p_velk element, p_slist list) { element->_attribute = list; }
void velk_velk_valueto_variable(p_velk element, p_slist list) { element->_variable = list; }

/* The fields that the kinds extending math inherit start as velk_math_new sets them, with
 * their state bits clear. */
static void velk_math_inherit(p_math math) {
  math->_value = velk_NAN;
  math->_static = velke_no;
  math->_dynamic = velke_no;
  math->_dependency = velke_constant;
}

/* ---- Generated from kinds.h ----------------------------------------------------------------- */

#define HEAD(record) ((p_velk)(record))

/* How a field takes a value handed to a constructor or a setter. */
#define TAKE_STR(record, value) velk_own_text(HEAD(record), value)
#define TAKE_INT(record, value) (value)
#define TAKE_REAL(record, value) (value)
#define TAKE_ENUM(record, value) (value)
#define TAKE_ELEM(record, value) (value)
#define TAKE_LEX(record, value) (value)
#define TAKE_LIST(record, value) (value)
#define TAKE_VALUE(record, value) (value)
#define TAKE_FUNC(record, value) (value)
#define TAKE_POS(record, value) (value)
#define TAKE_ITEM(record, value) (value)

/* Constructors: the start value of each field, and its state bits. */
#define START_ARG(cat, field, def) r->_##field = TAKE_##cat(r, v_##field);
#define START_NONE(cat, field, def)
#define START_DEF(cat, field, def) r->_##field = (def);
#define START_SDEF(cat, field, def) r->_##field = velk_own_text(HEAD(r), def);
#define BITS_ARG VELK_STATE_INITIAL
#define BITS_DEF VELK_STATE_INITIAL
#define BITS_SDEF VELK_STATE_INITIAL
#define BITS_NONE (VELK_STATE_INITIAL | VELK_STATE_EMPTY)
#define INIT_MODEL(K, cat, ctype, field, start, def) \
  START_##start(cat, field, def) r->_state._##field = BITS_##start;
#define INIT_PLAIN(K, cat, ctype, field, start, def) START_##start(cat, field, def)

#define INHERIT_velk(r)
#define INHERIT_math(r) velk_math_inherit(&(r)->_math);
#define INHERIT_subexpression(r) velk_math_inherit(&(r)->_subexpression._math);

#define CTOR_MODEL(kind, base, ctor) \
  p_##kind velk_##kind##_new(VELK_PARAMS_##ctor(kind)) { \
    p_##kind r = velk_record_alloc(sizeof *r, velke_##kind); \
    INHERIT_##base(r) VELK_FIELDS_##kind(INIT_MODEL, kind) return r; \
  }
#define CTOR_PLAIN(kind, base, ctor) \
  p_##kind velk_##kind##_new(VELK_PARAMS_##ctor(kind)) { \
    p_##kind r = velk_record_alloc(sizeof *r, velke_##kind); \
    VELK_FIELDS_##kind(INIT_PLAIN, kind) return r; \
  }
#define CTOR_VALUE(kind, base, ctor)

/* Destructors: the cells of the record's lists (its own, the inherited math attribute list and
 * the head's), its texts, then the record. */
#define RELEASE_LIST(field) velk_slist_free(r->_##field);
#define RELEASE_STR(field)
#define RELEASE_INT(field)
#define RELEASE_REAL(field)
#define RELEASE_ENUM(field)
#define RELEASE_ELEM(field)
#define RELEASE_LEX(field)
#define RELEASE_VALUE(field)
#define RELEASE_FUNC(field)
#define RELEASE_POS(field)
#define RELEASE_ITEM(field)
#define RELEASE(K, cat, ctype, field, start, def) RELEASE_##cat(field)
#define RELEASE_BASE_velk(r)
#define RELEASE_BASE_math(r) velk_slist_free((r)->_math._attribute);
#define RELEASE_BASE_subexpression(r) velk_slist_free((r)->_subexpression._math._attribute);

#define DTOR_MODEL(kind, base) \
  void velk_##kind##_free(p_##kind r) { \
    if (r == NULL) { \
      return; \
    } \
    VELK_FIELDS_##kind(RELEASE, kind) RELEASE_BASE_##base(r) velk_velk_free(HEAD(r)); \
  }
#define DTOR_PLAIN(kind, base) DTOR_MODEL(kind, base)
#define DTOR_VALUE(kind, base)

/* Setters: store the value (a text as the record's own copy) and clear the field's bits. */
#define SETTER_MODEL(K, cat, ctype, field, start, def) \
  void velk_##K##_valueto_##field(p_##K element, VELK_PTYPE_##cat(ctype) value) { \
    element->_##field = TAKE_##cat(element, value); \
    element->_state._##field = 0; \
  }
#define SETTER_PLAIN(K, cat, ctype, field, start, def) \
  void velk_##K##_valueto_##field(p_##K element, VELK_PTYPE_##cat(ctype) value) { \
    element->_##field = TAKE_##cat(element, value); \
  }
#define SETTER_VALUE SETTER_PLAIN

#define KIND_OPERATIONS(kind, number, base, family, ctor) \
  CTOR_##family(kind, base, ctor) DTOR_##family(kind, base) \
  VELK_FIELDS_##kind(SETTER_##family, kind)

VELK_KINDS(KIND_OPERATIONS)
