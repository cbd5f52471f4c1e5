/* The element library's allocations. Running out of memory is not a state any caller can mend
 * halfway through building a tree, so it ends the process with status 2 after one line on the
 * standard error stream, as the scanners' buffer failures do.
 */
#include <stdlib.h>

#include "internal.h"

void velk_out_of_memory(void) {
  fflush(stdout);
  fputs("velk: out of memory\n", stderr);
  velk_terminate(2);
}

void* velk_alloc(size_t size) {
  void* block = malloc(size != 0 ? size : 1);
  if (block == NULL) {
    velk_out_of_memory();
  }
  return block;
}

void* velk_zalloc(size_t size) {
  void* block = calloc(1, size != 0 ? size : 1);
  if (block == NULL) {
    velk_out_of_memory();
  }
  return block;
}

void* velk_grow(void* block, size_t size) {
  void* grown = realloc(block, size != 0 ? size : 1);
  if (grown == NULL) {
    velk_out_of_memory();
  }
  return grown;
}
