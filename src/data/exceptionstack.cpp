/*
 * Keeps failure records in a singly linked list, newest at the root, and owns each from push()
 * until pop() deletes it. The destructor, popAbove() and print() all remove records through pop().
 * Printing logs the attached messages before it empties the list.
 */
#include "data/exceptionstack.h"

#include <algorithm>
#include <vector>

#include "data/logging.h"

namespace tevo {

exceptionstack estack;

exceptionstack::exceptionstack() : root(nullptr) {}

// Appends each copy at the tail, since pushing them would reverse the order.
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

void exceptionstack::push(exception* e, const std::string& message) {
  if (e == nullptr) return;
  e->setMessage(message);
  push(e);
}

exception* exceptionstack::pop() {
  if (root == nullptr) return nullptr;
  exception* below = root->getNext();
  delete root;
  root = below;
  return root;
}

void exceptionstack::popAbove(const exception* mark) {
  while (root && root != mark) pop();
}

// Oldest first; a failure raised again (at every time sample of a harmonic balance, say) is
// logged once.
void exceptionstack::logMessages() const {
  std::vector<const std::string*> lines;
  for (const exception* e = root; e != nullptr; e = e->getNext())
    if (!e->getMessage().empty()) lines.push_back(&e->getMessage());
  // The lines were gathered newest first, so this walks them backwards; [rbegin, m) holds the
  // older ones. With A, B, A raised, the last A matches the first and is skipped.
  for (auto m = lines.rbegin(); m != lines.rend(); ++m)
    if (std::none_of(lines.rbegin(), m, [m](const std::string* o) { return *o == **m; }))
      logprint(0, "%s\n", (*m)->c_str());
}

void exceptionstack::print(const char* prefix) {
  if (root == nullptr) return;
  logMessages();
  logprint(0, "%s%sexception stack\n", prefix ? prefix : "", prefix ? " " : "");
  while (root != nullptr) {
    // The text belongs to the record, so it must be logged before pop() frees it.
    const char* text = root->getText();
    logprint(0, "  %03d: %s\n", root->getCode(), text ? text : "(no text)");
    pop();
  }
}

} // namespace tevo
