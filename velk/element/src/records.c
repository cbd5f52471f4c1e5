/* The constructors, destructors and setters of every record kind, generated from the table in
 * kinds.h, and the operations of the common head.
 *
 * Texts: every text a record stores from a constructor or a setter is its own copy. A
 * constructor's copies lie in the record's own block, right after its fields, so that the many
 * small records of a parse (a lexval per token) cost one allocation each; a setter's copy is a
 * block of its own, listed in the head's _owned list. A setter leaves the text it replaces where
 * it is, because values of the transform language borrow field texts (velk_velkt_newbs) and may
 * outlive the assignment; the destructor frees them all. A text stored into a field directly is
 * never freed here.
 */
#include <stdlib.h>
#include <string.h>

#include "internal.h"

/* ---- The common head ------------------------------------------------------------------------ */

void* velk_record_alloc(size_t size, int kind) {
  p_velk record = velk_zalloc(size);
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
  velk_index_forget(element);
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

/* The room a constructor's copy of text takes after the record, and the copy made there. */
static size_t text_room(const char* text) { return text != NULL ? strlen(text) + 1 : 0; }

static char* place_text(char** spare, const char* text) {
  if (text == NULL) {
    return NULL;
  }
  size_t room = strlen(text) + 1;
  char* copy = memcpy(*spare, text, room);
  *spare += room;
  return copy;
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

/* How a constructor takes the value of an ARG field: texts are copied after the record. */
#define PLACE_STR(value) place_text(&spare, value)
#define PLACE_INT(value) (value)
#define PLACE_REAL(value) (value)
#define PLACE_ENUM(value) (value)
#define PLACE_ELEM(value) (value)
#define PLACE_LEX(value) (value)
#define PLACE_LIST(value) (value)
#define PLACE_VALUE(value) (value)
#define PLACE_FUNC(value) (value)
#define PLACE_POS(value) (value)
#define PLACE_ITEM(value) (value)
#define ROOM_STR(value) +text_room(value)
#define ROOM_INT(value)
#define ROOM_REAL(value)
#define ROOM_ENUM(value)
#define ROOM_ELEM(value)
#define ROOM_LEX(value)
#define ROOM_LIST(value)
#define ROOM_VALUE(value)
#define ROOM_FUNC(value)
#define ROOM_POS(value)
#define ROOM_ITEM(value)
#define ROOM_ARG(cat, field, def) ROOM_##cat(v_##field)
#define ROOM_NONE(cat, field, def)
#define ROOM_DEF(cat, field, def)
#define ROOM_SDEF(cat, field, def) +text_room(def)
#define ROOM(K, cat, ctype, field, start, def) ROOM_##start(cat, field, def)

/* Constructors: the start value of each field, and its state bits. */
#define START_ARG(cat, field, def) r->_##field = PLACE_##cat(v_##field);
#define START_NONE(cat, field, def)
#define START_DEF(cat, field, def) r->_##field = (def);
#define START_SDEF(cat, field, def) r->_##field = place_text(&spare, def);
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
    p_##kind r = velk_record_alloc(sizeof *r VELK_FIELDS_##kind(ROOM, kind), velke_##kind); \
    char* spare = (char*)(r + 1); \
    (void)spare; \
    INHERIT_##base(r) VELK_FIELDS_##kind(INIT_MODEL, kind) return r; \
  }
#define CTOR_PLAIN(kind, base, ctor) \
  p_##kind velk_##kind##_new(VELK_PARAMS_##ctor(kind)) { \
    p_##kind r = velk_record_alloc(sizeof *r VELK_FIELDS_##kind(ROOM, kind), velke_##kind); \
    char* spare = (char*)(r + 1); \
    (void)spare; \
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
