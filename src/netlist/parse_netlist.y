/* Grammar of the netlist language: component, action, equation and subcircuit lines, each made
   into one parse record (netdefs.h); equations become expression trees. Every list is
   left-recursive, so that a netlist, a line or a list of any length takes a few parser stack
   entries (what truly nests, subcircuits and expressions, still takes a few a level): each
   element is appended to its list as it is read. The rules over the lists that a fixed token
   follows (Properties, Equations, Body) end a list on any token that cannot continue it, so that
   a token that cannot follow it either is reported where the fixed token is due, as the one
   expected. Nothing recovers from an error: the first one ends the parse, and the destructors
   free what the stack still holds. */

%define api.prefix {netlist_}
/* The messages of verbose errors, with a NumberPair read as the Assign it begins with (see
   yyreport_syntax_error). */
%define parse.error custom
%define parse.trace
/* A record names the line its definition starts on, and a syntax error the line of the
   offending token; the scanner keeps both, so the parse carries no locations. */

%code requires {
#include "equations/netdefs.h"
#include "readers/record_chain.h"

using netlist_definitions = record_chain<definition_t>;
using netlist_nodes = record_chain<node_t>;
using netlist_pairs = record_chain<pair_t>;
using netlist_values = record_chain<value_t>;
using netlist_eqns = record_chain<tevo::eqn::node>;
}

%{
#define YYINITDEPTH 200
#define YYMAXDEPTH 1000000

#include <complex>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "netlist/check_netlist.h"
#include "equations/equation.h"
#include "data/logging.h"

// The scanner makes the texts of component, action and definition lines in the line scratch;
// a complete line keeps what its records hold (netlist_keep_pairs, netlist_keep_text).
#undef yylex
#define yylex netlist_record_lex

using namespace tevo::eqn;

definition_t* definition_root = nullptr;

static definition_t* new_definition(char* type, char* instance, int action, int line);
static value_t* new_value(double number, char* scale, char* unit);
static value_t* new_ident(char* ident);
static node* new_char(char c);
static node* new_application(const char* name, node* args);
static node* new_binary(const char* name, node* left, node* right);
static node* new_range(node* from, node* to);
static void free_values(value_t* values);
static void delete_nodes(node* list);
%}

%union {
  char* ident;
  double d;
  struct {
    double r, i;
  } c;
  char chr;
  definition_t* definition;
  pair_t* pairs;
  value_t* values;
  tevo::eqn::node* eqn;
  netlist_definitions definitions;
  netlist_nodes nodelist;
  netlist_pairs pairlist;
  netlist_values valuelist;
  netlist_eqns eqns;
}

%code {
static netlist_pairs append_pairs(netlist_pairs list, pair_t* first);
static netlist_eqns join_eqns(netlist_eqns list, netlist_eqns more);
}

/* Single characters first, so that expected tokens are listed by their codes. */
%token END 0 "$end"
%token '"' '%' '(' ')' '*' '+' ',' '-' '.' '/' ':' ';' '=' '?' '[' ']' '^'
%token InvalidCharacter
%token <ident> Identifier Assign ScaleOrUnit
%token Eol Eqn DefSub EndSub
%token <d> REAL IMAG
%token <c> COMPLEX
%token <chr> Character
%token <ident> STRING
%token Or And NotEqual Equal Less Greater LessOrEqual GreaterOrEqual Not NEG POS
/* One or more key="number" in one token, the chain of their pairs, which stands for Assign '"'
   REAL '"' of each; last, so that the codes and the order of the tokens before it stay as they
   are. */
%token <pairs> NumberPair

%right '?' ':'
%left Or
%left And
%left NotEqual Equal
%left Less Greater LessOrEqual GreaterOrEqual
%left '-' '+'
%left '*' '/' '%'
%precedence Not NEG POS
%right '^'

%type <definitions> InputList DefBody
%type <definition> InputLine ActionLine DefinitionLine EquationLine
%type <definition> SubcircuitBody DefBegin Body DefBodyLine
%type <ident> InstanceIdentifier NodeIdentifier
%type <nodelist> NodeList
%type <pairs> Properties
%type <pairlist> PairList
%type <values> Value PropertyReal PropertyValue ValueList
%type <valuelist> ValueItems
%type <eqn> Equations Equation Expression ExpressionVector
%type <eqn> Vector Matrix Constant Range Reference Argument
%type <eqn> Application ExpressionList
%type <eqns> EquationList ExpressionCol ExpressionMatrix Arguments

%destructor { netlist_record_free($$); } <ident>
%destructor { netlist_drop_definitions($$); } <definition>
%destructor { netlist_free_pairs($$); } <pairs>
%destructor { free_values($$); } <values>
%destructor { delete_nodes($$); } <eqn>
%destructor { netlist_drop_definitions($$.first); } <definitions>
%destructor { netlist_free_nodes($$.first); } <nodelist>
%destructor { netlist_free_pairs($$.first); } <pairlist>
%destructor { free_values($$.first); } <valuelist>
%destructor { delete_nodes($$.first); } <eqns>

%initial-action { netlist_reader_start(netlist_in); }

%%

Input:
  InputList {
    // Reduced with the following token in hand: the end of the input accepts, anything else
    // is the syntax error that follows at once, and the old root stays.
    if (yychar == END)
      definition_root = $1.first;
    else
      netlist_drop_definitions($1.first);
  }
;

InputList:
  /* none */ { $$ = {nullptr, nullptr}; }
  | InputList InputLine { $$ = chain_append($1, $2); }
;

InputLine:
  SubcircuitBody
  | EquationLine
  | ActionLine
  | DefinitionLine
  | Eol { $$ = nullptr; }
;

ActionLine:
  '.' Identifier ':' InstanceIdentifier Properties Eol {
    $$ = new_definition($2, $4, 1, netlist_line_start());
    $$->pairs = netlist_keep_pairs($2, $5, false);
  }
;

DefinitionLine:
  Identifier ':' InstanceIdentifier NodeList Properties Eol {
    // a subcircuit instance's values are checked against the definition its Type names
    $$ = new_definition($1, $3, 0, netlist_line_start());
    $$->nodes = $4.first;
    $$->pairs = netlist_keep_pairs($1, $5, std::strcmp($1, "Sub") != 0);
  }
;

InstanceIdentifier:
  Identifier
  | ScaleOrUnit
;

NodeIdentifier:
  Identifier
  | ScaleOrUnit
;

NodeList:
  /* none */ { $$ = {nullptr, nullptr}; }
  | NodeList NodeIdentifier {
    node_t* n = static_cast<node_t*>(netlist_record_alloc(sizeof(node_t)));
    n->node = netlist_keep_text($2);
    $$ = chain_append($1, n);
  }
;

Properties:
  PairList { $$ = $1.first; }
;

PairList:
  /* none */ { $$ = {nullptr, nullptr}; }
  | PairList Assign Value {
    pair_t* p = static_cast<pair_t*>(netlist_line_alloc(sizeof(pair_t)));
    p->key = $2;
    p->value = $3;
    $$ = append_pairs($1, p);
  }
  | PairList Assign NoneValue {
    netlist_record_free($2);
    $$ = $1;
  }
  | PairList NumberPair { $$ = append_pairs($1, $2); }
;

NoneValue:
  /* none */
  | '"' '"'
;

Value:
  PropertyValue
  | '"' PropertyValue '"' { $$ = $2; }
;

PropertyReal:
  REAL { $$ = new_value($1, nullptr, nullptr); }
  | REAL ScaleOrUnit { $$ = new_value($1, $2, nullptr); }
  | REAL ScaleOrUnit ScaleOrUnit { $$ = new_value($1, $2, $3); }
;

PropertyValue:
  PropertyReal
  | InstanceIdentifier { $$ = new_ident($1); }
  | '[' InstanceIdentifier ']' { $$ = new_ident($2); }
  | '[' ValueList ']' { $$ = $2; }
;

/* numbers separated by ";", perhaps one after the last */
ValueList:
  /* none */ { $$ = nullptr; }
  | ValueItems { $$ = $1.first; }
  | ValueItems ';' { $$ = $1.first; }
;

ValueItems:
  PropertyReal { $$ = {$1, $1}; }
  | ValueItems ';' PropertyReal { $$ = chain_append($1, $3); }
;

EquationLine:
  Eqn ':' InstanceIdentifier Equation Equations Eol {
    $$ = new_definition(netlist_record_copy("Eqn", 3), $3, 1, netlist_line_start());
    $4->setNext($5);
    $4->setInstance($3);
    $4->applyInstance();
    $$->eqns = $4;
  }
;

Equations:
  EquationList { $$ = $1.first; }
;

EquationList:
  /* none */ { $$ = {nullptr, nullptr}; }
  | EquationList Equation { $$ = chain_append($1, $2); }
;

Equation:
  Assign '"' Expression '"' {
    assignment* a = new assignment();
    a->name = $1;
    a->body = $3;
    $$ = a;
  }
;

Expression:
  Constant
  | Reference
  | Application
  | '(' Expression ')' { $$ = $2; }
  | '[' Vector ']' { $$ = new_application("vector", $2); }
  | '[' Matrix ']' { $$ = new_application("matrix", $2); }
;

/* the elements of one row */
ExpressionCol:
  Expression { $$ = {$1, $1}; }
  | ExpressionCol ',' Expression { $$ = chain_append($1, $3); }
;

ExpressionVector:
  ExpressionCol { $$ = $1.first; }
;

Vector:
  ExpressionVector
;

/* the rows one after the other, a character ";" between two */
ExpressionMatrix:
  ExpressionCol ';' ExpressionCol { $$ = join_eqns(chain_append($1, new_char(';')), $3); }
  | ExpressionMatrix ';' ExpressionCol { $$ = join_eqns(chain_append($1, new_char(';')), $3); }
;

Matrix:
  ExpressionMatrix { $$ = $1.first; }
;

Constant:
  REAL {
    constant* c = new constant(TAG_DOUBLE);
    c->value.d = $1;
    $$ = c;
  }
  | IMAG {
    constant* c = new constant(TAG_COMPLEX);
    c->value.c = new std::complex<double>(0.0, $1);
    $$ = c;
  }
  | Character { $$ = new_char($1); }
  | STRING {
    constant* c = new constant(TAG_STRING);
    c->value.s = $1;
    $$ = c;
  }
;

Range:
  Expression ':' Expression { $$ = new_range($1, $3); }
  | ':' Expression { $$ = new_range(nullptr, $2); }
  | Expression ':' { $$ = new_range($1, nullptr); }
  | ':' { $$ = new_range(nullptr, nullptr); }
;

Reference:
  Identifier {
    reference* r = new reference();
    r->name = $1;
    $$ = r;
  }
;

Application:
  Identifier '(' ExpressionList ')' {
    $$ = new_application($1, $3);
    free($1);
  }
  | Reference '[' ExpressionList ']' {
    $1->setNext($3);
    $$ = new_application("array", $1);
  }
  | Expression '+' Expression { $$ = new_binary("+", $1, $3); }
  | Expression '-' Expression { $$ = new_binary("-", $1, $3); }
  | Expression '*' Expression { $$ = new_binary("*", $1, $3); }
  | Expression '/' Expression { $$ = new_binary("/", $1, $3); }
  | Expression '%' Expression { $$ = new_binary("%", $1, $3); }
  | '+' Expression %prec POS { $$ = new_application("+", $2); }
  | '-' Expression %prec NEG { $$ = new_application("-", $2); }
  | Expression '^' Expression { $$ = new_binary("^", $1, $3); }
  | Expression '?' Expression ':' Expression {
    $1->setNext($3);
    $3->setNext($5);
    $$ = new_application("?:", $1);
  }
  | Expression Less Expression { $$ = new_binary("<", $1, $3); }
  | Expression Greater Expression { $$ = new_binary(">", $1, $3); }
  | Expression GreaterOrEqual Expression { $$ = new_binary(">=", $1, $3); }
  | Expression LessOrEqual Expression { $$ = new_binary("<=", $1, $3); }
  | Expression Equal Expression { $$ = new_binary("==", $1, $3); }
  | Expression NotEqual Expression { $$ = new_binary("!=", $1, $3); }
  | Not Expression { $$ = new_application("!", $2); }
  | Expression And Expression { $$ = new_binary("&&", $1, $3); }
  | Expression Or Expression { $$ = new_binary("||", $1, $3); }
;

/* arguments separated by ",", perhaps one after the last; the first stands on the stack
   alone, so that nested applications take as many entries a level as their parentheses need */
ExpressionList:
  /* none */ { $$ = nullptr; }
  | Arguments { $$ = $1.first; }
  | Arguments ',' { $$ = $1.first; }
;

Arguments:
  Argument { $$ = {$1, $1}; }
  | Arguments ',' Argument { $$ = chain_append($1, $3); }
;

Argument:
  Expression
  | Range
;

SubcircuitBody:
  DefBegin Body DefEnd {
    $1->sub = $2;
    $$ = $1;
  }
;

DefBegin:
  DefSub InstanceIdentifier NodeList Properties Eol {
    $$ = new_definition(netlist_record_copy("Def", 3), $2, 1, netlist_line_start());
    $$->nodes = $3.first;
    $$->pairs = netlist_keep_pairs("Def", $4, false);
  }
;

/* as for arguments, the first line stands on the stack alone: a nested definition takes as many
   entries a level as its own lines need */
Body:
  /* none */ { $$ = nullptr; }
  | DefBody { $$ = $1.first; }
;

DefBody:
  DefBodyLine { $$ = chain_append(netlist_definitions{nullptr, nullptr}, $1); }
  | DefBody DefBodyLine { $$ = chain_append($1, $2); }
;

DefEnd:
  EndSub Eol
;

DefBodyLine:
  DefinitionLine
  | EquationLine
  | SubcircuitBody
  | Eol { $$ = nullptr; }
;

%%

// The line the token in hand starts on: an unexpected line end names the line it ends, not the
// next; the end of the input names the line it stands on.
int netlist_error(const char* text) {
  logprint(0, "line %d: %s\n", yychar == END ? netlist_lineno : netlist_token_line(), text);
  return 0;
}

// "syntax error, unexpected X, expecting A, B or C" as bison's verbose messages read, up to four
// expected tokens: a NumberPair is named and counted as the Assign it begins with, in whose place
// it always stands, so every message is the one the separate tokens give.
static int yyreport_syntax_error(const yypcontext_t* context) {
  std::string text = "syntax error";
  yysymbol_kind_t token = yypcontext_token(context);
  if (token != YYSYMBOL_YYEMPTY) {
    if (token == YYSYMBOL_NumberPair) token = YYSYMBOL_Assign;
    text += ", unexpected ";
    text += yysymbol_name(token);
    yysymbol_kind_t expected[YYNTOKENS];
    int count = yypcontext_expected_tokens(context, expected, YYNTOKENS);
    int kept = 0;
    for (int i = 0; i < count; i++)
      if (expected[i] != YYSYMBOL_NumberPair) expected[kept++] = expected[i];
    for (int i = 0; kept <= 4 && i < kept; i++) {
      text += i == 0 ? ", expecting " : i == kept - 1 ? " or " : ", ";
      text += yysymbol_name(expected[i]);
    }
  }
  netlist_error(text.c_str());
  return 0;
}

// A chain of pairs (a NumberPair stands for several) behind the list.
static netlist_pairs append_pairs(netlist_pairs list, pair_t* first) {
  pair_t* last = first;
  while (last->next) last = last->next;
  if (list.last)
    list.last->next = first;
  else
    list.first = first;
  list.last = last;
  return list;
}

static netlist_eqns join_eqns(netlist_eqns list, netlist_eqns more) {
  list.last->setNext(more.first);
  list.last = more.last;
  return list;
}

// line: where the definition's first token stands.
static definition_t* new_definition(char* type, char* instance, int action, int line) {
  definition_t* d = static_cast<definition_t*>(netlist_record_alloc(sizeof(definition_t)));
  d->type = netlist_keep_text(type);
  d->instance = netlist_keep_text(instance);
  d->action = action;
  d->line = line;
  return d;
}

static value_t* new_value(double number, char* scale, char* unit) {
  value_t* v = static_cast<value_t*>(netlist_line_alloc(sizeof(value_t)));
  v->value = number;
  v->scale = scale;
  v->unit = unit;
  return v;
}

static value_t* new_ident(char* ident) {
  value_t* v = static_cast<value_t*>(netlist_line_alloc(sizeof(value_t)));
  v->ident = ident;
  return v;
}

static node* new_char(char c) {
  constant* k = new constant(TAG_CHAR);
  k->value.chr = c;
  return k;
}

static node* new_application(const char* name, node* args) {
  application* a = new application(name, args ? args->count() : 0);
  a->args = args;
  return a;
}

static node* new_binary(const char* name, node* left, node* right) {
  left->setNext(right);
  return new_application(name, left);
}

// A missing bound of a range stands as the character "?".
static node* new_range(node* from, node* to) {
  if (from == nullptr) from = new_char('?');
  if (to == nullptr) to = new_char('?');
  return new_binary("range", from, to);
}

// Deletes a chain of trees. Each node is detached from its operands before it is deleted, so
// that deleting a tree nested a hundred thousand levels deep needs no deep recursion.
static void delete_nodes(node* list) {
  std::vector<node*> pending;
  for (; list; list = list->getNext()) pending.push_back(list);
  while (!pending.empty()) {
    node* n = pending.back();
    pending.pop_back();
    node* operands = nullptr;
    if (application* a = dynamic_cast<application*>(n)) {
      operands = a->args;
      a->args = nullptr;
    } else if (assignment* a = dynamic_cast<assignment*>(n)) {
      operands = a->body;
      a->body = nullptr;
    }
    for (; operands; operands = operands->getNext()) pending.push_back(operands);
    delete n;
  }
}

void netlist_free_value(value_t* value) {
  if (value == nullptr) return;
  netlist_record_free(value->ident);
  netlist_record_free(value->unit);
  netlist_record_free(value->scale);
  netlist_record_free(value);
}

static void free_values(value_t* values) {
  while (values) {
    value_t* next = values->next;
    netlist_free_value(values);
    values = next;
  }
}

void netlist_free_nodes(node_t* nodes) {
  while (nodes) {
    node_t* next = nodes->next;
    netlist_record_free(nodes->node);
    netlist_record_free(nodes->xlate);
    netlist_record_free(nodes);
    nodes = next;
  }
}

void netlist_free_pairs(pair_t* pairs) {
  while (pairs) {
    if (!netlist_release_pair(pairs)) return;
    pair_t* next = pairs->next;
    free_values(pairs->value);
    netlist_record_free(pairs->key);
    netlist_record_free(pairs);
    pairs = next;
  }
}

void netlist_free_definition(definition_t* definition) {
  if (definition == nullptr) return;
  netlist_free_nodes(definition->nodes);
  if (!definition->copy) netlist_free_pairs(definition->pairs);
  netlist_record_free(definition->subcircuit);
  netlist_record_free(definition->type);
  netlist_record_free(definition->instance);
  netlist_record_free(definition);
}

// Bodies are spliced into the walk instead of recursed into, so deep nesting needs no stack.
static void free_definitions(definition_t* list, bool equations) {
  while (list) {
    definition_t* next = list->next;
    if (definition_t* body = list->sub) {
      definition_t* last = body;
      while (last->next) last = last->next;
      last->next = next;
      next = body;
    }
    if (equations) delete_nodes(list->eqns);
    netlist_free_definition(list);
    list = next;
  }
}

void netlist_free_definitions(definition_t* list) { free_definitions(list, false); }

void netlist_drop_definitions(definition_t* list) { free_definitions(list, true); }

