/* Singly linked lists of s_slist cells. A cell belongs to its list; the items never do: no
 * operation here copies, compares the contents of or frees an item. */
#include <stdlib.h>

#include "internal.h"

/* Keeps chains of cells in which an empty list is the null pointer, so operations that may replace
   the head either take its address or return the new head. Push and pull work at the head without
   a walk, while appending through velk_slist_concat walks to the last cell. New cells come from
   velk_alloc, which ends the process when memory runs out, so no result is tested here. */
void velk_slist_push(p_slist* list, void* data) {
  p_slist cell = velk_slist_new(data);
  cell->next = *list;
  *list = cell;
}

p_slist velk_slist_new(void* data) {
  p_slist cell = velk_alloc(sizeof *cell);
  cell->data = data;
  cell->next = NULL;
  return cell;
}

p_slist velk_slist_last(p_slist list) {
  if (list == NULL) {
    return NULL;
  }
  while (list->next != NULL) {
    list = list->next;
  }
  return list;
}

/* Pushing turns items 1, 2, 3 into 3, 2, 1, and the final reversal restores the order without a
   walk to the end for each item. */
p_slist velk_slist_copy(p_slist list) {
  p_slist copy = NULL;
  for (; list != NULL; list = list->next) {
    velk_slist_push(&copy, list->data);
  }
  return velk_slist_reverse(copy);
}

/* Relinks the same cells, so the caller's old head is afterwards the last cell and only the result
   reaches the whole list. */
p_slist velk_slist_reverse(p_slist list) {
  p_slist reversed = NULL;
  while (list != NULL) {
    p_slist next = list->next;
    list->next = reversed;
    reversed = list;
    list = next;
  }
  return reversed;
}

void velk_slist_inreverse(p_slist* list) { *list = velk_slist_reverse(*list); }

void* velk_slist_pull(p_slist* list) {
  p_slist cell = *list;
  if (cell == NULL) {
    return NULL;
  }
  void* data = cell->data;
  *list = cell->next;
  free(cell);
  return data;
}

/* The tail's cells are linked, not copied: freeing both lists afterwards would free them twice. */
void velk_slist_concat(p_slist* list, p_slist tail) {
  if (*list == NULL) {
    *list = tail;
  } else {
    velk_slist_last(*list)->next = tail;
  }
}

int velk_slist_length(p_slist list) {
  int length = 0;
  for (; list != NULL; list = list->next) {
    ++length;
  }
  return length;
}

/* Counts from 0; in a list of two cells, n = 2 runs off the end and gives null. */
p_slist velk_slist_nth(p_slist list, int n) {
  if (n < 0) {
    return NULL;
  }
  for (; list != NULL && n > 0; --n) {
    list = list->next;
  }
  return list;
}

void* velk_slist_nth_data(p_slist list, int n) {
  p_slist cell = velk_slist_nth(list, n);
  return cell != NULL ? cell->data : NULL;
}

/* Matches by address, so an equal text stored elsewhere is not found. */
p_slist velk_slist_find(p_slist list, const void* data) {
  for (; list != NULL; list = list->next) {
    if ((const void*)list->data == data) {
      return list;
    }
  }
  return NULL;
}

int velk_slist_index(p_slist list, const void* data) {
  for (int index = 0; list != NULL; list = list->next, ++index) {
    if ((const void*)list->data == data) {
      return index;
    }
  }
  return -1;
}

void velk_slist_free(p_slist list) {
  while (list != NULL) {
    p_slist next = list->next;
    free(list);
    list = next;
  }
}
