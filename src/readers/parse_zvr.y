/* Grammar of ZVR export files: the version header, then data blocks of a 28-field start section,
   a data header and data lines of two or three numbers. The block and line chains are
   left-recursive, so that a file of any length takes a few parser stack entries: each block and
   line is appended as it is read, and the chains come out in file order. Messages go to the
   standard error stream. */

%define api.prefix {zvr_}
%define parse.error verbose

%code requires {
#include <cstdio>
struct zvr_header_t;
struct zvr_vector_t;
struct zvr_line_t;
struct zvr_data_t;

#include "readers/record_chain.h"
}

%{
#define YYINITDEPTH 200
#define YYMAXDEPTH 1000000

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "readers/check_zvr.h"
#include "data/vector.h"

zvr_data_t* zvr_root = nullptr;

int zvr_lex(void);

// Truncated toward zero, saturated to the range of int (an undefined number gives 0).
static int truncated(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483647 - 1;
  return (int)x;
}

static zvr_header_t* new_header(double start, double stop, char* start_unit, double points, char* data_type,
                                double value, char* format, char* unit) {
  zvr_header_t* h = new zvr_header_t();
  h->value = value;
  h->start = start;
  h->stop = stop;
  h->start_unit = start_unit;
  h->points = truncated(points);
  h->data_type = data_type;
  h->unit = unit;
  h->format = format;
  return h;
}

static zvr_vector_t* new_vector(char* indep, char* name, char* name2) {
  zvr_vector_t* v = new zvr_vector_t();
  v->name = name;
  v->name2 = name2;
  v->indep = indep;
  v->ivec = new tevo::vector();
  v->dvec = new tevo::vector();
  return v;
}

static zvr_line_t* new_line(double x, double a, double b) {
  zvr_line_t* line = new zvr_line_t();
  line->x = x;
  line->a = a;
  line->b = b;
  line->next = nullptr;
  return line;
}
%}

%union {
  char* ident;
  double f;
  zvr_header_t* header;
  zvr_vector_t* vector;
  zvr_line_t* line;
  zvr_data_t* data;
  record_chain<zvr_line_t> lines;
  record_chain<zvr_data_t> blocks;
}

%token END 0 "$end"
%token ZVR
%token Version
%token <ident> Identifier
%token <f> Real
%token <ident> Unit
%token <ident> DataFMT
%token <ident> DataTYP
%token <ident> DataIDN
%token InvalidCharacter

%type <header> BodyStart
%type <vector> DataHeader
%type <line> DataLine
%type <lines> DataList
%type <data> Body
%type <blocks> BodyList
%type <ident> Ident DataIdent

%destructor { free($$); } <ident>
%destructor { zvr_free_header($$); } <header>
%destructor { zvr_free_vector($$); } <vector>
%destructor { zvr_free_lines($$); } <line>
%destructor { zvr_free_data($$); } <data>
%destructor { zvr_free_lines($$.first); } <lines>
%destructor { zvr_free_data($$.first); } <blocks>

%%

Input:
  Header Body BodyList {
    $2->next = $3.first;
    zvr_root = $2;
  }
;

Header:
  ZVR Version
;

BodyList:
  %empty { $$ = {nullptr, nullptr}; }
  | BodyList Body { $$ = chain_append($1, $2); }
;

Body:
  BodyStart DataHeader DataList {
    $$ = new zvr_data_t();
    $$->header = $1;
    $$->vectors = $2;
    $$->lines = $3.first;
    $$->next = nullptr;
  }
;

BodyStart:
  ParaList6 Real ';' Real ';' Unit ';' Real ';' DataTYP ';' Real
  ParaList6 DataTYP ';' Ident ';' DataFMT ';' Ident ';' Ident ';' Ident
  ParaList2 Ident ';' Ident {
    $$ = new_header($2, $4, $6, $8, $10, $12, $18, $20);
    free($14);
    free($16);
    free($22);
    free($24);
    free($26);
    free($28);
  }
;

ParaList6:
  Identifier ';' Identifier ';' Identifier ';' Identifier ';' Identifier ';' Identifier {
    free($1);
    free($3);
    free($5);
    free($7);
    free($9);
    free($11);
  }
;

ParaList2:
  Identifier ';' Identifier {
    free($1);
    free($3);
  }
;

Ident:
  Identifier { $$ = $1; }
  | Unit     { $$ = $1; }
;

DataHeader:
  Identifier ';' DataIdent { $$ = new_vector($1, $3, nullptr); }
  | Identifier ';' DataIdent ';' DataIdent { $$ = new_vector($1, $3, $5); }
;

DataIdent:
  DataTYP   { $$ = $1; }
  | DataIDN { $$ = $1; }
;

DataList:
  %empty { $$ = {nullptr, nullptr}; }
  | DataList DataLine { $$ = chain_append($1, $2); }
;

DataLine:
  Real ';' Real { $$ = new_line($1, $3, 0.0); }
  | Real ';' Real ';' Real { $$ = new_line($1, $3, $5); }
;

%%

int zvr_error(const char* text) {
  std::fprintf(stderr, "line %d: %s\n", zvr_lineno, text);
  return 0;
}

void zvr_free_header(zvr_header_t* h) {
  if (!h) return;
  free(h->start_unit);
  free(h->data_type);
  free(h->unit);
  free(h->format);
  delete h;
}

void zvr_free_vector(zvr_vector_t* v) {
  if (!v) return;
  free(v->name);
  free(v->name2);
  free(v->indep);
  delete v->ivec;
  delete v->dvec;
  delete v;
}

void zvr_free_lines(zvr_line_t* line) {
  while (line) {
    zvr_line_t* next = line->next;
    delete line;
    line = next;
  }
}

void zvr_free_data(zvr_data_t* data) {
  while (data) {
    zvr_data_t* next = data->next;
    zvr_free_header(data->header);
    zvr_free_vector(data->vectors);
    zvr_free_lines(data->lines);
    delete data;
    data = next;
  }
}

void zvr_finalize(void) {
  zvr_free_data(zvr_root);
  zvr_root = nullptr;
}

void zvr_reader_start(FILE* input) {
  zvr_reader_finish();
  zvr_scanner_start(input);
}

void zvr_reader_finish(void) {
  zvr_finalize();
  zvr_lex_destroy();
}
