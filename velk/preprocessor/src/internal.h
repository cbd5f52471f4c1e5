/* Helpers shared by the preprocessor's sources; none of them is exported. */
#ifndef VELK_PREPROCESSOR_INTERNAL_H
#define VELK_PREPROCESSOR_INTERNAL_H

#include <limits.h>
#include <stdint.h>

#include "velk/preprocessor.h"

#define VELK_PP_LOCAL __attribute__((visibility("hidden")))

/* Limits that keep hostile input finite. */
enum {
  VELK_PP_BUFFER_SIZE = 16384,        /* first size of a file's input buffer; it grows */
  VELK_PP_MAX_INCLUDE_DEPTH = 200,    /* files open at once, the top file included */
  VELK_PP_MAX_EXPANSION = 1 << 21,    /* text pieces that one macro expansion may make */
  VELK_PP_EXPANSION_PER_TOKEN = 64    /* and that a run's expansions may make per token read */
};

/* ---- Kept blocks (pool.c): everything velk_preprocessor_release frees ---------------------- */

/* malloc that ends the process with status 2 when no memory is left. */
VELK_PP_LOCAL void* velk_pp_alloc(size_t size);
/* A kept block of size bytes at the given alignment (a power of two), freed only by
 * velk_preprocessor_release. */
VELK_PP_LOCAL void* velk_pp_kept(size_t size, size_t align);
#define VELK_PP_KEPT(type) ((type*)velk_pp_kept(sizeof(type), _Alignof(type)))
/* A kept copy of the first length bytes of text, or of all of it; texts of at most one
 * character are shared and must not be written. */
VELK_PP_LOCAL char* velk_pp_strndup(const char* text, size_t length);
VELK_PP_LOCAL char* velk_pp_strdup(const char* text);
/* Pushes data onto *list with a kept cell. */
VELK_PP_LOCAL void velk_pp_push(p_slist* list, void* data);
/* A kept one-piece text list; text is stored, not copied. */
VELK_PP_LOCAL p_slist velk_pp_one(char* text);
/* The list of a then b in reading order (the cells of b come first); consumes both. */
VELK_PP_LOCAL p_slist velk_pp_then(p_slist a, p_slist b);

/* Writes one line on the standard error stream and ends the process with status 2: the
 * scanner's buffer machinery failed (no memory, a failed read). */
VELK_PP_LOCAL VELK_NORETURN void velk_pp_abort(const char* what);

/* Line and character counters stop at the largest int instead of wrapping. */
static inline int velk_pp_add(int a, int b) { return a > INT_MAX - b ? INT_MAX : a + b; }

/* ---- Integer stacks in list cells ---------------------------------------------------------- */

static inline void velk_pp_push_int(p_slist* stack, int value) {
  velk_slist_push(stack, (void*)(intptr_t)value);
}
static inline int velk_pp_head_int(p_slist stack) {
  return stack != NULL ? (int)(intptr_t)stack->data : 0;
}
static inline int velk_pp_skipped(void) {
  return pproot() != NULL && velk_pp_head_int(pproot()->skipp_text) == 1;
}

/* ---- Messages (state.c) -------------------------------------------------------------------- */

/* "[" file ":" line "]: " of the file being read, as the grammar's messages begin. */
VELK_PP_LOCAL char* velk_pp_location_prefix(void);
/* Writes prefix + the parts (ending with a null) on the info channel and counts one error. */
VELK_PP_LOCAL void velk_pp_report(const char* first, ...);
/* Replaces the pending message of the file being read. */
VELK_PP_LOCAL void velk_pp_set_message(char* message);
/* Frees and clears the pending message of the file being read. */
VELK_PP_LOCAL void velk_pp_clear_message(void);
/* Frees the continuation records of a file's current logical line. */
VELK_PP_LOCAL void velk_pp_clear_continuators(p_preprocessor scanner);

/* ---- Names (expand.c, state.c) ------------------------------------------------------------- */

VELK_PP_LOCAL size_t velk_pp_hash(const char* name);
/* Forgets the index of the macro table (a new main record, a release). */
VELK_PP_LOCAL void velk_pp_forget_index(void);

/* The parameters of a macro by name, so that a body piece finds its positions in one lookup. */
typedef struct {
  const char** names;
  int* positions;
  size_t mask;
} velk_pp_params;

/* Makes the table of a parameter list kept last first (positions count from 0, as declared). */
VELK_PP_LOCAL void velk_pp_params_make(velk_pp_params* table, p_slist params);
VELK_PP_LOCAL void velk_pp_params_free(velk_pp_params* table);
/* The positions of name, in declaration order: start with *slot = velk_pp_params_first, call
 * velk_pp_params_next until it gives -1. */
VELK_PP_LOCAL size_t velk_pp_params_first(const velk_pp_params* table, const char* name);
VELK_PP_LOCAL int velk_pp_params_next(const velk_pp_params* table, const char* name,
                                      size_t* slot);

/* ---- Runs (scanner.l, grammar.y, expand.c) -------------------------------------------------- */

VELK_PP_LOCAL void velk_pp_scanner_start(void);
VELK_PP_LOCAL void velk_pp_scanner_finish(void);
VELK_PP_LOCAL void velk_pp_expansion_start(void);
/* The rules the scanner matched in the current run, which bounds what expansions may make. */
VELK_PP_LOCAL extern long velk_pp_tokens_read;

/* The built-in standard header of a plain file name, or none (headers.c). */
VELK_PP_LOCAL const char* velk_pp_builtin_header(const char* plain, int* is_disciplines);
/* The address where the standard headers are published. */
VELK_PP_LOCAL extern const char velk_pp_headers_address[];
/* Writes text into a new file at path, never over an existing one: 0 written, 1 the file
 * already exists, -1 it could not be written (the fatal report made when the gate is open). */
VELK_PP_LOCAL int velk_file_fprintf(const char* path, const char* text);
/* Opens path for reading when it is a regular file; never blocks on a FIFO or a device. */
VELK_PP_LOCAL FILE* velk_pp_open_regular(const char* path);

#endif
