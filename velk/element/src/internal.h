/* Helpers shared by the element library's sources; none of them is exported. */
#ifndef VELK_ELEMENT_INTERNAL_H
#define VELK_ELEMENT_INTERNAL_H

#include <locale.h>

#include "velk/element.h"

/* The one way the library ends the process: flushes every stream and exits with status. */
VELK_NORETURN void velk_terminate(int status);

/* Whether a root element exists and its fatal gate is open. */
int velk_fatal_open(void);

/* The process's C locale object, so that numbers read and print alike in every host locale. */
locale_t velk_c_locale(void);

/* Reports the internal error of a dispatch that met a kind it cannot handle (line is the place
 * of the check). With a transform, the report ends with its "see" line; without, the second line
 * is the fatal one. Returns only with the fatal gate closed. */
void velk_internal_error(int line, p_transform transform);

/* A copy of text that the record owns and its destructor frees; none gives none. */
char* velk_own_text(p_velk record, const char* text);

/* Allocates a zeroed record of the given size and kind. */
void* velk_record_alloc(size_t size, int kind);

/* strcmp for key texts that may be none: none equals none and sorts before any text. */
int velk_textcmp(const char* a, const char* b);

#endif
