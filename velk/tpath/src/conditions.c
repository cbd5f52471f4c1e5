/* The conditions of predicates: each takes the condition node and the value being tested and
 * gives nonzero for true. Operand paths are evaluated from the tested value in contexts that
 * are released before the condition returns.
 */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

static p_path operand(p_path condition, int index) {
  /* Operands kept in _u are reached by index here, while "or" and "and" keep their two conditions
     in _b and do not use this helper. */
  return velk_slist_nth_data(condition->_u, index);
}

static int test(p_path condition, p_velkt value) {
  /* A missing node or one without a callback counts as false, so unary00 over such a node gives
     true. */
  return condition != NULL && condition->_callback != NULL &&
         CONDITION_FN(condition)(condition, value);
}

int expression01(p_path condition, p_velkt value) {
  p_ptraverse results = bar(value, operand(condition, 0));
  int found = 0;
  for (p_slist cell = results->_velkt; cell != NULL; cell = cell->next) {
    p_velkt result = DATA(cell);
    /* One matching integer is enough: if the operand yields 1 and 3, the condition holds for the
       values at positions 1 and 3. A result of another kind never matches and is reported while
       the fatal gate is open. */
    if (result->_pseudo == velke_basicinteger) {
      found = found || result->_item.i == value->_position;
    } else if (GATE(fatal)) {
      char* place = velk_transform_uid(condition->_transform);
      velk_message_fatal_impl("%s: 'integer' expected!\n", place);
    }
  }
  free_ptraverse(results);
  return found;
}

int binaryor(p_path condition, p_velkt value) {
  /* The right condition is evaluated only when the left one is false. */
  return test(velk_slist_nth_data(condition->_b, 0), value) ||
         test(velk_slist_nth_data(condition->_b, 1), value);
}

int binaryand(p_path condition, p_velkt value) {
  return test(velk_slist_nth_data(condition->_b, 0), value) &&
         test(velk_slist_nth_data(condition->_b, 1), value);
}

int unary00(p_path condition, p_velkt value) { return !test(operand(condition, 0), value); }

int atomicgroupage(p_path condition, p_velkt value) { return test(operand(condition, 0), value); }

int atomictrue(p_path condition, p_velkt value) {
  (void)condition, (void)value;
  return 1;
}

int atomicfalse(p_path condition, p_velkt value) {
  (void)condition, (void)value;
  return 0;
}

/* Whether the two operand paths give as many values and holds is true of every pair of them
 * by position. */
static int every_pair(p_path condition, p_velkt value,
                      int (*holds)(p_transform transform, p_velkt left, p_velkt right)) {
  p_ptraverse a = bar(value, operand(condition, 0));
  p_ptraverse b = bar(value, operand(condition, 1));
  /* Unequal counts settle the answer before holds is called at all. The loop depends on this, as
     it tests only l for the end and moves r along with it. Two empty results have equal counts and
     no pair to fail, so they give true. */
  int all = velk_slist_length(a->_velkt) == velk_slist_length(b->_velkt);
  for (p_slist l = a->_velkt, r = b->_velkt; all && l != NULL; l = l->next, r = r->next) {
    all = holds(condition->_transform, DATA(l), DATA(r));
  }
  /* The contexts are released only after the loop, because the pairs come from their result
     chains. */
  free_ptraverse(a);
  free_ptraverse(b);
  return all;
}

/* ---- Equality ------------------------------------------------------------------------------- */

/* The single step of a path of one alternative of one step, or none. */
static p_path only_step(p_path path) {
  /* Exactly one alternative with exactly one step qualifies: "a" gives its step, while "a/b" and
     "a|b" give none. */
  if (path == NULL || path->_bar == NULL || path->_bar->next != NULL) {
    return NULL;
  }
  p_slist steps = DATA(path->_bar);
  return steps != NULL && steps->next == NULL ? DATA(steps) : NULL;
}

/* The kind that datatypename compares with a quoted kind name: that of the resolved value. */
static int kind_for_name(p_velkt value) {
  p_velkt resolved = aread(value);
  return resolved != NULL ? velk_tpath_kind_of(resolved) : velke_empty;
}

static int same_text(const char* a, const char* b) {
  /* Two missing texts are equal; a missing text never equals a present one, not even an empty one. */
  return a != NULL && b != NULL ? strcmp(a, b) == 0 : a == b;
}

static int text_equals(p_transform transform, p_velkt value, const char* text) {
  char* printed = aprintf(transform, value);
  /* The check on printed keeps a value without text from matching a missing text, which same_text
     alone would call equal. */
  int equal = printed != NULL && same_text(printed, text);
  free(printed);
  return equal;
}

static int values_equal(p_transform transform, p_velkt left, p_velkt right) {
  p_velkt a = aread(left);
  p_velkt b = aread(right);
  if (a == NULL) {
    return 0;
  }
  /* This test comes before the one on b, so an empty left value equals whatever stands on the
     right, even a value that resolves to nothing. The comparison is therefore not symmetric. */
  if (a->_pseudo == velke_empty) {
    return 1;
  }
  if (b == NULL) {
    return 0;
  }
  int pa = a->_pseudo, pb = b->_pseudo;
  /* A kind on the left is compared by number with the kind that the right value's printed text
     names. Only the left side is treated so: a string on the left with a kind on the right ends at
     the pa != pb test as unequal. */
  if (pa == velke_datatypename) {
    char* printed = aprintf(transform, b);
    int equal = printed != NULL && a->_item.i == ns_strtoe(printed);
    free(printed);
    return equal;
  }
  /* The integer is printed and compared as text, so the spelling in the string matters, not its
     numeric value. */
  if (pa == velke_basicinteger && pb == velke_basicstring) {
    return text_equals(transform, a, b->_item.s);
  }
  if (pa == velke_basicenumeration && pb == velke_basicstring) {
    return same_text(ns_etostr(a->_item.i), b->_item.s);
  }
  int numbers_a = pa == velke_basicenumeration || pa == velke_basicinteger;
  int numbers_b = pb == velke_basicenumeration || pb == velke_basicinteger;
  /* Enumerations and integers mix freely in either order, as both keep their number in _item.i. */
  if (numbers_a && numbers_b) {
    return a->_item.i == b->_item.i;
  }
  if (pa != pb) {
    return 0;
  }
  switch (pa) {
  /* The tolerance is absolute and tiny, so ordinary reals must match exactly: 0.1 + 0.2 and 0.3
     differ by about 5.6e-17 and are unequal. */
  case velke_basicreal: return fabs(a->_item.r - b->_item.r) <= 1e-307;
  case velke_basicstring: return same_text(a->_item.s, b->_item.s);
  /* Remaining kinds compare by identity: two distinct records with the same contents are unequal. */
  default: return a->_item.p == b->_item.p;
  }
}

static int paths_equal(p_path condition, p_velkt value) {
  p_path kind_step = only_step(operand(condition, 0));
  p_path name_step = only_step(operand(condition, 1));
  /* A datatypename step against a quoted name is answered from the two kind numbers without
     evaluating either path. IS_STEP looks at the callbacks, so this applies only once
     attributecallback has bound the first step. */
  if (kind_step != NULL && name_step != NULL &&
      IS_STEP(kind_step, velk_tpath_datatypename) &&
      (IS_STEP(name_step, location09) || IS_STEP(name_step, location09k))) {
    return name_step->_text != NULL && name_step->_text->_velke == kind_for_name(value);
  }
  return every_pair(condition, value, values_equal);
}

int atomiceq(p_path condition, p_velkt value) { return paths_equal(condition, value); }

/* This negates the whole comparison, so one differing pair suffices: (1, 2) against (1, 3) is
   true, and so are results of different lengths. */
int atomicne(p_path condition, p_velkt value) { return !paths_equal(condition, value); }

/* ---- Order ---------------------------------------------------------------------------------- */

static int less(p_transform transform, p_velkt a, p_velkt b) {
  /* Two integers compare directly; any other pair goes through the number of its text, so the
     strings "9" and "10" order as 9 before 10. */
  if (a->_pseudo == velke_basicinteger && b->_pseudo == velke_basicinteger) {
    return a->_item.i < b->_item.i;
  }
  return velk_tpath_number(transform, a) < velk_tpath_number(transform, b);
}

static int greater(p_transform transform, p_velkt a, p_velkt b) { return less(transform, b, a); }

int atomiclt(p_path condition, p_velkt value) { return every_pair(condition, value, less); }

int atomicgt(p_path condition, p_velkt value) { return every_pair(condition, value, greater); }

/* ---- Presence ------------------------------------------------------------------------------- */

/* Whether the first result resolves to a value whose item word is set. */
static int first_has_item(p_path condition, p_velkt value) {
  p_ptraverse results = bar(value, operand(condition, 0));
  p_velkt first = results->_velkt != NULL ? DATA(results->_velkt) : NULL;
  p_velkt resolved = aread(first);
  /* Only the first result counts, and it must be examined before the context that holds it is
     released. */
  int has = resolved != NULL && resolved->_item.p != NULL;
  free_ptraverse(results);
  return has;
}

int atomicnilled(p_path condition, p_velkt value) { return !first_has_item(condition, value); }

int atomicexists(p_path condition, p_velkt value) { return first_has_item(condition, value); }

int atomicisdefault(p_path condition, p_velkt value) {
  if (condition->_text == NULL || value->_item.p == NULL) {
    return 0;
  }
  /* The lookup uses the tested value's own kind, without resolving it through aread. An attribute
     with no row for that kind, or a row without an isdefault function, gives false. */
  return velk_tpath_isdefault(value->_pseudo, condition->_text->_velke, value->_item.p);
}
