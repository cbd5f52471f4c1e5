// Symbolic differentiation of equation expressions: the simplifying builders (reducers) that
// fold double constants while a derivative is assembled, and one derivative rule per row of the
// `differentiations` table.
//
// Ownership: every reducer takes the nodes handed to it; each is either linked into the node it
// returns or deleted. A rule returns a new tree of its own: the arguments of the application
// being differentiated are only ever copied, never linked. A rule asked for an argument that the
// application lacks takes the constant 0 in its place.
#ifndef TEVO_DIFFERENTIATE_H
#define TEVO_DIFFERENTIATE_H

#include "equations/equation.h"

namespace tevo {
namespace eqn {
namespace differentiate {

// reducers
node* plus_reduce(node* f, node* g);
node* minus_reduce(node* f, node* g);
node* minus_reduce(node* f);
node* times_reduce(node* f, node* g);
node* over_reduce(node* f, node* g);
// Rewrites x / sqr(x) as 1 / x in place; leaves every other pair alone.
void over_reduce_adv(node*& f, node*& g);
node* power_reduce(node* f, node* g);
node* sqr_reduce(node* f);
node* sqrt_reduce(node* f);
node* ln_reduce(node* f);
node* hypot_reduce(node* f, node* g);
// f * name(g): f is the derivative of the inner expression, g a copy of it.
node* app_reduce(const char* name, node* f, node* g);

// derivative rules, in table order
node* plus_binary(application* app, char* var);
node* plus_unary(application* app, char* var);
node* minus_binary(application* app, char* var);
node* minus_unary(application* app, char* var);
node* times(application* app, char* var);
node* over(application* app, char* var);
node* power(application* app, char* var);
node* ifthenelse(application* app, char* var);
node* ln(application* app, char* var);
node* log10(application* app, char* var);
node* log2(application* app, char* var);
node* sqrt(application* app, char* var);
node* exp(application* app, char* var);
node* sinc(application* app, char* var);
node* norm(application* app, char* var);
node* sin(application* app, char* var);
node* cos(application* app, char* var);
node* tan(application* app, char* var);
node* sec(application* app, char* var);
node* cot(application* app, char* var);
node* cosec(application* app, char* var);
node* abs(application* app, char* var);
node* step(application* app, char* var);
node* sign(application* app, char* var);
node* arcsin(application* app, char* var);
node* arccos(application* app, char* var);
node* arctan(application* app, char* var);
node* arccot(application* app, char* var);
node* arcsec(application* app, char* var);
node* arccosec(application* app, char* var);
node* square(application* app, char* var);
node* sinh(application* app, char* var);
node* cosh(application* app, char* var);
node* tanh(application* app, char* var);
node* coth(application* app, char* var);
node* arsinh(application* app, char* var);
node* arcosh(application* app, char* var);
node* artanh(application* app, char* var);
node* arcoth(application* app, char* var);
node* arsech(application* app, char* var);
node* arcosech(application* app, char* var);
node* xhypot(application* app, char* var);
node* limexp(application* app, char* var);
node* vt(application* app, char* var);

} // namespace differentiate
} // namespace eqn
} // namespace tevo

#endif
