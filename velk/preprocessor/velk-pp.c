/* velk-pp: preprocesses one Verilog-A file for the tests of libvelkPreprocessor.
 *
 *   velk-pp [-Dname[=value]]... [-Idir]... FILE
 *
 * Writes the preprocessed text on the standard output and exits 0; after a macro error or a
 * syntax error it writes only the messages and exits with a non-zero status (the parse's result,
 * or 1). Include folders are searched in the order given.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "velk/preprocessor.h"

static FILE* open_input(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (fd >= 0) close(fd);
    return NULL;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fdopen(fd, "r");
}

/* The text in reading order; the list is turned in place and back, so that a long text costs no
 * copy of its list. */
static void write_text(p_slist* text) {
  velk_slist_inreverse(text);
  for (p_slist cell = *text; cell != NULL; cell = cell->next) {
    fputs(((p_preprocessor_text)cell->data)->_str, stdout);
  }
  velk_slist_inreverse(text);
}

int main(int argc, char** argv) {
  const char* path = NULL;
  p_slist folders = NULL;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "-I", 2) == 0 && argv[i][2] != '\0') {
      velk_slist_push(&folders, argv[i] + 2);
    } else if (strncmp(argv[i], "-D", 2) != 0 && path == NULL) {
      path = argv[i];
    } else if (strncmp(argv[i], "-D", 2) != 0) {
      path = NULL;
      break;
    }
  }
  if (path == NULL) {
    fprintf(stderr, "usage: velk-pp [-Dname[=value]]... [-Idir]... FILE\n");
    return 2;
  }
  FILE* input = open_input(path);
  if (input == NULL) {
    fprintf(stderr, "velk-pp: %s: cannot read the file\n", path);
    velk_slist_free(folders);
    return 1;
  }

  p_velkmain velk = velk_velkmain_new("velk-pp");
  rootnew(velk);
  s_preprocessor top = {NULL, (char*)path, input, 1, 1, NULL, NULL};
  s_preprocessor_main main_record = {&top, NULL, NULL, NULL, NULL, NULL, NULL, 0};
  main_record.includePath = velk_slist_reverse(folders);
  velk_slist_push(&main_record.skipp_text, (void*)0);
  velk_preprocessor_valueto_main(&main_record);
  velk_preprocessor_setfile_input(input);
  velk_preprocessor_get_define_from_argv(argc, (const char**)argv);

  int result = preprocessorparse();
  if (result == 0 && main_record.error > 0) {
    result = 1;
  }
  if (result == 0) {
    write_text(&main_record.Text);
  }
  fflush(stdout);

  velk_preprocessor_release();
  velk_preprocessor_valueto_main(NULL);
  velk_slist_free(main_record.skipp_text);
  velk_slist_free(main_record.includePath);
  fclose(input);
  rootnew(NULL);
  velk_velkmain_free(velk);
  return result;
}
