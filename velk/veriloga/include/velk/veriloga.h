/* The Verilog-A front end of the model compiler (libvelkVeriloga): the scanner that turns the
 * preprocessed text into tokens with their positions (line markers included), and the grammar
 * that builds the natures, disciplines and modules, with their declarations and analog code, as
 * elements under the root element.
 *
 * Conventions:
 * - Every token that carries a value leaves a new lexval in verilogalval; every grammar rule
 *   produces a lexval or a yaccval whose usrdata holds the element (or list) it made.
 * - Positions live in the root element: curfilename and curline (set by the caller before a
 *   parse, then by the line markers) and fpos, the characters read on the current line.
 * - Messages go through the channels of libvelkElement, each behind its gate. With the fatal
 *   gate open a syntax or semantic error ends the process (status 1); with it closed the parse
 *   stops and verilogaparse returns 1 (2 when its stack would pass 10000 entries).
 * - Every element, lexval, yaccval, value and text that the parses make stays allocated until
 *   velk_veriloga_release, which frees them all at once.
 *
 * Process-wide state: the scanner's (buffer, mode, the exported verilogaXXX variables), the
 * grammar's working variables and uid, and the kept blocks. One parse at a time, on the caller's
 * thread; every parse starts from a clean scanner and clean working variables (uid alone keeps
 * counting, so that function ids stay unique within the process).
 */
#ifndef VELK_VERILOGA_H
#define VELK_VERILOGA_H

#include <stddef.h>
#include <stdio.h>

#include "velk/element.h"

#if defined(VELK_VERILOGA_BUILD)
#define VELK_VERILOGA_API __attribute__((visibility("default")))
#else
#define VELK_VERILOGA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Scanner (scanner.l) -------------------------------------------------------------------- */

VELK_VERILOGA_API extern FILE* verilogain;
VELK_VERILOGA_API extern FILE* verilogaout;
VELK_VERILOGA_API extern char* verilogatext;
VELK_VERILOGA_API extern int verilogaleng;
VELK_VERILOGA_API extern int verilogalineno;
/* The value of the last token that carries one: a lexval. */
VELK_VERILOGA_API extern p_velk verilogalval;

VELK_VERILOGA_API int verilogalex(void);
VELK_VERILOGA_API void verilogaerror(const char* message);
VELK_VERILOGA_API void velk_veriloga_setfile_input(FILE* input);
VELK_VERILOGA_API int verilogawrap(void);

/* The scanner's buffer machinery. */
struct yy_buffer_state;
VELK_VERILOGA_API void verilogarestart(FILE* input_file);
VELK_VERILOGA_API struct yy_buffer_state* veriloga_create_buffer(FILE* file, int size);
VELK_VERILOGA_API void veriloga_switch_to_buffer(struct yy_buffer_state* new_buffer);
VELK_VERILOGA_API void veriloga_delete_buffer(struct yy_buffer_state* b);
VELK_VERILOGA_API void veriloga_flush_buffer(struct yy_buffer_state* b);
VELK_VERILOGA_API void verilogapush_buffer_state(struct yy_buffer_state* new_buffer);
VELK_VERILOGA_API void verilogapop_buffer_state(void);
VELK_VERILOGA_API struct yy_buffer_state* veriloga_scan_buffer(char* base, size_t size);
VELK_VERILOGA_API struct yy_buffer_state* veriloga_scan_string(const char* yy_str);
VELK_VERILOGA_API struct yy_buffer_state* veriloga_scan_bytes(const char* bytes, int len);
VELK_VERILOGA_API int verilogalex_destroy(void);
VELK_VERILOGA_API int verilogaget_lineno(void);
VELK_VERILOGA_API void verilogaset_lineno(int line_number);
VELK_VERILOGA_API FILE* verilogaget_in(void);
VELK_VERILOGA_API void verilogaset_in(FILE* in_str);
VELK_VERILOGA_API FILE* verilogaget_out(void);
VELK_VERILOGA_API void verilogaset_out(FILE* out_str);
VELK_VERILOGA_API int verilogaget_leng(void);
VELK_VERILOGA_API char* verilogaget_text(void);
VELK_VERILOGA_API int verilogaget_debug(void);
VELK_VERILOGA_API void verilogaset_debug(int debug_flag);
VELK_VERILOGA_API void* verilogaalloc(size_t size);
VELK_VERILOGA_API void* verilogarealloc(void* block, size_t size);
VELK_VERILOGA_API void verilogafree(void* block);

/* ---- Grammar (grammar.y, declarations.c, analog.c) ------------------------------------------ */

VELK_VERILOGA_API extern int verilogadebug;
VELK_VERILOGA_API extern int veriloganerrs;
VELK_VERILOGA_API extern int verilogachar;
/* The next unique_id of a function element; only grows. */
VELK_VERILOGA_API extern int uid;

/* Parses the whole input of the scanner: 0 for a complete description, 1 after a syntax or
 * semantic error (with the fatal gate closed), 2 when the parse stack would pass 10000 entries. */
VELK_VERILOGA_API int verilogaparse(void);
VELK_VERILOGA_API void velk_veriloga_setint_yydebug(int flag);

/* A new reference to the variable that the lexval's text names as seen from scope (the module,
 * the analog function being read or a block, searched outward), or none. */
VELK_VERILOGA_API p_variable variable_recursive_lookup_by_id(p_velk scope, p_lexval lexval);

/* Frees every element, value, text and list cell that the parses made and empties the root
 * element's module, discipline and nature lists. */
VELK_VERILOGA_API void velk_veriloga_release(void);

#ifdef __cplusplus
}
#endif

#endif
