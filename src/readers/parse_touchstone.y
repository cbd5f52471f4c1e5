/* Grammar of Touchstone files: empty or comment lines, one option line, then data lines of 2 to 9
   numbers. The lists are left-recursive, so that a file of any length takes a few parser stack
   entries: each data line is appended to the chain as it is read (which ends up in file order),
   and the option words are kept until the end of their line, where they join the word list: the
   words after the R value (in file order) in front of those before it. The rules over the word
   lists (OptionHead, OptionTail) end a list on any token that cannot continue it, so that a
   token that cannot follow it either is reported where the next fixed token is due, as the one
   expected. There is no error recovery. */

%define api.prefix {touchstone_}
%define parse.error verbose
// the checker names the line of a value it refuses
%locations

%code requires {
#include <cstdio>
#include <vector>

namespace tevo {
class vector;
}

#include "readers/record_chain.h"
}

%{
#define YYINITDEPTH 200
#define YYMAXDEPTH 1000000

#include <cstdlib>
#include <initializer_list>

#include "readers/check_touchstone.h"
#include "data/logging.h"
#include "data/strlist.h"
#include "data/vector.h"

int touchstone_lex(void);

// One data line that begins in the given line of the file: its numbers in order, as real values.
static tevo::vector* touchstone_line(int line, std::initializer_list<double> values) {
  touchstone_origin.lines.push_back(line);
  tevo::vector* v = new tevo::vector((int)values.size());
  int i = 0;
  for (double x : values) v->set(x, i++);
  return v;
}

// The option line is reduced before the first data line is read; a chain here can only be left
// over from a load that was not cleaned up.
static void touchstone_drop_lines(void) {
  while (touchstone_vector) {
    tevo::vector* next = touchstone_vector->getNext();
    delete touchstone_vector;
    touchstone_vector = next;
  }
  touchstone_origin.lines.clear();
}
%}

%union {
  char* ident;
  double f;
  tevo::vector* v;
  record_chain<tevo::vector> lines;
  std::vector<char*>* words;  // option words in file order
}

%code {
static void touchstone_delete_lines(tevo::vector* v) {
  while (v) {
    tevo::vector* next = v->getNext();
    delete v;
    v = next;
  }
}

static void touchstone_free_words(std::vector<char*>* words) {
  for (char* w : *words) free(w);
  delete words;
}

// The words of one list go in front of the word list, each at the front from the last to the
// first, so that they keep their order there; the list is freed.
static void touchstone_add_words(std::vector<char*>* words) {
  for (auto w = words->rbegin(); w != words->rend(); ++w) {
    if (!touchstone_idents) touchstone_idents = new tevo::strlist();
    touchstone_idents->add(*w);
  }
  touchstone_free_words(words);
}
}

%token END 0 "$end"
%token InvalidCharacter
%token <f> Float
%token <ident> Option
%token Eol
%token '#' 'R'

%type <v> DataLine
%type <lines> Dataset Lines
%type <words> OptionHead OptionTail Options

%destructor { free($$); } <ident>
%destructor { delete $$; } <v>
%destructor { touchstone_delete_lines($$.first); } <lines>
%destructor { touchstone_free_words($$); } <words>

%%

Input:
  Blanks OptionLine Dataset { touchstone_vector = $3.first; }
;

/* empty and comment lines before the option line */
Blanks:
  /* none */
  | Blanks Eol
;

OptionLine:
  OptionHead 'R' Float OptionTail Eol {
    touchstone_drop_lines();
    // the words after the R value stand in front of those before it
    touchstone_add_words($1);
    touchstone_add_words($4);
    touchstone_options.resistance = $3;
    touchstone_origin.reference_line = @3.first_line;
  }
  | OptionHead Eol {
    touchstone_drop_lines();
    touchstone_add_words($1);
    touchstone_options.resistance = 50.0;
    touchstone_origin.reference_line = 0;
  }
;

OptionHead:
  '#' Options { $$ = $2; }
;

OptionTail:
  Options
;

Options:
  /* none */ { $$ = new std::vector<char*>(); }
  | Options Option {
    $$ = $1;
    $$->push_back($2);
  }
;

Dataset:
  Lines
  | Lines DataLine {
    $$ = chain_append($1, $2);
    logprint(0, "line %d: no trailing end-of-line found, continuing...\n", touchstone_lineno);
  }
;

Lines:
  /* none */ { $$ = {nullptr, nullptr}; }
  | Lines DataLine Eol { $$ = chain_append($1, $2); }
  | Lines Eol
;

DataLine:
  Float Float Float { $$ = touchstone_line(@1.first_line, {$1, $2, $3}); }
  | Float Float Float Float Float { $$ = touchstone_line(@1.first_line, {$1, $2, $3, $4, $5}); }
  | Float Float Float Float Float Float Float Float Float {
    $$ = touchstone_line(@1.first_line, {$1, $2, $3, $4, $5, $6, $7, $8, $9});
  }
  | Float Float Float Float Float Float Float {
    $$ = touchstone_line(@1.first_line, {$1, $2, $3, $4, $5, $6, $7});
  }
  | Float Float Float Float Float Float Float Float {
    $$ = touchstone_line(@1.first_line, {$1, $2, $3, $4, $5, $6, $7, $8});
  }
  | Float Float Float Float Float Float { $$ = touchstone_line(@1.first_line, {$1, $2, $3, $4, $5, $6}); }
  | Float Float Float Float { $$ = touchstone_line(@1.first_line, {$1, $2, $3, $4}); }
  | Float Float { $$ = touchstone_line(@1.first_line, {$1, $2}); }
;

%%

int touchstone_error(const char* text) {
  logprint(0, "line %d: %s\n", touchstone_lineno, text);
  return 0;
}
