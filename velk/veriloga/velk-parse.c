/* velk-parse: preprocesses and parses one Verilog-A file for the tests of libvelkVeriloga.
 *
 *   velk-parse [-Dname[=value]]... [-Idir]... FILE
 *
 * Writes one line per module, in source order, and exits 0:
 *   module NAME ports=(P,...) parameters=(P,...) nodes=(N,...) branches=((A,B),...)
 *   contributions=N
 * where nodes are the module's nodes that are neither ports nor its ground node GND, in the
 * order of their declaration, and branches are listed as they were first named. After an error
 * it writes only the messages (with file and line) and exits with a non-zero status. Include
 * folders are searched in the order given.
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "velk/preprocessor.h"
#include "velk/veriloga.h"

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

/* The preprocessed text of the file, in a stream positioned at its start; none after an error. */
static FILE* preprocess(const char* path, FILE* input, p_slist folders, int argc, char** argv,
                        int* result) {
  s_preprocessor top = {NULL, (char*)path, input, 1, 1, NULL, NULL};
  s_preprocessor_main main_record = {&top, NULL, NULL, NULL, NULL, NULL, NULL, 0};
  main_record.includePath = folders;
  velk_slist_push(&main_record.skipp_text, (void*)0);
  velk_preprocessor_valueto_main(&main_record);
  velk_preprocessor_setfile_input(input);
  velk_preprocessor_get_define_from_argv(argc, (const char**)argv);
  *result = preprocessorparse();
  if (*result == 0 && main_record.error > 0) {
    *result = 1;
  }
  FILE* text = NULL;
  if (*result == 0 && (text = tmpfile()) != NULL) {
    /* turned in place and back, so that a long text costs no copy of its list */
    velk_slist_inreverse(&main_record.Text);
    for (p_slist cell = main_record.Text; cell != NULL; cell = cell->next) {
      fputs(((p_preprocessor_text)cell->data)->_str, text);
    }
    velk_slist_inreverse(&main_record.Text);
    rewind(text);
  }
  velk_preprocessor_release();
  velk_preprocessor_valueto_main(NULL);
  velk_slist_free(main_record.skipp_text);
  return text;
}

/* ---- The module lines ------------------------------------------------------------------------ */

static void print_names(const char* label, p_slist names) {
  printf(" %s=(", label);
  for (p_slist cell = names; cell != NULL; cell = cell->next) {
    printf("%s%s", cell == names ? "" : ",", (const char*)cell->data);
  }
  printf(")");
}

static int by_address(const void* a, const void* b) {
  uintptr_t x = (uintptr_t) * (void* const*)a, y = (uintptr_t) * (void* const*)b;
  return x < y ? -1 : x > y;
}

/* The nodes that a port name of the module stands for, sorted by address. */
static void** port_nodes(p_module module, size_t* count) {
  size_t n = 0;
  for (p_slist cell = module->_nodealias; cell != NULL; cell = cell->next) ++n;
  void** nodes = malloc((n + 1) * sizeof *nodes);
  if (nodes == NULL) {
    fprintf(stderr, "velk-parse: out of memory\n");
    exit(2);
  }
  n = 0;
  for (p_slist cell = module->_nodealias; cell != NULL; cell = cell->next) {
    p_nodealias alias = (p_nodealias)cell->data;
    if (strcmp(alias->_name, "0") != 0) nodes[n++] = alias->_node;
  }
  qsort(nodes, n, sizeof *nodes, by_address);
  *count = n;
  return nodes;
}

static void print_module(p_module module) {
  p_slist ports = NULL, nodes = NULL, parameters = NULL, branches = NULL;
  size_t port_count = 0;
  void** port = port_nodes(module, &port_count);
  for (p_slist cell = module->_node; cell != NULL; cell = cell->next) {
    p_node node = (p_node)cell->data;
    void* key = node;
    if (bsearch(&key, port, port_count, sizeof *port, by_address) != NULL) {
      velk_slist_push(&ports, node->_name);
    } else if (strcmp(node->_name, "GND") != 0) {
      velk_slist_push(&nodes, node->_name);
    }
  }
  for (p_slist cell = module->_variable; cell != NULL; cell = cell->next) {
    p_variableprototype variable = (p_variableprototype)cell->data;
    if (variable->_input == velke_yes) velk_slist_push(&parameters, variable->_lexval->_string);
  }
  for (p_slist cell = module->_branch; cell != NULL; cell = cell->next) {
    p_branch branch = (p_branch)cell->data;
    char* text = velk_kclone("(");
    velk_k2strconcat(&text, branch->_pnode->_name);
    velk_k2strconcat(&text, ",");
    velk_k2strconcat(&text, branch->_nnode->_name);
    velk_k2strconcat(&text, ")");
    velk_slist_push(&branches, text);
  }
  printf("module %s", module->_name);
  print_names("ports", ports);
  print_names("parameters", parameters);
  print_names("nodes", nodes);
  print_names("branches", branches);
  printf(" contributions=%d\n", velk_slist_length(module->_contribution));
  free(port);
  for (p_slist cell = branches; cell != NULL; cell = cell->next) free(cell->data);
  velk_slist_free(ports);
  velk_slist_free(nodes);
  velk_slist_free(parameters);
  velk_slist_free(branches);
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
  folders = velk_slist_reverse(folders);
  if (path == NULL) {
    fprintf(stderr, "usage: velk-parse [-Dname[=value]]... [-Idir]... FILE\n");
    velk_slist_free(folders);
    return 2;
  }
  FILE* input = open_input(path);
  if (input == NULL) {
    fprintf(stderr, "velk-parse: %s: cannot read the file\n", path);
    velk_slist_free(folders);
    return 1;
  }

  p_velkmain velk = velk_velkmain_new("velk-parse");
  rootnew(velk);
  int result = 0;
  FILE* text = preprocess(path, input, folders, argc, argv, &result);
  if (result == 0 && text == NULL) {
    fprintf(stderr, "velk-parse: cannot keep the preprocessed text\n");
    result = 1;
  }
  if (result == 0) {
    velk_veriloga_setfile_input(text);
    velk_velkmain_valueto_curfilename(velk, path);
    velk_velkmain_valueto_curline(velk, 1);
    result = verilogaparse();
  }
  if (result == 0) {
    p_slist modules = velk_slist_reverse(velk_slist_copy(velk->_module));
    for (p_slist cell = modules; cell != NULL; cell = cell->next) {
      print_module((p_module)cell->data);
    }
    velk_slist_free(modules);
  }
  fflush(stdout);

  velk_veriloga_release();
  if (text != NULL) fclose(text);
  fclose(input);
  velk_slist_free(folders);
  rootnew(NULL);
  velk_velkmain_free(velk);
  return result;
}
