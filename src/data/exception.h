// A coded failure record of the engine. Numerical failures are pushed on the process-wide
// exception stack (exceptionstack.h) instead of being thrown.
//
// Codes: 1 singular equation system, 2 no convergence, 5 no pivot in LU decomposition (data: the
// row), 6 equation evaluation error, 7 invalid stepping mode, 8 a component cannot work (its set-up
// found its data missing or unusable).
#ifndef TEVO_EXCEPTION_H
#define TEVO_EXCEPTION_H

#include <string>

namespace tevo {

class exception {
public:
  exception();
  explicit exception(int code);
  exception(const exception&);
  exception& operator=(const exception&) = delete;
  ~exception();

  // Replaces the text by the formatted arguments, cut to its first 1023 characters.
  void setText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getText() const { return txt; }
  int getCode() const { return code; }
  // The data of a code-6 record (a device without a value) whose cause lies in the device's make,
  // not at the voltages it was evaluated at: no other point mends it.
  static constexpr int structural = 1;
  void setData(int d) { data = d; }
  int getData() const { return data; }
  // The line its raiser would log (without its newline), shown only where the stack is printed.
  void setMessage(const std::string& m) { message = m; }
  const std::string& getMessage() const { return message; }
  void setNext(exception* e) { next = e; }
  exception* getNext() const { return next; }

private:
  int code;
  int data;
  char* txt;
  std::string message;
  exception* next;
};

} // namespace tevo

#endif
