// The dependency graph of one equation list, for the checker's cycle search and its dependency
// order. Names become numbers and each equation's dependency list a row of numbers, so both
// passes take time linear in the equations and their dependencies.
//
// The cycle search gives each equation the list its direct dependencies, extended one level by
// the lists of the equations they name, where the lists of the equations met before it are
// already extended: a chain of n equations would hold n^2 / 2 names. The graph keeps every list
// as collected and marks it extended (`node::extendedAt`); the extension is written out only for
// the text of a cycle report, and the order reads it as a conjunction: an equation is ready when
// its own names are placed and so is the extension of each equation it names.
#ifndef TEVO_DEPGRAPH_H
#define TEVO_DEPGRAPH_H

namespace tevo {
namespace eqn {

class node;

// Reports every cyclic definition of the list; returns the number of reports.
int searchCycles(node* list);

// Places every equation after the equations it depends on (the ready one nearest the head of the
// list first) and sets its ordered flag; those never ready keep their order behind. Returns the
// new head.
node* orderEquations(node* list);

} // namespace eqn
} // namespace tevo

#endif
