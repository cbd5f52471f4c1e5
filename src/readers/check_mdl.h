// The MDL reader: scanner (scan_mdl.l), parser and tree (parse_mdl.y) and the conversion of the
// tree into a dataset (check_mdl.cpp).
//
// The parser keeps only what the conversion needs: links, the tables directly inside a link, and
// the hyper-tables and datasets of "data" blocks. Records are allocated zero-filled and own their
// strings and everything reachable through their fields except `parent`; lists run in file order.
//
// Process-wide reader state, one file at a time: mdl_in and mdl_lineno (scanner input and line, 1 at
// the start of a file), the scanner's start condition, mdl_root (the top-level links of the last
// accepted file), mdl_result (the dataset being built) and mdl_sync_root (synchronised sweeps met
// during a check). mdl_reader_start and mdl_destroy bring all of it back to the idle state. The
// scanner and the parser report on the standard error stream, the checker through logprint.
#ifndef TEVO_CHECK_MDL_H
#define TEVO_CHECK_MDL_H

#include <cstdio>

namespace tevo {
class dataset;
} // namespace tevo

// One LINK block.
struct mdl_link_t {
  mdl_link_t* parent;  // enclosing link, not owned; set by the conversion when it descends
  char* name;
  char* type;
  struct mdl_lcontent_t* content;
  mdl_link_t* next;  // next top-level link; null for nested links
};

// One kept item of a link: kind is t_LINK, t_TABLE or t_DATA.
struct mdl_lcontent_t {
  int kind;
  void* item;
  mdl_lcontent_t* next;
};

// One "data" block.
struct mdl_data_t {
  struct mdl_dcontent_t* content;
};

// One kept item of a data block: kind is t_HYPTABLE or t_DATASET.
struct mdl_dcontent_t {
  int kind;
  void* item;
  mdl_dcontent_t* next;
};

// One "element" line; number 0 and attribute null where the line has none.
struct mdl_element_t {
  int number;
  char* name;
  char* value;
  char* attribute;
  mdl_element_t* next;
};

// A TABLE block (name null for a table without one) and a HYPTABLE block.
struct mdl_table_t {
  char* name;
  mdl_element_t* elements;
};

struct mdl_hyptable_t {
  char* name;
  mdl_element_t* elements;
};

struct mdl_point_t {
  int index;
  int row;
  int col;
  double real;
  double imag;
  mdl_point_t* next;
};

struct mdl_datasize_t {
  char* kind;
  int points;
  int rows;
  int cols;
};

struct mdl_dataset_t {
  char* type1;
  mdl_point_t* data1;
  char* type2;  // null when the block has one "type" line
  mdl_point_t* data2;
  mdl_datasize_t* size;
};

// A synchronised sweep: master sweep name (completed to a path by the check), the path of the
// link that defines it, and the scale and shift applied to the master's values.
struct mdl_sync_t {
  char* master;
  char* name;
  double ratio;
  double offset;
  mdl_sync_t* next;
};

extern FILE* mdl_in;
extern FILE* mdl_out;
extern char* mdl_text;
extern int mdl_leng;
extern int mdl_lineno;
extern int mdl_nerrs;
extern int mdl_char;
extern int mdl_debug;

extern mdl_link_t* mdl_root;
extern tevo::dataset* mdl_result;
extern mdl_sync_t* mdl_sync_root;

int mdl_lex(void);
void mdl_restart(FILE* input);
int mdl_lex_destroy(void);
int mdl_parse(void);
int mdl_error(const char* message);
// Restarts the scanner on input at line 1 in the normal state, at the start of a line.
void mdl_scanner_start(FILE* input);

// Each releases the record and everything it owns; a null record does nothing.
void mdl_free_link(mdl_link_t* link);
void mdl_free_lcontent(mdl_lcontent_t* content);
void mdl_free_data(mdl_data_t* data);
void mdl_free_dcontent(mdl_dcontent_t* content);
void mdl_free_table(mdl_table_t* table);
void mdl_free_hyptable(mdl_hyptable_t* table);
void mdl_free_element(mdl_element_t* element);
void mdl_free_dataset(mdl_dataset_t* dataset);
void mdl_free_datasize(mdl_datasize_t* size);
void mdl_free_point(mdl_point_t* point);
// Release a whole chain, following next.
void mdl_free_links(mdl_link_t* links);
void mdl_free_elements(mdl_element_t* elements);
void mdl_free_points(mdl_point_t* points);

void mdl_init(void);
// Builds mdl_result from mdl_root; always 0.
int mdl_check(void);
void mdl_destroy(void);

// Makes input the scanner's input at line 1 in the normal state, after freeing a tree or
// synchronisation records that an earlier use left behind (mdl_result is not touched).
void mdl_reader_start(FILE* input);
// Tears the scanner down: no buffer, line 1, normal state, no streams.
void mdl_reader_finish(void);

#endif
