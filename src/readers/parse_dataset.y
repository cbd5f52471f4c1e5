/* Grammar of the dataset text format. The value lists, name lists and block sequence are
   left-recursive, so that a file of any length takes a few parser stack entries: values are added
   to the block's vector in file order, and the names of a dependent block are kept until its
   ">", where they become the block's name list in file order. The rules over the lists
   (Dependencies, Values) end a list on any token that cannot continue it, so that a token that
   cannot follow it either is reported where the next fixed token is due, as the one expected. */

%define api.prefix {dataset_}
%define parse.error verbose

%code requires {
#include <cstdio>
#include <vector>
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
  std::vector<char*>* names;  // in file order
}

%code {
static void free_names(std::vector<char*>* names) {
  for (char* name : *names) free(name);
  delete names;
}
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

%type <names> IdentifierList

%destructor { free($$); } <ident>
%destructor { free_names($$); } <names>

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
  | VariableList Variable
  | VariableList Eol
;

Variable:
  '<' DepBegin Identifier Dependencies '>' Values '<' DepEnd '>' {
    tevo::vector* v = dataset_vector;
    dataset_vector = nullptr;
    v->setName($3);
    free($3);
    v->setDependencies(dataset_idents);
    dataset_idents = nullptr;
    dataset_result->appendVariable(v);
  }
  | '<' IndepBegin Identifier Integer '>' Values '<' IndepEnd '>' {
    tevo::vector* v = dataset_vector;
    dataset_vector = nullptr;
    v->setRequested((int)$4);
    v->setName($3);
    free($3);
    dataset_result->appendDependency(v);
  }
;

/* the values of a block go to a new current vector */
Values:
  FloatList
;

FloatList:
  /* none */ {
    delete dataset_vector;
    dataset_vector = new tevo::vector();
  }
  | FloatList REAL {
    dataset_vector->add(std::complex<double>($2, 0.0));
  }
  | FloatList COMPLEX {
    dataset_vector->add(std::complex<double>($2.r, $2.i));
  }
  | FloatList IMAG {
    dataset_vector->add(std::complex<double>(0.0, $2.i));
  }
  | FloatList Eol
;

/* the names of a dependent block become the current name list */
Dependencies:
  IdentifierList {
    delete dataset_idents;
    dataset_idents = new tevo::strlist();
    // strlist::add puts each name in front: the last one first
    for (auto name = $1->rbegin(); name != $1->rend(); ++name) dataset_idents->add(*name);
    free_names($1);
  }
;

IdentifierList:
  /* none */ { $$ = new std::vector<char*>(); }
  | IdentifierList Identifier {
    $$ = $1;
    $$->push_back($2);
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
