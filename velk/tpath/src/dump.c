/* Debug dumps of transforms, texts and paths on the transform-debug channel, written piece by
 * piece, and the test entry that parses one path or text and dumps it.
 */
#include <stdlib.h>
#include <string.h>

#include "internal.h"
#include "services.h"

#define DUMP velk_message_velktdbg_impl

void dbtext(p_text text) {
  if (text == NULL) {
    return;
  }
  const char* kind = ns_etostr(text->_velke);
  if (text->_aname != NULL) {
    DUMP("<text n=\"%s\" v=\"%s\" e=\"%s\">", text->_aname, text->_value, kind);
  } else {
    DUMP("<text v=\"%s\" e=\"%s\">", text->_value, kind);
  }
  /* Tokens are told apart by the kind in their common head before they are cast. Path and text
     tokens recurse through dbpath and dbtext, so the dump nests as the tree does. */
  for (p_slist cell = text->_token; cell != NULL; cell = cell->next) {
    p_velk token = DATA(cell);
    if (VELK_KIND(token) == velke_velkt) {
      p_velkt constant = (p_velkt)token;
      DUMP("<token t=\"velkt\" pseudo=\"%s\">", ns_etostr(constant->_pseudo));
      char* printed = aprintf(text->_transform, constant);
      DUMP("%s", printed);
      free(printed);
      DUMP("</token>\n");
    } else if (VELK_KIND(token) == velke_path) {
      DUMP("<token t=\"%%\">");
      dbpath((p_path)token);
      /* This branch must stay ahead of the general text branch, which would otherwise dump the
         special token as an ordinary nested text. */
      DUMP("</token>");
    } else if (VELK_KIND(token) == velke_text && ((p_text)token)->_velke == velke__s) {
      DUMP("<token t=\"special-%%s\" e=\"%s\"/>\n", ns_etostr(velke__s));
    } else if (VELK_KIND(token) == velke_text) {
      dbtext((p_text)token);
    }
  }
  DUMP("</text>\n");
}

static void dump_lists(const char* tag, p_slist lists) {
  /* Each inner list gets its own element: for "a/b|c" the alternatives come out as one bar element
     holding two steps and another holding one. */
  for (; lists != NULL; lists = lists->next) {
    DUMP("<%s>", tag);
    for (p_slist cell = DATA(lists); cell != NULL; cell = cell->next) {
      dbpath(DATA(cell));
    }
    DUMP("</%s>", tag);
  }
}

static void dump_nodes(const char* tag, p_slist nodes) {
  /* Unlike dump_lists, this takes a flat list and wraps all its nodes in one element, so an empty
     list must be skipped to leave no empty pair of tags. */
  if (nodes == NULL) {
    return;
  }
  DUMP("<%s>", tag);
  for (; nodes != NULL; nodes = nodes->next) {
    dbpath(DATA(nodes));
  }
  DUMP("</%s>", tag);
}

void dbpath(p_path path) {
  if (path == NULL) {
    return;
  }
  /* A node with no text and no children is written as a single closed tag, without its keeplist
     flag. The tag is the name stored with the callback, so a bound "$" step shows as location040
     or location041. */
  if (path->_text == NULL && path->_bar == NULL && path->_arg == NULL && path->_u == NULL &&
      path->_b == NULL && path->_c == NULL) {
    DUMP("<%s/>", path->_callbackname);
    return;
  }
  DUMP("<%s keeplist=\"%i\">", path->_callbackname, path->_keeplist);
  dump_lists("bar", path->_bar);
  dump_lists("arg", path->_arg);
  dump_nodes("u", path->_u);
  dump_nodes("b", path->_b);
  dump_nodes("c", path->_c);
  dbtext(path->_text);
  DUMP("</%s>", path->_callbackname);
}

void dbxx(p_transform transform) {
  if (transform != NULL) {
    velk_tpath_visit_attributes(transform, dbtext, dbpath);
  }
}

/* Parses the text of argv[1] (or a sample path), as a text when the last argument is "-t",
 * under a new root element, and dumps the result. */
int apath_main(int argc, char** argv) {
  const char* text = argc != 1 ? argv[1] : "a/b/c|c|c|c";
  int text_mode = argc > 1 && strcmp(argv[argc - 1], "-t") == 0;
  fprintf(stdout, "parsing=%s\n", text_mode ? "text" : "apath");
  fprintf(stdout, "%s \"%s\"\n", argv[0], text);
  /* Flushing stdout before each dump keeps its buffered text from appearing after the pieces
     written on the debug channel. */
  fflush(stdout);
  rootnew(velk_velkmain_new("velkmain"));
  p_transform transform = velk_transform_new("<stdin>", "<stdin>", 0, "*", NULL);
  if (text_mode) {
    p_text parsed = tparse(transform, "input:text", text);
    dbtext(parsed);
    free_ptext(parsed);
  } else {
    p_pparse context = velk_pparse_new(transform, "stdin", text);
    velk_tpath_run_parse(context, CONTEXT_PATH, 0);
    fprintf(stdout, "<p id=\"%s\">", text);
    fflush(stdout);
    p_path path = context->_path;
    /* When the parse leaves no path, only the empty p element is printed. */
    if (path != NULL) {
      velk_path_valueto_aname(path, "stdin");
      postpath(path);
      dbpath(path);
    }
    fprintf(stdout, "</p>\n");
    fflush(stdout);
    /* The path is released separately from its parse context, and the transform both were made
       under goes last. */
    free_ppath(path);
    velk_pparse_free(context);
  }
  velk_transform_free(transform);
  return 0;
}
