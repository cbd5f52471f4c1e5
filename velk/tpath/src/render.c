/* Text rendering: a parsed text turned into characters against a current value, built into a
 * new string (tsprintf) or written to the current output stream (tprintf), with the lookups
 * rendering needs: transform variables, the value stack, the output stream, and the warning
 * about value-of forms that were removed.
 *
 * Process-wide state: globalfileoutputlist, the output streams the driver opened (the first is
 * current; standard output while it is empty). This library only reads it.
 */
#include <stdlib.h>
#include <string.h>

#include "internal.h"

p_slist globalfileoutputlist = NULL;

FILE* OUT(void) {
  return globalfileoutputlist != NULL ? (FILE*)DATA(globalfileoutputlist) : stdout;
}

/* Where rendered pieces go: into a growing string, or to the output stream at once. */
struct sink {
  char* text;
  int to_stream;
};

static void put(struct sink* sink, const char* piece) {
  if (piece == NULL) {
    return;
  }
  if (sink->to_stream) {
    fputs(piece, OUT());
  } else {
    velk_k2strconcat(&sink->text, piece);
  }
}

static void put_value(struct sink* sink, p_transform transform, p_velkt value) {
  char* text = aprintf(transform, value);
  put(sink, text);
  free(text);
}

static void render(p_velkt value, p_text text, struct sink* sink);

static void render_path(p_velkt value, p_path path, struct sink* sink) {
  p_ptraverse results = bar(value, path);
  for (p_slist cell = results->_velkt; cell != NULL; cell = cell->next) {
    put_value(sink, path->_transform, DATA(cell));
  }
  free_ptraverse(results);
}

static void render_pulled(p_text text, struct sink* sink) {
  p_velkt pulled = velk_pull_velkt(text->_transform);
  if (pulled == NULL) {
    return;
  }
  char* printed = aprintf(text->_transform, pulled);
  if (printed != NULL) {
    velk_fatal_on_obsolete_syntax(text->_transform, pulled);
    put(sink, printed);
    free(printed);
  }
  deref(pulled);
}

/* An undefined variable keeps the characters it was written with. */
static void render_variable(p_velkt value, p_text outer, p_text name_text, struct sink* sink) {
  char* name = tsprintf(value, name_text);
  p_velktvariable variable = lookup_dollar(name);
  if (variable != NULL) {
    for (p_slist cell = variable->_value; cell != NULL; cell = cell->next) {
      put_value(sink, outer->_transform, DATA(cell));
    }
  } else {
    if (GATE(obsolete)) {
      velk_message_obsolete_continue_impl("variable $(%s) is undefined\n", name);
      velk_message_obsolete_continue_impl(
          "Check if you really wanted to access an variable. If not replace '$' by '$'\n");
      char* place = velk_transform_uid(outer->_transform);
      velk_message_obsolete_impl("see %s\n", place);
      free(place);
    }
    put(sink, "$");
    put(sink, name);
  }
  free(name);
}

static void render(p_velkt value, p_text text, struct sink* sink) {
  for (p_slist cell = text->_token; cell != NULL; cell = cell->next) {
    p_velk token = DATA(cell);
    switch (VELK_KIND(token)) {
    case velke_velkt: put(sink, ((p_velkt)token)->_item.s); break;
    case velke_path: render_path(value, (p_path)token, sink); break;
    case velke_text:
      if (((p_text)token)->_velke == velke__s) {
        render_pulled((p_text)token, sink);
      } else {
        render_variable(value, text, (p_text)token, sink);
      }
      break;
    default: break;
    }
  }
}

/* Without a value nothing is evaluated: the text is its first constant. */
static const char* unevaluated(p_text text) {
  const char* first = velk_tpath_first_constant(text);
  return first != NULL ? first : "";
}

char* tsprintf(p_velkt value, p_text text) {
  if (value == NULL) {
    return velk_kclone(text != NULL ? unevaluated(text) : "");
  }
  struct sink sink = {NULL, 0};
  if (text != NULL) {
    render(value, text, &sink);
  }
  return sink.text != NULL ? sink.text : velk_kclone("");
}

void tprintf(p_velkt value, p_text text) {
  if (text == NULL) {
    return;
  }
  if (value == NULL) {
    fputs(unevaluated(text), OUT());
    return;
  }
  struct sink sink = {NULL, 1};
  render(value, text, &sink);
}

/* ---- Lookups -------------------------------------------------------------------------------- */

p_velktvariable velk_tpath_find_variable(p_slist variables, const char* name) {
  for (; variables != NULL; variables = variables->next) {
    p_velktvariable variable = (p_velktvariable)DATA(variables);
    if (variable->_name != NULL && name != NULL && strcmp(variable->_name, name) == 0) {
      return variable;
    }
  }
  return NULL;
}

/* The innermost template call first, then the global variables; outer calls are hidden. */
p_velktvariable lookup_dollar(const char* name) {
  p_velkmain main = root();
  if (main == NULL) {
    return NULL;
  }
  if (main->_itransform != NULL) {
    p_itransform call = DATA(main->_itransform);
    p_velktvariable variable = velk_tpath_find_variable(call->_variable, name);
    if (variable != NULL) {
      return variable;
    }
  }
  return velk_tpath_find_variable(main->_variable, name);
}

/* The stack holds its entries in pairs: the first is dropped, the second given. */
p_velkt velk_pull_velkt(p_transform transform) {
  p_velkmain main = root();
  if (main != NULL && main->_valueof != NULL) {
    velk_slist_pull(&main->_valueof);
    return velk_slist_pull(&main->_valueof);
  }
  if (GATE(fatal)) {
    velk_message_fatal_continue_impl("stack '%%s' has no more element!\n");
    char* place = velk_transform_uid(transform);
    velk_message_fatal_impl("see %s", place);
  }
  return NULL;
}

void velk_fatal_on_obsolete_syntax(p_transform transform, p_velkt value) {
  if (value == NULL || !GATE(warning)) {
    return;
  }
  const char* form = value->_pseudo == velke_expression  ? "expression"
                     : value->_pseudo == velke__arguments ? "arguments"
                                                          : NULL;
  if (form == NULL) {
    return;
  }
  char* place = velk_transform_uid(transform);
  velk_message_warning_continue_impl("[removed feature] velkt:value-of '%s'\n", form);
  velk_message_warning_continue_impl("[removed feature] Please use velkt:apply-templates\n");
  velk_message_warning_continue_impl("[removed feature] see: %s\n", place);
  velk_message_warning_impl("[removed feature] For help contact me at the tevo developers\n");
  free(place);
}
