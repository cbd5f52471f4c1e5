/* Comparison rules: when two elements of a kind count as the same, which is also how the list
 * operations find duplicates. A rule tests its parts in order and stops at the first difference;
 * element fields are the same when they are the very same element. Rules on one text alone
 * return the text comparison, every other rule 0 or 1.
 */
#include <string.h>

#include "internal.h"

int velk_textcmp(const char* a, const char* b) {
  if (a == NULL || b == NULL) {
    return a == b ? 0 : (a == NULL ? -1 : 1);
  }
  return strcmp(a, b);
}

static const char* lex_text(p_lexval lexval) { return lexval != NULL ? lexval->_string : NULL; }

static int same_text(const char* a, const char* b) { return velk_textcmp(a, b) == 0; }

#define TEXT_RULE(kind, field) \
  int velk_##kind##_cmp(p_##kind a, p_##kind b) { return velk_textcmp(a->_##field, b->_##field); }
#define EQ(field) (a->_##field == b->_##field)
#define SAME_LEX (same_text(lex_text(a->_lexval), lex_text(b->_lexval)))
#define RULE(kind, condition) \
  int velk_##kind##_cmp(p_##kind a, p_##kind b) { return (condition) ? 0 : 1; }

TEXT_RULE(simulator, name)
TEXT_RULE(velkmain, name)
TEXT_RULE(list, datatype)
TEXT_RULE(nature, access)
TEXT_RULE(discipline, name)
TEXT_RULE(module, name)
TEXT_RULE(math, name)
TEXT_RULE(string, value)
TEXT_RULE(attribute, name)

int velk_number_cmp(p_number a, p_number b) {
  return velk_textcmp(lex_text(a->_lexval), lex_text(b->_lexval));
}

RULE(analogfunction, EQ(module) && SAME_LEX)
RULE(nodealias, EQ(module) && same_text(a->_name, b->_name))
RULE(node, EQ(module) && same_text(a->_name, b->_name))
RULE(branchalias, EQ(module) && same_text(a->_name, b->_name))
RULE(branch, EQ(module) && EQ(pnode) && EQ(nnode))
RULE(variableprototype, EQ(module) && SAME_LEX && EQ(block))
RULE(source, EQ(module) && EQ(branch) && EQ(nature))
RULE(range, EQ(module) && EQ(infexpr) && EQ(supexpr))
RULE(jacobian, EQ(module) && EQ(row) && EQ(column))
RULE(analog, EQ(code))
RULE(subexpression, EQ(expression))
RULE(mapply_unary, EQ(name) && EQ(arg1))
RULE(mapply_binary, EQ(name) && EQ(arg1) && EQ(arg2))
RULE(mapply_ternary, EQ(name) && EQ(arg1) && EQ(arg2) && EQ(arg3))
RULE(function, SAME_LEX && EQ(unique_id))
RULE(variable, EQ(prototype))
RULE(array, EQ(variable) && EQ(index))
RULE(probe, EQ(module) && EQ(branch) && EQ(nature))
RULE(expression, EQ(module) && EQ(tree))
RULE(instance, EQ(instantiator) && EQ(module) && same_text(a->_name, b->_name))
RULE(instanceparameter, EQ(parameter))
RULE(instancenode, EQ(nodefrominstantiator) && EQ(nodefrommodule))
RULE(nilled, EQ(module))
RULE(assignment, EQ(module) && EQ(lhs) && EQ(rhs) && SAME_LEX)
RULE(contribution, EQ(module) && EQ(lhs) && EQ(rhs) && SAME_LEX)
RULE(conditional, EQ(module) && EQ(if) && EQ(then) && EQ(else))
RULE(forloop, EQ(module) && EQ(initial) && EQ(condition) && EQ(update) && EQ(forblock))
RULE(whileloop, EQ(module) && EQ(while) && EQ(whileblock))
RULE(case, EQ(module) && EQ(case))
RULE(caseitem, EQ(code))
RULE(blockvariable, EQ(block))
RULE(block, EQ(module) && SAME_LEX && EQ(block) && EQ(item))
RULE(callfunction, EQ(module) && EQ(function))
RULE(lexval, same_text(a->_string, b->_string) && same_text(a->_f, b->_f) && EQ(l) && EQ(c))

/* No two evaluations are ever the same, not even one and itself. */
int velk_evaluation_cmp(p_evaluation a, p_evaluation b) {
  (void)a;
  (void)b;
  return 1;
}

/* The basic values compare as they are stored; reals by their bits, so 0 and -0 differ and a
 * NaN equals only a NaN with the same bits. */
int velk_basicenumeration_cmp(int a, int b) { return a == b ? 0 : 1; }
int velk_basicinteger_cmp(int a, int b) { return a == b ? 0 : 1; }
int velk_basicreal_cmp(double a, double b) { return memcmp(&a, &b, sizeof a) == 0 ? 0 : 1; }
int velk_basicstring_cmp(const char* a, const char* b) { return velk_textcmp(a, b); }

/* ---- Choosing the comparison of a value's payload ------------------------------------------- */

#define ITEM_CMP_MODEL(kind) \
  static int item_cmp_##kind(u_velkt_item a, u_velkt_item b) { \
    return velk_##kind##_cmp((p_##kind)a.e, (p_##kind)b.e); \
  }
#define ITEM_CMP_PLAIN(kind)
#define ITEM_CMP_VALUE(kind)
#define ITEM_CMP(kind, number, base, family, ctor) ITEM_CMP_##family(kind)
VELK_KINDS(ITEM_CMP)

#define CMP_SLOT_MODEL(kind) [velke_##kind] = item_cmp_##kind,
#define CMP_SLOT_PLAIN(kind)
#define CMP_SLOT_VALUE(kind)
#define CMP_SLOT(kind, number, base, family, ctor) CMP_SLOT_##family(kind)

static int item_cmp_basicenumeration(u_velkt_item a, u_velkt_item b) {
  return velk_basicenumeration_cmp(a.i, b.i);
}
static int item_cmp_basicinteger(u_velkt_item a, u_velkt_item b) {
  return velk_basicinteger_cmp(a.i, b.i);
}
static int item_cmp_basicreal(u_velkt_item a, u_velkt_item b) {
  return velk_basicreal_cmp(a.r, b.r);
}
static int item_cmp_basicstring(u_velkt_item a, u_velkt_item b) {
  return velk_basicstring_cmp(a.s, b.s);
}

static const velk_cmpfn cmp_of_kind[velke__] = {
    VELK_KINDS(CMP_SLOT)
    [velke_basicenumeration] = item_cmp_basicenumeration,
    [velke_basicinteger] = item_cmp_basicinteger,
    [velke_basicreal] = item_cmp_basicreal,
    [velke_basicstring] = item_cmp_basicstring,
};

velk_cmpfn velk_velkxml_cmp(p_velkt value) {
  int pseudo = value != NULL ? value->_pseudo : velke_empty;
  if (pseudo == velke__croix) {
    p_attribute attribute = (p_attribute)value->_item.e;
    p_velkt held = attribute != NULL ? attribute->_value : NULL;
    pseudo = held != NULL ? held->_pseudo : velke_empty;
  }
  if ((unsigned)pseudo < (unsigned)velke__ && cmp_of_kind[pseudo] != NULL) {
    return cmp_of_kind[pseudo];
  }
  velk_internal_error(__LINE__, NULL);
  return NULL;
}
