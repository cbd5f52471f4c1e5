/* The grammar of path and text attributes and the two entries pparse and tparse that run it
   with its scanner (scanner.c).

   Tokens carry no value: the scanner leaves the text of a name, number or chunk in the parse
   context (tkstart, tklen), and every production that reads it is reduced before the next such
   token is scanned.

   Lists grow at the head while they are built and are turned to source order where a node
   takes them. Every node, text and constant made here belongs to the tree of the parse; a
   failed parse releases what it made through the destructors of the symbols on the stack.

   Process-wide state: bison's velktpathchar, velktpathlval and velktpathnerrs. */

%define api.prefix {velktpath}
%define api.value.type {void*}
%parse-param {p_pparse pparse}
%lex-param {p_pparse pparse}
%initial-action { velktpathnerrs = 0; }

%code requires {
#include "velk/tpath.h"
}

%{
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

#include <stdlib.h>
#include <string.h>

#include "internal.h"

static void velktpatherror(p_pparse pparse, const char* message);

static p_path node(p_pparse pparse, const char* name, velk_fn callback);
static p_path named(p_pparse pparse, const char* name, int length, const char* callbackname,
                    velk_fn callback);
static p_path name_node(p_pparse pparse, const char* callbackname, velk_fn callback);
static p_path operation(p_pparse pparse, const char* name, velk_fn callback, p_slist left,
                        p_slist right);
static p_path function(p_pparse pparse, const char* name, velk_fn callback, p_path first,
                       p_path second);
static p_path condition(p_pparse pparse, const char* name, velk_fn callback, p_path first,
                        p_path second);
static p_path with_text(p_path path, p_text text);
static p_text bracket(p_pparse pparse, const char* value, p_slist tokens);
static p_velkt constant(const char* text, int length);
static p_velkt token_text(p_pparse pparse);
static p_text quoted(p_pparse pparse, p_slist tokens);
static p_slist in_order(p_slist list);
static p_slist push(p_slist list, void* item);
static p_slist one(void* item);
static p_slist keep_last(p_slist steps);
static void keep_path(p_pparse pparse, p_path path);
static void free_steps(p_slist steps);
static void free_alternatives(p_slist alternatives);
static void free_tokens(p_slist tokens);

#define STEP(name) ((velk_fn)(name))
%}

%token END 0 "$end"
%token NL 258 "\\n"
%token CR 259 "\\r"
%token TAB 260 "\\t"
%token PCTPAREN 261 "%("
%token PCTS 262 "%s"
%token TICP 263 "'%p'"
%token CHUNK 264 "text chunk"
%token TEXTSTART 265 "start of text"
%token QEND 266 "closing quote"
%token LPAREN 267 "("
%token RPAREN 268 ")"
%token DOLLARPAREN 269 "$("
%token DOLLARNAME 270 "$name"
%token AROBAPAREN 271 "@("
%token AROBANAME 272 "@name"
%token CROIXCROIXPAREN 273 "##("
%token CROIXSTAR 274 "#*"
%token CROIXCROIXNAME 275 "##name"
%token CROIXPAREN 276 "#("
%token CROIXNAME 277 "#name"
%token QSTART 278 "opening quote"
%token NE 279 "!="
%token GT 280 ">"
%token LT 281 "<"
%token STAR 282 "*"
%token INCR 283 "++"
%token DECR 284 "--"
%token PLUS 285 "+"
%token COLON 286 ":"
%token COMMA 287 ","
%token VBAR 288 "|"
%token MINUS 289 "-"
%token DOTDOT 290 ".."
%token DOT 291 "."
%token SLASH 292 "/"
%token EQ 293 "="
%token LBRACKET 294 "["
%token RBRACKET 295 "]"
%token VELKT 296 "velkt"
%token AND 297 "and"
%token COUNT 298 "count"
%token EXISTS 299 "exists"
%token FALSE 300 "false"
%token ID 301 "id"
%token INDEX 302 "index"
%token ISDEFAULT 303 "isdefault"
%token LOWERCASE 304 "lower-case"
%token NILLED 305 "nilled"
%token NOT 306 "not"
%token OR 307 "or"
%token POSITION 308 "position"
%token RETURNED 309 "returned"
%token REVERSE 310 "reverse"
%token SORT 311 "sort"
%token TEXT 312 "text"
%token TRUE 313 "true"
%token UID 314 "uid"
%token UPPERCASE 315 "upper-case"
%token IDENTIFIER 316 "identifier"
%token REAL 317 "real number"
%token INTEGER 318 "integer"

%destructor { free_ppath($$); } path step atom fname predicate condition disjunction
%destructor { free_ppath($$); } conjunction negation test
%destructor { free_steps($$); } sum product signed postfix located steps
%destructor { free_alternatives($$); } union
%destructor { free_ptext($$); } quoted
%destructor { free_tokens($$); } text
%destructor { velk_tpath_tree_free($$); } piece

%%

start:
    pathlist
  | TEXTSTART text { pparse->_text = bracket(pparse, "", $2); }
  ;

pathlist:
    path { keep_path(pparse, $1); }
  | pathlist COMMA path { keep_path(pparse, $3); }
  ;

path:
    union {
      p_path path = node(pparse, "path", NULL);
      path->_bar = in_order($1);
      $$ = path;
    }
  ;

union:
    sum { $$ = one($1); }
  | union VBAR sum { $$ = push($1, $3); }
  ;

sum:
    product
  | sum PLUS product { $$ = one(operation(pparse, "addptraverse", STEP(addptraverse), $1, $3)); }
  | sum MINUS product { $$ = one(operation(pparse, "addmtraverse", STEP(addmtraverse), $1, $3)); }
  ;

product:
    signed
  | product STAR signed {
      $$ = one(operation(pparse, "multtimetraverse", STEP(multtimetraverse), $1, $3));
    }
  | product COLON signed {
      $$ = one(operation(pparse, "multdivtraverse", STEP(multdivtraverse), $1, $3));
    }
  ;

signed:
    postfix
  | PLUS postfix {
      $$ = one(operation(pparse, "unaryptraverse", STEP(unaryptraverse), $2, NULL));
    }
  | MINUS postfix {
      $$ = one(operation(pparse, "unarymtraverse", STEP(unarymtraverse), $2, NULL));
    }
  ;

postfix:
    located
  | located INCR {
      $$ = one(operation(pparse, "incrptraverse", STEP(incrptraverse), keep_last($1), NULL));
    }
  | located DECR {
      $$ = one(operation(pparse, "incrmtraverse", STEP(incrmtraverse), keep_last($1), NULL));
    }
  ;

located:
    steps { $$ = in_order($1); }
  | steps SLASH { $$ = in_order($1); }
  | SLASH steps { $$ = push(in_order($2), node(pparse, "root00", STEP(root00))); }
  | SLASH steps SLASH { $$ = push(in_order($2), node(pparse, "root00", STEP(root00))); }
  ;

steps:
    step { $$ = one($1); }
  | steps SLASH step { $$ = push($1, $3); }
  ;

step:
    atom predicate {
      p_path step = $1;
      step->_c = one($2);
      $$ = step;
    }
  | predicate {
      p_path step = node(pparse, "location00", STEP(location00));
      step->_c = one($1);
      $$ = step;
    }
  | atom
  | LPAREN path RPAREN {
      p_path group = $2;
      group->_callbackname = (char*)"groupage";
      group->_callback = STEP(groupage);
      $$ = group;
    }
  ;

fname:
    IDENTIFIER { $$ = name_node(pparse, NULL, NULL); }
  ;

atom:
    DOT { $$ = node(pparse, "location00.dot", STEP(location00)); }
  | DOTDOT { $$ = node(pparse, "location01.dotdot", STEP(location01)); }
  | INTEGER {
      p_path integer = node(pparse, "location10.intp", STEP(location10));
      char* digits = velk_knclone(pparse->_tkstart, pparse->_tklen);
      p_velkt number = velk_velkt_newbi(NULL, NULL, velk_strtol(pparse->_transform, digits));
      number->_refd = 0;
      p_text text = velk_text_new(pparse->_transform, digits);
      text->_velke = velke__any;
      text->_token = one(number);
      velk_path_valueto_aname(integer, digits);
      free(digits);
      $$ = with_text(integer, text);
    }
  | REAL { $$ = name_node(pparse, "location07.realp", STEP(location07)); }
  | IDENTIFIER {
      p_path name = name_node(pparse, "location03", STEP(location03));
      int value = name->_text->_velke;
      if (value == velke_past_name || value == velke_datatypefamily) {
        name->_callbackname = (char*)"location03dummy";
        name->_callback = STEP(location03dummy);
      }
      $$ = name;
    }
  | INDEX { $$ = named(pparse, "index", 5, "location03.ident.index", STEP(location03)); }
  | DOLLARNAME { $$ = name_node(pparse, "location04.kdollar", STEP(location04)); }
  | AROBANAME { $$ = name_node(pparse, "location05.karoba", STEP(location05)); }
  | CROIXNAME { $$ = name_node(pparse, "location13.kcroix", STEP(location13)); }
  | CROIXCROIXNAME { $$ = name_node(pparse, "location12.kcroixcroix", STEP(location12)); }
  | DOLLARPAREN text RPAREN {
      $$ = with_text(node(pparse, "location04.dollar", STEP(location04)),
                     bracket(pparse, "$", $2));
    }
  | AROBAPAREN text RPAREN {
      $$ = with_text(node(pparse, "location05.aroba", STEP(location05)),
                     bracket(pparse, "@", $2));
    }
  | CROIXPAREN text RPAREN {
      $$ = with_text(node(pparse, "location13.croix", STEP(location13)),
                     bracket(pparse, "#", $2));
    }
  | CROIXCROIXPAREN text RPAREN {
      $$ = with_text(node(pparse, "location12.croixcroix", STEP(location12)),
                     bracket(pparse, "##", $2));
    }
  | quoted {
      p_text text = $1;
      int one_constant = text->_token != NULL && text->_token->next == NULL &&
                         VELK_KIND(DATA(text->_token)) == velke_velkt;
      $$ = one_constant ? with_text(node(pparse, "location09k.q", STEP(location09k)), text)
                        : with_text(node(pparse, "location09.q", STEP(location09)), text);
    }
  | fname LPAREN path RPAREN {
      p_path call = $1;
      call->_u = one($3);
      call->_callbackname = (char*)"location02.function.ident";
      call->_callback = STEP(location02);
      $$ = call;
    }
  | UID LPAREN path RPAREN {
      $$ = function(pparse, "location20.function.uid", STEP(location20), $3, NULL);
    }
  | ID LPAREN path RPAREN {
      $$ = function(pparse, "location21.function.id", STEP(location21), $3, NULL);
    }
  | SORT LPAREN path RPAREN {
      $$ = function(pparse, "location22.function.sort", STEP(location22), $3, NULL);
    }
  | REVERSE LPAREN path RPAREN {
      $$ = function(pparse, "location23.function.reverse", STEP(location23), $3, NULL);
    }
  | UPPERCASE LPAREN path RPAREN {
      $$ = function(pparse, "location24.function.uc", STEP(location24), $3, NULL);
    }
  | LOWERCASE LPAREN path RPAREN {
      $$ = function(pparse, "location25.function.lc", STEP(location25), $3, NULL);
    }
  | COUNT LPAREN path RPAREN {
      $$ = function(pparse, "location27.function.count", STEP(location27), $3, NULL);
    }
  | VELKT LPAREN DOT RPAREN {
      $$ = node(pparse, "location14.function.velkt", STEP(location14));
    }
  | INDEX LPAREN path COMMA path RPAREN {
      $$ = function(pparse, "location19.function.index", STEP(location19), $3, $5);
    }
  | TEXT LPAREN quoted RPAREN {
      $$ = with_text(node(pparse, "location26.function.text", STEP(location26)), $3);
    }
  | RETURNED LPAREN quoted RPAREN {
      $$ = with_text(node(pparse, "location15.function.returned", STEP(location15)), $3);
    }
  | POSITION LPAREN DOT RPAREN {
      $$ = node(pparse, "location18.function.pos", STEP(location18));
    }
  | CROIXSTAR { $$ = node(pparse, "location130.croixstar", STEP(location130)); }
  | TICP {
      p_text text = velk_text_new(pparse->_transform, "'%p'");
      text->_velke = velke__p;
      text->_token = one(constant("%p", 2));
      $$ = with_text(node(pparse, "location200.ticptr", STEP(location200)), text);
    }
  ;

quoted:
    QSTART text QEND { $$ = quoted(pparse, $2); }
  | QSTART QEND {
      p_text text = velk_text_new(pparse->_transform, "");
      text->_token = one(constant("", 0));
      text->_velke = ns_strtoe("");
      $$ = text;
    }
  ;

text:
    piece { $$ = one($1); }
  | text piece { $$ = push($1, $2); }
  ;

piece:
    NL { $$ = constant("\n", 1); }
  | CR { $$ = constant("\r", 1); }
  | TAB { $$ = constant("\t", 1); }
  | CHUNK { $$ = token_text(pparse); }
  | PCTS {
      p_text text = velk_text_new(pparse->_transform, "%s");
      text->_velke = velke__s;
      $$ = text;
    }
  | DOLLARPAREN text RPAREN { $$ = bracket(pparse, "$", $2); }
  | DOLLARNAME { $$ = bracket(pparse, "$", one(token_text(pparse))); }
  | PCTPAREN path RPAREN { $$ = $2; }
  ;

predicate:
    LBRACKET condition RBRACKET { $$ = $2; }
  ;

condition:
    disjunction
  | path { $$ = condition(pparse, "expression01", STEP(expression01), $1, NULL); }
  ;

disjunction:
    conjunction
  | disjunction OR conjunction {
      p_path either = node(pparse, "binaryor", STEP(binaryor));
      either->_b = in_order(push(one($1), $3));
      $$ = either;
    }
  ;

conjunction:
    negation
  | conjunction AND negation {
      p_path both = node(pparse, "binaryand", STEP(binaryand));
      both->_b = in_order(push(one($1), $3));
      $$ = both;
    }
  ;

negation:
    test
  | NOT test { $$ = condition(pparse, "unary00", STEP(unary00), $2, NULL); }
  ;

test:
    LPAREN disjunction RPAREN {
      $$ = condition(pparse, "atomicgroupage", STEP(atomicgroupage), $2, NULL);
    }
  | path EQ path { $$ = condition(pparse, "atomiceq", STEP(atomiceq), $1, $3); }
  | path NE path { $$ = condition(pparse, "atomicne", STEP(atomicne), $1, $3); }
  | path LT path { $$ = condition(pparse, "atomiclt", STEP(atomiclt), $1, $3); }
  | path GT path { $$ = condition(pparse, "atomicgt", STEP(atomicgt), $1, $3); }
  | NILLED LPAREN path RPAREN {
      $$ = condition(pparse, "atomicnilled", STEP(atomicnilled), $3, NULL);
    }
  | EXISTS LPAREN path RPAREN {
      $$ = condition(pparse, "atomicexists", STEP(atomicexists), $3, NULL);
    }
  | ISDEFAULT LPAREN IDENTIFIER RPAREN {
      $$ = name_node(pparse, "atomicisdefault", STEP(atomicisdefault));
    }
  | TRUE LPAREN RPAREN { $$ = node(pparse, "atomictrue", STEP(atomictrue)); }
  | FALSE LPAREN RPAREN { $$ = node(pparse, "atomicfalse", STEP(atomicfalse)); }
  ;

%%

/* ---- Building the tree ---------------------------------------------------------------------- */

static p_slist one(void* item) { return velk_slist_new(item); }

static p_slist push(p_slist list, void* item) {
  velk_slist_push(&list, item);
  return list;
}

static p_slist in_order(p_slist list) { return velk_slist_reverse(list); }

/* The names of callbacks are fixed texts: the node keeps them without owning them. */
static p_path node(p_pparse pparse, const char* name, velk_fn callback) {
  p_path path = velk_path_new(pparse->_transform, NULL);
  path->_callbackname = (char*)name;
  path->_callback = callback;
  return path;
}

static p_path with_text(p_path path, p_text text) {
  path->_text = text;
  return path;
}

/* An uncounted constant text. Its characters are listed among the texts its own head owns,
 * so they live exactly as long as the constant, which the tree releases. */
static p_velkt constant(const char* text, int length) {
  p_velkt value = velk_velkt_newks(velk_knclone(text, length));
  velk_slist_push(&((p_velk)value)->_owned, value->_item.s);
  return value;
}

static p_velkt token_text(p_pparse pparse) {
  return constant(pparse->_tkstart, pparse->_tklen);
}

/* A node named by a name: its text holds the name as one constant. */
static p_path named(p_pparse pparse, const char* name, int length, const char* callbackname,
                    velk_fn callback) {
  char* text = velk_knclone(name, length);
  p_text record = velk_text_new(pparse->_transform, text);
  record->_token = one(constant(text, length));
  record->_velke = ns_strtoe(text);
  p_path path = with_text(node(pparse, callbackname, callback), record);
  velk_path_valueto_aname(path, text);
  free(text);
  return path;
}

/* A node named by the last name token. */
static p_path name_node(p_pparse pparse, const char* callbackname, velk_fn callback) {
  return named(pparse, pparse->_tkstart, pparse->_tklen, callbackname, callback);
}

static p_path operation(p_pparse pparse, const char* name, velk_fn callback, p_slist left,
                        p_slist right) {
  p_path path = node(pparse, name, callback);
  path->_arg = one(left);
  if (right != NULL) {
    path->_arg = in_order(push(path->_arg, right));
  }
  return path;
}

static p_path function(p_pparse pparse, const char* name, velk_fn callback, p_path first,
                       p_path second) {
  p_path path = node(pparse, name, callback);
  path->_u = one(first);
  if (second != NULL) {
    path->_u = in_order(push(path->_u, second));
  }
  return path;
}

static p_path condition(p_pparse pparse, const char* name, velk_fn callback, p_path first,
                        p_path second) {
  return function(pparse, name, callback, first, second);
}

static p_text bracket(p_pparse pparse, const char* value, p_slist tokens) {
  p_text text = velk_text_new(pparse->_transform, value);
  text->_token = in_order(tokens);
  return text;
}

/* A quoted text; one token decides its class: the name a constant spells, or a path. */
static p_text quoted(p_pparse pparse, p_slist tokens) {
  p_text text = bracket(pparse, "qtext", tokens);
  if (text->_token != NULL && text->_token->next == NULL) {
    p_velk token = DATA(text->_token);
    if (VELK_KIND(token) == velke_velkt) {
      text->_velke = ns_strtoe(((p_velkt)token)->_item.s);
    } else if (VELK_KIND(token) == velke_path) {
      text->_velke = velke__path;
    }
  }
  return text;
}

/* The operand of "++" and "--" yields its variable itself. */
static p_slist keep_last(p_slist steps) {
  p_slist last = velk_slist_last(steps);
  if (last != NULL) {
    ((p_path)DATA(last))->_keeplist = 1;
  }
  return steps;
}

/* Of a comma list only the last path is kept; the others are released at once. */
static void keep_path(p_pparse pparse, p_path path) {
  free_ppath(pparse->_path);
  pparse->_path = path;
}

static void free_steps(p_slist steps) {
  for (p_slist cell = steps; cell != NULL; cell = cell->next) {
    free_ppath((p_path)DATA(cell));
  }
  velk_slist_free(steps);
}

static void free_alternatives(p_slist alternatives) {
  for (p_slist cell = alternatives; cell != NULL; cell = cell->next) {
    free_steps((p_slist)DATA(cell));
  }
  velk_slist_free(alternatives);
}

static void free_tokens(p_slist tokens) {
  for (p_slist cell = tokens; cell != NULL; cell = cell->next) {
    velk_tpath_tree_free(DATA(cell));
  }
  velk_slist_free(tokens);
}

static void velktpatherror(p_pparse pparse, const char* message) {
  if (GATE(fatal)) {
    velk_message_fatal_continue_impl("%s - invalid path \"%s\"\n", message, pparse->_value);
    char* place = velk_transform_uid(pparse->_transform);
    velk_message_fatal_impl("see %s\n", place);
  }
}

/* ---- The entries ----------------------------------------------------------------------------- */

/* Runs the parser from a clean scanner in the given context. A tree nested deeper than the
 * walks over trees allow is refused like a syntax error. Returns the parser's result. */
int velk_tpath_run_parse(p_pparse pparse, int context, int text_mode) {
  velk_tpath_scanner_reset(context, text_mode);
  pparse->_position = pparse->_value;
  int result = velktpathparse(pparse);
  velk_tpath_scanner_release();
  if (result != 0) {
    free_ppath(pparse->_path);
    free_ptext(pparse->_text);
    pparse->_path = NULL;
    pparse->_text = NULL;
    return result;
  }
  p_velk tree = pparse->_path != NULL ? (p_velk)pparse->_path : (p_velk)pparse->_text;
  if (tree != NULL && velk_tpath_tree_depth(tree) > VELK_TPATH_MAX_TREE_DEPTH) {
    velktpatherror(pparse, "path nested too deeply");
    velk_tpath_tree_free(tree);
    pparse->_path = NULL;
    pparse->_text = NULL;
    return 1;
  }
  return 0;
}

p_path pparse(p_transform transform, const char* aname, const char* value) {
  p_pparse context = velk_pparse_new(transform, aname, value);
  p_path path = NULL;
  if (value != NULL && *value != '\0') {
    velk_tpath_run_parse(context, CONTEXT_PATH, 0);
    path = context->_path;
    if (path != NULL) {
      velk_path_valueto_aname(path, aname);
      velk_path_valueto_avalue(path, value);
    }
  } else {
    velk_tpath_fatal_see(transform, "invalid path \"%s\"\n", value);
  }
  velk_pparse_free(context);
  return path;
}

p_text tparse(p_transform transform, const char* aname, const char* value) {
  if (value == NULL) {
    return velk_text_new(transform, NULL);
  }
  if (*value == '\0') {
    p_text text = velk_text_new(transform, "");
    text->_token = one(constant("", 0));
    return text;
  }
  p_pparse context = velk_pparse_new(transform, aname, value);
  velk_tpath_run_parse(context, CONTEXT_QUOTE, 1);
  p_text text = context->_text;
  velk_pparse_free(context);
  if (text == NULL) {
    return NULL;
  }
  velk_text_valueto_value(text, value);
  text->_velke = ns_strtoe(value);
  if (text->_token != NULL && text->_token->next == NULL &&
      VELK_KIND(DATA(text->_token)) == velke_path) {
    text->_velke = velke__path;
  } else if (strcmp(value, "%p") == 0) {
    text->_velke = velke__p;
  }
  velk_text_valueto_aname(text, aname);
  return text;
}
