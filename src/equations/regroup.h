// Regrouping of long operator chains in equation trees. The parser builds a1+a2+...+an as a tree
// n levels deep, and every walker of a tree (typing, evaluation, differentiation, copies, texts,
// deletion) recurses once a level; regrouped, the same operands in the same left-to-right order
// stand in a balanced tree about log2(n) levels deep.
//
// Only the binary applications of "+" and "*" are regrouped. Over numbers, complex numbers,
// matrices, matrix series, vectors of one length and texts both are associative, so only the
// rounding of floating-point values moves. Elsewhere the grouping can show: vectors of unequal
// lengths (the shorter one is repeated, so a grouping that meets the lengths in another order
// repeats other elements), and operand types that the operator pairs in one grouping only (two
// characters, a vector and a matrix), which then fail their typing in the other.
#ifndef TEVO_REGROUP_H
#define TEVO_REGROUP_H

namespace tevo {
namespace eqn {

class node;

// Regroups every chain in the tree below root in place, without recursion: the chain's first
// application stays the root of its chain, so no link above it changes. A chain is the largest
// subtree of binary applications of one of the operators, on either side. For trees not yet
// typed: an application moved within its chain keeps no valid result.
void regroupChains(node* root);

} // namespace eqn
} // namespace tevo

#endif
