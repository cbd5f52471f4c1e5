// Memory of the scanners and parsers of the data files and of the netlist: copies of token texts
// and flex's own buffers throw std::bad_alloc when memory runs out, so that a file too large for
// the memory ends its load with that exception, which the caller reports as memory run out,
// rather than ending the process from inside the scanner or reading through a null pointer.
// A scanner includes this in its definitions section; YY_FATAL_ERROR then replaces flex's.
#ifndef TEVO_SCANNER_MEMORY_H
#define TEVO_SCANNER_MEMORY_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// A heap copy (malloc) of the n characters at text, with a terminating zero.
inline char* scanner_copy(const char* text, std::size_t n) {
  char* s = static_cast<char*>(std::malloc(n + 1));
  if (s == nullptr) throw std::bad_alloc();
  std::memcpy(s, text, n);
  s[n] = '\0';
  return s;
}

// flex reports memory it could not get as "out of dynamic memory in ...", and a buffer that
// cannot grow for a long token as "fatal error - scanner input buffer overflow"; its other fatal
// errors are broken invariants of the scanner and end the process as flex's own handler does.
[[noreturn]] inline void scanner_fatal(const char* message) {
  if (std::strstr(message, "memory") || std::strstr(message, "buffer overflow"))
    throw std::bad_alloc();
  std::fprintf(stderr, "%s\n", message);
  std::exit(2);
}

#define YY_FATAL_ERROR(message) scanner_fatal(message)

#endif
