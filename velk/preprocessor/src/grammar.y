/* Grammar of the Verilog-A preprocessor: evaluates conditionals, records defines and undefines,
   expands macro uses (eagerly, also inside define bodies and macro arguments), checks argument
   counts and builds the preprocessed text. Every value is a text list last piece first, so "a
   then b" below stores the pieces of b before those of a; joining two costs the same however
   long they are (velk_pp_then), as nested conditionals join whole branches. There is no error
   recovery.

   The reductions that the scanner depends on (the condition of a conditional, its else and its
   end, undef, define, every end of line) end in states without a lookahead, so they run before
   the next token is read.

   Process-wide state: the condition stack (condistrue), the line feeds owed to the
   continuations of the current logical line (continuatorList), bison's globals. The parser of
   the tables is wrapped in preprocessorparse, which starts and finishes every run. */

%code top {
#include "velk/preprocessor.h"

/* the tables' parser; preprocessorparse (at the end) wraps it in a start and a finish */
#define preprocessorparse velk_pp_parse_tables
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%define api.prefix {preprocessor}
%define parse.trace

%code {
#include <stdlib.h>
#include <string.h>

#include "internal.h"

int velk_pp_parse_tables(void);

static p_slist condistrue = NULL;
static p_slist continuatorList = NULL;

static p_slist one(char* text) { return velk_pp_one(text); }
static p_slist then(p_slist a, p_slist b) { return velk_pp_then(a, b); }
static p_slist then3(p_slist a, p_slist b, p_slist c) { return then(then(a, b), c); }

/* The end of a physical line consumed by the grammar. */
static void line_end(void) {
  p_preprocessor scanner = pproot()->cr_scanner;
  scanner->cur_line_position = velk_pp_add(scanner->cur_line_position, 1);
  scanner->cur_char_position = 1;
  velk_pp_clear_continuators(scanner);
}

/* The end of a logical line: its line feed, then one for each continuation. */
static p_slist logical_line_end(p_slist feed) {
  p_slist text = then(feed, continuatorList);
  continuatorList = NULL;
  line_end();
  return text;
}

static void owe_line_feed(void) {
  velk_pp_push(&continuatorList, velk_preprocessor_new_text_as_string("\n"));
}

/* The condition of an ifdef or ifndef; inside skipped text the whole conditional is skipped. */
static void push_condition(int holds) {
  p_preprocessor_main main = pproot();
  if (velk_pp_skipped()) {
    velk_pp_push_int(&condistrue, -1);
    velk_pp_push_int(&main->skipp_text, 1);
  } else {
    velk_pp_push_int(&condistrue, holds ? 1 : 0);
    velk_pp_push_int(&main->skipp_text, holds ? 0 : 1);
  }
}

static void at_else(void) {
  pproot()->skipp_text->data = (p_velk)(intptr_t)(velk_pp_head_int(condistrue) != 0 ? 1 : 0);
}

/* The text of a whole conditional; its two stack cells are pulled. */
static p_slist conditional(p_slist if_piece, p_slist first, p_slist else_piece, p_slist second,
                           p_slist endif_piece) {
  int head = velk_pp_head_int(condistrue);
  velk_slist_pull(&condistrue);
  velk_slist_pull(&pproot()->skipp_text);
  if (head == -1) {
    return if_piece;
  }
  if (else_piece != NULL) {
    return head == 1 ? then(first, endif_piece) : then(else_piece, second);
  }
  return head == 1 ? then(if_piece, first) : endif_piece;
}

/* The messages of the grammar (all counted as errors). */
static void report_pending(const char* before, const char* after) {
  const char* pending = pproot()->cr_scanner->cur_message;
  velk_pp_report(before, pending != NULL ? pending : "", after, (char*)NULL);
  velk_pp_clear_message();
}

static void report_macro(const char* name, const char* what, int count, const char* tail) {
  char* number = velk_integertostring(count);
  velk_pp_report("macro `", name, what, number, tail, (char*)NULL);
  free(number);
}

static p_slist expand(char* name, p_slist args) {
  return velk_preprocessor_new_text_as_substitutor(velk_preprocessor_pragma_define_exists(name),
                                                   args);
}

/* A use with arguments of a macro with parameters: the count is checked, then it expands. */
static p_slist expand_checked(char* name, p_slist args) {
  p_preprocessor_pragma_define define = velk_preprocessor_pragma_define_exists(name);
  int given = velk_slist_length(args);
  int expected = velk_slist_length(define->arg);
  if (given != expected) {
    if (given == 1) {
      report_macro(name, " has one argument [", expected, " expected]\n");
    } else if (given > expected) {
      report_macro(name, " has too many (", given, ") arguments\n");
    } else {
      report_macro(name, " has too few (", given, ") arguments\n");
    }
  }
  return velk_preprocessor_new_text_as_substitutor(define, args);
}

static p_slist expand_without_arguments(char* name) {
  p_preprocessor_pragma_define define = velk_preprocessor_pragma_define_exists(name);
  report_macro(name, " has no argument [", velk_slist_length(define->arg), " expected]\n");
  return velk_preprocessor_new_text_as_substitutor(define, NULL);
}

static p_slist list_of(void* item) {
  p_slist list = NULL;
  velk_pp_push(&list, item);
  return list;
}
}

%union {
  p_slist slist;
  char* mystr;
}

%token END 0 "$end"
%token <mystr> TK_PRAGMA_NAME 258
%token <mystr> TK_IDENT 259
%token <mystr> TK_STRING 260
%token <mystr> TK_NOT_IDENT 261
%token <mystr> TK_ARG 262
%token <mystr> TK_ARG_NULL 263
%token <mystr> TK_SUBSTITUTOR_NOARG 264
%token <mystr> TK_SUBSTITUTOR_NULLARG 265
%token <mystr> TK_SUBSTITUTOR_NULLARG_ALONE 266
%token <mystr> TK_SUBSTITUTOR_WITHARG 267
%token <mystr> TK_SUBSTITUTOR_WITHARG_ALONE 268
%token <mystr> TK_CONTINUATOR 269
%token <mystr> TK_NOPRAGMA_CONTINUATOR 270
%token <mystr> TK_EOL 271
%token <mystr> TK_EOF 272
%token <mystr> TK_COMMENT 273
%token <mystr> TK_INCLUDE 274
%token <mystr> TK_SPACE 275
%token <mystr> TK_ERROR_PRAGMA_DEFINITION 276
%token <mystr> TK_ERROR_PRAGMA_NOT_FOUND 277
%token <mystr> TK_ERROR_UNEXPECTED_CHAR 278
%token <mystr> TK_ERROR_FILE_OPEN 279
%token <mystr> TK_DEFINE 280
%token <mystr> TK_DEFINE_END 281
%token <mystr> TK_UNDEF 282
%token <mystr> TK_IFDEF 283
%token <mystr> TK_IFNDEF 284
%token <mystr> TK_ELSE 285
%token <mystr> TK_ENDIF 286
%token '(' ')' ','

%type <slist> R_list_of_conditional R_conditional R_if R_ifn R_else R_endif R_include
%type <slist> R_alternative R_pragma R_notpragma R_define_notpragma R_substitutor R_arg_null
%type <slist> R_substitutor_list_of_arg R_list_of_arg R_list_of_arg_with_comma R_arg R_other
%type <slist> R_define_alternative R_define_list_of_arg R_define_text
%type <mystr> R_ifdef R_ifndef R_undef R_define R_substitutor_nullarg R_substitutor_witharg

%start R_description

%%

R_description:
  R_list_of_conditional { pproot()->Text = $1; }
;

R_list_of_conditional:
  R_conditional { $$ = $1; }
| R_list_of_conditional R_conditional { $$ = then($1, $2); }
;

R_conditional:
  R_if R_ifdef R_list_of_conditional R_else R_list_of_conditional R_endif {
    $$ = conditional($1, $3, $4, $5, $6);
  }
| R_if R_ifdef R_list_of_conditional R_endif { $$ = conditional($1, $3, NULL, NULL, $4); }
| R_ifn R_ifndef R_list_of_conditional R_else R_list_of_conditional R_endif {
    $$ = conditional($1, $3, $4, $5, $6);
  }
| R_ifn R_ifndef R_list_of_conditional R_endif { $$ = conditional($1, $3, NULL, NULL, $4); }
| R_alternative { $$ = $1; }
;

R_if: TK_IFDEF { $$ = one($1); };
R_ifn: TK_IFNDEF { $$ = one($1); };
R_ifdef: TK_PRAGMA_NAME { $$ = $1; push_condition(velk_preprocessor_identifier_is_def($1)); };
R_ifndef: TK_PRAGMA_NAME { $$ = $1; push_condition(velk_preprocessor_identifier_is_ndef($1)); };
R_else: TK_ELSE { $$ = one($1); at_else(); };
R_endif: TK_ENDIF { $$ = one($1); };
R_include: TK_INCLUDE { $$ = one($1); };
R_undef: TK_UNDEF TK_PRAGMA_NAME { $$ = $2; };

R_alternative:
  R_pragma { $$ = $1; }
| R_notpragma { $$ = $1; }
;

R_pragma:
  R_include { $$ = $1; }
| R_define_alternative { $$ = NULL; }
| R_undef {
    $$ = NULL;
    if (!velk_pp_skipped()) velk_preprocessor_identifer_set_undef($1);
  }
| TK_ERROR_UNEXPECTED_CHAR { $$ = NULL; report_pending("", "\n"); }
| TK_ERROR_FILE_OPEN { $$ = NULL; report_pending("", "\n"); }
| TK_ERROR_PRAGMA_DEFINITION { $$ = NULL; report_pending("macro ", " badly formed\n"); }
;

R_notpragma:
  R_substitutor { $$ = $1; }
| TK_NOPRAGMA_CONTINUATOR { $$ = NULL; owe_line_feed(); }
| TK_EOL { $$ = logical_line_end(one("\n")); }
| R_other { $$ = $1; }
| TK_ERROR_PRAGMA_NOT_FOUND { $$ = NULL; report_pending("macro ", " is undefined\n"); }
;

R_define_notpragma:
  R_substitutor { $$ = $1; }
| TK_CONTINUATOR { $$ = one(""); owe_line_feed(); }
| TK_EOL { $$ = logical_line_end(one($1)); }
| R_other { $$ = $1; }
| TK_ERROR_PRAGMA_NOT_FOUND { $$ = NULL; report_pending("macro ", " is undefined\n"); }
;

R_substitutor:
  TK_SUBSTITUTOR_NOARG { $$ = expand($1, NULL); }
| TK_SUBSTITUTOR_NULLARG_ALONE { $$ = expand($1, NULL); }
| R_substitutor_nullarg R_arg_null { $$ = expand($1, NULL); }
| R_substitutor_nullarg '(' R_substitutor_list_of_arg ')' {
    velk_pp_report("arguments given to macro `", $1, "\n", (char*)NULL);
    $$ = expand($1, $3);
  }
| TK_SUBSTITUTOR_WITHARG_ALONE { $$ = expand_without_arguments($1); }
| R_substitutor_witharg R_arg_null { $$ = expand_without_arguments($1); }
| R_substitutor_witharg '(' R_substitutor_list_of_arg ')' { $$ = expand_checked($1, $3); }
;

R_substitutor_nullarg:
  TK_SUBSTITUTOR_NULLARG TK_SPACE { $$ = $1; }
| TK_SUBSTITUTOR_NULLARG { $$ = $1; }
;

R_substitutor_witharg:
  TK_SUBSTITUTOR_WITHARG TK_SPACE { $$ = $1; }
| TK_SUBSTITUTOR_WITHARG { $$ = $1; }
;

R_arg_null: '(' ')' { $$ = NULL; };

R_substitutor_list_of_arg:
  R_list_of_arg { $$ = list_of($1); }
| R_substitutor_list_of_arg ',' R_list_of_arg { $$ = $1; velk_pp_push(&$$, $3); }
;

R_list_of_arg:
  R_arg { $$ = $1; }
| R_list_of_arg R_arg { $$ = then($1, $2); }
;

R_list_of_arg_with_comma:
  R_list_of_arg { $$ = $1; }
| R_list_of_arg_with_comma ',' R_list_of_arg { $$ = then3($1, one(","), $3); }
;

R_arg:
  TK_SPACE { $$ = one($1); }
| TK_CONTINUATOR { $$ = NULL; }
| TK_COMMENT { $$ = one($1); }
| TK_EOL { $$ = one("\n"); line_end(); }
| '(' R_list_of_arg_with_comma ')' { $$ = then3(one("("), $2, one(")")); }
| '(' ')' { $$ = then(one("("), one(")")); }
| TK_IDENT { $$ = one($1); }
| TK_STRING { $$ = one($1); }
| TK_NOT_IDENT { $$ = one($1); }
| R_substitutor { $$ = $1; }
;

R_other:
  '(' { $$ = one("("); }
| ')' { $$ = one(")"); }
| ',' { $$ = one(","); }
| TK_IDENT { $$ = one($1); }
| TK_NOT_IDENT { $$ = one($1); }
| TK_STRING { $$ = one($1); }
| TK_SPACE { $$ = one($1); }
| TK_COMMENT { $$ = one($1); }
| TK_EOF { $$ = one($1); }
;

R_define_alternative:
  R_define TK_DEFINE_END {
    $$ = NULL;
    if (!velk_pp_skipped()) velk_preprocessor_define_add($1);
  }
| R_define R_define_text TK_DEFINE_END {
    $$ = NULL;
    if (!velk_pp_skipped()) velk_preprocessor_define_add_with_text($1, $2);
  }
| R_define TK_ARG_NULL TK_DEFINE_END {
    $$ = NULL;
    if (!velk_pp_skipped()) velk_preprocessor_define_add_with_arg($1, NULL);
  }
| R_define TK_ARG_NULL R_define_text TK_DEFINE_END {
    $$ = NULL;
    if (!velk_pp_skipped()) velk_preprocessor_define_add_with_arg_and_text($1, NULL, $3);
  }
| R_define R_define_list_of_arg TK_DEFINE_END {
    $$ = NULL;
    if (!velk_pp_skipped()) velk_preprocessor_define_add_with_arg($1, $2);
  }
| R_define R_define_list_of_arg R_define_text TK_DEFINE_END {
    $$ = NULL;
    if (!velk_pp_skipped()) velk_preprocessor_define_add_with_arg_and_text($1, $2, $3);
  }
;

R_define: TK_DEFINE TK_PRAGMA_NAME { $$ = $2; };

R_define_list_of_arg:
  TK_ARG { $$ = list_of($1); }
| R_define_list_of_arg TK_ARG { $$ = $1; velk_pp_push(&$$, $2); }
;

R_define_text:
  R_define_notpragma { $$ = $1; }
| R_define_text R_define_notpragma { $$ = then($1, $2); }
;

%%

/* ---- Runs ---------------------------------------------------------------------------------- */

static size_t run_skip_depth = 0;

static void grammar_start(void) {
  velk_slist_free(condistrue);
  condistrue = NULL;
  continuatorList = NULL;
  p_preprocessor_main main = pproot();
  run_skip_depth = main != NULL ? (size_t)velk_slist_length(main->skipp_text) : 0;
}

/* What a failed run left: the cells of the conditionals still open, and a text that a default
 * reduction may have set before the error showed. */
static void grammar_finish(int result) {
  velk_slist_free(condistrue);
  condistrue = NULL;
  continuatorList = NULL;
  p_preprocessor_main main = pproot();
  if (main != NULL && result != 0) {
    main->Text = NULL;
  }
  while (main != NULL && (size_t)velk_slist_length(main->skipp_text) > run_skip_depth) {
    velk_slist_pull(&main->skipp_text);
  }
}

#undef preprocessorparse
int preprocessorparse(void) {
  velk_pp_scanner_start();
  grammar_start();
  velk_pp_expansion_start();
  int result = velk_pp_parse_tables();
  grammar_finish(result);
  velk_pp_scanner_finish();
  return result;
}

void velk_preprocessor_setint_yydebug(const int val) { preprocessordebug = val; }

int velk_preprocessor_getint_yydebug(void) { return preprocessordebug; }
