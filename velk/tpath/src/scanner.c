/* The scanner of the path and text grammar: one token per call, from the parse context's
 * position, with the text of names, numbers and chunks left in tkstart and tklen.
 *
 * Three lexical contexts are kept on a stack: path, bracketed text (inside "$(", "@(", "#(",
 * "##(" ... ")") and quoted text, which is also the top level of a text attribute. A context
 * bracket remembers the parenthesis depth it opened at, so that the ")" that returns to that
 * depth closes it and the parentheses inside stay text. Characters are classed as in the C
 * locale.
 *
 * Process-wide state: goto_atext (the next token is the text-start marker), the context stack
 * globalctxt, the parenthesis depth paren and the bracket stack parenidx, all reset before
 * every parse.
 */
#include <stdint.h>
#include <string.h>

#include "grammar.h"
#include "internal.h"

static int goto_atext = 0;
static p_slist globalctxt = NULL;
static int paren = 0;
static p_slist parenidx = NULL;

static void push_number(p_slist* stack, int number) {
  velk_slist_push(stack, (void*)(intptr_t)number);
}

static int top_number(p_slist stack) { return (int)(intptr_t)DATA(stack); }

void velk_tpath_scanner_reset(int context, int text_mode) {
  velk_slist_free(globalctxt);
  velk_slist_free(parenidx);
  globalctxt = NULL;
  parenidx = NULL;
  paren = 0;
  goto_atext = text_mode;
  push_number(&globalctxt, context);
}

void velk_tpath_scanner_release(void) {
  velk_slist_free(globalctxt);
  velk_slist_free(parenidx);
  globalctxt = NULL;
  parenidx = NULL;
}

/* The C library's classes, fixed to the C locale. */
static int is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static int is_digit(char c) { return c >= '0' && c <= '9'; }
static int is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
static int is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

/* A token whose text runs from start for length characters; the scan goes on at next. */
static int with_token(p_pparse pparse, int token, const char* start, int length,
                      const char* next) {
  pparse->_tkstart = (char*)start;
  pparse->_tklen = length;
  pparse->_position = (char*)next;
  return pparse->_tkid = token;
}

static int plain_token(p_pparse pparse, int token, const char* next) {
  pparse->_position = (char*)next;
  return pparse->_tkid = token;
}

/* Opens a context bracket: the ")" that brings the depth back closes it. */
static void open_bracket(int context) {
  ++paren;
  push_number(&parenidx, paren);
  push_number(&globalctxt, context);
}

/* The ")" of a bracket: when it closes the innermost bracket, its context ends. */
static int close_bracket(void) {
  int closes = parenidx != NULL && top_number(parenidx) == paren;
  if (closes) {
    velk_slist_pull(&parenidx);
    velk_slist_pull(&globalctxt);
  }
  --paren;
  return closes;
}

static const char* name_end(const char* s) {
  while (is_name_char(*s)) {
    ++s;
  }
  return s;
}

static int name_token(p_pparse pparse, int token, const char* name) {
  const char* end = name_end(name);
  return with_token(pparse, token, name, (int)(end - name), end);
}

static int scan_text(p_pparse pparse, int context, const char* s) {
  int in_path = globalctxt->next != NULL && top_number(globalctxt->next) == CONTEXT_PATH;
  if (*s == '\'' && in_path) {
    velk_slist_pull(&globalctxt);
    return plain_token(pparse, QEND, s + 1);
  }
  if (*s == '$' && s[1] == '(') {
    open_bracket(CONTEXT_BRACKET);
    return with_token(pparse, DOLLARPAREN, s + 2, 0, s + 2);
  }
  if (*s == '$' && s[1] != '\0') {
    return name_token(pparse, DOLLARNAME, s + 1);
  }
  if (*s == '\\' && s[1] != '\0') {
    switch (s[1]) {
    case 'n': return plain_token(pparse, NL, s + 2);
    case 'r': return plain_token(pparse, CR, s + 2);
    case 't': return plain_token(pparse, TAB, s + 2);
    default: return with_token(pparse, CHUNK, s + 1, 1, s + 2);
    }
  }
  if (*s == '%') {
    switch (s[1]) {
    case '%': return with_token(pparse, CHUNK, s, 1, s + 2);
    case '(':
      open_bracket(CONTEXT_PATH);
      return with_token(pparse, PCTPAREN, s + 2, 0, s + 2);
    case 's': return plain_token(pparse, PCTS, s + 2);
    case '\0': return with_token(pparse, CHUNK, s, 1, s + 1);
    default: return with_token(pparse, CHUNK, s, 2, s + 2);
    }
  }
  if (*s == ')' && context == CONTEXT_BRACKET) {
    return close_bracket() ? plain_token(pparse, RPAREN, s + 1)
                           : with_token(pparse, CHUNK, s, 1, s + 1);
  }
  /* A chunk: up to the next character that means something here. */
  const char* end = s + 1;
  if (*s == '(' && context == CONTEXT_BRACKET) {
    ++paren;
  }
  for (; *end != '\0'; ++end) {
    char c = *end;
    if (c == '$' || c == '%' || c == '\\' || (c == '\'' && in_path) ||
        (c == ')' && context == CONTEXT_BRACKET)) {
      break;
    }
    if (c == '(' && context == CONTEXT_BRACKET) {
      ++paren;
    }
  }
  return with_token(pparse, CHUNK, s, (int)(end - s), end);
}

/* Operators in the order they are tried, so that "++" wins over "+" and ".." over ".". */
static const struct {
  const char* spelling;
  int token;
} operators[] = {
    {"!=", NE},    {"*", STAR},      {"<", LT},     {">", GT},   {"++", INCR},  {"--", DECR},
    {"+", PLUS},   {",", COMMA},     {"-", MINUS},  {":", COLON}, {"|", VBAR},   {"..", DOTDOT},
    {".", DOT},    {"/", SLASH},     {"=", EQ},     {"[", LBRACKET}, {"]", RBRACKET},
};

/* Keywords in the order of their token numbers. */
static const char* const keywords[] = {
    "velkt", "and", "count", "exists", "false", "id", "index", "isdefault", "lower-case",
    "nilled", "not", "or", "position", "returned", "reverse", "sort", "text", "true", "uid",
    "upper-case",
};

static int scan_hash(p_pparse pparse, const char* s) {
  if (s[1] == '#') {
    if (s[2] == '(') {
      open_bracket(CONTEXT_BRACKET);
      return plain_token(pparse, CROIXCROIXPAREN, s + 3);
    }
    return name_token(pparse, CROIXCROIXNAME, s + 2);
  }
  if (s[1] == '*') {
    return plain_token(pparse, CROIXSTAR, name_end(s + 2));
  }
  if (s[1] == '(') {
    open_bracket(CONTEXT_BRACKET);
    return plain_token(pparse, CROIXPAREN, s + 2);
  }
  return name_token(pparse, CROIXNAME, s + 1);
}

static int invalid_character(p_pparse pparse) {
  if (GATE(fatal)) {
    char* place = velk_transform_uid(pparse->_transform);
    velk_message_fatal_impl("%s: invalid path - unexpected character: %s\n", place,
                            pparse->_value);
  }
  pparse->_position += strlen(pparse->_position);
  return pparse->_tkid = VELKTPATHUNDEF;
}

static int scan_path(p_pparse pparse, const char* s) {
  switch (*s) {
  case '#': return scan_hash(pparse, s);
  case '$':
    if (s[1] == '(') {
      open_bracket(CONTEXT_BRACKET);
      return plain_token(pparse, DOLLARPAREN, s + 2);
    }
    return name_token(pparse, DOLLARNAME, s + 1);
  case '@':
    if (s[1] == '(') {
      open_bracket(CONTEXT_BRACKET);
      return plain_token(pparse, AROBAPAREN, s + 2);
    }
    return name_token(pparse, AROBANAME, s + 1);
  case '\'': push_number(&globalctxt, CONTEXT_QUOTE); return plain_token(pparse, QSTART, s + 1);
  case '(': ++paren; return plain_token(pparse, LPAREN, s + 1);
  case ')': close_bracket(); return plain_token(pparse, RPAREN, s + 1);
  default: break;
  }
  for (size_t i = 0; i < sizeof operators / sizeof operators[0]; ++i) {
    size_t length = strlen(operators[i].spelling);
    if (strncmp(s, operators[i].spelling, length) == 0) {
      return plain_token(pparse, operators[i].token, s + length);
    }
  }
  for (size_t i = 0; i < sizeof keywords / sizeof keywords[0]; ++i) {
    size_t length = strlen(keywords[i]);
    if (strncmp(s, keywords[i], length) == 0 && !is_letter(s[length])) {
      return plain_token(pparse, VELKT + (int)i, s + length);
    }
  }
  if (is_letter(*s)) {
    const char* end = s + 1;
    while (is_name_char(*end) || *end == ':') {
      ++end;
    }
    return with_token(pparse, IDENTIFIER, s, (int)(end - s), end);
  }
  if (is_digit(*s)) {
    const char* end = s;
    while (is_digit(*end)) {
      ++end;
    }
    if (*end != '.') {
      return with_token(pparse, INTEGER, s, (int)(end - s), end);
    }
    for (++end; is_digit(*end); ++end) {
    }
    return with_token(pparse, REAL, s, (int)(end - s), end);
  }
  return invalid_character(pparse);
}

/* A caller of velktpathparse that set no position reads from the start of the value, and
 * one that opened no context reads a path. */
int velktpathlex(p_pparse pparse) {
  if (pparse->_position == NULL) {
    pparse->_position = pparse->_value != NULL ? pparse->_value : (char*)"";
  }
  if (globalctxt == NULL) {
    push_number(&globalctxt, CONTEXT_PATH);
  }
  const char* s = pparse->_position;
  if (*s == '\0') {
    return pparse->_tkid = END;
  }
  if (goto_atext) {
    goto_atext = 0;
    return pparse->_tkid = TEXTSTART;
  }
  const char* c = s;
  while (is_space(*c)) {
    ++c;
  }
  if (strncmp(c, "'%p'", 4) == 0 && !is_letter(c[4])) {
    return plain_token(pparse, TICP, c + 4);
  }
  int context = top_number(globalctxt);
  switch (context) {
  case CONTEXT_BRACKET:
  case CONTEXT_QUOTE: return scan_text(pparse, context, s);
  case CONTEXT_PATH:
    if (*c == '\0') {
      pparse->_position = (char*)c;
      return pparse->_tkid = END;
    }
    return scan_path(pparse, c);
  default:
    if (GATE(fatal)) {
      char* place = velk_transform_uid(pparse->_transform);
      velk_message_fatal_impl(
          "%s:'%s' unexpected error in apath parser - please report to the tevo developers\n",
          place, pparse->_value);
    }
    return pparse->_tkid = VELKTPATHUNDEF;
  }
}
