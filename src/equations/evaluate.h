// The evaluators of the equation language's built-in operators and functions. Each takes the head
// of an application's evaluated argument list (any node kind may stand there; argument i is the
// current result of the i-th node) and returns a new constant of its row's result type that the
// caller owns. Arguments are only read. A bad operand is reported as a code-6 exception on
// tevo::estack and a value of the row's type is still returned; nothing throws.
//
// Names: the operator or function word, then one letter group per argument type (d double,
// c complex, v vector, m matrix, mv matrix series, b boolean, s string; in plus_c_s and plus_s_c
// the c is a character).
#ifndef TEVO_EVALUATE_H
#define TEVO_EVALUATE_H

namespace tevo {
namespace eqn {

class constant;

namespace evaluate {

// unary plus and minus
constant* plus_d(constant*); constant* plus_c(constant*); constant* plus_v(constant*);
constant* plus_m(constant*); constant* plus_mv(constant*);
constant* minus_d(constant*); constant* minus_c(constant*); constant* minus_v(constant*);
constant* minus_m(constant*); constant* minus_mv(constant*);

// sums
constant* plus_d_d(constant*); constant* plus_c_c(constant*); constant* plus_c_d(constant*);
constant* plus_d_c(constant*); constant* plus_v_d(constant*); constant* plus_d_v(constant*);
constant* plus_v_c(constant*); constant* plus_c_v(constant*); constant* plus_v_v(constant*);
constant* plus_m_m(constant*); constant* plus_m_d(constant*); constant* plus_d_m(constant*);
constant* plus_m_c(constant*); constant* plus_c_m(constant*);
constant* plus_s_s(constant*); constant* plus_c_s(constant*); constant* plus_s_c(constant*);
constant* plus_mv_mv(constant*); constant* plus_mv_m(constant*); constant* plus_m_mv(constant*);
constant* plus_mv_d(constant*); constant* plus_d_mv(constant*); constant* plus_mv_c(constant*);
constant* plus_c_mv(constant*); constant* plus_mv_v(constant*); constant* plus_v_mv(constant*);

// differences
constant* minus_d_d(constant*); constant* minus_c_c(constant*); constant* minus_c_d(constant*);
constant* minus_d_c(constant*); constant* minus_v_d(constant*); constant* minus_d_v(constant*);
constant* minus_v_c(constant*); constant* minus_c_v(constant*); constant* minus_v_v(constant*);
constant* minus_m_m(constant*); constant* minus_m_d(constant*); constant* minus_d_m(constant*);
constant* minus_m_c(constant*); constant* minus_c_m(constant*);
constant* minus_mv_mv(constant*); constant* minus_mv_m(constant*); constant* minus_m_mv(constant*);
constant* minus_mv_d(constant*); constant* minus_d_mv(constant*); constant* minus_mv_c(constant*);
constant* minus_c_mv(constant*); constant* minus_mv_v(constant*); constant* minus_v_mv(constant*);

// products
constant* times_d_d(constant*); constant* times_c_c(constant*); constant* times_c_d(constant*);
constant* times_d_c(constant*); constant* times_v_d(constant*); constant* times_d_v(constant*);
constant* times_v_c(constant*); constant* times_c_v(constant*); constant* times_v_v(constant*);
constant* times_m_m(constant*); constant* times_m_c(constant*); constant* times_c_m(constant*);
constant* times_m_d(constant*); constant* times_d_m(constant*);
constant* times_mv_mv(constant*); constant* times_mv_m(constant*); constant* times_m_mv(constant*);
constant* times_mv_c(constant*); constant* times_c_mv(constant*); constant* times_mv_d(constant*);
constant* times_d_mv(constant*); constant* times_mv_v(constant*); constant* times_v_mv(constant*);

// quotients
constant* over_d_d(constant*); constant* over_c_c(constant*); constant* over_c_d(constant*);
constant* over_d_c(constant*); constant* over_v_d(constant*); constant* over_d_v(constant*);
constant* over_v_c(constant*); constant* over_c_v(constant*); constant* over_v_v(constant*);
constant* over_m_c(constant*); constant* over_m_d(constant*);
constant* over_mv_c(constant*); constant* over_mv_d(constant*); constant* over_mv_v(constant*);

// remainders
constant* modulo_d_d(constant*); constant* modulo_c_c(constant*); constant* modulo_c_d(constant*);
constant* modulo_d_c(constant*); constant* modulo_v_d(constant*); constant* modulo_d_v(constant*);
constant* modulo_v_c(constant*); constant* modulo_c_v(constant*); constant* modulo_v_v(constant*);

// powers
constant* power_d_d(constant*); constant* power_c_c(constant*); constant* power_c_d(constant*);
constant* power_d_c(constant*); constant* power_v_d(constant*); constant* power_d_v(constant*);
constant* power_v_c(constant*); constant* power_c_v(constant*); constant* power_v_v(constant*);
constant* power_m_d(constant*); constant* power_m_c(constant*);
constant* power_mv_d(constant*); constant* power_mv_c(constant*); constant* power_mv_v(constant*);

// hypotenuse
constant* xhypot_d_d(constant*); constant* xhypot_c_c(constant*); constant* xhypot_c_d(constant*);
constant* xhypot_d_c(constant*); constant* xhypot_v_d(constant*); constant* xhypot_d_v(constant*);
constant* xhypot_v_c(constant*); constant* xhypot_c_v(constant*); constant* xhypot_v_v(constant*);

// conditional: condition, then-branch, else-branch
constant* ifthenelse_b_b(constant*); constant* ifthenelse_d_d(constant*);
constant* ifthenelse_d_b(constant*); constant* ifthenelse_b_d(constant*);
constant* ifthenelse_c_c(constant*); constant* ifthenelse_m_m(constant*);
constant* ifthenelse_v_v(constant*); constant* ifthenelse_v_v_v(constant*);

// comparisons
constant* less_d_d(constant*); constant* less_d_c(constant*); constant* less_d_v(constant*);
constant* less_c_d(constant*); constant* less_c_c(constant*); constant* less_c_v(constant*);
constant* less_v_d(constant*); constant* less_v_c(constant*); constant* less_v_v(constant*);
constant* greater_d_d(constant*); constant* greater_d_c(constant*); constant* greater_d_v(constant*);
constant* greater_c_d(constant*); constant* greater_c_c(constant*); constant* greater_c_v(constant*);
constant* greater_v_d(constant*); constant* greater_v_c(constant*); constant* greater_v_v(constant*);
constant* lessorequal_d_d(constant*); constant* lessorequal_d_c(constant*);
constant* lessorequal_d_v(constant*); constant* lessorequal_c_d(constant*);
constant* lessorequal_c_c(constant*); constant* lessorequal_c_v(constant*);
constant* lessorequal_v_d(constant*); constant* lessorequal_v_c(constant*);
constant* lessorequal_v_v(constant*);
constant* greaterorequal_d_d(constant*); constant* greaterorequal_d_c(constant*);
constant* greaterorequal_d_v(constant*); constant* greaterorequal_c_d(constant*);
constant* greaterorequal_c_c(constant*); constant* greaterorequal_c_v(constant*);
constant* greaterorequal_v_d(constant*); constant* greaterorequal_v_c(constant*);
constant* greaterorequal_v_v(constant*);
constant* equal_d_d(constant*); constant* equal_d_c(constant*); constant* equal_d_v(constant*);
constant* equal_c_d(constant*); constant* equal_c_c(constant*); constant* equal_c_v(constant*);
constant* equal_v_d(constant*); constant* equal_v_c(constant*); constant* equal_v_v(constant*);
constant* equal_b_b(constant*);
constant* notequal_d_d(constant*); constant* notequal_d_c(constant*); constant* notequal_d_v(constant*);
constant* notequal_c_d(constant*); constant* notequal_c_c(constant*); constant* notequal_c_v(constant*);
constant* notequal_v_d(constant*); constant* notequal_v_c(constant*); constant* notequal_v_v(constant*);
constant* notequal_b_b(constant*);

// boolean operators
constant* not_b(constant*); constant* or_b_b(constant*); constant* and_b_b(constant*);

// bracketed vector and matrix literals
constant* vector_x(constant*); constant* matrix_x(constant*);

} // namespace evaluate
} // namespace eqn
} // namespace tevo

#endif
