/* Grammar of Touchstone files: empty or comment lines, one option line, then data lines of 2 to 9
   numbers. The rules are right-recursive, so their actions run from the last item back to the
   first: each data line is linked in front of the chain (which ends up in file order), and each
   option word is added at the front of the word list. There is no error recovery. */

%define api.prefix {touchstone_}
%define parse.error verbose
// the checker names the line of a value it refuses
%locations

%code requires {
#include <cstdio>

namespace tevo {
class vector;
}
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

static void touchstone_link(tevo::vector* v) {
  v->setNext(touchstone_vector);
  touchstone_vector = v;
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
}

%token END 0 "$end"
%token InvalidCharacter
%token <f> Float
%token <ident> Option
%token Eol

%type <v> DataLine

%destructor { free($$); } <ident>
%destructor { delete $$; } <v>

%%

Input:
  OptionLine Dataset
;

OptionLine:
  '#' OptionList 'R' Float OptionList Eol {
    touchstone_drop_lines();
    touchstone_options.resistance = $4;
    touchstone_origin.reference_line = @4.first_line;
  }
  | '#' OptionList Eol {
    touchstone_drop_lines();
    touchstone_options.resistance = 50.0;
    touchstone_origin.reference_line = 0;
  }
  | Eol OptionLine
;

OptionList:
  /* none */
  | Option OptionList {
    if (!touchstone_idents) touchstone_idents = new tevo::strlist();
    touchstone_idents->add($1);
    free($1);
  }
;

Dataset:
  /* none */
  | DataLine Eol Dataset {
    touchstone_link($1);
  }
  | DataLine {
    touchstone_link($1);
    logprint(0, "line %d: no trailing end-of-line found, continuing...\n", touchstone_lineno);
  }
  | Eol Dataset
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
