/* Services over transform trees: the test for velkt element names, the parsed attributes of
 * every velkt element (which the post-parse pass binds and the dump prints), the binding of
 * texts and paths, the lookup of templates by name, and the checks of required and forbidden
 * attributes and children.
 */
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"
#include "services.h"

int is_velkt(const char* name) {
  return name != NULL && (strcmp(name, "velkt") == 0 || strncmp(name, "velkt:", 6) == 0);
}

/* ---- The parsed attributes of each element -------------------------------------------------- */

enum form { TEXT, PATH, TEXTS, PATHS };

static const struct {
  size_t offset;
  enum form form;
} slots[] = {
    [VERSION] = {offsetof(s_transform, _textversion), TEXT},
    [SELECT] = {offsetof(s_transform, _pathselect), PATH},
    [PATHP] = {offsetof(s_transform, _pathpath), PATH},
    [TEST] = {offsetof(s_transform, _pathtest), PATH},
    [SEPARATOR] = {offsetof(s_transform, _textseparator), TEXT},
    [LIST] = {offsetof(s_transform, _textlist), TEXT},
    [MATCH] = {offsetof(s_transform, _textmatch), TEXT},
    [REQUIRED] = {offsetof(s_transform, _textrequired), TEXT},
    [NAME] = {offsetof(s_transform, _textname), TEXT},
    [STRING] = {offsetof(s_transform, _textstring), TEXT},
    [SELECT_TEXT] = {offsetof(s_transform, _textselect), TEXT},
    [FORMAT] = {offsetof(s_transform, _textformat), TEXT},
    [DATATYPE] = {offsetof(s_transform, _textdatatype), TEXT},
    [ARGUMENTS] = {offsetof(s_transform, _textarguments), TEXTS},
    [INPUTS] = {offsetof(s_transform, _pathinputs), PATHS},
    [INTO] = {offsetof(s_transform, _pathinto), PATH},
    [ONDUPLICATE] = {offsetof(s_transform, _textonduplicate), TEXT},
    [ONCOMPARE] = {offsetof(s_transform, _pathoncompare), PATH},
    [FILEATTR] = {offsetof(s_transform, _textfile), TEXT},
    [FROM] = {offsetof(s_transform, _textfrom), TEXT},
    [TO] = {offsetof(s_transform, _textto), TEXT},
};

/* The attributes of each velkt element in the order they are visited. */
static const struct {
  const char* names;
  enum slot attributes[8];
} rows[] = {
    {"velkt", {VERSION}},
    {"velkt:for-each velkt:value-of velkt:reset velkt:count velkt:reverse", {SELECT, PATHP, TEST}},
    {"velkt:join", {SELECT, PATHP, TEST, SEPARATOR}},
    {"velkt:break velkt:choose velkt:otherwise", {PATHP, TEST}},
    {"velkt:if-inside velkt:if-not-inside", {LIST, SELECT, PATHP, TEST}},
    {"velkt:when velkt:if", {TEST, PATHP}},
    {"velkt:template", {MATCH, PATHP, TEST}},
    {"velkt:apply-templates", {SELECT, MATCH, PATHP, TEST, REQUIRED}},
    {"velkt:return", {NAME, STRING, PATHP, TEST}},
    {"velkt:attribute", {NAME, PATHP, TEST, SELECT}},
    {"velkt:variable", {NAME, STRING, SELECT_TEXT, PATHP, TEST}},
    {"velkt:value-to", {SELECT, STRING, PATHP, TEST}},
    {"velkt:text", {FORMAT, PATHP, TEST, SELECT}},
    {"velkt:new", {DATATYPE, PATHP, TEST, ARGUMENTS, INPUTS}},
    {"velkt:push", {SELECT, INTO, ONDUPLICATE, ONCOMPARE, PATHP, TEST}},
    {"velkt:read velkt:open", {FILEATTR, PATHP, TEST}},
    {"velkt:setenv", {NAME, PATHP, STRING, TEST}},
    {"velkt:getenv", {NAME, PATHP, TEST}},
    {"velkt:copy", {FROM, TO, PATHP, TEST}},
    {"velkt:assert", {FORMAT, TEST, PATHP, SELECT}},
    {"velkt:message velkt:warning velkt:error velkt:fatal", {FORMAT, PATHP, TEST, SELECT}},
};

/* Whether name is one of the blank-separated words of names. */
static int names_include(const char* names, const char* name) {
  size_t length = strlen(name);
  for (const char* word = names; *word != '\0';) {
    size_t size = strcspn(word, " ");
    if (size == length && strncmp(word, name, length) == 0) {
      return 1;
    }
    word += size;
    word += strspn(word, " ");
  }
  return 0;
}

static void* field(p_transform transform, enum slot slot) {
  return *(void**)((char*)transform + slots[slot].offset);
}

static void visit_slot(p_transform transform, enum slot slot, velk_text_visit on_text,
                       velk_path_visit on_path) {
  void* value = field(transform, slot);
  switch (slots[slot].form) {
  case TEXT:
    if (value != NULL) {
      on_text(value);
    }
    break;
  case PATH:
    if (value != NULL) {
      on_path(value);
    }
    break;
  case TEXTS:
  case PATHS:
    for (p_slist cell = value; cell != NULL; cell = cell->next) {
      if (DATA(cell) == NULL) {
        continue;
      }
      if (slots[slot].form == TEXTS) {
        on_text((p_text)DATA(cell));
      } else {
        on_path((p_path)DATA(cell));
      }
    }
    break;
  }
}

void velk_tpath_visit_attributes(p_transform transform, velk_text_visit on_text,
                                 velk_path_visit on_path) {
  if (!is_velkt(transform->_name)) {
    for (p_slist cell = transform->_attribute; cell != NULL; cell = cell->next) {
      p_attribute attribute = (p_attribute)DATA(cell);
      if (attribute->_value != NULL) {
        on_text((p_text)attribute->_value);
      }
    }
    return;
  }
  for (size_t r = 0; r < sizeof rows / sizeof rows[0]; ++r) {
    if (names_include(rows[r].names, transform->_name)) {
      for (int a = 0; a < 8 && rows[r].attributes[a] != NO_SLOT; ++a) {
        visit_slot(transform, rows[r].attributes[a], on_text, on_path);
      }
      return;
    }
  }
}

/* ---- Binding -------------------------------------------------------------------------------- */

void postxx(p_transform transform) { velk_tpath_visit_attributes(transform, posttext, postpath); }

/* The setters copy the name, so one copy serves every token. */
void posttext(p_text text) {
  if (text == NULL) {
    return;
  }
  char* aname = velk_kclone("//");
  velk_k2strconcat(&aname, text->_aname);
  for (p_slist cell = text->_token; cell != NULL; cell = cell->next) {
    p_velk token = DATA(cell);
    if (VELK_KIND(token) == velke_path) {
      velk_path_valueto_aname((p_path)token, aname);
      postpath((p_path)token);
    } else if (VELK_KIND(token) == velke_text) {
      velk_text_valueto_aname((p_text)token, aname);
      posttext((p_text)token);
    }
  }
  free(aname);
}

static void bind_steps(p_path path, p_slist lists) {
  for (; lists != NULL; lists = lists->next) {
    for (p_slist cell = DATA(lists); cell != NULL; cell = cell->next) {
      postpath(DATA(cell));
      attributecallback(path, cell);
    }
  }
}

static void bind_nodes(p_slist nodes) {
  for (; nodes != NULL; nodes = nodes->next) {
    postpath(DATA(nodes));
  }
}

static void bind_template(p_path path) {
  const char* name = velk_tpath_first_constant(path->_text);
  path->_template = lookfortemplates(path->_transform, name);
  if (path->_template == NULL && GATE(fatal)) {
    velk_message_fatal_continue_impl("Template not found: %s\n", name);
    char* place = velk_transform_uid(path->_transform);
    velk_message_fatal_impl("  see:  %s\n", place);
  }
}

void postpath(p_path path) {
  if (path == NULL) {
    return;
  }
  if (IS_STEP(path, location02)) {
    bind_template(path);
  }
  bind_steps(path, path->_bar);
  bind_steps(path, path->_arg);
  bind_nodes(path->_u);
  bind_nodes(path->_b);
  bind_nodes(path->_c);
  posttext(path->_text);
}

/* ---- Templates ------------------------------------------------------------------------------ */

static p_transform in_templates(p_transform transform, const char* name) {
  for (p_slist cell = transform->_templates; cell != NULL; cell = cell->next) {
    p_transform template = DATA(cell);
    const char* match = velk_tpath_first_constant(template->_textmatch);
    if (match != NULL && strcmp(match, name) == 0) {
      return template;
    }
  }
  return NULL;
}

static p_transform up_the_chain(p_transform transform, const char* name) {
  for (; transform != NULL; transform = transform->_parent) {
    p_transform found = in_templates(transform, name);
    if (found != NULL) {
      return found;
    }
  }
  return NULL;
}

/* From the caller of the running template up, then the invoked transforms, then the given
 * transform up. */
p_transform lookfortemplates(p_transform transform, const char* name) {
  if (name == NULL) {
    return NULL;
  }
  p_velkmain main = root();
  p_transform start = transform;
  if (main != NULL && main->_itransform != NULL) {
    start = ((p_itransform)DATA(main->_itransform))->_originalcall;
  }
  p_transform found = up_the_chain(start, name);
  for (p_slist cell = main != NULL ? main->_invtransform : NULL; found == NULL && cell != NULL;
       cell = cell->next) {
    found = in_templates(DATA(cell), name);
  }
  return found != NULL ? found : up_the_chain(transform, name);
}

/* ---- Checks --------------------------------------------------------------------------------- */

enum rule {
  END_OF_RULES,
  REQUIRES,     /* the attribute must be there */
  FORBIDS,      /* the attribute must not be there */
  HAS_CHILDREN, /* the element must have children */
  NO_CHILDREN,  /* the element must not have children */
};

struct check {
  enum rule rule;
  enum slot slot;
};

#define REQ(slot) {REQUIRES, slot}
#define NOT(slot) {FORBIDS, slot}
#define KIDS {HAS_CHILDREN, NO_SLOT}
#define NOKIDS {NO_CHILDREN, NO_SLOT}

/* The checks of each element in order; an obsolete spelling names the element it stands for. */
static const struct {
  const char* names;
  const char* obsolete_for;
  struct check checks[5];
} checks[] = {
    {"velkt:for-each velkt:join", NULL, {REQ(SELECT), NOT(TEST)}},
    {"velkt:break", NULL, {NOT(SELECT)}},
    {"velkt:value-of velkt:value-to velkt:reset", NULL, {NOKIDS, REQ(SELECT)}},
    {"velkt:if-inside velkt:if-not-inside", NULL, {KIDS, REQ(LIST), REQ(SELECT)}},
    {"velkt:choice", "velkt:choose", {NOT(SELECT), NOT(TEST)}},
    {"velkt:choose velkt:otherwise", NULL, {NOT(SELECT), NOT(TEST)}},
    {"velkt:when", NULL, {REQ(TEST), NOT(SELECT)}},
    {"velkt:if", NULL, {KIDS, REQ(TEST), NOT(SELECT)}},
    {"velkt:templates", "velkt:template", {REQ(MATCH), NOT(SELECT)}},
    {"velkt:template", NULL, {REQ(MATCH), NOT(SELECT)}},
    {"velkt:apply-template", "velkt:apply-templates", {REQ(SELECT), REQ(MATCH)}},
    {"velkt:apply-templates", NULL, {REQ(SELECT), REQ(MATCH)}},
    {"velkt:return", NULL, {NOKIDS, REQ(NAME), REQ(STRING)}},
    {"velkt:attribute", NULL, {KIDS, REQ(NAME), REQ(SELECT)}},
    {"velkt:variable", NULL, {NOKIDS, REQ(NAME)}},
    {"velkt:text", NULL, {NOKIDS}},
    {"velkt:new", NULL, {REQ(DATATYPE), NOT(SELECT)}},
    {"velkt:push", NULL, {NOKIDS, REQ(SELECT), REQ(INTO)}},
    {"velkt:count velkt:reverse", NULL, {REQ(SELECT)}},
    {"velkt:read velkt:open", NULL, {REQ(FILEATTR), NOT(SELECT)}},
    {"velkt:setenv velkt:getenv", NULL, {NOKIDS, REQ(NAME), NOT(SELECT)}},
    {"velkt:copy", NULL, {NOKIDS, REQ(FROM), REQ(TO), NOT(SELECT)}},
    {"velkt:assert", NULL, {NOKIDS, REQ(TEST)}},
    {"velkt:message velkt:warning velkt:error velkt:fatal", NULL, {NOKIDS, REQ(FORMAT)}},
};

/* The attribute names of the messages. */
static const char* const slot_names[] = {
    [SELECT] = "select", [LIST] = "list",       [MATCH] = "match", [NAME] = "name",
    [STRING] = "string", [DATATYPE] = "datatype", [INTO] = "into", [FILEATTR] = "file",
    [FROM] = "from",     [TO] = "to",             [FORMAT] = "format", [TEST] = "test",
};

/* A failed check ends the run while the fatal gate is open. */
static void failed(const char* format, const char* attribute, p_transform transform) {
  if (GATE(fatal)) {
    char* place = velk_transform_uid(transform);
    if (attribute != NULL) {
      velk_message_fatal_impl(format, attribute, place);
    } else {
      velk_message_fatal_impl(format, place);
    }
  }
}

static void run_check(p_transform transform, struct check check) {
  const char* attribute = slot_names[check.slot];
  int present = check.slot != NO_SLOT && field(transform, check.slot) != NULL;
  switch (check.rule) {
  case REQUIRES:
    if (!present) {
      failed("transform requires attribute '%s' - see %s\n", attribute, transform);
    }
    break;
  case FORBIDS:
    if (present) {
      failed("transform does not support attribute '%s' - see %s\n", attribute, transform);
    }
    break;
  case HAS_CHILDREN:
    if (transform->_children == NULL) {
      failed("transform requires children - see %s\n", NULL, transform);
    }
    break;
  case NO_CHILDREN:
    if (transform->_children != NULL) {
      failed("transform does not support children - see %s\n", NULL, transform);
    }
    break;
  default: break;
  }
}

void sanityxx(p_transform transform) {
  const char* name = transform->_name;
  if (!is_velkt(name) || strcmp(name, "velkt") == 0) {
    return;
  }
  for (size_t r = 0; r < sizeof checks / sizeof checks[0]; ++r) {
    if (!names_include(checks[r].names, name)) {
      continue;
    }
    if (checks[r].obsolete_for != NULL && GATE(obsolete)) {
      char* place = velk_transform_uid(transform);
      velk_message_obsolete_impl("%s: please use '%s' instead\n", place, checks[r].obsolete_for);
      free(place);
    }
    for (int c = 0; c < 5 && checks[r].checks[c].rule != END_OF_RULES; ++c) {
      run_check(transform, checks[r].checks[c]);
    }
    return;
  }
  if (GATE(fatal)) {
    char* place = velk_transform_uid(transform);
    velk_message_fatal_impl("%s: unknown transform\n", place);
  }
}
