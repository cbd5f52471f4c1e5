/* Helpers shared by the element library's sources; none of them is exported. */
#ifndef VELK_ELEMENT_INTERNAL_H
#define VELK_ELEMENT_INTERNAL_H

#include <locale.h>

#include "velk/element.h"

/* The one way the library ends the process: flushes every stream and exits with status. */
VELK_NORETURN void velk_terminate(int status);

/* malloc, calloc and realloc that never answer none: when no memory is left they write one line
 * on the standard error stream and end the process with status 2 (memory.c). */
void* velk_alloc(size_t size);
void* velk_zalloc(size_t size);
void* velk_grow(void* block, size_t size);
VELK_NORETURN void velk_out_of_memory(void);

/* How the items of a list are keyed: a hash of the key fields, and whether two items are equal by
 * the kind's comparison rule. */
typedef struct {
  size_t (*hash)(const void* item);
  int (*same)(const void* a, const void* b);
} velk_keyrule;

/* The first item of the owner's list that equals key by the rule, or none; long lists are found
 * through an index (index.c). */
void* velk_list_find(p_velk owner, p_slist* list, const void* key, const velk_keyrule* rule);
/* Prepends item to the owner's list, keeping its index up to date. */
void velk_list_add(p_velk owner, p_slist* list, void* item);
/* Drops the indexes of an owner that is being freed. */
void velk_index_forget(p_velk owner);
size_t velk_hash_pointer(const void* pointer);
size_t velk_hash_text(const char* text);
size_t velk_hash_mix(size_t hash, size_t more);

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
