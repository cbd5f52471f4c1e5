/* Grammar of MDL files and the operations that free the tree it builds. Every list rule is
   left-recursive, so that a list of any length takes a few parser stack entries (what truly
   nests, blocks in blocks, still takes a few a level): a list is appended to as it is read and
   keeps file order. The contents of a block (LinkContents, TableContents and the like) are none
   or a list that begins with its first item, so that a block nested first in its block takes no
   more stack than its own tokens, and so that the list ends on any token that cannot continue
   it: a token that cannot follow it either is reported where the "}" is due, as the one
   expected. Items that the conversion does not need (plot, editor and optimiser settings) are
   parsed for their syntax and released at once. A failed parse releases what it had built
   through the destructors below and leaves mdl_root as it was. Messages go to the standard error
   stream. */

%define api.prefix {mdl_}
%define parse.error verbose
%define parse.trace

%code requires {
#include "readers/check_mdl.h"
#include "readers/record_chain.h"
}

%{
#define YYINITDEPTH 200
#define YYMAXDEPTH 1000000

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "readers/check_mdl.h"

mdl_link_t* mdl_root = nullptr;

int mdl_lex(void);

// A zero-filled record of the C heap, which the free operations release with free().
template <class T> static T* mdl_new() {
  T* record = static_cast<T*>(std::calloc(1, sizeof(T)));
  if (record == nullptr) throw std::bad_alloc();
  return record;
}

// Integer fields take the number truncated toward zero; out-of-range numbers saturate.
static int mdl_int(double x) {
  if (std::isnan(x)) return 0;
  if (x >= (double)INT_MAX) return INT_MAX;
  if (x <= (double)INT_MIN) return INT_MIN;
  return (int)x;
}

static mdl_element_t* mdl_new_element(double number, char* name, char* value, char* attribute) {
  mdl_element_t* e = mdl_new<mdl_element_t>();
  e->number = mdl_int(number);
  e->name = name;
  e->value = value;
  e->attribute = attribute;
  return e;
}

static mdl_lcontent_t* mdl_new_lcontent(int kind, void* item) {
  mdl_lcontent_t* c = mdl_new<mdl_lcontent_t>();
  c->kind = kind;
  c->item = item;
  return c;
}

static mdl_dcontent_t* mdl_new_dcontent(int kind, void* item) {
  mdl_dcontent_t* c = mdl_new<mdl_dcontent_t>();
  c->kind = kind;
  c->item = item;
  return c;
}

static void mdl_free_lcontents(mdl_lcontent_t* c) {
  while (c) {
    mdl_lcontent_t* next = c->next;
    mdl_free_lcontent(c);
    c = next;
  }
}

static void mdl_free_dcontents(mdl_dcontent_t* c) {
  while (c) {
    mdl_dcontent_t* next = c->next;
    mdl_free_dcontent(c);
    c = next;
  }
}
%}

%union {
  char* str;
  double num;
  mdl_link_t* link;
  mdl_lcontent_t* lcontent;
  mdl_data_t* data;
  mdl_dcontent_t* dcontent;
  mdl_table_t* table;
  mdl_hyptable_t* hyptable;
  mdl_element_t* element;
  mdl_dataset_t* dataset;
  mdl_datasize_t* datasize;
  mdl_point_t* point;
  record_chain<mdl_link_t> links;
  record_chain<mdl_lcontent_t> lcontents;
  record_chain<mdl_dcontent_t> dcontents;
  record_chain<mdl_element_t> elements;
  record_chain<mdl_point_t> points;
}


%token END 0 "$end"
%token LINK
%token <str> Identifier
%token <str> String
%token InvalidCharacter
%token <num> Real
%token <str> t_LINK
%token t_VIEW t_TABLE t_PSTABLE t_CNTABLE t_OPTIMEDIT t_BLKEDIT t_HYPTABLE t_ELEMENT t_DATA
%token t_DATASET t_DATASIZE t_POINT t_MEMBER t_LIST t_PLOTOPTIMIZEROPT t_PLOTOPTIMIZERTRACESET
%token t_PLOTOPTIMIZERTRACEREGSET t_PLOTOPTIMIZERTRACENATREGSET t_PLOTERROR t_TYPE t_CIRCUITDECK
%token t_PARAM t_RANGE t_CONNPAIR t_CALDATA t_CALSET t_TERM t_APPLIC t_SUBAPP t_EDITSIZE t_PLOTSIZE
%token t_OPTRANGE

%type <links> LinkList
%type <link> LINK_Definition
%type <lcontents> LinkContentList
%type <lcontent> LinkContents LinkContent
%type <data> DATA_Definition
%type <dcontents> DataContentList
%type <dcontent> DataContents DataContent
%type <table> TABLE_Definition
%type <hyptable> HYPTABLE_Definition
%type <elements> TableContentList HypTableContentList
%type <element> TableContents TableContent HypTableContents HypTableContent ELEMENT_Line
%type <dataset> DATASET_Definition DSContent
%type <datasize> DATASIZE_Line
%type <str> TYPE_Line
%type <points> PointList
%type <point> Point POINT_Line

%destructor { std::free($$); } <str>
%destructor { mdl_free_links($$); } <link>
%destructor { mdl_free_lcontents($$); } <lcontent>
%destructor { mdl_free_data($$); } <data>
%destructor { mdl_free_dcontents($$); } <dcontent>
%destructor { mdl_free_table($$); } <table>
%destructor { mdl_free_hyptable($$); } <hyptable>
%destructor { mdl_free_elements($$); } <element>
%destructor { mdl_free_dataset($$); } <dataset>
%destructor { mdl_free_datasize($$); } <datasize>
%destructor { mdl_free_points($$); } <point>
%destructor { mdl_free_links($$.first); } <links>
%destructor { mdl_free_lcontents($$.first); } <lcontents>
%destructor { mdl_free_dcontents($$.first); } <dcontents>
%destructor { mdl_free_elements($$.first); } <elements>
%destructor { mdl_free_points($$.first); } <points>

%%

Input:
  LinkList {
    /* Default reductions may reduce this rule on a look-ahead that then fails; the tree becomes
       reachable only when the end of the input follows. */
    if (mdl_char == END) {
      mdl_root = $1.first;
    } else {
      mdl_free_links($1.first);
    }
  }
;

LinkList:
  %empty { $$ = {nullptr, nullptr}; }
  | LinkList LINK_Definition { $$ = chain_append($1, $2); }
;

LINK_Definition:
  LINK t_LINK String '{' LinkContents '}' {
    $$ = mdl_new<mdl_link_t>();
    $$->type = $2;
    $$->name = $3;
    $$->content = $5;
  }
;

LinkContents:
  %empty { $$ = nullptr; }
  | LinkContentList { $$ = $1.first; }
;

LinkContentList:
  LinkContent { $$ = chain_append<mdl_lcontent_t>({nullptr, nullptr}, $1); }
  | LinkContentList LinkContent { $$ = chain_append($1, $2); }
;

LinkContent:
  VIEW_Line { $$ = nullptr; }
  | APPLIC_Line { $$ = nullptr; }
  | SUBAPP_Line { $$ = nullptr; }
  | LIST_Line { $$ = nullptr; }
  | MEMBER_Line { $$ = nullptr; }
  | TABLE_Definition { $$ = mdl_new_lcontent(t_TABLE, $1); }
  | LINK_Definition { $$ = mdl_new_lcontent(t_LINK, $1); }
  | DATA_Definition { $$ = mdl_new_lcontent(t_DATA, $1); }
;

DATA_Definition:
  t_DATA '{' DataContents '}' {
    $$ = mdl_new<mdl_data_t>();
    $$->content = $3;
  }
;

DataContents:
  %empty { $$ = nullptr; }
  | DataContentList { $$ = $1.first; }
;

DataContentList:
  DataContent { $$ = chain_append<mdl_dcontent_t>({nullptr, nullptr}, $1); }
  | DataContentList DataContent { $$ = chain_append($1, $2); }
;

DataContent:
  PLOTOPTIMIZEROPT_Line { $$ = nullptr; }
  | PLOTOPTIMIZERTRACESET_Line { $$ = nullptr; }
  | PLOTOPTIMIZERTRACEREGSET_Line { $$ = nullptr; }
  | PLOTOPTIMIZERTRACENATREGSET_Line { $$ = nullptr; }
  | PLOTERROR_Line { $$ = nullptr; }
  | EDITSIZE_Line { $$ = nullptr; }
  | PLOTSIZE_Line { $$ = nullptr; }
  | TABLE_Definition { mdl_free_table($1); $$ = nullptr; }
  | PSTABLE_Definition { $$ = nullptr; }
  | CNTABLE_Definition { $$ = nullptr; }
  | OPTIMEDIT_Definition { $$ = nullptr; }
  | CALSET_Definition { $$ = nullptr; }
  | HYPTABLE_Definition { $$ = mdl_new_dcontent(t_HYPTABLE, $1); }
  | DATASET_Definition { $$ = mdl_new_dcontent(t_DATASET, $1); }
  | BLKEDIT_Definition { $$ = nullptr; }
  | CIRCUITDECK_Definition { $$ = nullptr; }
;

TABLE_Definition:
  t_TABLE String '{' TableContents '}' {
    $$ = mdl_new<mdl_table_t>();
    $$->name = $2;
    $$->elements = $4;
  }
  | t_TABLE String Real '{' TableContents '}' {
    $$ = mdl_new<mdl_table_t>();
    $$->name = $2;
    $$->elements = $5;
  }
  | t_TABLE '{' '}' { $$ = mdl_new<mdl_table_t>(); }
;

TableContents:
  %empty { $$ = nullptr; }
  | TableContentList { $$ = $1.first; }
;

TableContentList:
  TableContent { $$ = chain_append<mdl_element_t>({nullptr, nullptr}, $1); }
  | TableContentList TableContent { $$ = chain_append($1, $2); }
;

TableContent:
  VIEW_Line { $$ = nullptr; }
  | ELEMENT_Line { $$ = $1; }
  | TABLE_Definition { mdl_free_table($1); $$ = nullptr; }
;

HYPTABLE_Definition:
  t_HYPTABLE String '{' HypTableContents '}' {
    $$ = mdl_new<mdl_hyptable_t>();
    $$->name = $2;
    $$->elements = $4;
  }
;

HypTableContents:
  %empty { $$ = nullptr; }
  | HypTableContentList { $$ = $1.first; }
;

HypTableContentList:
  HypTableContent { $$ = chain_append<mdl_element_t>({nullptr, nullptr}, $1); }
  | HypTableContentList HypTableContent { $$ = chain_append($1, $2); }
;

HypTableContent:
  VIEW_Line { $$ = nullptr; }
  | ELEMENT_Line { $$ = $1; }
;

ELEMENT_Line:
  t_ELEMENT Real String String String { $$ = mdl_new_element($2, $3, $4, $5); }
  | t_ELEMENT Real String String { $$ = mdl_new_element($2, $3, $4, nullptr); }
  | t_ELEMENT String String { $$ = mdl_new_element(0.0, $2, $3, nullptr); }
;

VIEW_Line:
  t_VIEW Identifier Real String { std::free($2); std::free($4); }
;

DATASET_Definition:
  t_DATASET '{' DSContent '}' { $$ = $3; }
;

DSContent:
  DATASIZE_Line TYPE_Line PointList {
    $$ = mdl_new<mdl_dataset_t>();
    $$->size = $1;
    $$->type1 = $2;
    $$->data1 = $3.first;
  }
  | DATASIZE_Line TYPE_Line PointList TYPE_Line PointList {
    $$ = mdl_new<mdl_dataset_t>();
    $$->size = $1;
    $$->type1 = $2;
    $$->data1 = $3.first;
    $$->type2 = $4;
    $$->data2 = $5.first;
  }
;

DATASIZE_Line:
  t_DATASIZE Identifier Real Real Real {
    $$ = mdl_new<mdl_datasize_t>();
    $$->kind = $2;
    $$->points = mdl_int($3);
    $$->rows = mdl_int($4);
    $$->cols = mdl_int($5);
  }
;

TYPE_Line:
  t_TYPE Identifier { $$ = $2; }
;

PointList:
  %empty { $$ = {nullptr, nullptr}; }
  | PointList Point { $$ = chain_append($1, $2); }
;

Point:
  POINT_Line { $$ = $1; }
;

POINT_Line:
  t_POINT Real Real Real Real Real {
    $$ = mdl_new<mdl_point_t>();
    $$->index = mdl_int($2);
    $$->row = mdl_int($3);
    $$->col = mdl_int($4);
    $$->real = $5;
    $$->imag = $6;
  }
;

PSTABLE_Definition:
  t_PSTABLE String '{' PSContents '}' { std::free($2); }
;

PSContents:
  %empty
  | PSContentList
;

PSContentList:
  PSContent
  | PSContentList PSContent
;

PSContent:
  PARAM_Line
  | RANGE_Line
  | OPTRANGE_Line
;

PARAM_Line:
  t_PARAM Identifier String { std::free($2); std::free($3); }
;

RANGE_Line:
  t_RANGE Identifier String String { std::free($2); std::free($3); std::free($4); }
;

OPTRANGE_Line:
  t_OPTRANGE Identifier String String { std::free($2); std::free($3); std::free($4); }
;

CIRCUITDECK_Definition:
  t_CIRCUITDECK '{' '}'
;

BLKEDIT_Definition:
  t_BLKEDIT String '{' '}' { std::free($2); }
;

CNTABLE_Definition:
  t_CNTABLE String '{' ConnTableContents '}' { std::free($2); }
;

ConnTableContents:
  %empty
  | ConnTableContentList
;

ConnTableContentList:
  ConnTableContent
  | ConnTableContentList ConnTableContent
;

ConnTableContent:
  CONNPAIR_Line
;

CONNPAIR_Line:
  t_CONNPAIR String String { std::free($2); std::free($3); }
;

OPTIMEDIT_Definition:
  t_OPTIMEDIT '{' OptEditContents '}'
;

OptEditContents:
  %empty
  | OptEditContentList
;

OptEditContentList:
  OptEditContent
  | OptEditContentList OptEditContent
;

OptEditContent:
  VIEW_Line
  | TABLE_Definition { mdl_free_table($1); }
;

CALSET_Definition:
  t_CALSET String '{' CalSetContent '}' { std::free($2); }
;

CalSetContent:
  Identifier Real Identifier Real Identifier Real CALDATA_Definition {
    std::free($1);
    std::free($3);
    std::free($5);
  }
;

CALDATA_Definition:
  t_CALDATA '{' CalDataContents '}'
;

CalDataContents:
  %empty
  | CalDataContentList
;

CalDataContentList:
  CalDataContent
  | CalDataContentList CalDataContent
;

CalDataContent:
  TERM_Line PointList { mdl_free_points($2.first); }
;

TERM_Line:
  t_TERM Real
;

APPLIC_Line:
  t_APPLIC String Real Real Real { std::free($2); }
;

SUBAPP_Line:
  t_SUBAPP String Real { std::free($2); }
;

LIST_Line:
  t_LIST t_LINK String { std::free($2); std::free($3); }
;

MEMBER_Line:
  t_MEMBER t_LINK String { std::free($2); std::free($3); }
;

PLOTOPTIMIZEROPT_Line:
  t_PLOTOPTIMIZEROPT Identifier Real { std::free($2); }
;

PLOTOPTIMIZERTRACESET_Line:
  t_PLOTOPTIMIZERTRACESET String String String { std::free($2); std::free($3); std::free($4); }
  | t_PLOTOPTIMIZERTRACESET String String { std::free($2); std::free($3); }
;

PLOTOPTIMIZERTRACEREGSET_Line:
  t_PLOTOPTIMIZERTRACEREGSET String Real String String String String {
    std::free($2);
    std::free($4);
    std::free($5);
    std::free($6);
    std::free($7);
  }
;

PLOTOPTIMIZERTRACENATREGSET_Line:
  t_PLOTOPTIMIZERTRACENATREGSET String Real String String String String {
    std::free($2);
    std::free($4);
    std::free($5);
    std::free($6);
    std::free($7);
  }
;

PLOTERROR_Line:
  t_PLOTERROR Identifier Real { std::free($2); }
;

EDITSIZE_Line:
  t_EDITSIZE Real Real
;

PLOTSIZE_Line:
  t_PLOTSIZE Real Real
;

%%

int mdl_error(const char* message) {
  std::fprintf(stderr, "line %d: %s\n", mdl_lineno, message);
  return 0;
}

void mdl_free_point(mdl_point_t* point) { std::free(point); }

void mdl_free_points(mdl_point_t* points) {
  while (points) {
    mdl_point_t* next = points->next;
    mdl_free_point(points);
    points = next;
  }
}

void mdl_free_element(mdl_element_t* element) {
  if (!element) return;
  std::free(element->name);
  std::free(element->value);
  std::free(element->attribute);
  std::free(element);
}

void mdl_free_elements(mdl_element_t* elements) {
  while (elements) {
    mdl_element_t* next = elements->next;
    mdl_free_element(elements);
    elements = next;
  }
}

void mdl_free_table(mdl_table_t* table) {
  if (!table) return;
  std::free(table->name);
  mdl_free_elements(table->elements);
  std::free(table);
}

void mdl_free_hyptable(mdl_hyptable_t* table) {
  if (!table) return;
  std::free(table->name);
  mdl_free_elements(table->elements);
  std::free(table);
}

void mdl_free_datasize(mdl_datasize_t* size) {
  if (!size) return;
  std::free(size->kind);
  std::free(size);
}

void mdl_free_dataset(mdl_dataset_t* dataset) {
  if (!dataset) return;
  std::free(dataset->type1);
  mdl_free_points(dataset->data1);
  std::free(dataset->type2);
  mdl_free_points(dataset->data2);
  mdl_free_datasize(dataset->size);
  std::free(dataset);
}

void mdl_free_dcontent(mdl_dcontent_t* content) {
  if (!content) return;
  if (content->kind == t_HYPTABLE) {
    mdl_free_hyptable(static_cast<mdl_hyptable_t*>(content->item));
  } else if (content->kind == t_DATASET) {
    mdl_free_dataset(static_cast<mdl_dataset_t*>(content->item));
  }
  std::free(content);
}

void mdl_free_data(mdl_data_t* data) {
  if (!data) return;
  mdl_free_dcontents(data->content);
  std::free(data);
}

void mdl_free_lcontent(mdl_lcontent_t* content) {
  if (!content) return;
  if (content->kind == t_LINK) {
    mdl_free_link(static_cast<mdl_link_t*>(content->item));
  } else if (content->kind == t_TABLE) {
    mdl_free_table(static_cast<mdl_table_t*>(content->item));
  } else if (content->kind == t_DATA) {
    mdl_free_data(static_cast<mdl_data_t*>(content->item));
  }
  std::free(content);
}

// Nested links are released from a work list rather than by recursion, so that no depth of
// nesting can exhaust the call stack.
void mdl_free_link(mdl_link_t* link) {
  std::vector<mdl_link_t*> pending;
  if (link) pending.push_back(link);
  while (!pending.empty()) {
    mdl_link_t* l = pending.back();
    pending.pop_back();
    for (mdl_lcontent_t* c = l->content; c;) {
      mdl_lcontent_t* next = c->next;
      if (c->kind == t_LINK) {
        if (c->item) pending.push_back(static_cast<mdl_link_t*>(c->item));
        std::free(c);
      } else {
        mdl_free_lcontent(c);
      }
      c = next;
    }
    std::free(l->name);
    std::free(l->type);
    std::free(l);
  }
}

void mdl_free_links(mdl_link_t* links) {
  while (links) {
    mdl_link_t* next = links->next;
    mdl_free_link(links);
    links = next;
  }
}
