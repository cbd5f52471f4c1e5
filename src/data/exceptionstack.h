// The stack of exception records. The process has one, tevo::estack: raisers push a record with
// its code and text, callers look at the top after a solving step and either pop what they can
// recover from or print (and so clear) the whole stack. estack starts empty; a test resets it by
// printing or popping it empty.
//
// A record may carry a message, the line its raiser would log (a device's own account of what
// had no value): printing the stack logs it, popping the record drops it unseen. So a failure
// that an analysis recovers from leaves no message, and one that ends the analysis shows it
// there.
#ifndef TEVO_EXCEPTIONSTACK_H
#define TEVO_EXCEPTIONSTACK_H

#include <string>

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
  // The same with the message of e (exception.h), a line without its newline.
  void push(exception* e, const std::string& message);
  // Frees the top record and returns the new top; none on an empty stack.
  exception* pop();
  // Frees the records pushed above mark (a record still on the stack, or null for all of them).
  void popAbove(const exception* mark);
  exception* top() const { return root; }
  // Logs the messages of the records from the oldest to the newest, each text once, then the
  // records from the newest to the oldest, all at level 0, and empties the stack.
  void print(const char* prefix = nullptr);

private:
  void logMessages() const;

  exception* root;
};

extern exceptionstack estack;

} // namespace tevo

#endif
