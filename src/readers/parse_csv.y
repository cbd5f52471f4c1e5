/* Grammar of CSV tables: empty lines, an optional header line of names, then lines of numbers.
   The header list, the line chain and each line's numbers nest to the right, so the names and
   lines come out in file order and each line holds its numbers from the last column to the
   first. A header list and a line of numbers hold at least one item: an empty one could only
   stand before a line end, and there the line end is taken as an empty line instead. Written so,
   the grammar has no conflicts. */

%define api.prefix {csv_}
%define parse.error verbose

%code requires {
#include <cstdio>
namespace tevo {
class vector;
class strlist;
} // namespace tevo
}

%{
#define YYINITDEPTH 200
#define YYMAXDEPTH 1000000

#include <complex>
#include <cstdlib>

#include "readers/check_csv.h"
#include "data/logging.h"
#include "data/strlist.h"
#include "data/vector.h"

tevo::strlist* csv_header = nullptr;
tevo::vector* csv_vector = nullptr;

int csv_lex(void);

static void delete_chain(tevo::vector* v) {
  while (v) {
    tevo::vector* next = v->getNext();
    delete v;
    v = next;
  }
}
%}

%union {
  char* ident;
  double f;
  tevo::strlist* list;
  tevo::vector* v;
}

%token END 0 "$end"
%token InvalidCharacter
%token <f> Float
%token <ident> Identifier
%token Eol
%token '"'

%type <ident> Header
%type <list> HeaderList HeaderLine
%type <v> DataSet DataLine DataList

%destructor { free($$); } <ident>
%destructor { delete $$; } <list>
%destructor { delete_chain($$); } <v>

%%

Input:
  HeaderLine DataSet {
    csv_header = $1;
    csv_vector = $2;
  }
  | DataSet {
    csv_vector = $1;
  }
;

Header:
  '"' Identifier '"' { $$ = $2; }
  | Identifier       { $$ = $1; }
;

HeaderList:
  Header {
    $$ = new tevo::strlist();
    $$->add($1);
    free($1);
  }
  | Header HeaderList {
    $$ = $2;
    $$->add($1);
    free($1);
  }
;

HeaderLine:
  HeaderList Eol      { $$ = $1; }
  | Eol HeaderLine    { $$ = $2; }
;

DataSet:
  %empty { $$ = nullptr; }
  | DataLine Eol DataSet {
    $1->setNext($3);
    $$ = $1;
  }
  | DataLine         { $$ = $1; }
  | Eol DataSet      { $$ = $2; }
;

DataLine:
  DataList           { $$ = $1; }
;

DataList:
  Float {
    $$ = new tevo::vector();
    $$->add(std::complex<double>($1, 0.0));
  }
  | Float DataList {
    $$ = $2;
    $$->add(std::complex<double>($1, 0.0));
  }
;

%%

int csv_error(const char* text) {
  logprint(0, "line %d: %s\n", csv_lineno, text);
  return 0;
}

void csv_reader_start(FILE* input) {
  csv_finalize();
  csv_scanner_start(input);
}

void csv_finalize(void) {
  delete_chain(csv_vector);
  csv_vector = nullptr;
  delete csv_header;
  csv_header = nullptr;
  csv_lex_destroy();
}
