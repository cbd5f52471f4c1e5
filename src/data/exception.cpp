/*
 * Formats and stores the text of a failure record as a heap string owned by that record, so copies
 * duplicate it and the destructor frees it.
 */
#include "data/exception.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/cnumber.h"

namespace tevo {

exception::exception() : code(-1), data(0), txt(nullptr), next(nullptr) {}

exception::exception(int c) : code(c), data(0), txt(nullptr), next(nullptr) {}

// The link is not copied: the new record belongs to no list until someone links it.
exception::exception(const exception& e)
    : code(e.code), data(e.data), txt(e.txt ? strdup(e.txt) : nullptr), message(e.message),
      next(nullptr) {}

exception::~exception() { free(txt); }

void exception::setText(const char* format, ...) {
  free(txt);
  char buf[1024];
  util::c_locale_scope scope;
  va_list args;
  va_start(args, format);
  // vsnprintf never writes past the buffer: a longer text keeps its first 1023 characters.
  if (std::vsnprintf(buf, sizeof(buf), format, args) < 0) buf[0] = '\0';
  va_end(args);
  txt = strdup(buf);
}

} // namespace tevo
