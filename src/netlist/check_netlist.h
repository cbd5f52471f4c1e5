// The netlist reader: scanner (scan_netlist.l), grammar (parse_netlist.y) and the freeing of the
// parse records (netdefs.h) they build.
//
// Process-wide reader state, one netlist at a time:
//   netlist_in        stream the scanner reads (none: the standard input stream)
//   netlist_lineno    line counter, 1 before the first line; counts the line feeds consumed, so
//                     while a line's Eol is being handled it already names the following line
//   token lines       the line the token in hand starts on (syntax errors quote it) and the
//                     line the netlist line being read starts on (its record keeps it)
//   scanner state     line, comment, value or equation state (the line state at the start)
//   netlist_debug     nonzero: the parser traces its steps on the standard error stream
//   definition_root   records of the last netlist that parsed, in file order; a failed parse
//                     leaves it as it was and frees what it had built
// Every netlist_parse starts from the line state at line 1 with an empty buffer, reading
// netlist_in. netlist_reader_start and netlist_reader_finish bring the scanner to its starting
// condition; netlist_destroy also frees the records.
#ifndef TEVO_CHECK_NETLIST_H
#define TEVO_CHECK_NETLIST_H

#include <cstddef>
#include <cstdio>

#include "equations/netdefs.h"

extern FILE* netlist_in;
extern int netlist_lineno;
extern int netlist_debug;
extern definition_t* definition_root;

// The next token; its text, if any, is a copy of the caller's own (free it with free()).
int netlist_lex(void);
// As netlist_lex, for the parser: texts of the line and value states are made in the line
// scratch (below), those of equations as netlist_lex makes them.
int netlist_record_lex(void);
int netlist_lex_destroy(void);
void netlist_restart(FILE* input);
// 0 when the whole input was accepted, 1 after a syntax error, 2 when the stack ran out.
int netlist_parse(void);
// Logs "line N: text" at error level with the current line counter; returns 0.
int netlist_error(const char* text);

// The line the token in hand starts on, and that of the first token of the netlist line the
// parser is reading (netlist_record_lex keeps it).
int netlist_token_line(void);
int netlist_line_start(void);

// value times the factor of the scale word at the start of rest (blanks skipped first): the
// decimal prefixes E to a, mil, ft, in and yd as lengths in metres, dB words as power ratios.
double netlist_evaluate_scale(double value, char* rest);

// Scanner back to its starting condition: line state, line 1, fresh buffer on input.
void netlist_reader_start(FILE* input);
// Scanner buffers released, line 1, netlist_in none; the next scan starts in the line state.
void netlist_reader_finish(void);
// The error number of a failed read of netlist_in since the last netlist_reader_start, else 0.
int netlist_read_error(void);

// Storage of parse records. netlist_record_alloc gives a zero-filled piece; netlist_record_copy
// a copy of the n characters at text beside the records, with a terminating zero;
// netlist_record_free frees a piece of either, or anything of malloc, calloc or strdup, which a
// record may also hold.
void* netlist_record_alloc(std::size_t size);
char* netlist_record_copy(const char* text, std::size_t n);
void netlist_record_free(void* piece);
// Hands the storage's last block back when it holds no record any more.
void netlist_record_trim();

// The line scratch: the scanner's texts of the line and value states and the parser's pairs and
// values (zero-filled pieces) stay there until their line is complete and keeps what it needs in
// the record storage. netlist_line_begin starts a line: the scratch of the line before the
// previous one is reused. netlist_line_release frees it all (between parses). netlist_record_free
// leaves a scratch piece alone.
void* netlist_line_alloc(std::size_t size);
char* netlist_line_copy(const char* text, std::size_t n);
// A pair of the key's n characters and one plain number, made in the scratch as the parser's
// pairs are (all three pieces of it count as scratch pieces).
pair_t* netlist_line_number_pair(const char* key, std::size_t n, double number);
void netlist_line_begin();
void netlist_line_release();
// A text of the scratch copied into the record storage; any other text as it is.
char* netlist_keep_text(char* text);
// The record-storage copy of a complete line's pairs (in the scratch) for a line of the given
// type. Where share is set, a pair whose value is numbers only and whose rest is shared is kept
// once for all lines of that type (counted, freed with its last holder), so that lines with
// equal tails share one chain; a pair with an identifier and the pairs before it are the line's.
pair_t* netlist_keep_pairs(const char* type, pair_t* pairs, bool share);
// Whether a freed list goes on past p: false where p is a shared pair that others still hold.
bool netlist_release_pair(const pair_t* p);
// Whether p is a pair kept once for several lines (its rest is then shared too).
bool netlist_shared_pair(const pair_t* p);

// Freeing parse records. A value frees its three texts; nodes and pairs free their whole chain
// (a pair with its value chain), pairs up to a shared tail that other lines still hold. A
// definition frees its nodes, its pairs unless `copy` is set, its texts and itself, but neither
// its body (`sub`) nor its equations, which the checker hands on to the equation environments.
void netlist_free_value(value_t* value);
void netlist_free_nodes(node_t* nodes);
void netlist_free_pairs(pair_t* pairs);
void netlist_free_definition(definition_t* definition);
// Frees a chain of records with the bodies of subcircuit definitions, nested ones included.
void netlist_free_definitions(definition_t* list);
// As netlist_free_definitions, and also deletes the equations of equation lines: for records no
// checker has seen (a parse that failed, or one that is thrown away).
void netlist_drop_definitions(definition_t* list);
// Frees every record of definition_root, clears it and finishes the scanner.
void netlist_destroy(void);

// ---------------------------------------------------------------------------------------------
// The netlist checker: checks every scope of the parsed netlist against the registry's definition
// records, gives each scope an equation environment, checks the analyses of the top level and,
// when nothing failed, expands every subcircuit instance into copies of its body.
//
// Process-wide checker state (cleared by netlist_destroy and netlist_destroy_env):
//   subcircuit_root     every subcircuit definition ("Def"), nested ones included, flat
//   env_root            the checker's root environment, owned until netlist_destroy_env
//   checker_sub_cycles  sum of the cycle-search results of the current check
// netlist_destroy (above) frees subcircuit_root with definition_root. Equations nested deeper
// than NETLIST_MAX_EQUATION_DEPTH once their chains of "+" and "*" are regrouped, and top-level
// subcircuit instances whose nesting is deeper than 1000 levels are refused with a checker error,
// so that no recursive walker (expansion, the count of nonlinear components) runs out of stack.
namespace tevo {
class environment;
}

extern definition_t* subcircuit_root;
extern tevo::environment* env_root;
extern int checker_sub_cycles;

// Deepest equation nesting the checker lets through to the equation walkers.
#define NETLIST_MAX_EQUATION_DEPTH 1000

// Checks and, on success, expands definition_root; env receives a copy of the checker's root
// environment and becomes the parent of the instance environments. 0 on success, else -1.
int netlist_checker(tevo::environment* env);
// Sweep-variable check of the top level; returns the number of messages.
int netlist_checker_variables(tevo::environment* env);
// Status-level listing of all lines, and the instance counts per registered type.
void netlist_list(void);
void netlist_status(void);
// Deletes env_root (when set) and clears it.
void netlist_destroy_env(void);
// Removes record from list and frees it; returns the list's new first record. A record that is
// not in the list is neither removed nor freed.
definition_t* netlist_unchain_definition(definition_t* list, definition_t* record);
// Reverses a node list in place; returns its new first element.
node_t* netlist_reverse_nodes(node_t* nodes);

#endif
