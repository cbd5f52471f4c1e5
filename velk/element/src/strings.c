/* Heap strings, the file tests, the environment setter and the empty operation. Every text
 * returned here is a new block from malloc that the caller frees. */
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"

/* A null text gives null back, so callers can pass a field that may be missing without testing it
   first. */
char* velk_kclone(const char* text) {
  return text != NULL ? velk_knclone(text, (int)strlen(text)) : NULL;
}

/* The caller guarantees that n is not negative and that n bytes can be read at text. The source
   needs no terminator, because one is written here; n = 0 gives an empty text. */
char* velk_knclone(const char* text, int n) {
  char* copy = velk_alloc((size_t)n + 1);
  memcpy(copy, text, (size_t)n);
  copy[n] = '\0';
  return copy;
}

/* The character at end is not copied: with end = first + 3 the copy holds three characters. */
char* velk_m2nclone(const char* first, const char* end) {
  return velk_knclone(first, (int)(end - first));
}

void velk_k2strconcat(char** text, const char* more) {
  if (more == NULL) {
    return;
  }
  if (*text == NULL) {
    *text = velk_kclone(more);
    return;
  }
  size_t length = strlen(*text);
  size_t added = strlen(more);
  *text = velk_grow(*text, length + added + 1);
  /* Copying added + 1 bytes brings the terminator along: "ab" plus "cd" grows to 5 bytes and
     copies 3 at offset 2. The added text must not lie inside *text, whose block may have moved. */
  memcpy(*text + length, more, added + 1);
}

void velk_strconcat(char** text, char* more) {
  velk_k2strconcat(text, more);
  free(more);
}

void velk_toupper(char* text) {
  for (; *text != '\0'; ++text) {
    *text = (char)toupper((unsigned char)*text);
  }
}

void velk_tolower(char* text) {
  for (; *text != '\0'; ++text) {
    *text = (char)tolower((unsigned char)*text);
  }
}

char* velk_integertostring(int value) {
  char* text = velk_alloc(50);
  snprintf(text, 50, "%i", value);
  return text;
}

char* velk_doubletostring(double value) {
  /* NaN is the one value that differs from itself; testing it first gives one fixed spelling
     whatever its sign. */
  if (value != value) {
    return velk_kclone("nan");
  }
  char* text = velk_alloc(50);
  /* The switch affects the calling thread only and keeps the decimal sign a point: 1.5 gives
     "1.500000e+00". The saved locale must be put back before returning. */
  locale_t saved = uselocale(velk_c_locale());
  snprintf(text, 50, "%e", value);
  uselocale(saved);
  return text;
}

int velk_file_isregular(const char* path) { return access(path, F_OK) == 0; }

int velk_file_isdirectory(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

FILE* velk_file_open_read(const char* path) {
  FILE* stream = fopen(path, "r");
  if (stream == NULL && velk_fatal_open()) {
    velk_message_fatal_impl("%s: failed to open file [read mode]\n", path);
  }
  return stream;
}

/* setenv keeps its own copy of the entry, so repeated calls leave no block behind. */
int velk_setenv(const char* name, const char* value) { return setenv(name, value, 1) == 0; }

void bp(void) {}
