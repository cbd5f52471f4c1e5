#include "data/exceptionstack.h"

#include "data/logging.h"

namespace tevo {

exceptionstack estack;

exceptionstack::exceptionstack() : root(nullptr) {}

exceptionstack::exceptionstack(const exceptionstack& o) : root(nullptr) {
  exception* last = nullptr;
  for (exception* e = o.root; e != nullptr; e = e->getNext()) {
    exception* copy = new exception(*e);
    if (last == nullptr)
      root = copy;
    else
      last->setNext(copy);
    last = copy;
  }
}

exceptionstack::~exceptionstack() {
  while (root != nullptr) pop();
}

void exceptionstack::push(exception* e) {
  if (e == nullptr) return;  // nothing to report, and a null top would hide the records below
  e->setNext(root);
  root = e;
}

exception* exceptionstack::pop() {
  if (root == nullptr) return nullptr;
  exception* below = root->getNext();
  delete root;
  root = below;
  return root;
}

void exceptionstack::print(const char* prefix) {
  if (root == nullptr) return;
  logprint(0, "%s%sexception stack\n", prefix ? prefix : "", prefix ? " " : "");
  while (root != nullptr) {
    const char* text = root->getText();
    logprint(0, "  %03d: %s\n", root->getCode(), text ? text : "(no text)");
    pop();
  }
}

} // namespace tevo
