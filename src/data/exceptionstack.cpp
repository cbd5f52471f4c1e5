#include "data/exceptionstack.h"

#include <algorithm>

#include "data/logging.h"

namespace tevo {

exceptionstack estack;

exceptionstack::exceptionstack() : root(nullptr) {}

exceptionstack::exceptionstack(const exceptionstack& o) : root(nullptr) {
  exception* last = nullptr;
  std::vector<std::pair<const exception*, exception*>> copies;
  for (exception* e = o.root; e != nullptr; e = e->getNext()) {
    exception* copy = new exception(*e);
    copies.push_back({e, copy});
    if (last == nullptr)
      root = copy;
    else
      last->setNext(copy);
    last = copy;
  }
  for (const auto& m : o.messages)
    for (const auto& c : copies)
      if (c.first == m.first) messages.push_back({c.second, m.second});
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
  push(e);
  messages.push_back({e, message});
}

exception* exceptionstack::pop() {
  if (root == nullptr) return nullptr;
  const exception* gone = root;
  messages.erase(std::remove_if(messages.begin(), messages.end(),
                                [gone](const auto& m) { return m.first == gone; }),
                 messages.end());
  exception* below = root->getNext();
  delete root;
  root = below;
  return root;
}

// A failure raised again (at every time sample of a harmonic balance, say) is logged once.
void exceptionstack::logMessages() const {
  for (auto m = messages.begin(); m != messages.end(); ++m)
    if (std::none_of(messages.begin(), m, [m](const auto& o) { return o.second == m->second; }))
      logprint(0, "%s\n", m->second.c_str());
}

void exceptionstack::print(const char* prefix) {
  if (root == nullptr) return;
  logMessages();
  logprint(0, "%s%sexception stack\n", prefix ? prefix : "", prefix ? " " : "");
  while (root != nullptr) {
    const char* text = root->getText();
    logprint(0, "  %03d: %s\n", root->getCode(), text ? text : "(no text)");
    pop();
  }
}

} // namespace tevo
