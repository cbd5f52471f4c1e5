// The stack of exception records. The process has one, tevo::estack: raisers push a record with
// its code and text, callers look at the top after a solving step and either pop what they can
// recover from or print (and so clear) the whole stack. estack starts empty; a test resets it by
// printing or popping it empty.
#ifndef TEVO_EXCEPTIONSTACK_H
#define TEVO_EXCEPTIONSTACK_H

#include "data/exception.h"

namespace tevo {

class exceptionstack {
public:
  exceptionstack();
  exceptionstack(const exceptionstack&);
  exceptionstack& operator=(const exceptionstack&) = delete;
  ~exceptionstack();

  // Links e above the top; the stack owns it from then on. A null e is ignored.
  void push(exception* e);
  // Frees the top record and returns the new top; none on an empty stack.
  exception* pop();
  exception* top() const { return root; }
  // Logs the records from the newest to the oldest at level 0 and empties the stack.
  void print(const char* prefix = nullptr);

private:
  exception* root;
};

extern exceptionstack estack;

} // namespace tevo

#endif
