/* The message channels: twelve gated channels on the standard streams behind their prefixes,
 * and the transform-debug channel on stdvelktdbgimpl. The channels test no gate themselves;
 * their callers do (VELK_GATE_OPEN).
 *
 * Process-wide state: stdvelktdbgimpl (set only by the calling program) and the C locale object
 * made on first use.
 */
#include <stdarg.h>
#include <stdlib.h>

#include "internal.h"

FILE* stdvelktdbgimpl = NULL;

locale_t velk_c_locale(void) {
  static locale_t c_locale = (locale_t)0;
  if (c_locale == (locale_t)0) {
    c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  }
  return c_locale;
}

void velk_terminate(int status) {
  fflush(NULL);
  exit(status);
}

/* The formatter: %c %e %f %g %i %p %s take one argument each, in order; any other byte after
 * "%" is written as itself and takes none; a "%" that ends the format writes nothing. */
static void emit(FILE* out, const char* prefix, const char* format, va_list args) {
  locale_t saved = uselocale(velk_c_locale());
  if (prefix != NULL) {
    fputs(prefix, out);
  }
  int directive = 0;
  for (const char* p = format != NULL ? format : ""; *p != '\0'; ++p) {
    if (!directive) {
      if (*p == '%') {
        directive = 1;
      } else {
        fputc(*p, out);
      }
      continue;
    }
    directive = 0;
    switch (*p) {
    case 'c': fputc((unsigned char)va_arg(args, int), out); break;
    case 'e': fprintf(out, "%e", va_arg(args, double)); break;
    case 'f': fprintf(out, "%f", va_arg(args, double)); break;
    case 'g': fprintf(out, "%g", va_arg(args, double)); break;
    case 'i': fprintf(out, "%i", va_arg(args, int)); break;
    case 'p': fprintf(out, "%p", va_arg(args, void*)); break;
    case 's': {
      const char* text = va_arg(args, const char*);
      fputs(text != NULL ? text : "NULL", out);
      break;
    }
    default: fputc(*p, out); break;
    }
  }
  fflush(out);
  uselocale(saved);
}

#define FORM(function, stream, prefix) \
  void function(const char* format, ...) { \
    va_list args; \
    va_start(args, format); \
    emit(stream, prefix, format, args); \
    va_end(args); \
  }

/* A channel whose continuation lines carry no prefix, and one whose lines all carry it. */
#define CHANNEL(name, stream, prefix) \
  FORM(velk_message_##name##_impl, stream, prefix) \
  FORM(velk_message_##name##_continue_impl, stream, NULL)
#define PREFIXED_CHANNEL(name, stream, prefix) \
  FORM(velk_message_##name##_impl, stream, prefix) \
  FORM(velk_message_##name##_continue_impl, stream, prefix)

CHANNEL(info, stdout, "[info...] ")
CHANNEL(usage, stdout, "[usage..] ")
CHANNEL(verbose, stdout, "[verbose] ")
CHANNEL(debug, stdout, "[debug..] ")
CHANNEL(dbg_vla, stdout, "[dbg_vla] ")
CHANNEL(dbg_xml, stdout, "[dbg_xml] ")
CHANNEL(dbg_mem, stdout, "[dbg_mem] ")
CHANNEL(hint, stderr, "[hint...] ")
CHANNEL(warning, stderr, "[warning] ")
CHANNEL(obsolete, stderr, "[obsolete] ")
PREFIXED_CHANNEL(error, stderr, "[error..] ")
FORM(velk_message_fatal_continue_impl, stderr, "[fatal..] ")
FORM(velk_message_velktdbg_impl, stdvelktdbgimpl != NULL ? stdvelktdbgimpl : stderr, NULL)
FORM(velk_message_velktdbg_continue_impl, stdvelktdbgimpl != NULL ? stdvelktdbgimpl : stderr,
     NULL)

void velk_message_fatal_impl(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(stderr, "[fatal..] ", format, args);
  va_end(args);
  velk_terminate(1);
}

void velk_internal_error(int line, p_transform transform) {
  if (!velk_fatal_open()) {
    return;
  }
  velk_message_fatal_continue_impl("%s:%i: internal error - should not be reached\n", "velk",
                                   line);
  if (transform == NULL) {
    velk_message_fatal_impl("%s:%i: please report to the tevo developers\n", "velk", line + 1);
  }
  velk_message_fatal_continue_impl("%s:%i: please report to the tevo developers\n", "velk",
                                   line + 1);
  char* place = velk_transform_uid(transform);
  velk_message_fatal_impl("see %s\n", place);
}
