/* Grammar of CSV tables: empty lines, an optional header line of names, then lines of numbers.
   Every list is left-recursive, so that a file of any length takes a few parser stack entries:
   names and lines are appended as they come and come out in file order, and each line's numbers
   are turned around once the line is complete, so that its vector holds them from the last
   column to the first. A header list and a line of numbers hold at least one item: an empty one
   could only stand before a line end, and there the line end is taken as an empty line instead.
   The empty HeaderEnd ends the names on any token that cannot continue them, so that a token
   that cannot follow them either is reported where the line end is due, as the one expected.
   Written so, the grammar has no conflicts. */

%define api.prefix {csv_}
%define parse.error verbose

%code requires {
#include <cstdio>
#include <vector>
namespace tevo {
class vector;
class strlist;
} // namespace tevo
#include "readers/record_chain.h"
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
%}

%union {
  char* ident;
  double f;
  tevo::vector* v;
  // names of the header line in file order
  std::vector<char*>* names;
  record_chain<tevo::vector> lines;
}

%code {
static void delete_chain(tevo::vector* v) {
  while (v) {
    tevo::vector* next = v->getNext();
    delete v;
    v = next;
  }
}

static void free_names(std::vector<char*>* names) {
  for (char* name : *names) free(name);
  delete names;
}
}

%token END 0 "$end"
%token InvalidCharacter
%token <f> Float
%token <ident> Identifier
%token Eol
%token '"'

%type <ident> Header
%type <names> HeaderList
%type <lines> Lines DataSet FirstLines
%type <v> DataLine DataList

%destructor { free($$); } <ident>
%destructor { free_names($$); } <names>
%destructor { delete_chain($$.first); } <lines>
%destructor { delete_chain($$); } <v>

%%

Input:
  Blanks HeaderList HeaderEnd Eol DataSet {
    csv_header = new tevo::strlist();
    // strlist::add puts each name in front: the last one first
    for (auto name = $2->rbegin(); name != $2->rend(); ++name) csv_header->add(*name);
    free_names($2);
    csv_vector = $5.first;
  }
  | Blanks FirstLines {
    csv_vector = $2.first;
  }
;

/* empty lines before the header line or the first data line */
Blanks:
  %empty
  | Blanks Eol
;

Header:
  '"' Identifier '"' { $$ = $2; }
  | Identifier       { $$ = $1; }
;

HeaderList:
  Header {
    $$ = new std::vector<char*>();
    $$->push_back($1);
  }
  | HeaderList Header {
    $$ = $1;
    $$->push_back($2);
  }
;

HeaderEnd:
  %empty
;

/* the lines of a file without header, which start with a data line or are none */
FirstLines:
  %empty { $$ = {nullptr, nullptr}; }
  | DataLine { $$ = {$1, $1}; }
  | DataLine Eol DataSet {
    $1->setNext($3.first);
    $$ = {$1, $3.first ? $3.last : $1};
  }
;

/* lines after a line end: empty lines and data lines, the last data line without its line end */
DataSet:
  Lines
  | Lines DataLine { $$ = chain_append($1, $2); }
;

Lines:
  %empty { $$ = {nullptr, nullptr}; }
  | Lines Eol
  | Lines DataLine Eol { $$ = chain_append($1, $2); }
;

DataLine:
  DataList {
    $$ = $1;
    $$->reverse();
  }
;

DataList:
  Float {
    $$ = new tevo::vector();
    $$->add(std::complex<double>($1, 0.0));
  }
  | DataList Float {
    $$ = $1;
    $$->add(std::complex<double>($2, 0.0));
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
