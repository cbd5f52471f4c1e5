// Regrouping of chains of "+" and "*" into balanced trees, without recursion over the depth of
// the tree as given (see regroup.h).
#include "equations/regroup.h"

#include <cstring>
#include <vector>

#include "equations/equation.h"

namespace tevo {
namespace eqn {

namespace {

// The operator of a binary application that may be regrouped, else null.
const char* chainOperator(node* n) {
  if (n == nullptr || n->getTag() != APPLICATION) return nullptr;
  auto* app = static_cast<application*>(n);
  if (app->name == nullptr || app->nargs != 2 || app->derivative != nullptr) return nullptr;
  if (app->args == nullptr || app->args->getNext() == nullptr) return nullptr;
  if (app->args->getNext()->getNext() != nullptr) return nullptr;
  if (strcmp(app->name, "+") != 0 && strcmp(app->name, "*") != 0) return nullptr;
  return app->name;
}

bool sameOperator(node* n, const char* op) {
  const char* own = chainOperator(n);
  return own && strcmp(own, op) == 0;
}

// The chain below head: its operands from left to right and its applications, head first.
struct chain {
  std::vector<node*> operands;
  std::vector<application*> joints;
  size_t used = 0;
};

void collect(application* head, chain& c) {
  std::vector<node*> todo{head};
  while (!todo.empty()) {
    node* n = todo.back();
    todo.pop_back();
    if (n != head && !sameOperator(n, head->name)) {
      c.operands.push_back(n);
      continue;
    }
    auto* app = static_cast<application*>(n);
    c.joints.push_back(app);
    todo.push_back(app->args->getNext());
    todo.push_back(app->args);
  }
}

// Links operands [lo, hi) under the next unused application, halves first (the left one the
// larger, so that a + b + c keeps its shape); returns the subtree.
// The recursion is as deep as the balanced tree.
node* build(chain& c, size_t lo, size_t hi) {
  if (hi - lo == 1) return c.operands[lo];
  application* app = c.joints[c.used++];
  size_t mid = lo + (hi - lo + 1) / 2;
  node* left = build(c, lo, mid);
  node* right = build(c, mid, hi);
  app->args = left;
  left->setNext(right);
  right->setNext(nullptr);
  return app;
}

// Regroups the chain whose first application is head where it has more than two operands, and
// hands its operands to todo.
void regroup(application* head, std::vector<node*>& todo) {
  chain c;
  collect(head, c);
  if (c.operands.size() > 2) build(c, 0, c.operands.size());
  todo.insert(todo.end(), c.operands.begin(), c.operands.end());
}

} // namespace

void regroupChains(node* root) {
  std::vector<node*> todo{root};
  while (!todo.empty()) {
    node* n = todo.back();
    todo.pop_back();
    if (n == nullptr) continue;
    if (n->getTag() == ASSIGNMENT) {
      todo.push_back(static_cast<assignment*>(n)->body);
      continue;
    }
    if (n->getTag() != APPLICATION) continue;
    auto* app = static_cast<application*>(n);
    if (chainOperator(app)) {
      regroup(app, todo);
      continue;
    }
    for (node* a = app->args; a; a = a->getNext()) todo.push_back(a);
    todo.push_back(app->derivative);
  }
}

} // namespace eqn
} // namespace tevo
