/* Grammar of the dataset text format. The value lists, name lists and block sequence nest to the
   right, so values arrive last to first; each block's vector is reversed once it is complete. */

%define api.prefix {dataset_}
%define parse.error verbose

%code requires {
#include <cstdio>
}

%{
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000000

#include <cstdlib>
#include <cstring>

#include "readers/check_dataset.h"
#include "data/dataset.h"
#include "data/logging.h"

tevo::dataset* dataset_result = nullptr;
tevo::vector* dataset_vector = nullptr;
tevo::strlist* dataset_idents = nullptr;

int dataset_lex(void);
%}

%union {
  char* ident;
  double f;
  struct {
    double r, i;
  } c;
  long n;
}

%token END 0 "$end"
%token InvalidCharacter
%token <ident> Identifier
%token <f> REAL
%token <c> IMAG
%token <c> COMPLEX
%token <n> Integer
%token Eol
%token IndepBegin
%token DepBegin
%token IndepEnd
%token DepEnd
%token Version

%destructor { free($$); } <ident>

%%

Input:
  VersionLine VariableList
;

VersionLine:
  Version Eol {
    delete dataset_result;
    dataset_result = new tevo::dataset();
  }
;

VariableList:
  /* none */
  | Variable VariableList
  | Eol VariableList
;

Variable:
  '<' DepBegin Identifier IdentifierList '>' FloatList '<' DepEnd '>' {
    tevo::vector* v = dataset_vector;
    dataset_vector = nullptr;
    v->setName($3);
    free($3);
    v->reverse();
    v->setDependencies(dataset_idents);
    dataset_idents = nullptr;
    dataset_result->appendVariable(v);
  }
  | '<' IndepBegin Identifier Integer '>' FloatList '<' IndepEnd '>' {
    tevo::vector* v = dataset_vector;
    dataset_vector = nullptr;
    v->setRequested((int)$4);
    v->setName($3);
    free($3);
    v->reverse();
    dataset_result->appendDependency(v);
  }
;

FloatList:
  /* none */ {
    delete dataset_vector;
    dataset_vector = new tevo::vector();
  }
  | REAL FloatList {
    dataset_vector->add(std::complex<double>($1, 0.0));
  }
  | COMPLEX FloatList {
    dataset_vector->add(std::complex<double>($1.r, $1.i));
  }
  | IMAG FloatList {
    dataset_vector->add(std::complex<double>(0.0, $1.i));
  }
  | Eol FloatList
;

IdentifierList:
  /* none */ {
    delete dataset_idents;
    dataset_idents = new tevo::strlist();
  }
  | Identifier IdentifierList {
    dataset_idents->add($1);
    free($1);
  }
;

%%

void dataset_error(const char* text) { logprint(0, "line %d: %s\n", dataset_lineno, text); }

void dataset_reader_start(FILE* input) {
  dataset_reader_finish();
  dataset_scanner_start(input);
}

tevo::dataset* dataset_reader_take(void) {
  tevo::dataset* d = dataset_result;
  dataset_result = nullptr;
  return d;
}

void dataset_reader_finish(void) {
  delete dataset_result;
  dataset_result = nullptr;
  delete dataset_vector;
  dataset_vector = nullptr;
  delete dataset_idents;
  dataset_idents = nullptr;
  dataset_lex_destroy();
  dataset_lineno = 1;
}
