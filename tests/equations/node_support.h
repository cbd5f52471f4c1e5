// Helpers of the node, checker, solver and environment tests: expression trees and equation
// lists built in code, and a few ways to read them back.
#ifndef TEVO_TEST_NODE_SUPPORT_H
#define TEVO_TEST_NODE_SUPPORT_H

#include <complex>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "equations/checker.h"
#include "equations/equation.h"
#include "data/strlist.h"
#include "data/vector.h"

namespace eqa_test {

using namespace tevo::eqn;

inline constant* num(double d) {
  constant* c = new constant(TAG_DOUBLE);
  c->value.d = d;
  return c;
}

// The text is copied with strdup, so the node holds a writable buffer of its own; ConstantCopy
// relies on that when it overwrites the first character.
inline constant* text(const char* s) {
  constant* c = new constant(TAG_STRING);
  c->value.s = strdup(s);
  return c;
}

inline constant* character(char ch) {
  constant* c = new constant(TAG_CHAR);
  c->value.chr = ch;
  return c;
}

// An empty list still gives a vector constant, one with zero elements rather than a null pointer.
inline constant* values(std::initializer_list<std::complex<double>> zs) {
  constant* c = new constant(TAG_VECTOR);
  c->value.v = new tevo::vector();
  for (auto z : zs) c->value.v->add(z);
  return c;
}

inline reference* ref(const char* name) {
  reference* r = new reference();
  r->name = strdup(name);
  return r;
}

// Arguments are chained through their own next links, the first one serving as the head, so a node
// can be passed to one application only. An empty list leaves args as the constructor set it.
inline application* app(const char* name, std::initializer_list<node*> args) {
  application* a = new application(name, (int)args.size());
  for (node* n : args) {
    if (a->args) a->args->append(n); else a->args = n;
  }
  return a;
}

// Pass nullptr as instance for an equation without an instance name; the applyInstance test needs
// such equations.
inline assignment* eq(const char* name, node* body, const char* instance = "eqn1") {
  assignment* a = new assignment();
  a->name = strdup(name);
  a->body = body;
  a->setInstance(instance);
  return a;
}

// Links the equations in the given order into one list and returns its head.
inline node* chain(std::initializer_list<node*> eqns) {
  node* head = nullptr;
  for (node* n : eqns) head = checker::appendEquation(head, n);
  return head;
}

// A node that is not an assignment shows up as "?", so positions in the result still match the
// list.
inline std::vector<std::string> names(node* list) {
  std::vector<std::string> out;
  for (node* n = list; n; n = n->getNext())
    out.push_back(n->getTag() == ASSIGNMENT ? static_cast<assignment*>(n)->name : "?");
  return out;
}

// A null list reads as empty and a null string as "(null)", because std::string must not be built
// from a null pointer.
inline std::vector<std::string> items(const tevo::strlist* l) {
  std::vector<std::string> out;
  for (tevo::strlist::cell* p = l ? l->head() : nullptr; p; p = p->next)
    out.push_back(p->str ? p->str : "(null)");
  return out;
}

inline tevo::strlist* list_of(std::initializer_list<const char*> names) {
  tevo::strlist* l = new tevo::strlist();
  for (const char* n : names) l->append(n);
  return l;
}

// Frees n and its successors. The next link is read before the delete, since it is gone with the
// node afterwards.
inline void free_list(node* n) {
  while (n) {
    node* next = n->getNext();
    delete n;
    n = next;
  }
}

} // namespace eqa_test

#endif
