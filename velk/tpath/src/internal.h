/* Helpers shared by the path engine's sources; none of them is exported. */
#ifndef VELK_TPATH_INTERNAL_H
#define VELK_TPATH_INTERNAL_H

#include "velk/tpath.h"

/* A parsed tree deeper than this is refused, so that every walk over a tree (binding, dumps,
 * rendering, evaluation) recurses a bounded number of levels. */
enum { VELK_TPATH_MAX_TREE_DEPTH = 256 };
/* Evaluations nested deeper than this (template calls that recurse) stop with a message. */
enum { VELK_TPATH_MAX_NESTING = 512 };

/* The item of a list cell, whatever it is (cells hold their items as p_velk). */
#define DATA(cell) ((void*)(cell)->data)

/* The element library's gate test for the channels this library writes. */
#define GATE(channel) VELK_GATE_OPEN(channel)

/* Calls the kept functions through their types. */
#define STEP_FN(path) ((velk_step_fn)(path)->_callback)
#define CONDITION_FN(path) ((velk_condition_fn)(path)->_callback)
#define HANDLER_FN(transform) ((velk_handler_fn)(transform)->_callback)
#define IS_STEP(path, name) ((path)->_callback == (velk_fn)(name))

/* Appends value to the traversal's result chain, numbering it unless step is "." or "..". */
void velk_tpath_append(p_ptraverse ptraverse, p_path step, p_velkt value);
/* Whether step is "." or "..", whose values keep the position and count they copy. */
int velk_tpath_is_dot(p_path step);

/* A traversal context for transform whose result is one list of steps evaluated from value. */
p_ptraverse velk_tpath_evaluate_steps(p_transform transform, p_slist steps, p_velkt value);

/* Guards a nested evaluation: enter gives 0 (after the message) when the nesting is too deep,
 * else 1, and then leave must follow. */
int velk_tpath_enter(p_transform transform);
void velk_tpath_leave(void);

/* Reports message on the fatal channel (a continuation line) followed by the transform's
 * "see" line, which ends the process while the fatal gate is open. */
void velk_tpath_fatal_see(p_transform transform, const char* format, const char* text);

/* The text of a value as a number, as strtod reads it in the C locale (0 for no text). */
double velk_tpath_number(p_transform transform, p_velkt value);

/* Whether the value's item is a record with a common head (an element, a view of one, an
 * attribute reference, a variable), so that its attribute and variable lists can be used. */
int velk_tpath_holds_record(p_velkt value);

/* The variable of that name in a list of velkt variables, or none. */
p_velktvariable velk_tpath_find_variable(p_slist variables, const char* name);

/* The string of a text's first token when that token is a constant, else none. */
const char* velk_tpath_first_constant(p_text text);

/* Kind dispatch of the accessors and isdefault. */
int velk_tpath_attribute_bound(int attribute);
int velk_tpath_isdefault(int kind, int attribute, const void* record);
void velk_tpath_accessor_plain(p_ptraverse ptraverse, p_path step, p_velkt value);
void velk_tpath_accessor_keep(p_ptraverse ptraverse, p_path step, p_velkt value);
void velk_tpath_datatypename(p_ptraverse ptraverse, p_path step, p_velkt value);
void velk_tpath_dollar_plain(p_ptraverse ptraverse, p_path step, p_velkt value);
void velk_tpath_dollar_keep(p_ptraverse ptraverse, p_path step, p_velkt value);
void velk_tpath_aroba_plain(p_ptraverse ptraverse, p_path step, p_velkt value);
void velk_tpath_aroba_keep(p_ptraverse ptraverse, p_path step, p_velkt value);
/* The kind that location03datatypename gives for a value. */
int velk_tpath_kind_of(p_velkt value);

/* The lexical contexts of the scanner. */
enum { CONTEXT_PATH = 0, CONTEXT_BRACKET = 1, CONTEXT_QUOTE = 2 };

/* The scanner: its reset before a parse (to one context, with the text-start marker first in
 * text mode), its release after, and the next token. */
void velk_tpath_scanner_reset(int context, int text_mode);
void velk_tpath_scanner_release(void);
int velktpathlex(p_pparse pparse);

/* Runs the parser on the parse context from a clean scanner, starting in the given lexical
 * context (and with the text-start marker in text mode); gives the parser's result. */
int velk_tpath_run_parse(p_pparse pparse, int context, int text_mode);

/* The parser's walk over a finished tree: its depth, and its release. */
int velk_tpath_tree_depth(p_velk tree);
void velk_tpath_tree_free(p_velk tree);

#endif
