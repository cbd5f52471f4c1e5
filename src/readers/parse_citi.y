/* Grammar of CITIfiles: packages, each a CITIFILE line, header lines (NAME, VAR, DATA, CONSTANT)
   and data blocks (BEGIN ... END, segment lists, variable lists). Every list is left-recursive,
   so that a file of any length takes a few parser stack entries: the package, header and data
   chains are appended to and come out in file order, and the values of a block are turned
   around once the block is complete, so that every data vector holds its values from the last
   line to the first (a segment list from its stop value to its start value), as the checker
   expects. The rules over the lists that a fixed token follows (MoreValues, Values, Variables)
   end a list on any token that cannot continue it, so that a token that cannot follow it either
   is reported where the fixed token is due, as the one expected. */

%define api.prefix {citi_}
%define parse.error verbose

%code requires {
#include <cstdio>
struct citi_headerline_t;
struct citi_package_t;
namespace tevo {
class vector;
} // namespace tevo

#include "readers/record_chain.h"
}

%{
#define YYINITDEPTH 200
#define YYMAXDEPTH 1000000

#include <complex>
#include <cstdlib>

#include "readers/check_citi.h"
#include "data/logging.h"
#include "data/vector.h"

citi_package_t* citi_root = nullptr;

int citi_lex(void);

// Largest point count of a segment list; a larger one is refused rather than allocated.
static const double CITI_MAX_SEGMENT = 1000000.0;

static void delete_chain(tevo::vector* v) {
  while (v) {
    tevo::vector* next = v->getNext();
    delete v;
    v = next;
  }
}

static citi_headerline_t* new_line(char* pkgname, char* varname, char* vartype) {
  citi_headerline_t* line = new citi_headerline_t();
  line->pkgname = pkgname;
  line->varname = varname;
  line->vartype = vartype;
  line->row = line->col = line->length = -1;
  line->next = nullptr;
  line->independent = false;
  line->indices = 0;
  return line;
}

static citi_headerline_t* new_data_line(char* name, char* type, int indices, int row, int col) {
  citi_headerline_t* line = new_line(nullptr, name, type);
  line->indices = indices;
  line->row = row;
  line->col = col;
  return line;
}

// The values of a segment list from stop back to start; null for a count that is negative, not
// a number or beyond CITI_MAX_SEGMENT.
static tevo::vector* segment(double start, double stop, double count) {
  if (!(count > -1.0 && count < CITI_MAX_SEGMENT + 1.0)) return nullptr;
  int n = (int)count;
  if (n == 1) return new tevo::vector(1, std::complex<double>(start, 0.0));
  return new tevo::vector(tevo::linspace(stop, start, n));
}
%}

%union {
  char* ident;
  double f;
  int n;
  citi_headerline_t* line;
  citi_package_t* pkg;
  tevo::vector* v;
  record_chain<citi_package_t> pkgs;
  record_chain<citi_headerline_t> lines;
  record_chain<tevo::vector> vectors;
}

%token END 0 "$end"
%token InvalidCharacter
%token <f> Float
%token Eol
%token DATA
%token VAR
%token NAME
%token Begin
%token End
%token Version
%token <ident> Identifier
%token <n> Integer
%token CITIFILE
%token <ident> VarType
%token SegListBegin
%token VarListBegin
%token SegListEnd
%token VarListEnd
%token COMMENT
%token CONSTANT
%token SEG

%type <pkgs> PackageList
%type <pkg> Package
%type <lines> HeaderList
%type <line> Header HeaderLine
%type <vectors> DataList
%type <v> List Data Values FloatList Variables VarList

%destructor { free($$); } <ident>
%destructor { citi_free_lines($$); } <line>
%destructor { citi_free_lines($$.first); } <lines>
%destructor { citi_free_packages($$); } <pkg>
%destructor { citi_free_packages($$.first); } <pkgs>
%destructor { delete_chain($$); } <v>
%destructor { delete_chain($$.first); } <vectors>

%%

Input:
  PackageList { citi_root = $1.first; }
;

PackageList:
  %empty { $$ = {nullptr, nullptr}; }
  | PackageList Package { $$ = chain_append($1, $2); }
  | PackageList Eol
;

Package:
  Header DataList {
    $$ = new citi_package_t();
    $$->lines = $1;
    $$->data = $2.first;
    $$->next = nullptr;
  }
;

Header:
  CITIFILE Version Eol HeaderList { $$ = $4.first; }
;

HeaderList:
  %empty { $$ = {nullptr, nullptr}; }
  | HeaderList HeaderLine { $$ = chain_append($1, $2); }
;

HeaderLine:
  NAME Identifier Eol { $$ = new_line($2, nullptr, nullptr); }
  | VAR Identifier VarType Integer Eol {
    $$ = new_line(nullptr, $2, $3);
    $$->length = $4;
    $$->independent = true;
  }
  | DATA Identifier VarType Eol { $$ = new_data_line($2, $3, 0, -1, -1); }
  | DATA Identifier '[' Integer ',' Integer ']' VarType Eol { $$ = new_data_line($2, $8, 2, $4, $6); }
  | DATA Identifier '[' Integer ']' VarType Eol { $$ = new_data_line($2, $6, 1, $4, -1); }
  | CONSTANT Identifier Float MoreValues Eol {
    free($2);
    $$ = nullptr;
  }
;

MoreValues:
  ValueList
;

ValueList:
  %empty
  | ValueList Float
;

List:
  SegListBegin Eol SEG Float Float Float Eol SegListEnd Eol {
    $$ = segment($4, $5, $6);
    if (!$$) {
      citi_error("segment point count out of range");
      YYABORT;
    }
  }
  | VarListBegin Eol Variables VarListEnd Eol { $$ = $3; }
;

DataList:
  %empty { $$ = {nullptr, nullptr}; }
  | DataList Data { $$ = chain_append($1, $2); }
;

Data:
  Begin Eol Values End Eol { $$ = $3; }
  | List { $$ = $1; }
;

/* the values of a block from its last line to its first */
Values:
  FloatList {
    $$ = $1;
    $$->reverse();
  }
;

FloatList:
  %empty { $$ = new tevo::vector(); }
  | FloatList Float Eol {
    $$ = $1;
    $$->add(std::complex<double>($2, 0.0));
  }
  | FloatList Float ',' Float Eol {
    $$ = $1;
    $$->add(std::complex<double>($2, $4));
  }
;

Variables:
  VarList {
    $$ = $1;
    $$->reverse();
  }
;

VarList:
  %empty { $$ = new tevo::vector(); }
  | VarList Float Eol {
    $$ = $1;
    $$->add(std::complex<double>($2, 0.0));
  }
;

%%

int citi_error(const char* text) {
  logprint(0, "line %d: %s\n", citi_lineno, text);
  return 0;
}

void citi_free_lines(citi_headerline_t* line) {
  while (line) {
    citi_headerline_t* next = line->next;
    free(line->pkgname);
    free(line->varname);
    free(line->vartype);
    delete line;
    line = next;
  }
}

void citi_free_packages(citi_package_t* package) {
  while (package) {
    citi_package_t* next = package->next;
    citi_free_lines(package->lines);
    delete_chain(package->data);
    delete package;
    package = next;
  }
}

void citi_finalize(void) {
  citi_free_packages(citi_root);
  citi_root = nullptr;
  citi_lex_destroy();
}

void citi_reader_start(FILE* input) {
  citi_finalize();
  citi_scanner_start(input);
}
