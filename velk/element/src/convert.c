/* The validating conversions of the transform language: a text is a number only when the whole
 * of it converts without error. Numbers read as in the C locale whatever the host's locale. */
#include <errno.h>
#include <stdlib.h>

#include "internal.h"

int velk_strtol(p_transform transform, const char* text) {
  long value = 0;
  int accepted = 0;
  if (text != NULL) {
    char* end = NULL;
    locale_t saved = uselocale(velk_c_locale());
    errno = 0;
    value = strtol(text, &end, 10);
    accepted = *end == '\0' && errno == 0;
    uselocale(saved);
  }
  if (!accepted && velk_fatal_open()) {
    velk_message_fatal_continue_impl("%s: cannot convert value to valid integer value\n", text);
    char* place = velk_transform_uid(transform);
    velk_message_fatal_impl("see %s\n", place);
  }
  /* A number beyond 32 bits keeps its low 32 bits. */
  return (int)(unsigned)(unsigned long)value;
}

double velk_strtod(p_transform transform, const char* text) {
  (void)transform;
  if (text == NULL) {
    return velk_NAN;
  }
  char* end = NULL;
  locale_t saved = uselocale(velk_c_locale());
  errno = 0;
  double value = strtod(text, &end);
  int accepted = *end == '\0' && errno == 0;
  uselocale(saved);
  return accepted ? value : velk_NAN;
}
