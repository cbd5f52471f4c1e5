/* Arithmetic steps: "+", "-", "*", ":" between two operand step lists, the unary signs and the
 * postfix "++" and "--" on variables.
 *
 * Binary operators pair the operand values by position; the longer operand's extra values
 * follow the pairs. Integers stay integers under "+", "-" and "*" (32 bits, wrapping), ":" is
 * always real; anything else is a real read from its text. The operands are evaluated in
 * contexts of their own, released once the new values are made.
 */
#include "internal.h"

/* Evaluates the arithmetic steps of a path: each callback hands its operator, sign or step of one
   to a shared worker, binary, unary or increment. The worker has operand run the step lists held
   in the step's _arg, walks the resulting values and appends newly made ones to the caller's
   traversal. Because results are new values, the operand contexts can go as soon as the last one
   is appended. Only increment also writes to existing values, those of the variable itself. */
#define APPEND(value) velk_tpath_append(ptraverse, step, (value))

enum operator { ADD, SUBTRACT, MULTIPLY, DIVIDE };

/* Callers compute in unsigned because signed overflow is undefined in C; converting back gives
   two's complement, so 2147483647 + 1 becomes -2147483648. */
static int wrap(unsigned number) { return (int)number; }

static double number(p_path step, p_velkt value) {
  return velk_tpath_number(step->_transform, value);
}

static p_velkt integer(p_velkt at, int value) { return velk_velkt_newbi(at, at, value); }
static p_velkt real(p_velkt at, double value) { return velk_velkt_newbr(at, at, value); }

/* Works in double throughout, so a zero divisor gives an infinity or a NaN, not an integer trap. */
static double apply(enum operator op, double l, double r) {
  switch (op) {
  case ADD: return l + r;
  case SUBTRACT: return l - r;
  case MULTIPLY: return l * r;
  default: return l / r;
  }
}

static p_velkt pair(p_path step, enum operator op, p_velkt l, p_velkt r, p_velkt at) {
  /* Both sides must be integers to stay integer: 2 + 3 gives the integer 5, while 7 : 2 falls
     through to the real 3.5. */
  if (l->_pseudo == velke_basicinteger && r->_pseudo == velke_basicinteger && op != DIVIDE) {
    unsigned a = (unsigned)l->_item.i, b = (unsigned)r->_item.i;
    return integer(at, wrap(op == ADD ? a + b : op == SUBTRACT ? a - b : a * b));
  }
  return real(at, apply(op, number(step, l), number(step, r)));
}

/* A value as it is: integers and reals keep their kind, anything else becomes a real. */
static p_velkt unchanged(p_path step, p_velkt x, p_velkt at) {
  if (x->_pseudo == velke_basicinteger) {
    return integer(at, x->_item.i);
  }
  return real(at, number(step, x));
}

/* The smallest integer, -2147483648, negates to itself, since its positive counterpart does not
   fit in 32 bits. */
static p_velkt negated(p_path step, p_velkt x, p_velkt at) {
  if (x->_pseudo == velke_basicinteger) {
    return integer(at, wrap(0u - (unsigned)x->_item.i));
  }
  return real(at, -number(step, x));
}

/* The missing right operand counts as 0 or 1, whichever leaves x alone; ":" still turns an integer
   3 into the real 3.0. */
static p_velkt extra_left(p_path step, enum operator op, p_velkt x, p_velkt at) {
  return op == DIVIDE ? real(at, number(step, x)) : unchanged(step, x, at);
}

/* Here the missing left operand is 0 for "-" and 1 for ":", so an extra 4 yields -4 or 0.25. */
static p_velkt extra_right(p_path step, enum operator op, p_velkt x, p_velkt at) {
  switch (op) {
  case SUBTRACT: return negated(step, x, at);
  case DIVIDE: return real(at, 1.0 / number(step, x));
  default: return unchanged(step, x, at);
  }
}

/* Index 0 is the left or sole operand, 1 the right one. The caller must release the returned
   context with free_ptraverse. */
static p_ptraverse operand(p_path step, int index, p_velkt value) {
  return velk_tpath_evaluate_steps(step->_transform, velk_slist_nth_data(step->_arg, index),
                                   value);
}

static void binary(p_ptraverse ptraverse, p_path step, p_velkt value, enum operator op) {
  p_ptraverse left = operand(step, 0, value);
  p_ptraverse right = operand(step, 1, value);
  p_slist l = left->_velkt, r = right->_velkt;
  /* With (1, 2, 3) - (10, 20) this appends -9 and -18, and the next loop appends 3. At most one of
     the two loops below runs, as one list is used up here. */
  for (; l != NULL && r != NULL; l = l->next, r = r->next) {
    APPEND(pair(step, op, DATA(l), DATA(r), value));
  }
  for (; l != NULL; l = l->next) {
    APPEND(extra_left(step, op, DATA(l), value));
  }
  for (; r != NULL; r = r->next) {
    APPEND(extra_right(step, op, DATA(r), value));
  }
  /* Must come after the loops, since l and r walk lists that belong to these contexts. */
  free_ptraverse(left);
  free_ptraverse(right);
}

void addptraverse(p_ptraverse ptraverse, p_path step, p_velkt value) {
  binary(ptraverse, step, value, ADD);
}
void addmtraverse(p_ptraverse ptraverse, p_path step, p_velkt value) {
  binary(ptraverse, step, value, SUBTRACT);
}
void multtimetraverse(p_ptraverse ptraverse, p_path step, p_velkt value) {
  binary(ptraverse, step, value, MULTIPLY);
}
void multdivtraverse(p_ptraverse ptraverse, p_path step, p_velkt value) {
  binary(ptraverse, step, value, DIVIDE);
}

static void unary(p_ptraverse ptraverse, p_path step, p_velkt value, int negate) {
  p_ptraverse values = operand(step, 0, value);
  for (p_slist cell = values->_velkt; cell != NULL; cell = cell->next) {
    APPEND(negate ? negated(step, DATA(cell), value) : unchanged(step, DATA(cell), value));
  }
  free_ptraverse(values);
}

void unaryptraverse(p_ptraverse ptraverse, p_path step, p_velkt value) {
  unary(ptraverse, step, value, 0);
}
void unarymtraverse(p_ptraverse ptraverse, p_path step, p_velkt value) {
  unary(ptraverse, step, value, 1);
}

/* Each value of the variable yields its old number and then moves by one, in place. */
static void increment(p_ptraverse ptraverse, p_path step, p_velkt value, int by) {
  p_ptraverse values = operand(step, 0, value);
  for (p_slist cell = values->_velkt; cell != NULL; cell = cell->next) {
    p_velkt list = DATA(cell);
    /* Only a list value that carries a variable can be stepped; other operand values are skipped
       and yield nothing. */
    if (list->_pseudo != velke_basiclist || list->_item.e == NULL) {
      continue;
    }
    p_velktvariable variable = (p_velktvariable)list->_item.e;
    for (p_slist x = variable->_value; x != NULL; x = x->next) {
      p_velkt v = DATA(x);
      if (v->_pseudo == velke_basicreal) {
        /* Appended before the change, so the result holds the old number: 5 yields 5 and the
           variable then holds 6. */
        APPEND(real(value, v->_item.r));
        v->_item.r += by;
      } else if (v->_pseudo == velke_basicinteger) {
        APPEND(integer(value, v->_item.i));
        /* A step of -1 becomes 4294967295 as unsigned, and adding that modulo 2^32 subtracts one. */
        v->_item.i = wrap((unsigned)v->_item.i + (unsigned)by);
      } else if (GATE(fatal)) {
        char* place = velk_transform_uid(step->_transform);
        velk_message_fatal_impl(by > 0 ? "%s: '++' operator - case not implemented - sorry!\n"
                                       : "%s: '--' operator - case not implemented - sorry!\n",
                                place);
      }
    }
  }
  free_ptraverse(values);
}

void incrptraverse(p_ptraverse ptraverse, p_path step, p_velkt value) {
  increment(ptraverse, step, value, 1);
}
void incrmtraverse(p_ptraverse ptraverse, p_path step, p_velkt value) {
  increment(ptraverse, step, value, -1);
}
