/* Walks over parsed trees without recursion, so that no tree is too deep to measure or to
 * release: the depth check of the parser and the release of a tree.
 *
 * A tree is made of path nodes (their alternatives, operand lists, operands, conditions and
 * text), text records (their tokens) and constant values. Every record in it belongs to it
 * alone; transforms named in template fields do not.
 */
#include <stdio.h>
#include <stdlib.h>

#include "internal.h"

/* A stack of records with their depth. */
struct walk {
  p_velk* records;
  int* depths;
  int size;
  int capacity;
};

/* realloc that ends the process with status 2 when no memory is left, as the other libraries'
 * allocations do. */
static void* grown(void* block, size_t size) {
  void* larger = realloc(block, size);
  if (larger == NULL) {
    fflush(stdout);
    fputs("velk path engine: out of memory\n", stderr);
    exit(2);
  }
  return larger;
}

static void walk_push(struct walk* walk, void* record, int depth) {
  if (record == NULL) {
    return;
  }
  if (walk->size == walk->capacity) {
    walk->capacity = walk->capacity != 0 ? 2 * walk->capacity : 64;
    walk->records = grown(walk->records, (size_t)walk->capacity * sizeof *walk->records);
    walk->depths = grown(walk->depths, (size_t)walk->capacity * sizeof *walk->depths);
  }
  walk->records[walk->size] = record;
  walk->depths[walk->size] = depth;
  ++walk->size;
}

static void walk_free(struct walk* walk) {
  free(walk->records);
  free(walk->depths);
}

static void push_nodes(struct walk* walk, p_slist nodes, int depth) {
  for (; nodes != NULL; nodes = nodes->next) {
    walk_push(walk, DATA(nodes), depth);
  }
}

static void push_lists(struct walk* walk, p_slist lists, int depth) {
  for (; lists != NULL; lists = lists->next) {
    push_nodes(walk, (p_slist)DATA(lists), depth);
  }
}

/* Pushes the records right below record, one level deeper. */
static void push_children(struct walk* walk, p_velk record, int depth) {
  if (VELK_KIND(record) == velke_path) {
    p_path path = (p_path)record;
    push_lists(walk, path->_bar, depth + 1);
    push_lists(walk, path->_arg, depth + 1);
    push_nodes(walk, path->_u, depth + 1);
    push_nodes(walk, path->_b, depth + 1);
    push_nodes(walk, path->_c, depth + 1);
    walk_push(walk, path->_text, depth + 1);
  } else if (VELK_KIND(record) == velke_text) {
    push_nodes(walk, ((p_text)record)->_token, depth + 1);
  }
}

int velk_tpath_tree_depth(p_velk tree) {
  struct walk walk = {0};
  int deepest = 0;
  walk_push(&walk, tree, 1);
  while (walk.size > 0) {
    --walk.size;
    p_velk record = walk.records[walk.size];
    int depth = walk.depths[walk.size];
    if (depth > deepest) {
      deepest = depth;
    }
    push_children(&walk, record, depth);
  }
  walk_free(&walk);
  return deepest;
}

static void free_lists(p_slist lists) {
  for (; lists != NULL; lists = lists->next) {
    velk_slist_free((p_slist)DATA(lists));
  }
}

static void free_record(p_velk record) {
  switch (VELK_KIND(record)) {
  case velke_path: {
    p_path path = (p_path)record;
    free_lists(path->_bar);
    free_lists(path->_arg);
    velk_path_free(path);
    break;
  }
  case velke_text: velk_text_free((p_text)record); break;
  case velke_velkt: velk_velkt_free((p_velkt)record); break;
  default: break;
  }
}

void velk_tpath_tree_free(p_velk tree) {
  struct walk walk = {0};
  walk_push(&walk, tree, 0);
  while (walk.size > 0) {
    p_velk record = walk.records[--walk.size];
    push_children(&walk, record, 0);
    free_record(record);
  }
  walk_free(&walk);
}

void free_ppath(p_path path) { velk_tpath_tree_free((p_velk)path); }

void free_ptext(p_text text) { velk_tpath_tree_free((p_velk)text); }
