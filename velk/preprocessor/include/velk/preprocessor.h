/* The Verilog-A preprocessor of the model compiler (libvelkPreprocessor): its main record and the
 * records hanging from it, the macro table with its predicates, the command-line and start
 * defines, the scanner (directives, macro uses, includes, line markers, the built-in standard
 * headers) and the grammar that expands conditionals, includes and macros into the preprocessed
 * text.
 *
 * Conventions:
 * - Every list the preprocessor builds grows at the head, so text lists, parameter lists and
 *   argument lists hold their items last first; whoever needs reading order reverses a copy.
 *   The output is the main record's Text, read from its last piece to its first.
 * - Stacks of integers (the skip stack) keep the value in the cell's pointer-sized data field.
 * - Messages go through the channels of libvelkElement, each behind its gate (VELK_GATE_OPEN).
 * - Text pieces, macro records, the strings they hold and the cells of their lists stay
 *   allocated until velk_preprocessor_release; nothing else in the library frees them.
 *
 * Process-wide state: the installed main record (velk_preprocessor_main), the scanner's state
 * and its globals, the grammar's condition stack and pending continuation text, and the blocks
 * kept for velk_preprocessor_release. One run at a time, on the caller's thread; every run of
 * preprocessorparse starts from and returns to an idle scanner and grammar.
 */
#ifndef VELK_PREPROCESSOR_H
#define VELK_PREPROCESSOR_H

#include <stddef.h>
#include <stdio.h>

#include "velk/element.h"

#if defined(VELK_PREPROCESSOR_BUILD)
#define VELK_PREPROCESSOR_API __attribute__((visibility("default")))
#else
#define VELK_PREPROCESSOR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Records --------------------------------------------------------------------------------- */

typedef struct s_preprocessor s_preprocessor, t_preprocessor, *p_preprocessor;
typedef struct s_preprocessor_main s_preprocessor_main, t_preprocessor_main,
    *p_preprocessor_main;
typedef struct s_continuator s_continuator, t_continuator, *p_continuator;
typedef struct s_preprocessor_pragma_define s_preprocessor_pragma_define,
    t_preprocessor_pragma_define, *p_preprocessor_pragma_define;
typedef struct s_preprocessor_text s_preprocessor_text, t_preprocessor_text,
    *p_preprocessor_text;
typedef struct s_preprocessor_substitutor s_preprocessor_substitutor,
    t_preprocessor_substitutor, *p_preprocessor_substitutor;

/* The working state of one run. The caller makes it and the scanner record of the top file,
 * puts one cell 0 on skipp_text, fills includePath (searched in list order) and installs it. */
struct s_preprocessor_main {
  p_preprocessor cr_scanner; /* the file being read now */
  char* cr_filename;         /* name in the latest include directive; freed when replaced */
  p_slist Scanner;           /* suspended files, the direct includer of the current one first */
  p_slist Text;              /* of p_preprocessor_text: the output, last piece first */
  p_slist Defined;           /* of p_preprocessor_pragma_define: the macro table, newest first */
  p_slist includePath;       /* of char*: folders searched by include directives */
  p_slist skipp_text;        /* of 0/1: the head is 1 while text is skipped */
  int error;                 /* macro errors reported by the grammar */
};

/* One open source file. Positions count from 1. */
struct s_preprocessor {
  p_velk buffer;                     /* the scanner's input buffer, kept while suspended */
  char* filename;                    /* as the caller gave it or the include directive wrote it */
  FILE* fid;                         /* the open stream */
  int cur_line_position;             /* physical line */
  int cur_char_position;             /* character counter within the line */
  char* cur_message;                 /* text for the next error report, or none */
  p_slist cur_continuator_position;  /* of p_continuator: continuations of this logical line */
};

/* A backslash-newline continuation: the physical line it ended and the scanner's position. */
struct s_continuator {
  int line_position;
  int char_position;
};

/* One macro. The name pointer handed in is stored, not copied. A record is never removed from
 * the table: an undefine clears isDefined. */
struct s_preprocessor_pragma_define {
  char* name;
  int hasArg;     /* defined with a parameter list, possibly "()" */
  int isDefined;
  p_slist arg;    /* of char*: parameter names, last first */
  p_slist text;   /* of p_preprocessor_text: the body, last piece first; none when empty */
};

/* One piece of text. _isarg: 0 plain text, 1 a body piece naming a parameter of its macro, -1 a
 * piece made by an expansion, never taken for a parameter. */
struct s_preprocessor_text {
  int _isarg;
  char* _str;
};

/* The working record of one macro expansion. */
struct s_preprocessor_substitutor {
  p_preprocessor_pragma_define _pragma;
  p_slist _newarg;
  p_slist _newtext;
  p_preprocessor_text _cr_text;
  p_slist _cr_newarg;
};

/* The value passed between scanner and grammar: grammar symbols carry lists, tokens a fresh
 * string. */
typedef union PREPROCESSORSTYPE {
  p_slist slist;
  char* mystr;
} PREPROCESSORSTYPE;
#define PREPROCESSORSTYPE_IS_TRIVIAL 1
#define PREPROCESSORSTYPE_IS_DECLARED 1

/* ---- Main record, macro table, defines (state.c) --------------------------------------------- */

VELK_PREPROCESSOR_API extern p_preprocessor_main velk_preprocessor_main;
VELK_PREPROCESSOR_API void velk_preprocessor_valueto_main(p_preprocessor_main main);
VELK_PREPROCESSOR_API p_preprocessor_main pproot(void);

VELK_PREPROCESSOR_API p_preprocessor_pragma_define velk_preprocessor_define_add(char* name);
VELK_PREPROCESSOR_API p_preprocessor_pragma_define
velk_preprocessor_define_add_with_text(char* name, p_slist text);
VELK_PREPROCESSOR_API p_preprocessor_pragma_define
velk_preprocessor_define_add_with_arg(char* name, p_slist arg);
VELK_PREPROCESSOR_API p_preprocessor_pragma_define
velk_preprocessor_define_add_with_arg_and_text(char* name, p_slist arg, p_slist text);
VELK_PREPROCESSOR_API p_preprocessor_pragma_define velk_preprocessor_undefine_add(char* name);
VELK_PREPROCESSOR_API p_preprocessor_pragma_define
velk_preprocessor_identifer_set_undef(char* name);
VELK_PREPROCESSOR_API p_preprocessor_pragma_define
velk_preprocessor_pragma_define_exists(char* name);
VELK_PREPROCESSOR_API int velk_preprocessor_identifier_is_def(char* name);
VELK_PREPROCESSOR_API int velk_preprocessor_identifier_is_ndef(char* name);

#define VELK_PREPROCESSOR_PREDICATES(X) \
  X(is_def) X(is_ndef) X(has_arg) X(has_noarg) X(has_nullarg) X(has_text) X(has_notext) \
  X(has_noarg_and_text) X(has_noarg_and_notext) X(has_nullarg_and_text) \
  X(has_nullarg_and_notext) X(has_arg_and_text) X(has_arg_and_notext)
#define VELK_PREPROCESSOR_PREDICATE_PROTO(which) \
  VELK_PREPROCESSOR_API int velk_preprocessor_pragma_define_##which( \
      p_preprocessor_pragma_define define);
VELK_PREPROCESSOR_PREDICATES(VELK_PREPROCESSOR_PREDICATE_PROTO)
#undef VELK_PREPROCESSOR_PREDICATE_PROTO

VELK_PREPROCESSOR_API int velk_preprocessor_define_add_default(char* name);
VELK_PREPROCESSOR_API int velk_preprocessor_define_add_default_with_text(char* name,
                                                                         char* value);
VELK_PREPROCESSOR_API void velk_preprocessor_get_define_from_argv(int argc, const char** argv);

VELK_PREPROCESSOR_API p_preprocessor_text velk_preprocessor_new_text_as_string(char* s);
VELK_PREPROCESSOR_API int velk_preprocessor_add_message(char* message);
VELK_PREPROCESSOR_API int velk_preprocessor_get_line_position(p_preprocessor scanner,
                                                              int char_pos);

/* Frees every text piece, macro record, string and list cell that the preprocessor made (the
 * output text and the macro table included) and empties Text, Defined and cr_filename of the
 * installed main record. The caller frees what it made itself. */
VELK_PREPROCESSOR_API void velk_preprocessor_release(void);

/* ---- Scanner (scanner.l, headers.c) ---------------------------------------------------------- */

VELK_PREPROCESSOR_API extern FILE* preprocessorin;
VELK_PREPROCESSOR_API extern FILE* preprocessorout;
VELK_PREPROCESSOR_API extern char* preprocessortext;
VELK_PREPROCESSOR_API extern int preprocessorleng;
VELK_PREPROCESSOR_API extern PREPROCESSORSTYPE preprocessorlval;
VELK_PREPROCESSOR_API extern char* constants_vams;
VELK_PREPROCESSOR_API extern char* disciplines_vams;

VELK_PREPROCESSOR_API int preprocessorlex(void);
VELK_PREPROCESSOR_API void preprocessorerror(const char* msg);
VELK_PREPROCESSOR_API void velk_preprocessor_setfile_input(FILE* input);
VELK_PREPROCESSOR_API FILE* velk_preprocessor_getfile_input(void);
VELK_PREPROCESSOR_API void velk_preprocessor_setfile_output(FILE* output);
VELK_PREPROCESSOR_API FILE* velk_preprocessor_getfile_output(void);

/* The scanner's buffer machinery. */
struct yy_buffer_state;
VELK_PREPROCESSOR_API void preprocessorrestart(FILE* input_file);
VELK_PREPROCESSOR_API struct yy_buffer_state* preprocessor_create_buffer(FILE* file, int size);
VELK_PREPROCESSOR_API void preprocessor_switch_to_buffer(struct yy_buffer_state* new_buffer);
VELK_PREPROCESSOR_API void preprocessor_delete_buffer(struct yy_buffer_state* b);
VELK_PREPROCESSOR_API void preprocessor_flush_buffer(struct yy_buffer_state* b);
VELK_PREPROCESSOR_API void preprocessorpush_buffer_state(struct yy_buffer_state* new_buffer);
VELK_PREPROCESSOR_API void preprocessorpop_buffer_state(void);
VELK_PREPROCESSOR_API struct yy_buffer_state* preprocessor_scan_buffer(char* base, size_t size);
VELK_PREPROCESSOR_API struct yy_buffer_state* preprocessor_scan_string(const char* yy_str);
VELK_PREPROCESSOR_API struct yy_buffer_state* preprocessor_scan_bytes(const char* bytes, int len);
VELK_PREPROCESSOR_API int preprocessorlex_destroy(void);
VELK_PREPROCESSOR_API int preprocessorget_lineno(void);
VELK_PREPROCESSOR_API FILE* preprocessorget_in(void);
VELK_PREPROCESSOR_API FILE* preprocessorget_out(void);
VELK_PREPROCESSOR_API int preprocessorget_leng(void);
VELK_PREPROCESSOR_API char* preprocessorget_text(void);
VELK_PREPROCESSOR_API void preprocessorset_lineno(int line_number);
VELK_PREPROCESSOR_API void preprocessorset_in(FILE* in_str);
VELK_PREPROCESSOR_API void preprocessorset_out(FILE* out_str);
VELK_PREPROCESSOR_API int preprocessorget_debug(void);
VELK_PREPROCESSOR_API void preprocessorset_debug(int debug_flag);

/* ---- Grammar (grammar.y, expand.c) ----------------------------------------------------------- */

VELK_PREPROCESSOR_API extern int preprocessorchar;
VELK_PREPROCESSOR_API extern int preprocessornerrs;
VELK_PREPROCESSOR_API extern int preprocessordebug;

/* Preprocesses the whole input: 0 when it was accepted, 1 after a syntax error (with the fatal
 * gate closed), 2 when the parse stack would pass 10000 entries. */
VELK_PREPROCESSOR_API int preprocessorparse(void);
VELK_PREPROCESSOR_API void velk_preprocessor_setint_yydebug(const int val);
VELK_PREPROCESSOR_API int velk_preprocessor_getint_yydebug(void);
VELK_PREPROCESSOR_API p_slist
velk_preprocessor_new_text_as_substitutor(p_preprocessor_pragma_define define, p_slist newarg);

#ifdef __cplusplus
}
#endif

#endif
